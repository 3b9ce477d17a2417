/*
 * Stands in for the ad network so that a test decides when anything happens. Calls from the game
 * only change counters, lists and flags; no call made through the SDK interface raises an event. A
 * test sets a ready flag, lets the game ask for a show, reads the recorded show, and then calls
 * the event helpers in whatever order the case needs.
 */
#pragma once

#include "platform/MediationSdk.h"

#include <string>
#include <vector>

namespace services_tests {

/// A mediation SDK the test drives by hand: it answers readiness from flags the test sets and
/// records what the game asks; the test fires its events itself, between frames, the way the
/// event pump delivers them.
class FakeMediationSdk final : public platform::MediationSdk {
public:
    // Owns copies of both strings, because the views passed to a show call may not outlive it.
    struct Shown {
        std::string adUnitId;
        std::string placement;
    };

    // Set by the test and cleared by a show, so one ready video serves one show. A load request
    // only raises its counter and leaves this flag as it was.
    bool rewardedReady = false;
    bool interstitialReady = false;
    int rewardedLoads = 0;
    int interstitialLoads = 0;
    bool initialized = false;
    std::string sdkKey;
    std::vector<Shown> rewardedShows;
    std::vector<Shown> interstitialShows;

    void SetSdkKey(std::string_view key) override { sdkKey = std::string(key); }
    // Leaves the SDK uninitialized on purpose: the state changes only when the test calls
    // FinishInitialization.
    void InitializeSdk() override { }
    bool IsInitialized() const override { return initialized; }
    /// What the SDK reports once it is ready.
    void FinishInitialization()
    {
        // Set before the event fires, so a handler that asks IsInitialized already gets true.
        initialized = true;
        OnSdkInitializedEvent.Invoke(platform::SdkConfiguration{true});
    }

    void CreateBanner(std::string_view, platform::BannerPosition) override { }
    void SetBannerBackgroundColor(std::string_view, engine::Color) override { }
    void ShowBanner(std::string_view) override { }
    void HideBanner(std::string_view) override { }
    void CreateMRec(std::string_view, platform::BannerPosition) override { }
    void StartMRecAutoRefresh(std::string_view) override { }
    void LoadMRec(std::string_view) override { }
    void ShowMRec(std::string_view) override { }
    void HideMRec(std::string_view) override { }

    void LoadInterstitial(std::string_view) override { ++interstitialLoads; }
    bool IsInterstitialReady(std::string_view) const override { return interstitialReady; }
    void ShowInterstitial(std::string_view adUnitId, std::string_view placement) override
    {
        interstitialReady = false;
        interstitialShows.push_back({std::string(adUnitId), std::string(placement)});
    }

    void LoadRewardedAd(std::string_view) override { ++rewardedLoads; }
    bool IsRewardedAdReady(std::string_view) const override { return rewardedReady; }
    void ShowRewardedAd(std::string_view adUnitId, std::string_view placement) override
    {
        // Cleared at the show itself, not at the dismissal, so a second request finds no video
        // ready until the test sets the flag again.
        rewardedReady = false;
        rewardedShows.push_back({std::string(adUnitId), std::string(placement)});
    }

    // Rewarded events as the SDK would send them.
    void RewardedDisplayed() { Rewarded.OnAdDisplayedEvent.Invoke(kUnit, Info()); }
    void RewardedDisplayFailed()
    {
        Rewarded.OnAdDisplayFailedEvent.Invoke(
            kUnit, {platform::MediationErrorCode::AdDisplayFailed, "failed"}, Info());
    }
    void RewardedReward() { Rewarded.OnAdReceivedRewardEvent.Invoke(kUnit, {"coins", 1}, Info()); }
    void RewardedHidden() { Rewarded.OnAdHiddenEvent.Invoke(kUnit, Info()); }
    void InterstitialHidden() { Interstitial.OnAdHiddenEvent.Invoke(kUnit, Info()); }
    void InterstitialLoaded() { Interstitial.OnAdLoadedEvent.Invoke(kUnit, Info()); }
    void InterstitialLoadFailed()
    {
        Interstitial.OnAdLoadFailedEvent.Invoke(kUnit, {platform::MediationErrorCode::NoFill, "no fill"});
    }

private:
    // The events name this unit whichever unit the game asked to show, so they cannot be matched
    // to an entry in the recorded shows.
    static constexpr const char* kUnit = "unit";
    static platform::MediationAdInfo Info() { return {kUnit, "REWARDED", "Fake", "", 0.01}; }
};

} // namespace services_tests
