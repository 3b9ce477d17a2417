/*
 * Builds the ranking panel and hands its parts to the two components that run it. The root gets
 * PaneLeaderBoard, which controls Next, and Popup_cus2, which receives the scroll view, the list
 * rows and the floating row. RowPieces draws both kinds of row, so they share one arrangement and
 * differ in size, colours and sprites. The list, the column headings and the floating row are all
 * placed from kListTop, so they move together when it changes.
 */
#include "engine/core/AssetDatabase.h"
#include "engine/core/TextAsset.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/screens/Item_Cus2.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PaneLeaderBoard.h"
#include "game/screens/Popup_cus2.h"
#include "game/screens/ScreenLayouts.h"
#include "game/shell/UIController.h"

#include <string>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

// The rank leaderboard: a card over the dimmed level with the ranking's rows in a scroll view,
// the floating row of the player over them while the list climbs, and Next at the bottom.
namespace {

constexpr int kRows = 10;
constexpr float kRowWidth = 860.0f;
constexpr float kRowHeight = 136.0f;
// The 14 units beyond kRowHeight are the gap between neighbouring rows.
constexpr float kRowPitch = 150.0f;
constexpr float kListTop = -250.0f;     ///< the list's top edge below the card's
// Six pitches of 150 fill the view, while the ten rows need 1516, so the list has to scroll.
constexpr float kListHeight = 900.0f;
constexpr int kPlayerSlot = 3;          ///< the player's row, counted from 0 at the top

constexpr Color kRowBack = Color::Hex(0x3A4D86);
constexpr Color kOtherColour = Color::Hex(0x5B8DEF); ///< other players' badge and value pill
constexpr Color kPlayerColour = LoopLook::kGold;

struct RowParts {
    engine::Image* sprite;
    engine::Image* sprite2;
    engine::Text* username;
    engine::Text* rankname;
    engine::Text* valuename;
};

/// A row's pieces: the backing, the rank badge (`sprite`) with the rank on it, the name, and the
/// value pill (`sprite2`) with the value on it.
RowParts RowPieces(engine::GameObject& row, Color back, Color badges)
{
    engine::Image* backing = UiFactory::CreateImage(row, "Back", "rounded", UiLayout::Stretch(), back);
    // The row's images ignore pointer hits, so they do not catch a drag meant for the scroll view.
    backing->raycastTarget = false;
    RowParts parts{};
    parts.sprite = UiFactory::CreateImage(row, "sprite", "circle", UiLayout::At({0.0f, 0.5f}, {112, 112}, {16, 0}), badges);
    parts.sprite->raycastTarget = false;
    parts.rankname = LoopLook::Caption(parts.sprite, "rankname", "0", 40, UiLayout::Stretch());
    // The left inset of 150 clears the badge, which ends at 128, and the right inset of 250 clears
    // the pill, which takes up 228.
    parts.username = LoopLook::Caption(row, "username", "", 50, UiLayout::Stretch(150, 0, 250, 0), engine::TextAnchor::MiddleLeft);
    parts.sprite2 = UiFactory::CreateImage(row, "sprite2", "pill", UiLayout::At({1.0f, 0.5f}, {210, 84}, {-18, 0}), badges);
    parts.sprite2->raycastTarget = false;
    parts.valuename = LoopLook::Caption(parts.sprite2, "valuename", "0", 44, UiLayout::Stretch());
    return parts;
}

// Slot 0 starts 8 below the content's top, slot 3 at 458 and slot 9 at 1358. The last row ends at
// 1494, inside the 1516 given to the content.
UiLayout RowAt(int slot) { return UiLayout::At({0.5f, 1.0f}, {kRowWidth, kRowHeight}, {0, -8.0f - slot * kRowPitch}); }

} // namespace

engine::GameObject* BuildPaneLeaderBoard(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PaneLeaderBoard");
    // PaneLeaderBoard::BtnNext hides the panel through this field.
    scene.ui.panelLeader = root;
    auto* panel = root->AddComponent<PaneLeaderBoard>();
    auto* popup = root->AddComponent<Popup_cus2>();
    engine::GameObject* card = LoopLook::ModalCard(*root, UiLayout::Center({960, 1520}, {0, 40}), LoopLook::kCardDark);

    engine::GameObject* heading = UiFactory::CreateGroup(card, "Heading", UiLayout::Row(150, 1.0f, -30));
    LoopLook::Icon(heading, "Trophy", "icon_trophy", UiLayout::At({0.5f, 0.5f}, {120, 120}, {-250, 0}), LoopLook::kGold);
    LoopLook::Caption(heading, "Title", "RANKING", 100, UiLayout::Center({500, 140}, {60, 0}), engine::TextAnchor::MiddleCenter,
                      LoopLook::kGold);

    // Same width and centring as the rows, so the offsets below line up with them: RANK is centred
    // on 2 + 70 = 72, as is the badge at 16 + 56.
    engine::GameObject* columns = UiFactory::CreateGroup(card, "Columns", UiLayout::At({0.5f, 1.0f}, {kRowWidth, 50}, {0, kListTop + 56}));
    LoopLook::Caption(columns, "Rank", "RANK", 32, UiLayout::At({0.0f, 0.5f}, {140, 50}, {2, 0}), engine::TextAnchor::MiddleCenter,
                      LoopLook::kGold);
    LoopLook::Caption(columns, "Player", "PLAYER", 32, UiLayout::At({0.0f, 0.5f}, {300, 50}, {150, 0}), engine::TextAnchor::MiddleLeft,
                      LoopLook::kGold);
    LoopLook::Caption(columns, "Impacts", "IMPACTS", 32, UiLayout::At({1.0f, 0.5f}, {210, 50}, {-18, 0}),
                      engine::TextAnchor::MiddleCenter, LoopLook::kGold);

    engine::ScrollRect* scroll = UiFactory::CreateScrollView(card, "scrollView", UiLayout::At({0.5f, 1.0f}, {kRowWidth + 20, kListHeight}, {0, kListTop}),
                                                             {kRowWidth + 20, 16.0f + kRows * kRowPitch});
    engine::RectTransform* content = scroll->content;
    content->gameObject().SetName("contentRect");

    auto* names = engine::AssetDatabase::Instance().Load<engine::TextAsset>("names");
    for (int i = 0; i < kRows; ++i) {
        engine::GameObject* row = UiFactory::CreateGroup(content, "items[" + std::to_string(i) + "]", RowAt(i));
        auto* item = row->AddComponent<Item_Cus2>();
        const RowParts parts = RowPieces(*row, kRowBack, kOtherColour);
        item->username = parts.username;
        item->rankname = parts.rankname;
        item->valuename = parts.valuename;
        item->sprite = parts.sprite;
        item->sprite2 = parts.sprite2;
        // color matches the floating row's badge and pill, color2 the colour this row was built
        // with, so the item holds both.
        item->color = kPlayerColour;
        item->color2 = kOtherColour;
        item->s1 = "icon_star";
        item->s2 = "button";
        item->usernamesText = names;
        // Ranks count from 1 and slots from 0, so slot 3 is built as rank 4.
        item->rank = i + 1;
        popup->items.emplace_back(item);
    }

    // The player's floating row sits over the slot where the player's row settles.
    engine::GameObject* floating = UiFactory::CreateGroup(card, "playerItemContainer",
                                                          UiLayout::At({0.5f, 1.0f}, {kRowWidth + 24, kRowHeight + 16},
                                                                       {0, kListTop - 8.0f - kPlayerSlot * kRowPitch + 8.0f}));
    // The floating row is 16 taller than a list row, and the + 8.0f in its offset centres the
    // excess: it spans 700 to 852 over a row at 708 to 844 when the list is at its top.
    const RowParts player = RowPieces(*floating, LoopLook::kOrange, kPlayerColour);
    player.sprite->sprite = "icon_star";
    player.sprite2->sprite = "button";
    floating->SetActive(false);

    engine::Button* next = LoopLook::ColourButton(card, "btnNext", "NEXT", UiLayout::At({0.5f, 0.0f}, {520, 170}, {0, 70}),
                                                  LoopLook::kGreen, "icon_play", 64);
    LoopLook::OnClick(*next, *panel, &PaneLeaderBoard::BtnNext);

    // PaneLeaderBoard::OnEnable skips an unset btnNext, so this link is what lets it hold the
    // button back.
    panel->btnNext = &next->gameObject();
    popup->scrollView = scroll;
    popup->contentRect = content;
    popup->playerItemContainer = floating;
    popup->username = player.username;
    popup->rankname = player.rankname;
    popup->valuename = player.valuename;
    popup->obj = card;
    return root;
}
