#include "game/screens/RankPopupLayout.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/Item_Custom.h"
#include "game/screens/Popup_Custom.h"

#include <string>
#include <vector>

using engine::UiLayout;

// The pop-up is the template panels/RankPopup (the card, the heads, the scroll view and the
// floating player row); the list's rows are copies of panels/RankPopupRow, as many as asked for,
// stacked from the top of the list's content.
namespace {

constexpr const char* kPopupTemplate = "panels/RankPopup";
constexpr const char* kRowTemplate = "panels/RankPopupRow";

constexpr float kRowWidth = 800.0f;
constexpr float kRowHeight = 130.0f;
constexpr float kRowPitch = 140.0f;
constexpr float kListTopMargin = 5.0f; ///< above the first row
constexpr float kListMargins = 10.0f; ///< the content's height beyond the rows' pitches

/// A detached, asleep copy of template `asset`; nullptr, after one error line per problem, when it
/// does not load or build.
std::unique_ptr<engine::GameObject> BuildFrom(const char* asset)
{
    auto* source = engine::AssetDatabase::Instance().Load<engine::Template>(asset);
    if (source == nullptr) {
        engine::Debug::LogError(
            std::string("rank pop-up: the template ") + asset + " does not load; no pop-up is built");
        return nullptr;
    }
    std::vector<std::string> errors;
    std::unique_ptr<engine::GameObject> root = engine::BuildTemplate(*source, errors, true);
    if (!errors.empty() || !root) {
        for (const std::string& line : errors) {
            engine::Debug::LogError(line);
        }
        engine::Debug::LogError("rank pop-up: " + source->File() + " has errors; no pop-up is built");
        return nullptr;
    }
    return root;
}

} // namespace

Popup_Custom* BuildRankPopup(engine::UiParent parent, LeaderBoardData_Custom* data, int rows)
{
    std::unique_ptr<engine::GameObject> root = BuildFrom(kPopupTemplate);
    if (!root) {
        return nullptr;
    }
    auto* popup = root->GetComponent<Popup_Custom>();
    if (popup == nullptr || !popup->contentRect) {
        engine::Debug::LogError(std::string("rank pop-up: the template ") + kPopupTemplate
            + " has no Popup_Custom with a contentRect; no pop-up is built");
        return nullptr;
    }
    popup->data = data;

    engine::RectTransform& content = *popup->contentRect;
    content.sizeDelta.y = rows * kRowPitch + kListMargins;
    for (int k = 0; k < rows; ++k) {
        std::unique_ptr<engine::GameObject> row = BuildFrom(kRowTemplate);
        auto* item = row ? row->GetComponent<Item_Custom>() : nullptr;
        auto* rect = row ? row->GetComponent<engine::RectTransform>() : nullptr;
        if (item == nullptr || rect == nullptr) {
            engine::Debug::LogError(std::string("rank pop-up: the template ") + kRowTemplate
                + " makes no row (an Item_Custom with a RectTransform); no pop-up is built");
            return nullptr;
        }
        row->SetName("allLeaders[" + std::to_string(k) + "]");
        UiLayout::At({0.5f, 1.0f}, {kRowWidth, kRowHeight}, {0, -kListTopMargin - k * kRowPitch}).ApplyTo(*rect);
        popup->allLeaders.emplace_back(item);
        engine::Engine::Current().AdoptDetached(std::move(row), content.gameObject());
    }

    engine::Engine::Current().Adopt(std::move(root), parent.transform);
    return popup;
}

Popup_Custom* SpawnRankPopup(const Popup_Custom& templatePopup, engine::Transform& parent)
{
    Popup_Custom* copy = nullptr;
    engine::Engine::Current().BuildDeferred([&] {
        copy = BuildRankPopup(&parent, templatePopup.data, static_cast<int>(templatePopup.allLeaders.size()));
        if (copy != nullptr) {
            copy->TakeTemplateValues(templatePopup);
        }
    });
    return copy;
}
