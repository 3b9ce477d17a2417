/*
 * Reports the game to the web page around it as small JSON texts. Publishing builds the state
 * text, compares it with the last one sent and merges it into the page's window.tumbledown object
 * only when it differs; the frame's work time is handed over on each call. A query goes the other
 * way: the page passes a scenario path and gets back where that control sits. The page must have
 * set up window.tumbledown with a frameWorkMs array beforehand, since the script pushes to it
 * unchecked.
 */
#include "app/lib/PageState.h"

#include "engine/core/GameObject.h"
#include "engine/scenario/ScenarioPath.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/entry/Game.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace app {
namespace {

// Top-most first: the services' screens cover every panel, and a popup covers the panel beneath.
constexpr std::array<std::string_view, 16> kPanels = {"ConsentForm", "AdOverlay", "PanelQuit", "PanelPause",
    "PanelReplay", "PanelNoInternet", "PanelRate", "PanelSetting", "PanelUnlockMap", "PanelShopCoin", "PanelShopPlayer",
    "PanelShopMap", "PaneLeaderBoard", "PaneWin", "PanelGamePlay", "PaneHome"};

// The canvas whose rectangle the window letterboxes: a canvas inside another belongs to that one.
const engine::Canvas* RootCanvasOf(const engine::GameObject& object)
{
    const auto* canvas = object.GetComponentInParent<engine::Canvas>();
    while (canvas != nullptr && !canvas->IsRootCanvas()) {
        // The search resumes at the parent of the nested canvas's object, so each round moves up;
        // a nested canvas with no parent ends it with null.
        const engine::Transform* above = canvas->gameObject().transform().Parent();
        canvas = above != nullptr ? above->gameObject().GetComponentInParent<engine::Canvas>() : nullptr;
    }
    return canvas;
}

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

std::string PageControlJson(std::string_view path)
{
    const engine::GameObject* object = engine::ScenarioPath::Find(path);
    const auto* rect = object != nullptr ? object->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Canvas* canvas = rect != nullptr ? RootCanvasOf(*object) : nullptr;
    // A null canvas stands for each earlier miss, and testing it first keeps a null object from
    // being dereferenced.
    if (canvas == nullptr || !object->ActiveInHierarchy()) {
        return "null";
    }
    // Canvas units grow upwards; the page's grow downwards.
    const engine::Vector2 size = canvas->Size();
    const engine::Vector2 centre = rect->WorldRect().Center();
    // A centre at (200, 150) on an 800 by 600 canvas gives x 0.25 and y 1 - 0.25 = 0.75.
    return nlohmann::json{{"x", centre.x / size.x}, {"y", 1.0f - centre.y / size.y}}.dump();
}

void PublishPageState(double workMs)
{
#if defined(__EMSCRIPTEN__)
    // Starts empty, which no JSON text equals, so the first call hands over the state.
    static std::string last;
    std::string now = PageStateJson();
    EM_ASM(
        {
            const state = window.tumbledown;
            if (typeof state.firstFrameMs != "number") {
                state.firstFrameMs = performance.now();
            }
            state.frameWorkMs.push($0);
            if (state.frameWorkMs.length > 20000) {
                // Keeps the record bounded: at 20001 entries the oldest 10000 go and 10001 stay.
                state.frameWorkMs.splice(0, 10000);
            }
        },
        workMs);
    if (now == last) {
        return;
    }
    last = std::move(now);
    EM_ASM({ Object.assign(window.tumbledown, JSON.parse(UTF8ToString($0))); }, last.c_str());
#else
    static_cast<void>(workMs);
#endif
}

} // namespace app

#if defined(__EMSCRIPTEN__)
/// The page's `window.tumbledown.where(path)`: `app::PageControlJson`, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumbledown_where(const char* path)
{
    // Static, because the pointer into a local string would dangle on return.
    static std::string answer;
    answer = app::PageControlJson(path != nullptr ? path : "");
    return answer.c_str();
}
#endif
