/*
 * Builds the settings card in code, with rows for music, sound and vibration. `SettingRow` makes
 * both controls of a switch, wires their handlers and writes the two objects into the PanelSetting
 * fields named by its member pointers. PanelSetting later shows and hides them through those same
 * fields. A new row therefore needs matching fields and handlers in PanelSetting, plus an entry in
 * its `InitSetting`.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PanelSetting.h"
#include "game/screens/ProgressionLook.h"
#include "game/screens/ScreenLayouts.h"
#include "game/shell/UIController.h"

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

// The settings overlay: a card with one row per switch (icon, name, the two states of the
// switch in the same place) and a close button.
namespace {

using Handler = void (PanelSetting::*)();
using Field = engine::Ref<engine::GameObject> PanelSetting::*;

/// A phone with shake marks, for the vibration row (the sprite library has no such icon).
void VibrationIcon(engine::GameObject& parent, const UiLayout& at)
{
    engine::GameObject* icon = UiFactory::CreateGroup(parent, "Icon", at);
    // All parts are fractions of the box's height, so the icon scales as a whole. For the row's
    // 120-unit box the phone is 50.4 x 86.4 and its screen 36 x 60, raised by 2.4.
    const float s = at.size.y;
    LoopLook::Icon(icon, "Phone", "rounded", UiLayout::Center({s * 0.42f, s * 0.72f}), Color::White());
    LoopLook::Icon(icon, "Screen", "rounded", UiLayout::Center({s * 0.3f, s * 0.5f}, {0, s * 0.02f}), LoopLook::kBlue);
    // Mirrors the marks by sign. At 120 units the long ones sit 40.8 from the middle and the short
    // ones 55.2; with a width of 8.4 the outermost edge is at 59.4, just inside the box's half
    // width of 60.
    for (const float side : {-1.0f, 1.0f}) {
        LoopLook::Icon(icon, side < 0 ? "ShakeLeft" : "ShakeRight", "pill",
                       UiLayout::Center({s * 0.07f, s * 0.34f}, {side * s * 0.34f, 0}), Color::White());
        LoopLook::Icon(icon, side < 0 ? "ShakeLeft2" : "ShakeRight2", "pill",
                       UiLayout::Center({s * 0.07f, s * 0.2f}, {side * s * 0.46f, 0}), Color::White());
    }
}

// `y` is measured from the card's top edge, so lower rows are more negative. The handler passed
// with the "on" field is the one that turns the setting off, since it answers a press on the
// control showing "on".
void SettingRow(engine::GameObject& card, PanelSetting& panel, const char* row, const char* caption, const char* icon, float y,
                Color colour, Field onField, Handler onHandler, Field offField, Handler offHandler, const char* onName,
                const char* offName)
{
    engine::Image* band = UiFactory::CreateImage(card, row, "rounded", UiLayout::At({0.5f, 1.0f}, {740, 170}, {0, y}), colour);
    // The band is only a background and should not take presses.
    band->raycastTarget = false;
    const UiLayout iconAt = UiLayout::At({0.0f, 0.5f}, {120, 120}, {26, 0});
    // A null icon name is allowed and selects the drawn vibration icon.
    if (icon != nullptr) {
        LoopLook::Icon(band, "Icon", icon, iconAt);
    } else {
        VibrationIcon(band->gameObject(), iconAt);
    }
    LoopLook::Caption(band, "Name", caption, 56, UiLayout::At({0.0f, 0.5f}, {300, 100}, {170, 0}), engine::TextAnchor::MiddleLeft);
    const UiLayout switchAt = UiLayout::At({1.0f, 0.5f}, {230, 104}, {-30, 0});
    // Both states share one place and overlap until `InitSetting` hides one of each pair from the
    // stored values.
    engine::Button* on = ProgressionLook::SwitchState(band, onName, true, switchAt);
    engine::Button* off = ProgressionLook::SwitchState(band, offName, false, switchAt);
    LoopLook::OnClick(*on, panel, onHandler);
    LoopLook::OnClick(*off, panel, offHandler);
    // Links the new objects to the panel. Passing the fields in the wrong order would still
    // compile, but `ShowPair` would then show the wrong control.
    panel.*onField = &on->gameObject();
    panel.*offField = &off->gameObject();
}

} // namespace

engine::GameObject* BuildPanelSetting(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PanelSetting");
    // `PanelSetting::BtnExit` hides the overlay through this member, so it must refer to this
    // root.
    scene.ui.panelSetting = root;
    auto* panel = root->AddComponent<PanelSetting>();
    engine::GameObject* card = LoopLook::ModalCard(*root, UiLayout::Center({860, 780}, {0, 60}));
    root->GetComponent<engine::Image>()->color = LoopLook::kDim;
    ProgressionLook::CardTitle(*card, "SETTINGS", LoopLook::kBlue);
    LoopLook::OnClick(*ProgressionLook::CloseButton(*card, "BtnExit"), *panel, &PanelSetting::BtnExit);

    // Rows are 200 apart and their bands 170 high, which leaves gaps of 30: -130, -330, -530.
    SettingRow(*card, *panel, "Music", "MUSIC", "icon_music", -130, LoopLook::kPurple, &PanelSetting::musicOn,
               &PanelSetting::Music_On, &PanelSetting::musicOff, &PanelSetting::Music_Off, "musicOn", "musicOff");
    SettingRow(*card, *panel, "Sound", "SOUND", "icon_sound", -330, LoopLook::kTeal, &PanelSetting::soundOn,
               &PanelSetting::Sound_On, &PanelSetting::soundOff, &PanelSetting::Sound_Off, "soundOn", "soundOff");
    SettingRow(*card, *panel, "Vibration", "VIBRATE", nullptr, -530, LoopLook::kOrange, &PanelSetting::vibOn,
               &PanelSetting::Vib_On, &PanelSetting::vibOff, &PanelSetting::Vib_Off, "vibOn", "vibOff");
    return root;
}
