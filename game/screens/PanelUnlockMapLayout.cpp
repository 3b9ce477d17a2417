/*
 * Builds the map offer and wires it to its PanelUnlockMap component. BuildPanelUnlockMap creates
 * the dimmed root and its card, then calls Offer once per entry of VideoUnlocks::Maps(). Offer
 * lays out one hidden group and stores its progress text in the panel, while the caller stores the
 * group itself. Both must land on the same position, which holds as long as entry i describes map
 * i + 4.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PanelUnlockMap.h"
#include "game/screens/ProgressionLook.h"
#include "game/screens/ScreenLayouts.h"
#include "game/screens/VideoUnlocks.h"
#include "game/shell/UIController.h"

#include <string>

using engine::UiFactory;
using engine::UiLayout;

// The offer of a locked map, over the home screen: a card with the map's picture, how many
// videos it takes and the video button with the progress; "NO, THANKS" under the card gives up.
namespace {

engine::GameObject* Offer(engine::GameObject& card, PanelUnlockMap& panel, const VideoUnlock& unlock,
                          void (PanelUnlockMap::*handler)(), const char* buttonName)
{
    const int map = unlock.index + 1;
    const std::string n = std::to_string(map);
    engine::GameObject* item = UiFactory::CreateGroup(card, "item" + n, UiLayout::Stretch());
    engine::GameObject* picture = ProgressionLook::MapPicture(item, "Picture", map, UiLayout::At({0.5f, 1.0f}, {760, 420}, {0, -120}));
    engine::Image* lock = UiFactory::CreateImage(picture, "LockBadge", "circle", UiLayout::At({1.0f, 1.0f}, {130, 130}, {-20, -20}),
                                                 LoopLook::kInk);
    lock->raycastTarget = false;
    LoopLook::Icon(lock, "Lock", "icon_lock", UiLayout::Center({86, 86}), LoopLook::kGold);
    LoopLook::Caption(item, "Name", "MAP " + n, 96, UiLayout::At({0.5f, 1.0f}, {760, 120}, {0, -560}), engine::TextAnchor::MiddleCenter,
                      LoopLook::kGold);
    const std::string videos = unlock.videosNeeded == 1 ? "1 video" : std::to_string(unlock.videosNeeded) + " videos";
    engine::Text* hint = LoopLook::Caption(item, "Hint", "Watch " + videos + " to play it", 50,
                                           UiLayout::At({0.5f, 1.0f}, {760, 80}, {0, -680}), engine::TextAnchor::MiddleCenter,
                                           LoopLook::kInk);
    hint->outline = false;
    // VideoButton hands the text it makes back through this pointer, and the panel keeps it to
    // rewrite the progress after each video.
    engine::Text* progress = nullptr;
    engine::Button* button =
        ProgressionLook::VideoButton(item, buttonName, "txtVideo" + n, UiLayout::At({0.5f, 0.0f}, {560, 150}, {0, 60}), progress, 64);
    LoopLook::OnClick(*button, panel, handler);
    // Same position rule as in the panel: map 6 fills kProgressTexts[2], which is txtVideo6.
    panel.*PanelUnlockMap::kProgressTexts[static_cast<std::size_t>(map - 4)] = progress;
    // Groups start hidden; the panel's OnEnable activates the one on offer.
    item->SetActive(false);
    return item;
}

} // namespace

engine::GameObject* BuildPanelUnlockMap(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PanelUnlockMap");
    scene.ui.panelUnlock = root;
    auto* panel = root->AddComponent<PanelUnlockMap>();
    engine::GameObject* card = LoopLook::ModalCard(*root, UiLayout::Center({880, 1040}, {0, 80}));
    // The dimming colours the root's own Image, so CreatePanelRoot has to supply one: the pointer
    // is used without a test.
    root->GetComponent<engine::Image>()->color = LoopLook::kDim;
    ProgressionLook::CardTitle(*card, "NEW MAP!", LoopLook::kPurple);

    using Handler = void (PanelUnlockMap::*)();
    // Handlers and button names run parallel to Maps(), so position 2 pairs map 6 with BtnCoin6.
    // The loop is bounded by Maps(), so a fifth map needs a fifth entry in both lists and in the
    // panel's arrays.
    constexpr Handler kHandlers[] = {&PanelUnlockMap::BtnCoin, &PanelUnlockMap::BtnCoin5, &PanelUnlockMap::BtnCoin6,
                                     &PanelUnlockMap::BtnCoin7};
    constexpr const char* kButtons[] = {"BtnCoin", "BtnCoin5", "BtnCoin6", "BtnCoin7"};
    for (std::size_t i = 0; i < VideoUnlocks::Maps().size(); ++i) {
        panel->*PanelUnlockMap::kItems[i] = Offer(*card, *panel, VideoUnlocks::Maps()[i], kHandlers[i], kButtons[i]);
    }

    // A child of the root, not of the card: the card's lower edge lies at 80 - 520 = -440 and this
    // button's top at -500, which leaves a gap of 60.
    engine::Button* exit = LoopLook::ColourButton(root, "BtnExit", "NO, THANKS", UiLayout::Center({440, 120}, {0, -560}),
                                                  ProgressionLook::kOff, {}, 50);
    LoopLook::OnClick(*exit, *panel, &PanelUnlockMap::BtnExit);
    return root;
}
