/*
 * Switches the stored settings and keeps each pair of on/off controls in step with them. A handler
 * is named after the control that was pressed, not after the result: `Music_On` belongs to the
 * control showing "on" and therefore stores false. Handlers click, swap the pair through
 * `ShowPair` and store the value through the one-argument GameData call; the call without
 * arguments reads it. Music, meter speed and text size are then re-applied, which has to come
 * after storing. `OnEnable` reads all the pairs afresh, so changes made elsewhere show at the next
 * opening.
 */
#include "game/screens/PanelSetting.h"

#include "game/screens/PaneHome.h"
#include "game/screens/ProgressionSupport.h"
#include "game/screens/ScreenSupport.h"
#include "game/shell/Accessibility.h"
#include "game/shell/AudioManager.h"
#include "game/shell/GameData.h"
#include "game/shell/UIController.h"

void PanelSetting::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("soundOff", soundOff);
    visitor.Field("soundOn", soundOn);
    visitor.Field("musicOff", musicOff);
    visitor.Field("musicOn", musicOn);
    visitor.Field("vibOff", vibOff);
    visitor.Field("vibOn", vibOn);
    visitor.Field("slowOff", slowOff);
    visitor.Field("slowOn", slowOn);
    visitor.Field("motionOff", motionOff);
    visitor.Field("motionOn", motionOn);
    visitor.Field("paletteOff", paletteOff);
    visitor.Field("paletteOn", paletteOn);
    visitor.Field("textOff", textOff);
    visitor.Field("textOn", textOn);
}

void PanelSetting::OnEnable()
{
    InitSetting();
}

void PanelSetting::InitSetting()
{
    // The "on" member goes first in each call. Both parameters have the same type, so swapping
    // them would compile and show the opposite state.
    ShowPair(&PanelSetting::musicOn, &PanelSetting::musicOff, GameData::Music());
    ShowPair(&PanelSetting::soundOn, &PanelSetting::soundOff, GameData::Sound());
    ShowPair(&PanelSetting::vibOn, &PanelSetting::vibOff, GameData::Vibrate());
    ShowPair(&PanelSetting::slowOn, &PanelSetting::slowOff, GameData::SlowMeter());
    ShowPair(&PanelSetting::motionOn, &PanelSetting::motionOff, GameData::ReduceMotion());
    ShowPair(&PanelSetting::paletteOn, &PanelSetting::paletteOff, GameData::ColorBlind());
    ShowPair(&PanelSetting::textOn, &PanelSetting::textOff, GameData::LargeText());
}

// Takes pointers to members so that one routine serves every pair. With `isOn` false for music,
// `musicOn` is hidden and `musicOff` shown; the two arguments are exact opposites, so one control
// of the pair remains to press.
void PanelSetting::ShowPair(Pair on, Pair off, bool isOn)
{
    ProgressionSupport::SetActive(this->*on, isOn);
    ProgressionSupport::SetActive(this->*off, !isOn);
}

void PanelSetting::ApplyMusic()
{
    // The same call serves both directions and does not pass the setting along, so the new value
    // must already be in GameData when this runs.
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlaySound(audio->bg, true);
    }
}

void PanelSetting::Music_On()
{
    ScreenSupport::Click();
    // The display is set to the known new state directly, without reading the setting back.
    ShowPair(&PanelSetting::musicOn, &PanelSetting::musicOff, false);
    GameData::Music(false);
    ApplyMusic();
}

void PanelSetting::Music_Off()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::musicOn, &PanelSetting::musicOff, true);
    GameData::Music(true);
    ApplyMusic();
}

void PanelSetting::Sound_On()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::soundOn, &PanelSetting::soundOff, false);
    GameData::Sound(false);
}

void PanelSetting::Sound_Off()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::soundOn, &PanelSetting::soundOff, true);
    GameData::Sound(true);
}

// Nothing is re-applied after storing, unlike for music, because the setting is only a preference.
void PanelSetting::Vib_On()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::vibOn, &PanelSetting::vibOff, false);
    GameData::Vibrate(false);
}

void PanelSetting::Vib_Off()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::vibOn, &PanelSetting::vibOff, true);
    GameData::Vibrate(true);
}

void PanelSetting::Slow_On()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::slowOn, &PanelSetting::slowOff, false);
    GameData::SlowMeter(false);
    // `ApplyMeterSpeed` carries no value, so it has to follow the store; called earlier, the meter
    // would be refreshed with the old setting.
    ApplyMeterSpeed();
}

void PanelSetting::Slow_Off()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::slowOn, &PanelSetting::slowOff, true);
    GameData::SlowMeter(true);
    ApplyMeterSpeed();
}

// Only the pair and the stored value change here; the panel does not notify any running animation.
void PanelSetting::Motion_On()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::motionOn, &PanelSetting::motionOff, false);
    GameData::ReduceMotion(false);
}

void PanelSetting::Motion_Off()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::motionOn, &PanelSetting::motionOff, true);
    GameData::ReduceMotion(true);
}

void PanelSetting::Palette_On()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::paletteOn, &PanelSetting::paletteOff, false);
    GameData::ColorBlind(false);
}

void PanelSetting::Palette_Off()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::paletteOn, &PanelSetting::paletteOff, true);
    GameData::ColorBlind(true);
}

void PanelSetting::Text_On()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::textOn, &PanelSetting::textOff, false);
    GameData::LargeText(false);
    // Comes after the store because the call takes no argument and depends on the saved choice.
    Accessibility::ApplyTextScale();
}

void PanelSetting::Text_Off()
{
    ScreenSupport::Click();
    ShowPair(&PanelSetting::textOn, &PanelSetting::textOff, true);
    GameData::LargeText(true);
    Accessibility::ApplyTextScale();
}

void PanelSetting::ApplyMeterSpeed()
{
    // The settings open over the home screen, whose meter keeps swinging under them.
    if (UIController* ui = ScreenSupport::Hub(); ui != nullptr && ui->panelHome) {
        // A home screen that is hidden is left alone: its meter is only refreshed when the object
        // is active along with its parents.
        if (auto* home = ui->panelHome->GetComponent<PaneHome>();
            home != nullptr && ui->panelHome->ActiveInHierarchy()) {
            home->ApplyMeterSpeed();
        }
    }
}

void PanelSetting::BtnRateUs()
{
    ScreenSupport::Click();
    if (UIController* ui = ScreenSupport::Hub()) {
        // The settings are not hidden first, so they are still there when the rating panel closes.
        ui->Show(&UIController::panelRateUs);
    }
}

void PanelSetting::BtnExit()
{
    ScreenSupport::Click();
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Hide(&UIController::panelSetting);
    }
}
