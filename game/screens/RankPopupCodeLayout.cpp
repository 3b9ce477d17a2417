/*
 * Builds the whole rank pop-up from UiFactory calls instead of a template, and wires the fields of
 * Popup_Custom as the objects come into being. One row builder serves both the list and the
 * floating player row, so the two share their inner layout and differ in size and colours. The
 * positions depend on each other through the constants below: the list's top and height set the
 * card's height, and the row pitch sets the content's height, each row's place and the floating
 * row's place.
 */
#include "game/screens/RankPopupLayout.h" // the old code layout, kept while the template is compared with it

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/screens/Counter_Custom.h"
#include "game/screens/Item_Custom.h"
#include "game/screens/LoopLook.h"
#include "game/screens/Popup_Custom.h"
#include "game/screens/ProgressionLook.h"

#include <string>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

// The pop-up: a dark card that grows from its centre, a ribbon, the column heads, the list of
// rows in a scroll view (three and a half rows show, so the list has room to scroll), and the
// floating player row over the third slot.
namespace {

constexpr float kRowWidth = 800.0f;
constexpr float kRowHeight = 130.0f;
// From one row's top to the next: the row height of 130 plus a gap of 10.
constexpr float kRowPitch = 140.0f;
// Negative because offsets from a top anchor go down with falling y; the card's height negates it
// again.
constexpr float kListTop = -200.0f;    ///< top of the list, from the card's top edge
constexpr float kListHeight = 490.0f;

constexpr Color kRowFace = Color::Hex(0x3A4B85);
constexpr Color kPlayerFace = Color::Hex(0xFFB627);

/// A bone, from a bar and four knuckles.
void BoneIcon(engine::UiParent parent, const UiLayout& at, Color colour)
{
    engine::GameObject* bone = UiFactory::CreateGroup(parent, "BoneIcon", at);
    // The size follows the height alone. At 70 the bar is 56 by 16.8 and the knuckles are 19.6
    // across, centred 28 to either side and 9.1 above and below the middle.
    const float s = at.size.y;
    LoopLook::Icon(bone, "Bar", "pill", UiLayout::Center({s * 0.8f, s * 0.24f}), colour);
    for (const float x : {-0.4f, 0.4f}) {
        for (const float y : {-0.13f, 0.13f}) {
            LoopLook::Icon(bone, "Knuckle", "circle", UiLayout::Center({s * 0.28f, s * 0.28f}, {x * s, y * s}), colour);
        }
    }
}

// Makes one row and wires its Item_Custom and Counter_Custom, but fills in no player: the name
// starts empty and both numbers start at "0". `face` colours the background and `ink` the name
// only; the numbers are white on every row.
Item_Custom* BuildRow(engine::UiParent parent, const std::string& name, const UiLayout& layout, Color face, Color ink)
{
    engine::GameObject* row = UiFactory::CreateGroup(parent, name, layout);
    auto* item = row->AddComponent<Item_Custom>();
    engine::GameObject* content = UiFactory::CreateGroup(row, "content", UiLayout::Stretch());
    engine::Image* background = UiFactory::CreateImage(content, "Background", "rounded", UiLayout::Stretch(), face);
    // The background and the place disc are both kept from being pointer targets, since they are
    // decoration.
    background->raycastTarget = false;
    engine::GameObject* counterObject = UiFactory::CreateGroup(content, "placeCounter", UiLayout::Stretch());
    auto* counter = counterObject->AddComponent<Counter_Custom>();
    engine::Image* place = UiFactory::CreateImage(counterObject, "Place", "circle", UiLayout::At({0.0f, 0.5f}, {104, 104}, {16, 0}),
                                                  Color{0.0f, 0.0f, 0.0f, 0.22f});
    place->raycastTarget = false;
    counter->label = LoopLook::Caption(place, "label", "0", 46, UiLayout::Stretch(), engine::TextAnchor::MiddleCenter, Color::White());
    counter->valueBone = LoopLook::Caption(counterObject, "valueBone", "0", 46, UiLayout::At({1.0f, 0.5f}, {150, 90}, {-24, 0}),
                                           engine::TextAnchor::MiddleRight, Color::White());
    // The columns are tight. In an 800 wide row the name spans 144 to 544, this icon 552 to 622
    // and the bone count 626 to 776, so widening one of them means moving its neighbours.
    BoneIcon(counterObject, UiLayout::At({1.0f, 0.5f}, {70, 70}, {-178, 0}), Color::Hex(0xF5F5EE));
    item->username = LoopLook::Caption(content, "username", "", 48, UiLayout::At({0.0f, 0.5f}, {400, 90}, {144, 0}),
                                       engine::TextAnchor::MiddleLeft, ink);
    item->content = content;
    item->placeCounter = counter;
    return item;
}

} // namespace

// `rows` fixes the length of `allLeaders` for this pop-up. With zero rows the list is empty, but
// the floating player row is still built.
Popup_Custom* BuildRankPopupInCode(engine::UiParent parent, LeaderBoardData_Custom* data, int rows)
{
    engine::GameObject* root = UiFactory::CreateGroup(parent, "Popup_Custom", UiLayout::Stretch());
    auto* popup = root->AddComponent<Popup_Custom>();
    popup->data = data;

    // 200 above the list, 490 of list and 90 below it make a card 780 high.
    const float cardHeight = -kListTop + kListHeight + 90.0f;
    engine::Image* card = UiFactory::CreateImage(root, "popup", "panel", UiLayout::Center({900, cardHeight}, {0, 90}),
                                                 LoopLook::kCardDark);
    popup->popup = &card->gameObject();
    ProgressionLook::CardTitle(card->gameObject(), "RANK UP!", LoopLook::kGold);

    // The heads' group is as wide as a row and centred like the list, so the same side offsets
    // line up: PLAYER starts at 144 like the names, and BONES ends 24 from the right edge like the
    // counts. Move a head together with its column in BuildRow.
    engine::GameObject* heads = UiFactory::CreateGroup(card, "Heads", UiLayout::At({0.5f, 1.0f}, {kRowWidth, 60}, {0, -120}));
    LoopLook::Caption(heads, "Rank", "RANK", 36, UiLayout::At({0.0f, 0.5f}, {140, 60}, {0, 0}), engine::TextAnchor::MiddleCenter,
                      LoopLook::kGold);
    LoopLook::Caption(heads, "Player", "PLAYER", 36, UiLayout::At({0.0f, 0.5f}, {300, 60}, {144, 0}), engine::TextAnchor::MiddleLeft,
                      LoopLook::kGold);
    LoopLook::Caption(heads, "Bones", "BONES", 36, UiLayout::At({1.0f, 0.5f}, {200, 60}, {-24, 0}), engine::TextAnchor::MiddleRight,
                      LoopLook::kGold);

    // The extra 10 is a margin of 5 above the first row plus what is left under the last one. Ten
    // rows give 1410, well beyond the 490 that show; three rows give 430, which fits without
    // scrolling.
    const float contentHeight = rows * kRowPitch + 10.0f;
    engine::ScrollRect* scroll = UiFactory::CreateScrollView(card, "scrollView", UiLayout::At({0.5f, 1.0f}, {kRowWidth, kListHeight}, {0, kListTop}),
                                                             {kRowWidth, contentHeight});
    popup->scrollView = scroll;
    popup->contentRect = scroll->content;
    for (int k = 0; k < rows; ++k) {
        // Row k starts 5 + 140k below the content's top, so row 2 starts at 285. The order of
        // `allLeaders` is the order from top to bottom.
        Item_Custom* row = BuildRow(scroll->content.Get(), "allLeaders[" + std::to_string(k) + "]",
                                    UiLayout::At({0.5f, 1.0f}, {kRowWidth, kRowHeight}, {0, -5.0f - k * kRowPitch}), kRowFace,
                                    Color::White());
        popup->allLeaders.emplace_back(row);
    }

    // The floating row sits over the third slot of the list, where most climbs end.
    engine::GameObject* container = UiFactory::CreateGroup(
        card, "playerItemContainer", UiLayout::At({0.5f, 1.0f}, {kRowWidth + 40, kRowHeight + 20}, {0, kListTop - 2 * kRowPitch + 5}));
    // The row stretches to its container, 840 by 150, whose top is 475 below the card's top. With
    // the list unscrolled, the third row starts at 485, so this one overhangs it by 10 above and
    // below and by 20 at each side.
    Item_Custom* player = BuildRow(container, "playerItem", UiLayout::Stretch(), kPlayerFace, LoopLook::kInk);
    popup->playerItem = player;
    popup->playerItemContainer = container;
    // The same counter the floating row's item already refers to, not a second one.
    popup->playerRankCounter = player->placeCounter;
    // Shown only while a showing counts the rank.
    container->SetActive(false);
    return popup;
}

