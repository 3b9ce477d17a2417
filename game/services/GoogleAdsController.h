#pragma once

#include "game/shell/Singleton.h"
#include "platform/DirectAdNetwork.h"
#include "platform/ServiceSettings.h"

#include <chrono>
#include <memory>

/// The direct ad network: the visible collapsible banner, the app-open ad (at the end of the
/// launch screen and on every return from the background) and the fallback interstitial. Its
/// pacing is `RootManager`'s. Long-lived (see `RootManager`); reached through
/// `Singleton<GoogleAdsController>::Instance`.
///
/// Nothing is asked of the network while `RootManager::CanRequestAds` is false: the start-up
/// loads wait for it (they run at the earliest in `Start`, once the launch scene's consent
/// question has been registered), and no banner or app-open ad is shown meanwhile.
class GoogleAdsController : public Singleton<GoogleAdsController> {
    TD_COMPONENT(GoogleAdsController)
public:
    /// An app-open ad older than this is not shown; a fresh one is loaded instead.
    static constexpr std::chrono::hours TIMEOUT{4};

    std::shared_ptr<platform::BannerView> _bannerView;
    std::shared_ptr<platform::AppOpenAd> _appOpenAd;
    std::shared_ptr<platform::RewardedAd> _rewardedAd;
    std::shared_ptr<platform::InterstitialAd> _interstitialAd;
    std::chrono::system_clock::time_point _expireTime{}; ///< when the loaded app-open ad goes stale

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    /// Runs the start-up loads once ads may be requested.
    void Update() override;
    void OnDestroy() override;
    /// Back from the background: the app-open ad when allowed, else "Not show AOA".
    void OnApplicationPause(bool paused) override;

    void CreateBannerView();
    void ShowAd();
    void HideAd();
    void DestroyAd();
    void LoadAd_Banner();

    void LoadAd_Inter();
    void ShowAd_Inter();
    void DestroyAd_Inter();

    void LoadAd_AOA();
    void ShowAdaoa();
    void DestroyAdAOA();

    void LoadAd_Reward();
    void ShowAd_Reward();
    void DestroyAd_Reward();

    /// The direct network's ad unit ids, from the settings.
    const platform::DirectAdIds& UnitIds() const { return m_ids; }

private:
    void MakeBannerView();
    void StartUpWhenAllowed();

    platform::DirectAdIds m_ids;
    bool m_started = false;
    bool m_startUpPending = false; ///< initialisation and the first loads wait for `CanRequestAds`
    /// Expires with this controller, so load results that arrive after it are dropped.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
