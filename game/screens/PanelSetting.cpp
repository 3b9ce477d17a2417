#include "game/screens/PanelSetting.h"

#include "game/screens/ProgressionSupport.h"
#include "game/screens/ScreenSupport.h"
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
}

void PanelSetting::OnEnable() { InitSetting(); }

void PanelSetting::InitSetting()
{
    ShowPair(&PanelSetting::musicOn, &PanelSetting::musicOff, GameData::Music());
    ShowPair(&PanelSetting::soundOn, &PanelSetting::soundOff, GameData::Sound());
    ShowPair(&PanelSetting::vibOn, &PanelSetting::vibOff, GameData::Vibrate());
}

void PanelSetting::ShowPair(Pair on, Pair off, bool isOn)
{
    ProgressionSupport::SetActive(this->*on, isOn);
    ProgressionSupport::SetActive(this->*off, !isOn);
}

void PanelSetting::ApplyMusic()
{
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlaySound(audio->bg, true);
    }
}

void PanelSetting::Music_On()
{
    ScreenSupport::Click();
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

void PanelSetting::BtnExit()
{
    ScreenSupport::Click();
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Hide(&UIController::panelSetting);
    }
}
