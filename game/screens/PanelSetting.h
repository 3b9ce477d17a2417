#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

/// The settings overlay on the home screen: music, sound effects and vibration, each an on/off
/// switch of two controls of which exactly one shows. Pressing the control that shows a state
/// switches to the other; settings are stored at once and survive a relaunch. Vibration is a
/// stored preference only.
class PanelSetting : public engine::Component {
    TD_COMPONENT(PanelSetting)
public:
    engine::Ref<engine::GameObject> soundOff;
    engine::Ref<engine::GameObject> soundOn;
    engine::Ref<engine::GameObject> musicOff;
    engine::Ref<engine::GameObject> musicOn;
    engine::Ref<engine::GameObject> vibOff;
    engine::Ref<engine::GameObject> vibOn;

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

    /// Closes the overlay; the home screen under it is unchanged.
    void BtnExit();

private:
    using Pair = engine::Ref<engine::GameObject> PanelSetting::*;
    void ShowPair(Pair on, Pair off, bool isOn);
    /// Re-applies the music setting to the background music: off stops it, on restarts it.
    static void ApplyMusic();
};
