#pragma once

#include "platform/MainThreadQueue.h"
#include "platform/MediationSdk.h"
#include "platform/ServiceSettings.h"

#include <map>

namespace platform {

/// The local stand-in of the mediation SDK. Loads take `adLoadDelay` seconds of pump time and
/// fail with NoNetwork while offline and NoFill while fill is off (both judged when the load
/// completes); full-screen ads go on screen through `FullScreenAdPresenter`; each displayed ad
/// pays its configured revenue.
class LocalMediationSdk final : public MediationSdk {
public:
    /// `settings` is read at the moment of each decision, so knob changes apply at once; it must
    /// outlive the SDK.
    explicit LocalMediationSdk(const ServiceSettings& settings);
    ~LocalMediationSdk() override;

    void SetSdkKey(std::string_view sdkKey) override { m_sdkKey = std::string(sdkKey); }
    void InitializeSdk() override;
    bool IsInitialized() const override { return m_initialized; }

    void CreateBanner(std::string_view adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color) override;
    void ShowBanner(std::string_view adUnitId) override;
    void HideBanner(std::string_view adUnitId) override;

    void CreateMRec(std::string_view adUnitId, BannerPosition position) override;
    void StartMRecAutoRefresh(std::string_view adUnitId) override;
    void LoadMRec(std::string_view adUnitId) override;
    void ShowMRec(std::string_view adUnitId) override;
    void HideMRec(std::string_view adUnitId) override;

    void LoadInterstitial(std::string_view adUnitId) override;
    bool IsInterstitialReady(std::string_view adUnitId) const override;
    void ShowInterstitial(std::string_view adUnitId, std::string_view placement) override;

    void LoadRewardedAd(std::string_view adUnitId) override;
    bool IsRewardedAdReady(std::string_view adUnitId) const override;
    void ShowRewardedAd(std::string_view adUnitId, std::string_view placement) override;

    /// Load requests received so far, per unit (tests, diagnostics).
    int LoadRequests(std::string_view adUnitId) const;
    bool IsBannerShown(std::string_view adUnitId) const;

private:
    enum class Format { Banner, MRec, Interstitial, Rewarded };
    struct Unit {
        Format format = Format::Banner;
        bool created = false;
        bool loading = false;
        bool ready = false;
        bool shown = false;
        bool autoRefresh = false;
        int loadRequests = 0;
        engine::Color background = engine::Color::White();
    };

    Unit& UnitOf(std::string_view adUnitId, Format format);
    MediationAdEvents& EventsOf(Format format);
    MediationAdInfo InfoOf(std::string_view adUnitId, Format format, std::string_view placement, double revenue) const;
    void RequestLoad(std::string_view adUnitId, Format format);
    void ShowFullScreen(std::string_view adUnitId, Format format, std::string_view placement);
    void PostDisplayFailed(const std::string& adUnitId, Format format, MediationErrorCode code, std::string placement);

    const ServiceSettings& m_settings;
    MainThreadQueue::Owner m_owner;
    std::string m_sdkKey;
    bool m_initialized = false;
    bool m_initializing = false;
    std::map<std::string, Unit, std::less<>> m_units;
    /// Expires with the SDK, so the presenter's reports of an ad outliving it are dropped.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace platform
