/*
 * Builds the no-connection panel in code, from the dimmed root down to its two buttons. The root
 * is stored in the hub's panelInternet field, which is the field the close handler hides. The
 * component is added before the buttons because their click handlers are bound to it.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PanelNoInternet.h"
#include "game/screens/ProgressionLook.h"
#include "game/screens/ScreenLayouts.h"
#include "game/shell/UIController.h"

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

// The no-connection card: a struck-through Wi-Fi sign, what to do, the Wi-Fi settings button and
// a close button that only closes once a network is back.
engine::GameObject* BuildPanelNoInternet(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PanelNoInternet");
    scene.ui.panelInternet = root;
    auto* panel = root->AddComponent<PanelNoInternet>();
    engine::GameObject* card = LoopLook::ModalCard(*root, UiLayout::Center({860, 800}, {0, 60}));
    // The Image is used without a null check, so the root must already carry one at this point.
    root->GetComponent<engine::Image>()->color = LoopLook::kDim;
    ProgressionLook::CardTitle(*card, "NO INTERNET", LoopLook::kRed);
    LoopLook::OnClick(*ProgressionLook::CloseButton(*card, "BtnExit"), *panel, &PanelNoInternet::BtnExit);

    engine::Image* badge = UiFactory::CreateImage(card, "Badge", "circle", UiLayout::At({0.5f, 1.0f}, {260, 260}, {0, -110}),
                                                  LoopLook::kCardDark);
    // The badge and the strike are decoration, so both are taken out of pointer hit testing.
    badge->raycastTarget = false;
    LoopLook::Icon(badge, "Wifi", "icon_wifi", UiLayout::Center({190, 190}, {0, 10}), Color::White());
    // Created after the icon under the same parent so that it lies over it. At 250 long it stays
    // inside the 260 disc when turned to the diagonal.
    engine::Image* strike = UiFactory::CreateImage(badge, "Strike", "pill", UiLayout::Center({250, 26}), LoopLook::kRed);
    strike->raycastTarget = false;
    strike->transform().SetLocalRotation(-45.0f);

    engine::Text* line = LoopLook::Caption(card, "Message", "Connect to the internet\nto keep tumbling.", 50,
                                           UiLayout::At({0.5f, 1.0f}, {760, 150}, {0, -400}), engine::TextAnchor::MiddleCenter,
                                           LoopLook::kInk);
    line->outline = false;
    LoopLook::OnClick(*LoopLook::ColourButton(card, "Btn_Okey", "WI-FI SETTINGS", UiLayout::At({0.5f, 0.0f}, {640, 150}, {0, 60}),
                                              LoopLook::kBlue, "icon_wifi", 56),
                      *panel, &PanelNoInternet::Btn_Okey);
    return root;
}
