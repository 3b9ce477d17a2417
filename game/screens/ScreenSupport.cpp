/*
 * Gives the screens one place to reach the game's managers. Each call fetches the singleton afresh
 * and, apart from the getters, does nothing when it is absent, so callers need no checks of their
 * own. Hub and Game may return null.
 */
#include "game/screens/ScreenSupport.h"

#include "game/play/GameManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleFireBase.h"
#include "game/services/RootManager.h"
#include "game/shell/AudioManager.h"
#include "game/shell/UIController.h"

UIController* ScreenSupport::Hub()
{
    return SingletonMonoBehavior<UIController>::Instance();
}

GameManager* ScreenSupport::Game()
{
    return GameManager::Instance.Get();
}

void ScreenSupport::Click()
{
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlaySoundFX(audio->btn);
    }
}

void ScreenSupport::PlayWinSound()
{
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlaySoundFX(audio->win);
    }
}

// No RootManager counts as ads off, which makes WatchVideoFor credit at once.
bool ScreenSupport::AdsOn()
{
    const RootManager* root = RootManager::Instance.Get();
    return root != nullptr && root->isShowAds;
}

void ScreenSupport::ShowBanner()
{
    if (AdsManager* ads = AdsManager::Instance.Get()) {
        ads->showBanner();
    }
}

void ScreenSupport::ShowInterstitial()
{
    if (AdsManager* ads = AdsManager::Instance.Get()) {
        ads->showIntertital();
    }
}

// Without an ads manager `callback` is dropped uncalled, so no answer arrives, not even false.
void ScreenSupport::ShowVideoReward(std::function<void(bool)> callback, const std::string& placement)
{
    if (AdsManager* ads = AdsManager::Instance.Get()) {
        ads->ShowVideoReward(std::move(callback), placement);
    }
}

void ScreenSupport::LoadRewardedAd()
{
    if (AdsManager* ads = AdsManager::Instance.Get()) {
        ads->LoadRewardedAd();
    }
}

// `name` goes out as given; without the analytics object the event is dropped, not queued.
void ScreenSupport::LogEvent(const std::string& name)
{
    if (HandleFireBase* analytics = HandleFireBase::Instance.Get()) {
        analytics->LogEventWithString(name);
    }
}
