/*
 * Builds a small scene for trying out the rank pop-up: camera, backdrop, board data, a hidden
 * pop-up template, the board that uses it and three buttons. The loaded data goes to both the
 * template and the board, and the board also gets the template. Clicks go from the buttons to the
 * show, hide and reset methods of a Demo_Custom component.
 */
#include "game/scenes/RankPopupDemoScene.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Camera2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"
#include "game/screens/Demo_Custom.h"
#include "game/screens/LeaderBoardData_Custom.h"
#include "game/screens/Leaderboard_Custom.h"
#include "game/screens/LoopLook.h"
#include "game/screens/Popup_Custom.h"
#include "game/screens/RankPopupLayout.h"

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

namespace {

// The demo's settings: with the template's X at 400 and five rows, every row's bone count
// reaches valuePlayer 0, so each showing climbs five places (25 -> 20 -> 15 ...).
constexpr int kRows = 5;
constexpr int kTemplateX = 400;

} // namespace

void BuildRankPopupDemoScene()
{
    engine::GameObject* camera = engine::GameObject::Create("MainCamera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera2D>();

    engine::Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    // The backdrop covers the whole canvas, so it is taken out of pointer hits.
    UiFactory::CreateImage(canvas, "Background", "gradient", UiLayout::Stretch(), Color::Hex(0x4F6FD8))->raycastTarget
        = false;
    LoopLook::Caption(canvas, "Title", "RANK POP-UP", 96, UiLayout::At({0.5f, 1.0f}, {1000, 140}, {0, -60}),
        engine::TextAnchor::MiddleCenter, LoopLook::kGold);

    auto* data = engine::AssetDatabase::Instance().Load<LeaderBoardData_Custom>("data/LeaderBoardData_Custom");
    // A failed load is logged and the build goes on, with null passed to BuildRankPopup and the
    // board.
    if (data == nullptr) {
        engine::Debug::LogError("rank pop-up demo: data/LeaderBoardData_Custom could not be loaded");
    }

    // The template stays asleep under an inactive holder; every showing copies it.
    engine::GameObject* templates = UiFactory::CreateGroup(canvas, "Templates", UiLayout::Stretch());
    // Switched off before the pop-up is built under it, so the template is not active even while
    // it is being put together.
    templates->SetActive(false);
    Popup_Custom* popupTemplate = BuildRankPopup(templates, data, kRows);
    // Without a template these settings are skipped and the board's leaderBoardPopup is null.
    if (popupTemplate != nullptr) {
        popupTemplate->gameObject().SetName("leaderBoardPopup");
        popupTemplate->X = kTemplateX;
        popupTemplate->valuePlayer = 0;
    }

    engine::GameObject* boardObject = UiFactory::CreateGroup(canvas, "Leaderboard_Custom", UiLayout::Stretch());
    auto* board = boardObject->AddComponent<Leaderboard_Custom>();
    board->data = data;
    board->leaderBoardPopup = popupTemplate;
    board->i = 0;
    board->Y = 0;
    board->Sort = 0;

    // Created ahead of the buttons because each OnClick call needs the component to bind a member
    // function to.
    auto* demo = engine::GameObject::Create("Demo_Custom")->AddComponent<Demo_Custom>();
    engine::GameObject* controls = UiFactory::CreateGroup(canvas, "Controls", UiLayout::Row(200, 0.0f, 60));
    // Three buttons 300 wide, centred at -340, 0 and 340, leave gaps of 40: the left one ends at
    // -190 and the middle one starts at -150.
    LoopLook::OnClick(*LoopLook::ColourButton(controls, "OnClickShow", "SHOW", UiLayout::Center({300, 150}, {-340, 0}),
                          LoopLook::kGreen, "icon_play", 54),
        *demo, &Demo_Custom::OnClickShow);
    LoopLook::OnClick(*LoopLook::ColourButton(controls, "OnClickHide", "HIDE", UiLayout::Center({300, 150}, {0, 0}),
                          LoopLook::kOrange, "icon_close", 54),
        *demo, &Demo_Custom::OnClickHide);
    LoopLook::OnClick(*LoopLook::ColourButton(controls, "OnClickReset", "RESET", UiLayout::Center({300, 150}, {340, 0}),
                          LoopLook::kBlue, "icon_back", 54),
        *demo, &Demo_Custom::OnClickReset);
}
