#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/shell/Singleton.h"
#include "platform/MediationSdk.h"
#include "platform/ServiceSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
} // namespace engine

/// Decides when the mediated ads show: banner, MRec, interstitial and rewarded video, the
/// loading overlay that covers the wait for a rewarded video, and the revenue reports of every
/// paid impression. Long-lived (see `RootManager`); reached through `Singleton<AdsManager>::Instance`.
///
/// The rewarded-video contract every caller relies on: `ShowVideoReward(action, placement)`
/// calls `action(true)` at most once per request, when the SDK reports the reward of a video
/// shown for that request; `action(false)` only when the loading wait ran out with nothing shown;
/// nothing otherwise (ads off, offline, closed early, overlay closed, display failed). While a
/// video is on screen and not yet settled (closed, and either paid or past the frame in which its
/// reward may still arrive), a new request does nothing at all: the video on screen answers the
/// request that showed it.
///
/// Nothing is requested from the networks while `RootManager::CanRequestAds` is false (`--no-ads`,
/// or the consent question of the launch still open); the SDK's set-up waits for it.
class AdsManager : public Singleton<AdsManager> {
    TD_COMPONENT(AdsManager)
public:
    static constexpr float kLoadingWait = 5.0f; ///< countdown of the loading wait, in fixed steps' seconds

    std::string sdkKey; ///< the mediation SDK key (set by the scene from the settings)
    engine::Ref<engine::GameObject> _loadingAds; ///< overlay shown while a rewarded video is waited for
    int countLoadIntertitical = 0; ///< consecutive failed interstitial loads
    bool watchVideoSucc = false; ///< a video was put on screen by the wait, or granted its reward
    engine::RoutineHandle _timerOutVideoReward; ///< the running `WaitLoadingAds`, or empty
    std::function<void(bool)> onComplete; ///< the pending result callback, or empty
    engine::Ref<engine::Button> btn_X_ads; ///< close button of the loading overlay
    engine::Ref<engine::GameObject> loadAd_ResumeApp; ///< overlay of the resume interstitial
    engine::RoutineHandle loadingResumeApp; ///< the running `WaitLoadingAdResumeApp`, or empty
    std::function<void()> _completeResumeApp; ///< stored when the resume interstitial is shown

    void Fields(engine::FieldVisitor& visitor) override;

    void Awake() override;
    void OnEnable() override;
    /// Runs the SDK's set-up once it is initialised and ads may be requested.
    void Update() override;
    void OnDestroy() override;

    // Requests of the screens; all return at once.
    void showBanner();
    void HideBanner();
    void showIntertital();
    void ShowVideoReward(std::function<void(bool)> action, const std::string& placement);
    void LoadRewardedAd();
    void LoadInter();
    bool isAvableVideo() const;
    void ShowMRec();
    void HideMRec();
    void showIntertitialFocus();

    /// The overlay's close button: ends the wait without a callback.
    void StopLoadingAds();

    engine::Routine WaitLoadingAds();
    engine::Routine HandleClose(std::uint64_t request);
    engine::Routine WaitLoadingAdResumeApp(std::function<void()> action);

    // The mediation SDK's events (public so tests can follow them by name).
    void OnSdkInitialized(const platform::SdkConfiguration& configuration);
    void OnRewardedAdLoaded();
    void OnRewardedAdDisplayFailed(const platform::MediationErrorInfo& error);
    void OnRewardedAdDisplayed();
    void OnRewardedAdClicked();
    void OnRewardedAdHidden();
    void OnRewardedAdReceivedReward();
    void OnRewardedAdRevenuePaid(const platform::MediationAdInfo& info);
    void OnInterstitialLoaded();
    void OnInterstitialLoadFailed();
    void OnInterstitialHidden();

    /// Reports one paid impression to analytics ("ad_impression", "ad_impression_abi") and to the
    /// attribution service; never lets an exception escape.
    static void ReportRevenue(const platform::MediationAdInfo& info);

    /// The mediation ad unit ids, from the settings.
    const platform::MediationIds& UnitIds() const { return m_ids; }

private:
    void SetUpBanner();
    void SetUpInterstitial();
    void SetUpRewarded();
    void SetUpMRec();
    void Unsubscribe();
    void SetLoadingVisible(bool visible);
    void StopWait();
    void ShowRewardedFor(std::uint64_t request, const std::string& placement);
    /// True while a video is on screen, or closed without its reward yet and still able to earn it.
    bool VideoInProgress() const;
    /// True when the video in progress was shown for the current request (so its events answer it).
    bool VideoOfCurrentRequest() const;

    platform::MediationIds m_ids;
    bool m_started = false;
    bool m_setUpPending = false; ///< the SDK is initialised; its set-up waits until ads may be requested
    std::uint64_t m_request = 0; ///< the current rewarded request (0: none yet)
    std::uint64_t m_videoFor = 0; ///< request whose video was put on screen and is not yet settled
    bool m_videoOnScreen = false; ///< that video is shown and neither dismissed nor failed
    bool m_videoPaid = false; ///< that video has paid its reward
    std::vector<std::function<void()>> m_unsubscribe;
};
