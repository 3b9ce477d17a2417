/*
 * Builds two modal panels in code, the pause menu and the quit prompt, by the same steps: root,
 * component, dimmed background, card, title, buttons. Each component is created before its
 * buttons, because the click handlers are bound to that instance. Neither function stores its root
 * in the hub; the caller gets it as the return value, and the panels' own handlers close them by
 * deactivating their object.
 */
#include "engine/ui/Image.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PanelPause.h"
#include "game/screens/PanelQuit.h"
#include "game/screens/ProgressionLook.h"
#include "game/screens/ScreenLayouts.h"

using engine::UiLayout;

// The pause menu and the quit prompt: a dimmed card with a title and a column of big buttons,
// the first of which the keyboard's Enter and a pad's A press.
engine::GameObject* BuildPanelPause(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PanelPause");
    auto* panel = root->AddComponent<PanelPause>();
    root->GetComponent<engine::Image>()->color = LoopLook::kDim;
    engine::GameObject* card = LoopLook::ModalCard(*root, UiLayout::Center({800, 820}, {0, 60}));
    ProgressionLook::CardTitle(*card, "PAUSED", LoopLook::kBlue);
    // The three buttons share one size and anchor and step down by 200: offsets -190, -390 and
    // -590. With a height of 160 that leaves 40 between neighbours, so a fourth button needs a
    // taller card.
    LoopLook::OnClick(*LoopLook::ColourButton(card, "BtnResume", "RESUME", UiLayout::At({0.5f, 1.0f}, {600, 160}, {0, -190}),
                                              LoopLook::kGreen),
                      *panel, &PanelPause::BtnResume);
    LoopLook::OnClick(*LoopLook::ColourButton(card, "BtnPauseSettings", "SETTINGS",
                                              UiLayout::At({0.5f, 1.0f}, {600, 160}, {0, -390}), LoopLook::kPurple),
                      *panel, &PanelPause::BtnPauseSettings);
    LoopLook::OnClick(*LoopLook::ColourButton(card, "BtnPauseHome", "QUIT TO HOME",
                                              UiLayout::At({0.5f, 1.0f}, {600, 160}, {0, -590}), LoopLook::kOrange),
                      *panel, &PanelPause::BtnPauseHome);
    return root;
}

engine::GameObject* BuildPanelQuit(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PanelQuit");
    auto* panel = root->AddComponent<PanelQuit>();
    root->GetComponent<engine::Image>()->color = LoopLook::kDim;
    engine::GameObject* card = LoopLook::ModalCard(*root, UiLayout::Center({800, 560}, {0, 60}));
    ProgressionLook::CardTitle(*card, "QUIT?", LoopLook::kRed);
    // Caption returns the text it made, so the outline can be switched off without keeping a
    // variable.
    LoopLook::Caption(card, "Message", "Leave Tumbledown?", 56, UiLayout::At({0.5f, 1.0f}, {700, 120}, {0, -170}),
                      engine::TextAnchor::MiddleCenter, LoopLook::kInk)
        ->outline = false;
    // Both buttons are 320 wide and sit at -180 and 180 from the card's middle, 360 apart, which
    // leaves a gap of 40.
    LoopLook::OnClick(*LoopLook::ColourButton(card, "BtnQuitYes", "YES", UiLayout::At({0.5f, 0.0f}, {320, 150}, {-180, 70}),
                                              LoopLook::kRed),
                      *panel, &PanelQuit::BtnQuitYes);
    LoopLook::OnClick(*LoopLook::ColourButton(card, "BtnQuitNo", "NO", UiLayout::At({0.5f, 0.0f}, {320, 150}, {180, 70}),
                                              LoopLook::kGreen),
                      *panel, &PanelQuit::BtnQuitNo);
    return root;
}
