#pragma once

#include "platform/ServiceEvent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Why a load or a show of the direct network failed.
struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    /// "Code: 3, Domain: ..., Message: No fill."; what the game logs after its own text.
    std::string ToString() const;
};

/// A paid impression: value in micros of `currencyCode`.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

/// Which network answered a request.
struct ResponseInfo {
    std::string responseId;
    std::string adapterClassName;
    std::string ToString() const;
};

/// A load request; `extras` are passed to the network ("collapsible" = "bottom").
struct AdRequest {
    std::map<std::string, std::string> extras;
};

enum class AdPosition { Top, Bottom, Center };

/// A banner size in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; } ///< the network's standard banner
};

/// A banner view: created at a position, loaded with a request, shown, hidden, destroyed.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// Removes the view; later calls do nothing and no event of it follows.
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;

    ServiceEvent<> OnBannerAdLoaded;
    ServiceEvent<AdError> OnBannerAdLoadFailed;
    ServiceEvent<AdValue> OnAdPaid;
    ServiceEvent<> OnAdImpressionRecorded;
    ServiceEvent<> OnAdClicked;
    ServiceEvent<> OnAdFullScreenContentOpened;
    ServiceEvent<> OnAdFullScreenContentClosed;
};

/// A loaded full-screen ad of the direct network; it can be shown at most once.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    /// True while the ad is loaded, not yet shown and not destroyed.
    virtual bool CanShowAd() const = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;

    ServiceEvent<AdValue> OnAdPaid;
    ServiceEvent<> OnAdImpressionRecorded;
    ServiceEvent<> OnAdClicked;
    ServiceEvent<> OnAdFullScreenContentOpened;
    ServiceEvent<> OnAdFullScreenContentClosed;
    ServiceEvent<AdError> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

class RewardedAd : public FullScreenAd {
public:
    /// `onReward` runs when the user earns the reward.
    virtual void Show(std::function<void(const AdReward&)> onReward) = 0;
};

/// A load result: the ad or an error (the network promises one of the two).
template <class Ad> using AdLoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

/// The direct ad network: banner views and full-screen ads. Main thread only; load results and
/// ad events arrive on the main thread, never inside the call that caused them.
class DirectAdNetwork {
public:
    virtual ~DirectAdNetwork() = default;

    /// The network the game talks to; a stand-in with default knobs until the app installs one.
    static DirectAdNetwork& Instance();
    static void SetInstance(std::shared_ptr<DirectAdNetwork> instance);

    virtual void Initialize(std::function<void()> done) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, AdSize size, AdPosition position)
        = 0;
    virtual void LoadInterstitialAd(
        std::string_view adUnitId, const AdRequest& request, AdLoadCallback<InterstitialAd> done)
        = 0;
    virtual void LoadAppOpenAd(std::string_view adUnitId, const AdRequest& request, AdLoadCallback<AppOpenAd> done) = 0;
    virtual void LoadRewardedAd(std::string_view adUnitId, const AdRequest& request, AdLoadCallback<RewardedAd> done)
        = 0;
};

} // namespace platform
