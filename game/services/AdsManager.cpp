/*
 * Runs the game's ads on top of the mediation SDK, with a second, direct controller for some of
 * them. The first enable starts the SDK; once it reports ready and ads may be requested, `Update`
 * sets up the ad units, and from then on SDK events drive reloads, rewards and revenue reports. A
 * rewarded request keeps one callback in `onComplete` and either shows a ready video or starts a
 * wait that polls for one. `m_request` numbers the requests and `m_videoFor` remembers which one
 * the video belongs to, so late events cannot pay the wrong request. SDK and capping subscriptions
 * leave an undo in `m_unsubscribe`, run on destruction.
 */
#include "game/services/AdsManager.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "game/services/AttributionController.h"
#include "game/services/GoogleAdsController.h"
#include "game/services/HandleFireBase.h"
#include "game/services/RootManager.h"
#include "game/shell/UtilGame.h"
#include "platform/Analytics.h"
#include "platform/Attribution.h"
#include "platform/ServiceSettings.h"

#include <array>
#include <charconv>
#include <sstream>

namespace {

using engine::Debug;

const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}

std::string Number(double value)
{
    // A stream's default is six significant digits: 0.01234567 becomes "0.0123457". That is enough
    // for the countdown log; `ExactNumber` uses it only as a fallback.
    std::ostringstream text;
    text << value;
    return text.str();
}

/// Every digit of `value`: the shortest text that reads back as the same double, as the analytics
/// record's JSON keeps it (a stream's default six digits would round revenue).
std::string ExactNumber(double value)
{
    std::array<char, 32> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? std::string(text.data(), end) : Number(value);
}

RootManager* Root()
{
    return Singleton<RootManager>::Instance.Get();
}

/// Whether the networks may be asked for ads now (see `RootManager::CanRequestAds`); without a
/// root manager there is neither a consent question nor a switch to honour.
bool AdsMayBeRequested()
{
    const RootManager* root = Root();
    return root != nullptr ? root->CanRequestAds() : true;
}

void LogAnalytics(const std::string& name)
{
    if (HandleFireBase* facade = HandleFireBase::Instance.Get()) {
        facade->LogEventWithString(name);
    }
}

/// Subscribes `handler` to `event` of the shared SDK and returns how to undo it; the undo does
/// nothing once that SDK is gone.
template <class... Args, class Handler>
std::function<void()> Subscribe(
    const std::shared_ptr<platform::MediationSdk>& sdk, platform::ServiceEvent<Args...>& event, Handler handler)
{
    // `event` must be a member of `sdk`: the undo keeps a plain pointer to it, which is valid only
    // while the lock on the weak pointer holds the SDK alive. Holding the SDK weakly also means a
    // pending undo does not prolong its life.
    const auto token = event.Add(std::move(handler));
    return [weak = std::weak_ptr<platform::MediationSdk>(sdk), event = &event, token] {
        if (auto alive = weak.lock()) {
            event->Remove(token);
        }
    };
}

} // namespace

void AdsManager::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("sdkKey", sdkKey);
    visitor.Field("_loadingAds", _loadingAds);
    visitor.Field("countLoadIntertitical", countLoadIntertitical);
    visitor.Field("watchVideoSucc", watchVideoSucc);
    visitor.Field("btn_X_ads", btn_X_ads);
    visitor.Field("loadAd_ResumeApp", loadAd_ResumeApp);
}

void AdsManager::Awake()
{
    Claim(Lifetime::Run);
}

void AdsManager::OnEnable()
{
    // A component can be enabled more than once; a second pass would subscribe the handlers again,
    // and one event would then be handled twice.
    if (m_started) {
        return;
    }
    m_started = true;
    m_ids = platform::ActiveServiceSettings().mediation;
    countLoadIntertitical = 0;

    const std::shared_ptr<platform::MediationSdk> sdk = platform::MediationSdk::SharedInstance();
    // Subscribed before `InitializeSdk`, so a report raised during that call is not missed.
    m_unsubscribe.push_back(Subscribe(sdk, sdk->OnSdkInitializedEvent,
        [this](const platform::SdkConfiguration& configuration) { OnSdkInitialized(configuration); }));
    sdk->SetSdkKey(sdkKey);
    sdk->InitializeSdk();

    // The next interstitial is asked for when the capping timer lets one be shown again.
    const engine::Action::Token uncapped = RootManager::onCapInterRaised.Add([this] { LoadInter(); });
    // `onCapInterRaised` is static and outlives this object, while its handler captures `this`;
    // without the removal it would call into a destroyed manager.
    m_unsubscribe.push_back([uncapped] { RootManager::onCapInterRaised.Remove(uncapped); });

    if (engine::Button* close = btn_X_ads.Get()) {
        // The button acts only while the overlay is up. Closing it ends the wait without calling
        // the request's callback.
        close->onClick.Add([this] {
            if (_loadingAds && _loadingAds->ActiveInHierarchy()) {
                StopLoadingAds();
                SetLoadingVisible(false);
            }
        });
    }
}

void AdsManager::OnDestroy()
{
    // The handlers capture `this`, so they are detached before the rest of the teardown.
    Unsubscribe();
    Singleton<AdsManager>::OnDestroy();
}

void AdsManager::Unsubscribe()
{
    for (const auto& undo : m_unsubscribe) {
        undo();
    }
    // Emptied so that a second call does not undo the same subscriptions again.
    m_unsubscribe.clear();
}

void AdsManager::OnSdkInitialized(const platform::SdkConfiguration& /*configuration*/)
{
    Debug::Log("Mediation SDK initialized");
    // The set-up loads every unit; before the consent question is answered nothing may be asked.
    m_setUpPending = true;
    // Called directly so that, when ads may already be requested, the units are set up now and not
    // a frame later. Otherwise the flag stays set and the per-frame `Update` keeps trying.
    Update();
}

void AdsManager::Update()
{
    if (!m_setUpPending || !AdsMayBeRequested()) {
        return;
    }
    // Lowered so that later frames do not create the units and subscribe their handlers a second
    // time.
    m_setUpPending = false;
    SetUpBanner();
    SetUpInterstitial();
    SetUpRewarded();
    SetUpMRec();
}

void AdsManager::SetUpBanner()
{
    const auto sdk = platform::MediationSdk::SharedInstance();
    platform::MediationAdEvents& banner = sdk->Banner;
    m_unsubscribe.push_back(Subscribe(sdk, banner.OnAdLoadedEvent,
        [](const std::string&, const platform::MediationAdInfo&) { Debug::Log("Banner ad loaded"); }));
    m_unsubscribe.push_back(
        Subscribe(sdk, banner.OnAdLoadFailedEvent, [](const std::string&, const platform::MediationErrorInfo& error) {
            Debug::Log(std::string("Banner ad failed to load with error code: ") + platform::ToString(error.code));
        }));
    m_unsubscribe.push_back(Subscribe(sdk, banner.OnAdClickedEvent,
        [](const std::string&, const platform::MediationAdInfo&) { Debug::Log("Banner ad clicked"); }));
    m_unsubscribe.push_back(
        Subscribe(sdk, banner.OnAdRevenuePaidEvent, [](const std::string&, const platform::MediationAdInfo& info) {
            Debug::Log("Banner ad revenue paid");
            ReportRevenue(info);
        }));
    sdk->CreateBanner(m_ids.bannerUnitId, platform::BannerPosition::BottomCenter);
    // The last component, alpha, is 0: the background is fully transparent.
    sdk->SetBannerBackgroundColor(m_ids.bannerUnitId, engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
}

void AdsManager::SetUpMRec()
{
    const auto sdk = platform::MediationSdk::SharedInstance();
    sdk->CreateMRec(m_ids.mrecUnitId, platform::BannerPosition::BottomCenter);
    m_unsubscribe.push_back(Subscribe(sdk, sdk->MRec.OnAdRevenuePaidEvent,
        [](const std::string&, const platform::MediationAdInfo& info) { ReportRevenue(info); }));
    sdk->StartMRecAutoRefresh(m_ids.mrecUnitId);
    sdk->LoadMRec(m_ids.mrecUnitId);
}

void AdsManager::SetUpInterstitial()
{
    const auto sdk = platform::MediationSdk::SharedInstance();
    platform::MediationAdEvents& inter = sdk->Interstitial;
    m_unsubscribe.push_back(Subscribe(sdk, inter.OnAdLoadedEvent,
        [this](const std::string&, const platform::MediationAdInfo&) { OnInterstitialLoaded(); }));
    m_unsubscribe.push_back(Subscribe(sdk, inter.OnAdLoadFailedEvent,
        [this](const std::string&, const platform::MediationErrorInfo&) { OnInterstitialLoadFailed(); }));
    m_unsubscribe.push_back(Subscribe(sdk, inter.OnAdHiddenEvent,
        [this](const std::string&, const platform::MediationAdInfo&) { OnInterstitialHidden(); }));
    m_unsubscribe.push_back(Subscribe(sdk, inter.OnAdRevenuePaidEvent,
        [](const std::string&, const platform::MediationAdInfo& info) { ReportRevenue(info); }));
    // Asked for after the handlers are in place, so the outcome of this first load reaches
    // `OnInterstitialLoaded` or `OnInterstitialLoadFailed`.
    LoadInter();
}

void AdsManager::SetUpRewarded()
{
    const auto sdk = platform::MediationSdk::SharedInstance();
    platform::MediationAdEvents& rewarded = sdk->Rewarded;
    // No handler is attached for a failed load; a waiting request notices a missing video only by
    // polling `isAvableVideo` until its countdown ends.
    m_unsubscribe.push_back(Subscribe(sdk, rewarded.OnAdLoadedEvent,
        [this](const std::string&, const platform::MediationAdInfo&) { OnRewardedAdLoaded(); }));
    m_unsubscribe.push_back(Subscribe(sdk, rewarded.OnAdDisplayFailedEvent,
        [this](const std::string&, const platform::MediationErrorInfo& error, const platform::MediationAdInfo&) {
            OnRewardedAdDisplayFailed(error);
        }));
    m_unsubscribe.push_back(Subscribe(sdk, rewarded.OnAdDisplayedEvent,
        [this](const std::string&, const platform::MediationAdInfo&) { OnRewardedAdDisplayed(); }));
    m_unsubscribe.push_back(Subscribe(sdk, rewarded.OnAdClickedEvent,
        [this](const std::string&, const platform::MediationAdInfo&) { OnRewardedAdClicked(); }));
    m_unsubscribe.push_back(Subscribe(sdk, rewarded.OnAdHiddenEvent,
        [this](const std::string&, const platform::MediationAdInfo&) { OnRewardedAdHidden(); }));
    m_unsubscribe.push_back(Subscribe(sdk, rewarded.OnAdReceivedRewardEvent,
        [this](const std::string&, const platform::MediationReward&, const platform::MediationAdInfo&) {
            OnRewardedAdReceivedReward();
        }));
    m_unsubscribe.push_back(Subscribe(sdk, rewarded.OnAdRevenuePaidEvent,
        [this](const std::string&, const platform::MediationAdInfo& info) { OnRewardedAdRevenuePaid(info); }));
    LoadRewardedAd();
}

// --- the screens' requests -------------------------------------------------------------------

void AdsManager::showBanner()
{
    RootManager* root = Root();
    GoogleAdsController* direct = Singleton<GoogleAdsController>::Instance.Get();
    if (root == nullptr || !root->isShowAds || !root->CanRequestAds() || direct == nullptr) {
        return;
    }
    // The banner shown here belongs to the direct controller, not to the mediation banner made in
    // `SetUpBanner`.
    direct->CreateBannerView();
    direct->ShowAd();
}

void AdsManager::HideBanner()
{
    if (GoogleAdsController* direct = Singleton<GoogleAdsController>::Instance.Get()) {
        direct->HideAd();
    }
}

void AdsManager::showIntertital()
{
    RootManager* root = Root();
    if (root == nullptr || !root->isShowAds || !root->CanRequestAds()) {
        return;
    }
    platform::MediationSdk& sdk = platform::MediationSdk::Instance();
    // With no mediation interstitial ready, the direct controller is asked for its own, and a load
    // is requested so that a later call may find one.
    if (!sdk.IsInterstitialReady(m_ids.interstitialUnitId)) {
        if (GoogleAdsController* direct = Singleton<GoogleAdsController>::Instance.Get()) {
            direct->ShowAd_Inter();
        }
        LoadInter();
        return;
    }
    if (root->isCapInter) {
        AttributionController::InterLogicGame("inter_logic");
        AttributionController::InterSuccessfullyLoaded("inter_success");
        // Stays false while the interstitial is up; `OnInterstitialHidden` sets it back to true.
        root->isShowAoA = false;
        sdk.ShowInterstitial(m_ids.interstitialUnitId, "");
    }
}

void AdsManager::ShowVideoReward(std::function<void(bool)> action, const std::string& placement)
{
    RootManager* root = Root();
    // Returns before anything is touched: `action` is not called, and an earlier request keeps its
    // callback and its wait.
    if (root == nullptr || !root->isShowAds) {
        return;
    }
    // The video on screen answers the request that showed it. A second tap before the next frame,
    // or a tap in the frame the video closes before its reward report, would otherwise replace
    // that request, and the reward the player earned would pay nobody.
    if (VideoInProgress()) {
        return;
    }
    Debug::Log("XEMVIDEO");
    onComplete = std::move(action);
    // Every request replaces the one before: a wait still running for an earlier request can no
    // longer answer this one.
    ++m_request;
    // Offline, or while ads may not be requested, the new request is dropped: its callback is
    // cleared without being called, not answered with false.
    if (!UtilGame::IsConnectionNetwork() || !root->CanRequestAds()) {
        onComplete = nullptr;
        // The earlier request's callback is gone: a video its wait put on screen would pay nobody.
        if (_timerOutVideoReward) {
            StopWait();
            SetLoadingVisible(false);
        }
        return;
    }
    AttributionController::RewardedLogicGame("reward_logic");
    AttributionController::RewardedSuccessfullyLoaded("reward_success");
    root->isShowAoA = false;
    if (isAvableVideo()) {
        // An earlier request's wait would otherwise go on and show or time out over this one.
        StopWait();
        SetLoadingVisible(false);
        // `m_request` was raised above, so the video is tied to this request and its reward will
        // find the callback just stored.
        ShowRewardedFor(m_request, placement);
        Debug::Log(std::string("SHOW VIDEO: 01 ") + TrueFalse(watchVideoSucc));
    } else {
        SetLoadingVisible(true);
        StopWait();
        // The handle is kept so that `StopWait` can end this wait when the reward arrives, the
        // player closes the overlay or a newer request takes over.
        _timerOutVideoReward = StartCoroutine(WaitLoadingAds());
        Debug::Log(std::string("SHOW VIDEO: 02 ") + TrueFalse(watchVideoSucc));
    }
}

void AdsManager::LoadRewardedAd()
{
    // A call made too early is dropped, not queued. Nothing is lost at start-up, because
    // `SetUpRewarded` asks for the first video once requests are allowed.
    if (AdsMayBeRequested()) {
        platform::MediationSdk::Instance().LoadRewardedAd(m_ids.rewardedUnitId);
    }
}

void AdsManager::LoadInter()
{
    if (AdsMayBeRequested()) {
        platform::MediationSdk::Instance().LoadInterstitial(m_ids.interstitialUnitId);
    }
}

bool AdsManager::isAvableVideo() const
{
    return platform::MediationSdk::Instance().IsRewardedAdReady(m_ids.rewardedUnitId);
}

void AdsManager::ShowMRec()
{
    RootManager* root = Root();
    GoogleAdsController* direct = Singleton<GoogleAdsController>::Instance.Get();
    if (root != nullptr && root->isShowAds && root->CanRequestAds() && direct != nullptr) {
        direct->ShowAd();
    }
}

void AdsManager::HideMRec()
{
    platform::MediationSdk::Instance().HideMRec(m_ids.mrecUnitId);
}

void AdsManager::showIntertitialFocus()
{
    // Hidden first, so the early return below cannot leave an overlay from a previous resume on
    // screen.
    if (engine::GameObject* overlay = loadAd_ResumeApp.Get()) {
        overlay->SetActive(false);
    }
    if (!UtilGame::IsConnectionNetwork() || !AdsMayBeRequested()) {
        return;
    }
    if (platform::MediationSdk::Instance().IsInterstitialReady(m_ids.interstitialUnitId)) {
        // Ends the wait of a previous resume; otherwise two waits could each try to show an
        // interstitial.
        StopCoroutine(loadingResumeApp);
        loadingResumeApp = {};
        if (engine::GameObject* overlay = loadAd_ResumeApp.Get()) {
            overlay->SetActive(true);
        }
        // The callback passed here hides the overlay. It does not run when the wait ends but when
        // the interstitial is closed, through `_completeResumeApp`.
        loadingResumeApp = StartCoroutine(WaitLoadingAdResumeApp([this] {
            if (engine::GameObject* overlay = loadAd_ResumeApp.Get()) {
                overlay->SetActive(false);
            }
        }));
    } else {
        Debug::Log("LOADED ADS : NEW");
        LoadInter();
    }
}

engine::Routine AdsManager::WaitLoadingAdResumeApp(std::function<void()> action)
{
    co_await engine::WaitForSeconds(0.5f);
    platform::MediationSdk& sdk = platform::MediationSdk::Instance();
    // Asked again because half a second has passed since `showIntertitialFocus` checked, and the
    // ad may no longer be available.
    if (sdk.IsInterstitialReady(m_ids.interstitialUnitId)) {
        sdk.ShowInterstitial(m_ids.interstitialUnitId, "");
        _completeResumeApp = std::move(action);
    } else if (engine::GameObject* overlay = loadAd_ResumeApp.Get()) {
        // With no interstitial there will be no hidden event to run `action`, so the overlay has
        // to be taken down here.
        overlay->SetActive(false);
    }
}

// --- the rewarded wait -----------------------------------------------------------------------

void AdsManager::StopLoadingAds()
{
    watchVideoSucc = false;
    StopWait();
    Debug::Log(std::string("STATE: 05 ") + TrueFalse(watchVideoSucc));
}

engine::Routine AdsManager::WaitLoadingAds()
{
    // Copied at the start, so a video shown later in this wait is credited to the request that
    // began it, whatever `m_request` has become.
    const std::uint64_t request = m_request;
    LoadRewardedAd();
    watchVideoSucc = false;
    // The countdown follows the frame rate, not the clock. With a fixed step of 0.02, one unit
    // takes 50 frames: about 0.83 seconds at 60 frames per second and 1.67 at 30.
    float time = kLoadingWait;
    bool shown = false;
    for (;;) {
        Debug::Log("TIMER_RUN : " + Number(time));
        // Counted in frames on purpose: one fixed step per rendered frame.
        time -= engine::Time::FixedDeltaTime();
        co_await engine::NextFrame();
        // Tested before the countdown, so a video that becomes ready in the last step still wins
        // over the timeout.
        if (isAvableVideo()) {
            watchVideoSucc = true;
            ShowRewardedFor(request, "");
            SetLoadingVisible(false);
            Debug::Log("STATE: 01 ");
            shown = true;
            break;
        }
        if (!(time > 0.0f)) {
            break;
        }
    }
    // A video shown in the very step the countdown ran out is shown, not timed out: the timeout
    // handling would answer false and the reward that follows would answer true again.
    if (!shown) {
        if (isAvableVideo() && !watchVideoSucc) {
            ShowRewardedFor(request, "");
            SetLoadingVisible(false);
            Debug::Log("STATE: 02 ");
        } else {
            Debug::Log("STATE: 03 ");
            SetLoadingVisible(false);
            watchVideoSucc = false;
            // `onComplete` stays set after this answer, but it cannot be called a second time for
            // this request: a reward is paid only for a video shown under the current number, and
            // none was.
            if (onComplete) {
                // A copy: the callback may start the next request, which replaces `onComplete`.
                const std::function<void(bool)> callback = onComplete;
                callback(false);
            }
        }
    }
    co_await engine::NextFrame();
}

engine::Routine AdsManager::HandleClose(std::uint64_t request)
{
    // The SDK may report the hidden ad before its reward. This frame lets a reward from the same
    // frame reach its callback before the request is settled below.
    co_await engine::NextFrame();
    LoadRewardedAd();
    // Only the request whose video closed is settled here; a newer one (made once the reward was
    // paid) is left alone.
    if (request == m_request) {
        // A video closed without a reward ends here: the callback is discarded without a call.
        onComplete = nullptr;
        watchVideoSucc = false;
        StopWait();
    }
    // Checked apart from `m_request`. If video 4 paid and its callback made request 5, the branch
    // above is skipped, yet the record of video 4 must still be cleared; if request 5 already has
    // its own video, `m_videoFor` is 5 and is left alone.
    if (m_videoFor == request) {
        m_videoFor = 0;
        m_videoPaid = false;
    }
}

void AdsManager::ShowRewardedFor(std::uint64_t request, const std::string& placement)
{
    // Recorded before the SDK call, so events raised during it already find the right request.
    // `m_videoOnScreen` therefore means that showing was asked for, not that the display was
    // confirmed.
    m_videoFor = request;
    m_videoOnScreen = true;
    m_videoPaid = false;
    platform::MediationSdk::Instance().ShowRewardedAd(m_ids.rewardedUnitId, placement);
}

bool AdsManager::VideoInProgress() const
{
    // True while the video is up, paid or not, and after it closes unpaid, until `HandleClose`
    // clears `m_videoFor` a frame later. A video that is closed and paid no longer blocks, so a
    // new request can start at once.
    return m_videoFor != 0 && (m_videoOnScreen || !m_videoPaid);
}

bool AdsManager::VideoOfCurrentRequest() const
{
    // 0 stands for no video. The numbers differ when a newer request was made after the video's
    // own, and its events must then leave the newer one's overlay and callback alone.
    return m_videoFor != 0 && m_videoFor == m_request;
}

void AdsManager::StopWait()
{
    if (_timerOutVideoReward) {
        StopCoroutine(_timerOutVideoReward);
        // Cleared so that a repeated call does nothing and `ShowVideoReward` can tell from the
        // handle whether a wait was started.
        _timerOutVideoReward = {};
    }
}

void AdsManager::SetLoadingVisible(bool visible)
{
    if (engine::GameObject* overlay = _loadingAds.Get()) {
        overlay->SetActive(visible);
    }
}

// --- the SDK's events ------------------------------------------------------------------------

void AdsManager::OnRewardedAdLoaded()
{
    Debug::Log("Rewarded ad loaded");
}

void AdsManager::OnRewardedAdDisplayFailed(const platform::MediationErrorInfo& error)
{
    Debug::Log(std::string("Rewarded ad failed to display with error code: ") + platform::ToString(error.code));
    // Without this reset `VideoInProgress` would stay true, as the video was never paid, and later
    // requests would be ignored. It also makes a stray reward report match no request.
    m_videoFor = 0;
    m_videoOnScreen = false;
    m_videoPaid = false;
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdDisplayed()
{
    Debug::Log("Rewarded ad displayed");
    AttributionController::RewardedDisplayed("rewar_display");
    // The overlay may be a newer request's wait; only the current request's own video covers it.
    if (VideoOfCurrentRequest()) {
        SetLoadingVisible(false);
    }
}

void AdsManager::OnRewardedAdClicked()
{
    Debug::Log("Rewarded ad clicked");
}

void AdsManager::OnRewardedAdHidden()
{
    Debug::Log("Rewarded ad dismissed");
    if (VideoOfCurrentRequest()) {
        SetLoadingVisible(false);
    }
    // Only the screen flag falls here. `m_videoFor` stays, because a reward reported after the
    // close still has to be matched to its request.
    m_videoOnScreen = false;
    if (RootManager* root = Root()) {
        root->isShowAoA = true;
    }
    // The number is passed by value, so the coroutine settles this video even if another is shown
    // before it resumes.
    StartCoroutine(HandleClose(m_videoFor));
}

void AdsManager::OnRewardedAdReceivedReward()
{
    Debug::Log("Rewarded ad received reward");
    // The reward answers the current request only when its video was shown for that request and
    // has neither been settled nor paid yet; anything else is a stale report and answers nobody.
    if (VideoOfCurrentRequest() && !m_videoPaid) {
        // Set before the callback runs, so a second reward report for the same video pays nothing.
        m_videoPaid = true;
        watchVideoSucc = true;
        SetLoadingVisible(false);
        StopWait();
        // Settled before the call: the callback may start the next request at once.
        if (onComplete) {
            std::function<void(bool)> callback = std::move(onComplete);
            // A moved-from `std::function` is left in an unspecified state, so it is emptied
            // explicitly; otherwise a later test of `onComplete` could see a callback.
            onComplete = nullptr;
            callback(true);
        }
    }
    // Done for stale reports too, so the next video is requested either way.
    LoadRewardedAd();
    LogAnalytics("REWARD_VIDEO");
}

void AdsManager::OnRewardedAdRevenuePaid(const platform::MediationAdInfo& info)
{
    Debug::Log("Rewarded ad revenue paid");
    ReportRevenue(info);
}

void AdsManager::OnInterstitialLoaded()
{
    countLoadIntertitical = 0;
}

void AdsManager::OnInterstitialLoadFailed()
{
    countLoadIntertitical += 1;
    // One retry per run of failures: the first failure makes the count 1 and loads again, the
    // second makes it 2 and stops, which avoids an endless loop while offline. The count returns
    // to 0 only on a successful load; until then new attempts come from the capping event,
    // `showIntertital` or `showIntertitialFocus`.
    if (countLoadIntertitical <= 1) {
        LoadInter();
    }
}

void AdsManager::OnInterstitialHidden()
{
    if (RootManager* root = Root()) {
        // No load is requested here; the next one follows when `onCapInterRaised` fires.
        root->CappingInter();
        root->isShowAoA = true;
    }
    LogAnalytics(std::string(HandleFireBase::INTERSTITIAL_ADS) + "AppLovin");
    AttributionController::InterDisplayed("inter_display");
    // The resume interstitial's overlay goes with the interstitial it covered.
    if (_completeResumeApp) {
        // Taken out and cleared before the call, so it runs once and a later ordinary interstitial
        // finds nothing to complete.
        std::function<void()> complete = std::move(_completeResumeApp);
        _completeResumeApp = nullptr;
        complete();
    }
}

void AdsManager::ReportRevenue(const platform::MediationAdInfo& info)
{
    // Runs inside an SDK event, so failures are logged here and do not travel up into the SDK's
    // dispatch.
    try {
        // Only the analytics part depends on the facade; the attribution report below is sent
        // without it.
        if (HandleFireBase::Instance) {
            const std::vector<platform::AnalyticsParameter> parameters = {
                {"ad_platform", std::string("AppLovin")},
                {"ad_source", info.networkName},
                {"ad_unit_name", info.adUnitIdentifier},
                {"ad_format", info.adFormat},
                {"value", info.revenue},
                {"currency", std::string("USD")},
            };
            platform::Analytics& analytics = platform::Analytics::Instance();
            // The same parameters go out under both event names; a change to the list affects
            // both.
            analytics.LogEvent("ad_impression", parameters);
            analytics.LogEvent("ad_impression_abi", parameters);
        }
        const platform::AttributionValues values = {
            {"ad_platform", "appLovin"},
            {"ad_source", info.networkName},
            {"ad_unit_name", info.adUnitIdentifier},
            {"ad_format", info.adFormat},
            {"placement", info.placement},
            {"value", ExactNumber(info.revenue)},
            {"currency", "USD"},
        };
        platform::Attribution::Instance().LogAdRevenue(
            info.networkName, platform::Attribution::kMediationNetworkLocal, info.revenue, "USD", values);
    } catch (const std::exception& error) {
        Debug::LogError(std::string("Ad revenue report failed: ") + error.what());
    } catch (...) {
        Debug::LogError("Ad revenue report failed");
    }
}
