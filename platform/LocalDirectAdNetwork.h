#pragma once

#include "platform/DirectAdNetwork.h"
#include "platform/MainThreadQueue.h"
#include "platform/ServiceSettings.h"

namespace platform {

/// The local stand-in of the direct ad network. Loads take `adLoadDelay` seconds of pump time
/// and fail with "No fill." (code 3) while fill is off and with a network error (code 2)
/// offline; full-screen ads go on screen through `FullScreenAdPresenter`; a shown banner is the
/// object `AdBanner` at the bottom of the screen.
class LocalDirectAdNetwork final : public DirectAdNetwork {
public:
    static constexpr int kErrorNetwork = 2;
    static constexpr int kErrorNoFill = 3;
    static constexpr int kErrorAlreadyShowing = 4;
    static constexpr int kErrorDisplayFailed = 5;

    /// `settings` is read at the moment of each decision; it must outlive the network.
    explicit LocalDirectAdNetwork(const ServiceSettings& settings);
    ~LocalDirectAdNetwork() override;

    void Initialize(std::function<void()> done) override;
    std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, AdSize size, AdPosition position) override;
    void LoadInterstitialAd(
        std::string_view adUnitId, const AdRequest& request, AdLoadCallback<InterstitialAd> done) override;
    void LoadAppOpenAd(std::string_view adUnitId, const AdRequest& request, AdLoadCallback<AppOpenAd> done) override;
    void LoadRewardedAd(std::string_view adUnitId, const AdRequest& request, AdLoadCallback<RewardedAd> done) override;

    /// Banner views created and not destroyed (tests).
    int LiveBannerViews() const;
    /// The extras of the latest banner request (tests).
    const std::map<std::string, std::string>& LastBannerExtras() const { return m_lastBannerExtras; }

    // Used by the ad objects.
    const ServiceSettings& Settings() const { return m_settings; }
    MainThreadQueue::Owner Owner() const { return m_owner; }
    std::optional<AdError> LoadError() const;
    void NoteBannerRequest(const AdRequest& request) { m_lastBannerExtras = request.extras; }
    void NoteBannerLife(int change) { m_liveBanners += change; }
    std::string NextResponseId();

private:
    template <class Ad, class Concrete> void Load(std::string_view adUnitId, AdLoadCallback<Ad> done, bool rewarded);

    const ServiceSettings& m_settings;
    MainThreadQueue::Owner m_owner;
    std::map<std::string, std::string> m_lastBannerExtras;
    int m_liveBanners = 0;
    int m_responses = 0;
};

} // namespace platform
