#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

/// The settings overlay on the home screen: music, sound effects and vibration, then the
/// accessibility settings (slower meter, reduced motion, colour-blind palette, larger text), each
/// an on/off switch of two controls of which exactly one shows. Pressing the control that shows a
/// state switches to the other; settings are stored at once and survive a relaunch. Vibration is
/// a stored preference only. "Rate us" opens the rating panel over it.
class PanelSetting : public engine::Component {
    TD_COMPONENT(PanelSetting)
public:
    engine::Ref<engine::GameObject> soundOff;
    engine::Ref<engine::GameObject> soundOn;
    engine::Ref<engine::GameObject> musicOff;
    engine::Ref<engine::GameObject> musicOn;
    engine::Ref<engine::GameObject> vibOff;
    engine::Ref<engine::GameObject> vibOn;
    engine::Ref<engine::GameObject> slowOff;
    engine::Ref<engine::GameObject> slowOn;
    engine::Ref<engine::GameObject> motionOff;
    engine::Ref<engine::GameObject> motionOn;
    engine::Ref<engine::GameObject> paletteOff;
    engine::Ref<engine::GameObject> paletteOn;
    engine::Ref<engine::GameObject> textOff;
    engine::Ref<engine::GameObject> textOn;

    void Fields(engine::FieldVisitor& visitor) override;
    /// `InitSetting()`.
    void OnEnable() override;

    /// Shows one control of each pair from the stored settings.
    void InitSetting();

    // Each is the handler of the control of the same name. The click comes before the setting is
    // stored, so turning sound off still clicks and turning it on is silent.
    void Music_On();
    void Music_Off();
    void Sound_On();
    void Sound_Off();
    void Vib_On();
    void Vib_Off();
    // The accessibility switches, in the same way (`slowOn` calls `Slow_On`, which turns it off).
    void Slow_On();
    void Slow_Off();
    void Motion_On();
    void Motion_Off();
    void Palette_On();
    void Palette_Off();
    /// The larger-text switch applies at once, to every label on screen.
    void Text_On();
    void Text_Off();

    /// Opens the rating panel over the settings.
    void BtnRateUs();

    /// Closes the overlay; the home screen under it is unchanged.
    void BtnExit();

private:
    using Pair = engine::Ref<engine::GameObject> PanelSetting::*;
    void ShowPair(Pair on, Pair off, bool isOn);
    /// Re-applies the music setting to the background music: off stops it, on restarts it.
    static void ApplyMusic();
    /// Re-applies the meter speed to the home screen's meter when it is swinging under the panel.
    static void ApplyMeterSpeed();
};
