#pragma once

#include "engine/core/Math.h"
#include "platform/ServiceEvent.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// Why an ad did not load or display.
enum class MediationErrorCode {
    Unspecified,
    NoFill,
    AdLoadFailed,
    AdDisplayFailed,
    NetworkError,
    NetworkTimeout,
    NoNetwork,
    FullscreenAdAlreadyShowing,
    FullscreenAdNotReady,
    InvalidAdUnitId,
};
/// The code's name as the game logs it ("NoFill", "NoNetwork", ...).
const char* ToString(MediationErrorCode code);

struct MediationErrorInfo {
    MediationErrorCode code = MediationErrorCode::Unspecified;
    std::string message;
};

/// The impression record of one ad.
struct MediationAdInfo {
    std::string adUnitIdentifier;
    std::string adFormat; ///< "BANNER", "MREC", "INTER", "REWARDED"
    std::string networkName;
    std::string placement; ///< as passed to Show (empty when none)
    double revenue = 0.0; ///< US dollars; -1 when not known
};

struct MediationReward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
};

enum class BannerPosition { TopCenter, BottomCenter, Centered };

/// Events of one ad format, for every ad unit of that format; the unit id comes first.
struct MediationAdEvents {
    ServiceEvent<std::string, MediationAdInfo> OnAdLoadedEvent;
    ServiceEvent<std::string, MediationErrorInfo> OnAdLoadFailedEvent;
    ServiceEvent<std::string, MediationAdInfo> OnAdDisplayedEvent;
    ServiceEvent<std::string, MediationErrorInfo, MediationAdInfo> OnAdDisplayFailedEvent;
    ServiceEvent<std::string, MediationAdInfo> OnAdClickedEvent;
    ServiceEvent<std::string, MediationAdInfo> OnAdHiddenEvent;
    ServiceEvent<std::string, MediationAdInfo> OnAdRevenuePaidEvent;
    ServiceEvent<std::string, MediationAdInfo> OnAdExpandedEvent;
    ServiceEvent<std::string, MediationAdInfo> OnAdCollapsedEvent;
    /// Rewarded ads only.
    ServiceEvent<std::string, MediationReward, MediationAdInfo> OnAdReceivedRewardEvent;

    void Clear();
};

/// The ad mediation SDK: banner, MRec, interstitial and rewarded units. Main thread only; every
/// event is delivered on the main thread, never from inside the call that caused it.
class MediationSdk {
public:
    virtual ~MediationSdk() = default;

    /// The SDK the game talks to; a stand-in with default knobs until the app installs one.
    static MediationSdk& Instance();
    /// The same SDK, shared: what a subscriber keeps so it can unsubscribe safely later.
    static std::shared_ptr<MediationSdk> SharedInstance();
    static void SetInstance(std::shared_ptr<MediationSdk> instance);

    ServiceEvent<SdkConfiguration> OnSdkInitializedEvent;
    MediationAdEvents Banner;
    MediationAdEvents MRec;
    MediationAdEvents Interstitial;
    MediationAdEvents Rewarded;

    virtual void SetSdkKey(std::string_view sdkKey) = 0;
    /// Starts initialisation; `OnSdkInitializedEvent` follows.
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    /// A banner is created (and starts loading) at `position`; it is drawn only once shown.
    virtual void CreateBanner(std::string_view adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color) = 0;
    virtual void ShowBanner(std::string_view adUnitId) = 0;
    virtual void HideBanner(std::string_view adUnitId) = 0;

    virtual void CreateMRec(std::string_view adUnitId, BannerPosition position) = 0;
    virtual void StartMRecAutoRefresh(std::string_view adUnitId) = 0;
    virtual void LoadMRec(std::string_view adUnitId) = 0;
    virtual void ShowMRec(std::string_view adUnitId) = 0;
    virtual void HideMRec(std::string_view adUnitId) = 0;

    virtual void LoadInterstitial(std::string_view adUnitId) = 0;
    virtual bool IsInterstitialReady(std::string_view adUnitId) const = 0;
    /// Displays the loaded interstitial; without one, display fails with FullscreenAdNotReady.
    virtual void ShowInterstitial(std::string_view adUnitId, std::string_view placement = {}) = 0;

    virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
    virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
    virtual void ShowRewardedAd(std::string_view adUnitId, std::string_view placement = {}) = 0;
};

} // namespace platform
