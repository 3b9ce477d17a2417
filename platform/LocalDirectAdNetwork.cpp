/*
 * Simulates an ad network with banners and three kinds of full-screen ads. Load requests wait
 * adLoadDelay in the main thread queue, then LoadError decides between a failure and a loaded ad
 * with a new response id. Banners draw themselves through Refresh, which compares their flags with
 * what is on screen; full-screen ads go through ShowWith to the shared FullScreenAdPresenter. The
 * ad objects refer back to the network for settings and the queue owner, so the network must
 * outlive them. Their posted tasks hold them weakly, so the caller has to keep the shared pointer
 * it receives.
 */
#include "platform/LocalDirectAdNetwork.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "platform/FullScreenAdPresenter.h"
#include "platform/MainThreadQueue.h"
#include "platform/ServiceScreens.h"

#include <cmath>
#include <mutex>

namespace platform {
namespace {

constexpr const char* kDomain = "org.tumbledown.localads";
constexpr const char* kAdapter = "LocalTestAdapter";

AdValue ValueOf(double dollars)
{
    // Converts dollars to millionths, 0.0123 becoming 12300; rounding keeps a product a hair below
    // a whole number from losing one unit.
    return AdValue{static_cast<std::int64_t>(std::llround(dollars * 1e6)), "USD"};
}

/// A banner view of the local network. Events of a destroyed view are dropped.
class LocalBannerView final : public BannerView, public std::enable_shared_from_this<LocalBannerView> {
public:
    LocalBannerView(LocalDirectAdNetwork& network, std::string adUnitId)
        : m_network(network)
        , m_adUnitId(std::move(adUnitId))
    {
        m_network.NoteBannerLife(+1);
    }
    // m_destroyed turns this into a no-op after an explicit Destroy, so the +1 of the constructor
    // is matched by exactly one -1.
    ~LocalBannerView() override { Destroy(); }

    void LoadAd(const AdRequest& request) override
    {
        if (m_destroyed) {
            return;
        }
        m_network.NoteBannerRequest(request);
        // The presence of the key decides, whatever its value; the caption changes the next time
        // the banner comes on screen.
        m_collapsible = request.extras.count("collapsible") != 0;
        const std::weak_ptr<LocalBannerView> weak = weak_from_this();
        MainThreadQueue::Instance().Post(
            m_network.Owner(),
            [weak] {
                if (auto self = weak.lock(); self && !self->m_destroyed) {
                    self->Loaded();
                }
            },
            m_network.Settings().adLoadDelay);
    }
    void Show() override
    {
        if (m_destroyed) {
            return;
        }
        m_shown = true;
        Refresh();
    }
    void Hide() override
    {
        if (m_destroyed) {
            return;
        }
        m_shown = false;
        Refresh();
    }
    void Destroy() override
    {
        if (m_destroyed) {
            return;
        }
        m_destroyed = true;
        m_shown = false;
        // Refresh takes the banner off the screen. With m_destroyed set it cannot reach the branch
        // that uses weak_from_this, which would give an empty pointer when Destroy runs from the
        // destructor.
        Refresh();
        m_network.NoteBannerLife(-1);
    }
    ResponseInfo GetResponseInfo() const override { return m_response; }

private:
    void Loaded()
    {
        if (const std::optional<AdError> error = m_network.LoadError()) {
            m_loaded = false;
            OnBannerAdLoadFailed.Invoke(*error);
            return;
        }
        m_loaded = true;
        m_response = ResponseInfo{m_network.NextResponseId(), kAdapter};
        OnBannerAdLoaded.Invoke();
        // Handlers of the event above may already have called Show, Hide or Destroy; Refresh reads
        // the flags again and acts only on a difference.
        Refresh();
    }
    /// The banner is on screen while shown and loaded: drawn, counted as an impression, paid.
    void Refresh()
    {
        // Show before the load finishes sets m_shown alone and draws nothing; Loaded then calls
        // Refresh and the banner appears. A reload while on screen matches neither branch, so it
        // adds no second impression, whereas Hide followed by Show counts a new one.
        const bool visible = m_shown && m_loaded && !m_destroyed;
        if (visible && !m_onScreen) {
            m_onScreen = true;
            if (engine::Engine::HasCurrent()) {
                m_object = ServiceScreens::BuildBanner(m_collapsible ? "Ad - collapsible banner" : "Ad - banner");
            }
            const std::weak_ptr<LocalBannerView> weak = weak_from_this();
            const AdValue value = ValueOf(m_network.Settings().bannerRevenue);
            // Posted so that the handlers do not run from inside Show or Loaded; value carries the
            // revenue set at this moment.
            MainThreadQueue::Instance().Post(m_network.Owner(), [weak, value] {
                if (auto self = weak.lock(); self && !self->m_destroyed) {
                    self->OnAdImpressionRecorded.Invoke();
                    self->OnAdPaid.Invoke(value);
                }
            });
        } else if (!visible && m_onScreen) {
            m_onScreen = false;
            ServiceScreens::Remove(m_object.Get());
            m_object.Reset();
        }
    }

    LocalDirectAdNetwork& m_network;
    std::string m_adUnitId;
    ResponseInfo m_response;
    engine::Ref<engine::GameObject> m_object;
    bool m_collapsible = false;
    bool m_loaded = false;
    bool m_shown = false;
    bool m_onScreen = false;
    bool m_destroyed = false;
};

/// A loaded full-screen ad of the local network, shown through the presenter.
template <class Base>
class LocalFullScreenAd : public Base, public std::enable_shared_from_this<LocalFullScreenAd<Base>> {
public:
    LocalFullScreenAd(LocalDirectAdNetwork& network, ResponseInfo response, bool rewarded)
        : m_network(network)
        , m_response(std::move(response))
        , m_rewarded(rewarded)
    {
    }

    bool CanShowAd() const override { return !m_used && !m_destroyed; }
    void Destroy() override { m_destroyed = true; }
    ResponseInfo GetResponseInfo() const override { return m_response; }

    // The checks run in order: the ad itself, the presenter, then the displayFails setting. The
    // first that refuses reports its code through the failed event, by way of the queue.
    void ShowWith(std::function<void(const AdReward&)> onReward)
    {
        const std::weak_ptr<LocalFullScreenAd> weak = this->weak_from_this();
        auto fail = [&](int code, const char* message) {
            const AdError error{code, kDomain, message};
            MainThreadQueue::Instance().Post(m_network.Owner(), [weak, error] {
                if (auto self = weak.lock()) {
                    self->OnAdFullScreenContentFailed.Invoke(error);
                }
            });
        };
        if (!CanShowAd()) {
            fail(LocalDirectAdNetwork::kErrorDisplayFailed, "The ad has already been shown or destroyed.");
            return;
        }
        // Set before the presenter is asked, so a refused show also uses up the ad: after error 4
        // or 5 CanShowAd is false and a new ad has to be loaded.
        m_used = true;
        FullScreenAdPresenter& presenter = FullScreenAdPresenter::Instance();
        if (presenter.IsShowing()) {
            fail(LocalDirectAdNetwork::kErrorAlreadyShowing, "Another full screen ad is showing.");
            return;
        }
        if (m_network.Settings().displayFails) {
            fail(LocalDirectAdNetwork::kErrorDisplayFailed, "The ad could not be displayed.");
            return;
        }
        const ServiceSettings& settings = m_network.Settings();
        FullScreenAdOptions options;
        options.length = settings.adLength;
        options.rewarded = m_rewarded;
        options.rewardPoint = settings.rewardPoint;
        options.rewardAfterHide = settings.rewardAfterHide;
        const AdValue value = ValueOf(m_rewarded ? settings.rewardedRevenue : settings.interstitialRevenue);
        // The presenter's reports hold this ad only weakly: a destroyed ad reports nothing more.
        FullScreenAdCallbacks callbacks;
        callbacks.displayed = [weak, value] {
            if (auto self = weak.lock()) {
                self->OnAdFullScreenContentOpened.Invoke();
                self->OnAdImpressionRecorded.Invoke();
                self->OnAdPaid.Invoke(value);
            }
        };
        if (m_rewarded) {
            // The handler lives in the ad, and the callback reaches it through the weak pointer;
            // an ad released before the reward is reported pays none.
            m_onReward = std::move(onReward);
            callbacks.rewarded = [weak] {
                if (auto self = weak.lock(); self && self->m_onReward) {
                    self->m_onReward(AdReward{"Reward", 1.0});
                }
            };
        }
        callbacks.hidden = [weak] {
            if (auto self = weak.lock()) {
                self->OnAdFullScreenContentClosed.Invoke();
            }
        };
        presenter.Show(options, std::move(callbacks));
    }

private:
    LocalDirectAdNetwork& m_network;
    ResponseInfo m_response;
    bool m_rewarded = false;
    bool m_used = false;
    bool m_destroyed = false;
    std::function<void(const AdReward&)> m_onReward;
};

class LocalInterstitialAd final : public LocalFullScreenAd<InterstitialAd> {
public:
    using LocalFullScreenAd::LocalFullScreenAd;
    // An interstitial earns no reward: it is loaded with m_rewarded false, so ShowWith ignores the
    // empty handler.
    void Show() override { ShowWith({}); }
};

class LocalAppOpenAd final : public LocalFullScreenAd<AppOpenAd> {
public:
    using LocalFullScreenAd::LocalFullScreenAd;
    void Show() override { ShowWith({}); }
};

class LocalRewardedAd final : public LocalFullScreenAd<RewardedAd> {
public:
    using LocalFullScreenAd::LocalFullScreenAd;
    void Show(std::function<void(const AdReward&)> onReward) override { ShowWith(std::move(onReward)); }
};

} // namespace

std::string AdError::ToString() const
{
    return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

std::string ResponseInfo::ToString() const
{
    return "{ ResponseId: " + responseId + ", MediationAdapterClassName: " + adapterClassName + " }";
}

LocalDirectAdNetwork::LocalDirectAdNetwork(const ServiceSettings& settings)
    : m_settings(settings)
    , m_owner(MainThreadQueue::Instance().NewOwner())
{
}

LocalDirectAdNetwork::~LocalDirectAdNetwork()
{
    MainThreadQueue::Instance().CancelAll(m_owner);
}

void LocalDirectAdNetwork::Initialize(std::function<void()> done)
{
    // Initialization has no failure path: being offline shows up later, in LoadError.
    MainThreadQueue::Instance().Post(m_owner, std::move(done), 0.1);
}

std::optional<AdError> LocalDirectAdNetwork::LoadError() const
{
    // Offline is tested first, so with fill off as well the answer is still code 2, not 3.
    if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable) {
        return AdError{kErrorNetwork, kDomain, "Network error."};
    }
    if (!m_settings.adsFill) {
        return AdError{kErrorNoFill, kDomain, "No fill."};
    }
    return std::nullopt;
}

std::string LocalDirectAdNetwork::NextResponseId()
{
    // Banners and full-screen ads share the counter, whose first id is local-1; failed loads use
    // up no number.
    return "local-" + std::to_string(++m_responses);
}

int LocalDirectAdNetwork::LiveBannerViews() const
{
    return m_liveBanners;
}

std::shared_ptr<BannerView> LocalDirectAdNetwork::CreateBannerView(
    std::string_view adUnitId, AdSize /*size*/, AdPosition /*position*/)
{
    // Shared ownership is required, since LoadAd and Refresh take weak pointers from the view.
    return std::make_shared<LocalBannerView>(*this, std::string(adUnitId));
}

// Ad is the interface the callback expects and Concrete the class built for it. The outcome is
// decided when the delay is over, so a connection lost during the wait fails the load, while
// adLoadDelay itself is read at the request.
template <class Ad, class Concrete>
void LocalDirectAdNetwork::Load(std::string_view /*adUnitId*/, AdLoadCallback<Ad> done, bool rewarded)
{
    MainThreadQueue::Instance().Post(
        m_owner,
        [this, done = std::move(done), rewarded] {
            if (!done) {
                return;
            }
            if (const std::optional<AdError> error = LoadError()) {
                done(nullptr, error);
                return;
            }
            done(std::make_shared<Concrete>(*this, ResponseInfo{NextResponseId(), kAdapter}, rewarded), std::nullopt);
        },
        m_settings.adLoadDelay);
}

void LocalDirectAdNetwork::LoadInterstitialAd(
    std::string_view adUnitId, const AdRequest& /*request*/, AdLoadCallback<InterstitialAd> done)
{
    Load<InterstitialAd, LocalInterstitialAd>(adUnitId, std::move(done), false);
}

void LocalDirectAdNetwork::LoadAppOpenAd(
    std::string_view adUnitId, const AdRequest& /*request*/, AdLoadCallback<AppOpenAd> done)
{
    Load<AppOpenAd, LocalAppOpenAd>(adUnitId, std::move(done), false);
}

void LocalDirectAdNetwork::LoadRewardedAd(
    std::string_view adUnitId, const AdRequest& /*request*/, AdLoadCallback<RewardedAd> done)
{
    // The flag must agree with the class: with false, ShowWith would not connect the reward
    // handler and the presenter would be told that the ad is unrewarded.
    Load<RewardedAd, LocalRewardedAd>(adUnitId, std::move(done), true);
}

} // namespace platform
