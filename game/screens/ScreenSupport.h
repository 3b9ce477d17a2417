#pragma once

#include <functional>
#include <string>

class GameManager;
class UIController;

/// What the level-loop screens ask of the rest of the game, in one place: the panel hub, the game
/// manager, the click and win sounds, and the ad and analytics requests. Every call copes with a
/// piece that is missing (a test scene without ads or audio): it does nothing, or answers
/// nullptr, and play goes on.
class ScreenSupport {
public:
    /// The panel hub.
    static UIController* Hub();
    /// The registered game manager, or nullptr.
    static GameManager* Game();

    /// The button click (`AudioManager.btn`) through the effect sources.
    static void Click();
    /// The level's end fanfare (`AudioManager.win`).
    static void PlayWinSound();

    /// `RootManager.isShowAds`: ads are on (false when there is no root manager).
    static bool AdsOn();
    /// `AdsManager.showBanner()`.
    static void ShowBanner();
    /// `AdsManager.showIntertital()`.
    static void ShowInterstitial();
    /// `AdsManager.ShowVideoReward(callback, placement)`; without an ad manager nothing is called.
    static void ShowVideoReward(std::function<void(bool)> callback, const std::string& placement);
    /// `AdsManager.LoadRewardedAd()`.
    static void LoadRewardedAd();
    /// `HandleFireBase.LogEventWithString(name)`, only while the analytics facade exists.
    static void LogEvent(const std::string& name);
};
