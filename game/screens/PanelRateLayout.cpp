/*
 * Builds the rating card in code and wires its two buttons to one PanelRate component on the root.
 * The root is also stored in `scene.ui.panelRateUs`, the member that PanelSetting's "Rate us"
 * handler passes to `UIController::Show`. The stars are plain icons without click handlers, so a
 * press counts only on the rate or close button.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PanelRate.h"
#include "game/screens/ProgressionLook.h"
#include "game/screens/ScreenLayouts.h"
#include "game/shell/UIController.h"

#include <string>

using engine::UiFactory;
using engine::UiLayout;

// The rating card: five stars, a line of thanks, the rate button and a close button.
engine::GameObject* BuildPanelRate(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PanelRate");
    scene.ui.panelRateUs = root;
    auto* panel = root->AddComponent<PanelRate>();
    engine::GameObject* card = LoopLook::ModalCard(*root, UiLayout::Center({860, 760}, {0, 60}));
    // The dimming colour goes on the root's own Image, which must exist by this point because the
    // pointer is used unchecked.
    root->GetComponent<engine::Image>()->color = LoopLook::kDim;
    ProgressionLook::CardTitle(*card, "RATE US", LoopLook::kGold);
    LoopLook::OnClick(*ProgressionLook::CloseButton(*card, "BtnExit"), *panel, &PanelRate::BtnExit);

    engine::GameObject* stars = UiFactory::CreateGroup(card, "Stars", UiLayout::At({0.5f, 1.0f}, {760, 170}, {0, -120}));
    for (int i = 0; i < 5; ++i) {
        // Lifts the middle stars into a shallow arch: indices 0 to 4 sit at x -300, -150, 0, 150,
        // 300 with lifts 0, 10, 24, 10, 0. Being 150 wide, they span 750 of the group's 760.
        const float lift = (i == 2 ? 24.0f : (i == 1 || i == 3 ? 10.0f : 0.0f));
        LoopLook::Icon(stars, "Star" + std::to_string(i), "icon_star", UiLayout::Center({150, 150}, {(i - 2) * 150.0f, lift}),
                       LoopLook::kGold);
    }
    engine::Text* line = LoopLook::Caption(card, "Message", "Enjoying the tumble?\nTell us with a rating!", 52,
                                           UiLayout::At({0.5f, 1.0f}, {760, 170}, {0, -320}), engine::TextAnchor::MiddleCenter,
                                           LoopLook::kInk);
    line->outline = false;
    line->wrap = true;
    LoopLook::OnClick(*LoopLook::ColourButton(card, "BtnRate", "RATE", UiLayout::At({0.5f, 0.0f}, {520, 160}, {0, 60}),
                                              LoopLook::kGreen, "icon_heart", 70),
                      *panel, &PanelRate::BtnRate);
    return root;
}
