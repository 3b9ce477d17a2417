/*
 * Simulates an ad SDK on the local machine: loads, displays, revenue and rewards are made up from
 * the settings and reported through events. State is kept per ad unit id in one map, where the
 * loading, ready and shown flags decide what a call may do. A load must finish successfully before
 * a show has any effect; shows of an unready banner or MRec are ignored silently, while
 * full-screen shows report a failure. Loads, failures and banner revenue are posted to the main
 * thread queue under one owner, and full-screen ads report through callbacks given to the
 * presenter.
 */
#include "platform/LocalMediationSdk.h"

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "platform/FullScreenAdPresenter.h"
#include "platform/MainThreadQueue.h"

#include <mutex>

namespace platform {
namespace {

// Reachability is asked anew on each call, so a load that began offline can still succeed if the
// network is back when it completes.
bool Online()
{
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

} // namespace

const char* ToString(MediationErrorCode code)
{
    switch (code) {
    case MediationErrorCode::Unspecified:
        return "Unspecified";
    case MediationErrorCode::NoFill:
        return "NoFill";
    case MediationErrorCode::AdLoadFailed:
        return "AdLoadFailed";
    case MediationErrorCode::AdDisplayFailed:
        return "AdDisplayFailed";
    case MediationErrorCode::NetworkError:
        return "NetworkError";
    case MediationErrorCode::NetworkTimeout:
        return "NetworkTimeout";
    case MediationErrorCode::NoNetwork:
        return "NoNetwork";
    case MediationErrorCode::FullscreenAdAlreadyShowing:
        return "FullscreenAdAlreadyShowing";
    case MediationErrorCode::FullscreenAdNotReady:
        return "FullscreenAdNotReady";
    case MediationErrorCode::InvalidAdUnitId:
        return "InvalidAdUnitId";
    }
    // Reached only by a value that matches no enumerator. The switch has no default case, so
    // compilers that check enum switches can point out a newly added code.
    return "Unspecified";
}

// The events are listed by hand, so an event added to the struct needs its own line here or it is
// left out of the clearing.
void MediationAdEvents::Clear()
{
    OnAdLoadedEvent.Clear();
    OnAdLoadFailedEvent.Clear();
    OnAdDisplayedEvent.Clear();
    OnAdDisplayFailedEvent.Clear();
    OnAdClickedEvent.Clear();
    OnAdHiddenEvent.Clear();
    OnAdRevenuePaidEvent.Clear();
    OnAdExpandedEvent.Clear();
    OnAdCollapsedEvent.Clear();
    OnAdReceivedRewardEvent.Clear();
}

LocalMediationSdk::LocalMediationSdk(const ServiceSettings& settings)
    : m_settings(settings)
    , m_owner(MainThreadQueue::Instance().NewOwner())
{
}

LocalMediationSdk::~LocalMediationSdk()
{
    // The queued lambdas hold a raw this, so they must be gone before the members are. Presenter
    // callbacks are not queued under this owner and are guarded by m_lifetime instead.
    MainThreadQueue::Instance().CancelAll(m_owner);
}

void LocalMediationSdk::InitializeSdk()
{
    // A second call, during or after initialization, does nothing, so the initialized event is
    // raised once per SDK object.
    if (m_initialized || m_initializing) {
        return;
    }
    m_initializing = true;
    // A missing key only logs a warning; initialization goes on and still reports success.
    if (m_sdkKey.empty()) {
        engine::Debug::LogWarning("Mediation SDK: no SDK key is configured");
    }
    MainThreadQueue::Instance().Post(
        m_owner,
        [this] {
            // Both flags change before the event, so a handler that asks IsInitialized() already
            // gets true.
            m_initializing = false;
            m_initialized = true;
            OnSdkInitializedEvent.Invoke(SdkConfiguration{true});
        },
        0.1);
}

// Finds the unit or creates it on first use, so any call may be the first to name an id. The
// format is stored at creation only: an id first used as a banner keeps Format::Banner even if a
// later call passes another format. Map references stay valid when other units are added, so
// callers can hold the result across further lookups.
LocalMediationSdk::Unit& LocalMediationSdk::UnitOf(std::string_view adUnitId, Format format)
{
    // The map's transparent comparison lets the view be looked up directly; a string is built only
    // when the unit is new.
    auto found = m_units.find(adUnitId);
    if (found == m_units.end()) {
        found = m_units.emplace(std::string(adUnitId), Unit{}).first;
        found->second.format = format;
    }
    return found->second;
}

MediationAdEvents& LocalMediationSdk::EventsOf(Format format)
{
    switch (format) {
    case Format::Banner:
        return Banner;
    case Format::MRec:
        return MRec;
    case Format::Interstitial:
        return Interstitial;
    case Format::Rewarded:
        return Rewarded;
    }
    return Banner;
}

MediationAdInfo LocalMediationSdk::InfoOf(
    std::string_view adUnitId, Format format, std::string_view placement, double revenue) const
{
    // Indexed by the enum's numeric value, so the order must match Format: Interstitial is 2 and
    // gives "INTER". Reordering or extending the enum means changing this array too.
    static constexpr const char* kFormatNames[] = {"BANNER", "MREC", "INTER", "REWARDED"};
    return MediationAdInfo{std::string(adUnitId), kFormatNames[static_cast<int>(format)], m_settings.adNetworkName,
        std::string(placement), revenue};
}

// Shared load path of all four formats. At most one load per unit is queued at a time, and a unit
// that is already ready is not loaded again, nor is its loaded event repeated.
void LocalMediationSdk::RequestLoad(std::string_view adUnitId, Format format)
{
    Unit& unit = UnitOf(adUnitId, format);
    // Counted before the early return, so ignored requests count as well: three calls in a row
    // during one load add 3 while a single load runs.
    ++unit.loadRequests;
    if (unit.loading || unit.ready) {
        return;
    }
    unit.loading = true;
    // The lambda owns a copy of the id, because the caller's view may no longer be valid when the
    // delay has passed.
    MainThreadQueue::Instance().Post(
        m_owner,
        [this, id = std::string(adUnitId), format] {
            Unit& loaded = UnitOf(id, format);
            // Cleared before any event is raised, so a failure handler can request the next load
            // at once instead of being turned away as still loading.
            loaded.loading = false;
            if (!Online()) {
                EventsOf(format).OnAdLoadFailedEvent.Invoke(
                    id, MediationErrorInfo{MediationErrorCode::NoNetwork, "no network"});
            } else if (!m_settings.adsFill) {
                EventsOf(format).OnAdLoadFailedEvent.Invoke(
                    id, MediationErrorInfo{MediationErrorCode::NoFill, "no fill"});
            } else {
                // Set before the event, so a handler may show the ad straight from the loaded
                // event. The info carries -1.0 as revenue, since nothing has been paid at this
                // point.
                loaded.ready = true;
                EventsOf(format).OnAdLoadedEvent.Invoke(id, InfoOf(id, format, {}, -1.0));
            }
        },
        m_settings.adLoadDelay);
}

void LocalMediationSdk::CreateBanner(std::string_view adUnitId, BannerPosition /*position*/)
{
    Unit& unit = UnitOf(adUnitId, Format::Banner);
    unit.created = true;
    // Creating a banner also starts its load, unlike CreateMRec, which needs a separate LoadMRec
    // call.
    RequestLoad(adUnitId, Format::Banner);
}

void LocalMediationSdk::SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color)
{
    UnitOf(adUnitId, Format::Banner).background = color;
}

void LocalMediationSdk::ShowBanner(std::string_view adUnitId)
{
    Unit& unit = UnitOf(adUnitId, Format::Banner);
    // A banner that is not ready is not remembered for later: the caller has to call again after
    // the loaded event. Showing one that is already shown pays nothing more.
    if (unit.shown || !unit.ready) {
        return;
    }
    unit.shown = true;
    // The revenue is read now and captured, so a settings change before the posted event runs does
    // not alter it.
    const MediationAdInfo info = InfoOf(adUnitId, Format::Banner, {}, m_settings.bannerRevenue);
    MainThreadQueue::Instance().Post(
        m_owner, [this, id = std::string(adUnitId), info] { Banner.OnAdRevenuePaidEvent.Invoke(id, info); });
}

void LocalMediationSdk::HideBanner(std::string_view adUnitId)
{
    // Only the shown flag is reset. The unit stays ready, so the next ShowBanner works without a
    // load and pays the banner revenue again.
    UnitOf(adUnitId, Format::Banner).shown = false;
}

void LocalMediationSdk::CreateMRec(std::string_view adUnitId, BannerPosition /*position*/)
{
    UnitOf(adUnitId, Format::MRec).created = true;
}

void LocalMediationSdk::StartMRecAutoRefresh(std::string_view adUnitId)
{
    UnitOf(adUnitId, Format::MRec).autoRefresh = true;
}

void LocalMediationSdk::LoadMRec(std::string_view adUnitId)
{
    RequestLoad(adUnitId, Format::MRec);
}

void LocalMediationSdk::ShowMRec(std::string_view adUnitId)
{
    Unit& unit = UnitOf(adUnitId, Format::MRec);
    // Same rule as for banners: it must be loaded and currently hidden, otherwise the call has no
    // effect.
    if (unit.shown || !unit.ready) {
        return;
    }
    unit.shown = true;
    const MediationAdInfo info = InfoOf(adUnitId, Format::MRec, {}, m_settings.bannerRevenue);
    MainThreadQueue::Instance().Post(
        m_owner, [this, id = std::string(adUnitId), info] { MRec.OnAdRevenuePaidEvent.Invoke(id, info); });
}

void LocalMediationSdk::HideMRec(std::string_view adUnitId)
{
    UnitOf(adUnitId, Format::MRec).shown = false;
}

void LocalMediationSdk::LoadInterstitial(std::string_view adUnitId)
{
    RequestLoad(adUnitId, Format::Interstitial);
}

bool LocalMediationSdk::IsInterstitialReady(std::string_view adUnitId) const
{
    // A plain find rather than UnitOf keeps the query const: an unknown id is simply not ready and
    // no unit is created for it.
    const auto found = m_units.find(adUnitId);
    return found != m_units.end() && found->second.ready;
}

void LocalMediationSdk::ShowInterstitial(std::string_view adUnitId, std::string_view placement)
{
    ShowFullScreen(adUnitId, Format::Interstitial, placement);
}

void LocalMediationSdk::LoadRewardedAd(std::string_view adUnitId)
{
    RequestLoad(adUnitId, Format::Rewarded);
}

bool LocalMediationSdk::IsRewardedAdReady(std::string_view adUnitId) const
{
    // Readiness is looked up by id alone, so the same query serves both full-screen formats.
    return IsInterstitialReady(adUnitId);
}

void LocalMediationSdk::ShowRewardedAd(std::string_view adUnitId, std::string_view placement)
{
    ShowFullScreen(adUnitId, Format::Rewarded, placement);
}

// Reports through the queue instead of calling the handlers directly. The info has revenue -1.0,
// as no display was paid for, and the error message is the code's own name.
void LocalMediationSdk::PostDisplayFailed(
    const std::string& adUnitId, Format format, MediationErrorCode code, std::string placement)
{
    const MediationAdInfo info = InfoOf(adUnitId, format, placement, -1.0);
    MainThreadQueue::Instance().Post(m_owner, [this, adUnitId, format, code, info] {
        EventsOf(format).OnAdDisplayFailedEvent.Invoke(adUnitId, MediationErrorInfo{code, ToString(code)}, info);
    });
}

// Runs the checks in a fixed order, then hands the ad to the presenter. A refusal because the ad
// is not ready or another one is showing leaves the unit's state alone; past those checks the ad
// is used up and needs a new load.
void LocalMediationSdk::ShowFullScreen(std::string_view adUnitId, Format format, std::string_view placement)
{
    Unit& unit = UnitOf(adUnitId, format);
    const std::string id(adUnitId);
    if (!unit.ready) {
        PostDisplayFailed(id, format, MediationErrorCode::FullscreenAdNotReady, std::string(placement));
        return;
    }
    FullScreenAdPresenter& presenter = FullScreenAdPresenter::Instance();
    // Tested before ready is cleared, so an ad refused because of another one on screen can be
    // shown later without reloading.
    if (presenter.IsShowing()) {
        PostDisplayFailed(id, format, MediationErrorCode::FullscreenAdAlreadyShowing, std::string(placement));
        return;
    }
    // A loaded ad is shown at most once, whether or not the display works.
    unit.ready = false;
    if (m_settings.displayFails) {
        PostDisplayFailed(id, format, MediationErrorCode::AdDisplayFailed, std::string(placement));
        return;
    }
    const bool rewarded = format == Format::Rewarded;
    const double revenue = rewarded ? m_settings.rewardedRevenue : m_settings.interstitialRevenue;
    const MediationAdInfo info = InfoOf(id, format, placement, revenue);

    FullScreenAdOptions options;
    options.length = m_settings.adLength;
    options.rewarded = rewarded;
    options.rewardPoint = m_settings.rewardPoint;
    options.rewardAfterHide = m_settings.rewardAfterHide;
    // The callbacks go to the presenter, which the destructor's CancelAll does not cover. Each one
    // tests this weak pointer before it touches the captured this.
    const std::weak_ptr<int> alive = m_lifetime;
    FullScreenAdCallbacks callbacks;
    callbacks.displayed = [this, alive, id, format, info] {
        if (!alive.expired()) {
            EventsOf(format).OnAdDisplayedEvent.Invoke(id, info);
            EventsOf(format).OnAdRevenuePaidEvent.Invoke(id, info);
        }
    };
    // Only rewarded ads get this callback; for interstitials it stays as FullScreenAdCallbacks
    // initializes it.
    if (rewarded) {
        callbacks.rewarded = [this, alive, id, info] {
            if (!alive.expired()) {
                Rewarded.OnAdReceivedRewardEvent.Invoke(id, MediationReward{"coins", 1}, info);
            }
        };
    }
    callbacks.hidden = [this, alive, id, format, info] {
        if (!alive.expired()) {
            EventsOf(format).OnAdHiddenEvent.Invoke(id, info);
        }
    };
    presenter.Show(options, std::move(callbacks));
}

int LocalMediationSdk::LoadRequests(std::string_view adUnitId) const
{
    const auto found = m_units.find(adUnitId);
    // An id that was never used gives 0.
    return found == m_units.end() ? 0 : found->second.loadRequests;
}

bool LocalMediationSdk::IsBannerShown(std::string_view adUnitId) const
{
    const auto found = m_units.find(adUnitId);
    return found != m_units.end() && found->second.shown;
}

} // namespace platform
