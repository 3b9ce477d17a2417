#include "app/lib/PageState.h"

#include "engine/core/GameObject.h"
#include "game/entry/Game.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace app {
namespace {

// Overlays first: a popup over the home panel is what the player sees.
constexpr std::array<std::string_view, 14> kPanels
    = {"PanelQuit", "PanelPause", "PanelReplay", "PanelNoInternet", "PanelRate", "PanelSetting", "PanelUnlockMap",
        "PanelShopCoin", "PanelShopPlayer", "PanelShopMap", "PaneLeaderBoard", "PaneWin", "PanelGamePlay", "PaneHome"};

} // namespace

std::string PageStateJson()
{
    std::string panel;
    for (const std::string_view name : kPanels) {
        if (const engine::GameObject* object = engine::GameObject::Find(name);
            object != nullptr && object->ActiveInHierarchy()) {
            panel = name;
            break;
        }
    }
    return nlohmann::json{{"panel", panel}, {"coins", CoinBalance()}}.dump();
}

void PublishPageState()
{
#if defined(__EMSCRIPTEN__)
    static std::string last;
    std::string now = PageStateJson();
    if (now == last) {
        return;
    }
    last = std::move(now);
    EM_ASM({ window.tumbledown = Object.assign(window.tumbledown || {}, JSON.parse(UTF8ToString($0))); }, last.c_str());
#endif
}

} // namespace app
