/*
 * Loads, shows and replaces the banner, interstitial, app-open and rewarded ads of the direct
 * network. OnEnable only marks the start-up as pending; Start and Update then retry until
 * RootManager allows requests, after which the network is initialised and the first interstitial
 * and app-open ads are loaded. Loads answer through callbacks that store the ad and attach its
 * handlers, and closing an interstitial or app-open ad loads the next one. RootManager's isShowAoA
 * flag links the two kinds, keeping the app-open ad away while an interstitial is up.
 */
#include "game/services/GoogleAdsController.h"

#include "engine/log/Log.h"
#include "game/services/HandleFireBase.h"
#include "game/services/RootManager.h"
#include "platform/Clock.h"

namespace {

using engine::Debug;

RootManager* Root()
{
    return Singleton<RootManager>::Instance.Get();
}

bool AdsMayBeRequested()
{
    const RootManager* root = Root();
    // Without a RootManager requests are allowed. ShowAd_Inter and ShowAdaoa decide the other way
    // and do nothing without one.
    return root != nullptr ? root->CanRequestAds() : true;
}

std::string Paid(const char* what, const platform::AdValue& value)
{
    // The amount is printed in micros, millionths of the currency unit: 12500 with USD gives
    // "Banner view paid 12500 USD.", which is 0.0125 dollars.
    return std::string(what) + " paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".";
}

/// Subscribes the log lines every full-screen ad of this network writes; `closed` and `failed`
/// add what the kind does besides.
void SubscribeLogs(platform::FullScreenAd& ad, const char* kind)
{
    // The handlers run long after this call, so each captures its own string copy of the name and
    // not the caller's pointer.
    const std::string name = kind;
    ad.OnAdPaid.Add([name](const platform::AdValue& value) { Debug::Log(Paid(name.c_str(), value)); });
    ad.OnAdImpressionRecorded.Add([name] { Debug::Log(name + " recorded an impression."); });
    ad.OnAdClicked.Add([name] { Debug::Log(name + " was clicked."); });
    ad.OnAdFullScreenContentOpened.Add([name] { Debug::Log(name + " full screen content opened."); });
    ad.OnAdFullScreenContentFailed.Add([name](const platform::AdError& error) {
        Debug::LogError(name + " failed to open full screen content with error : " + error.ToString());
    });
}

} // namespace

void GoogleAdsController::Awake()
{
    Claim(Lifetime::Run);
}

void GoogleAdsController::OnEnable()
{
    // Enabling the component again must not queue a second start-up, and an instance that does not
    // hold the singleton slot must not start the network at all.
    if (m_started || Instance.Get() != this) {
        return;
    }
    m_started = true;
    m_ids = platform::ActiveServiceSettings().directAds;
    // Not yet: the launch scene's consent component wakes after this one, and no ad may be
    // requested before its question is answered.
    m_startUpPending = true;
}

void GoogleAdsController::Start()
{
    StartUpWhenAllowed();
}

void GoogleAdsController::Update()
{
    // The consent answer can come at any later frame, so it is polled here. Once the start-up has
    // run, the cleared pending flag makes this return at the first test.
    StartUpWhenAllowed();
}

void GoogleAdsController::StartUpWhenAllowed()
{
    if (!m_startUpPending || Instance.Get() != this || !AdsMayBeRequested()) {
        return;
    }
    // Cleared before the work so that the start-up runs once. Initialize comes ahead of the loads
    // because they use the same network.
    m_startUpPending = false;
    platform::DirectAdNetwork::Instance().Initialize([] {});
    LoadAd_Inter();
    LoadAd_AOA();
}

void GoogleAdsController::OnDestroy()
{
    // Expiring the token first means that a load result arriving from here on returns before it
    // touches this object.
    m_lifetime.reset();
    if (_bannerView) {
        _bannerView->Destroy();
        _bannerView.reset();
    }
    Singleton<GoogleAdsController>::OnDestroy();
}

void GoogleAdsController::OnApplicationPause(bool paused)
{
    if (paused) {
        return;
    }
    RootManager* root = Root();
    // The flag is tested here to choose the log line; ShowAdaoa tests it again because it is also
    // called from elsewhere.
    if (root != nullptr && root->isShowAoA) {
        ShowAdaoa();
    } else {
        Debug::Log("Not show AOA");
    }
}

// --- banner ----------------------------------------------------------------------------------

void GoogleAdsController::CreateBannerView()
{
    // Tested before the old banner is destroyed, so a refused call leaves an existing banner in
    // place.
    if (!AdsMayBeRequested()) {
        return;
    }
    Debug::Log("Creating banner view.");
    if (_bannerView) {
        DestroyAd();
    }
    MakeBannerView();
}

void GoogleAdsController::LoadAd_Banner()
{
    if (AdsMayBeRequested()) {
        MakeBannerView();
    }
}

void GoogleAdsController::MakeBannerView()
{
    _bannerView = platform::DirectAdNetwork::Instance().CreateBannerView(
        m_ids.bannerUnitId, platform::AdSize::Banner(), platform::AdPosition::Bottom);
    platform::BannerView& view = *_bannerView;
    // The handler is stored inside the view itself. Capturing the shared pointer would make the
    // view own itself and never be freed, so it holds a weak one and locks it for the length of
    // the call.
    const std::weak_ptr<platform::BannerView> weak = _bannerView;
    view.OnBannerAdLoaded.Add([weak] {
        if (auto banner = weak.lock()) {
            Debug::Log("Banner view loaded an ad with response : " + banner->GetResponseInfo().ToString());
        }
    });
    view.OnBannerAdLoadFailed.Add([](const platform::AdError& error) {
        Debug::LogError("Banner view failed to load an ad with error : " + error.ToString());
    });
    view.OnAdPaid.Add([](const platform::AdValue& value) { Debug::Log(Paid("Banner view", value)); });
    view.OnAdImpressionRecorded.Add([] { Debug::Log("Banner view recorded an impression."); });
    view.OnAdClicked.Add([] { Debug::Log("Banner view was clicked."); });
    view.OnAdFullScreenContentOpened.Add([] { Debug::Log("Banner view full screen content opened."); });
    view.OnAdFullScreenContentClosed.Add([] { Debug::Log("Banner view full screen content closed."); });
    Debug::Log("Banner view created.");

    platform::AdRequest request;
    // Asks for the collapsible banner format, with the edge matching the Bottom position the view
    // was created with.
    request.extras["collapsible"] = "bottom";
    Debug::Log("Loading banner ad.");
    // The load is started last, when the handlers are attached, so that even an immediate result
    // is logged.
    view.LoadAd(request);
}

void GoogleAdsController::ShowAd()
{
    if (_bannerView) {
        Debug::Log("Showing banner view.");
        // Show and Hide act on an existing view only; neither creates or loads a banner.
        _bannerView->Show();
    }
}

void GoogleAdsController::HideAd()
{
    if (_bannerView) {
        Debug::Log("Hiding banner view.");
        _bannerView->Hide();
    }
}

void GoogleAdsController::DestroyAd()
{
    if (_bannerView) {
        Debug::Log("Destroying banner view.");
        _bannerView->Destroy();
        _bannerView.reset();
    }
}

// --- interstitial ----------------------------------------------------------------------------

void GoogleAdsController::LoadAd_Inter()
{
    if (!AdsMayBeRequested()) {
        return;
    }
    // The old ad is dropped before the new one is requested, so _interstitialAd stays empty until
    // the load succeeds. A failed load leaves it empty, and nothing here retries.
    if (_interstitialAd) {
        DestroyAd_Inter();
    }
    Debug::Log("Loading interstitial ad.");
    // The callback captures a raw this; the weak token tells it whether the controller still
    // exists and has to be tested before any member is used.
    const std::weak_ptr<int> alive = m_lifetime;
    platform::DirectAdNetwork::Instance().LoadInterstitialAd(m_ids.interstitialUnitId, {},
        [this, alive](std::shared_ptr<platform::InterstitialAd> ad, std::optional<platform::AdError> error) {
            if (alive.expired()) {
                return;
            }
            if (error) {
                Debug::LogError("Interstitial ad failed to load an ad with error : " + error->ToString());
                return;
            }
            // The network reports the ad and the error separately, so a missing error does not
            // prove that there is an ad.
            if (!ad) {
                Debug::LogError("Unexpected error: Interstitial load event fired with null ad and null error.");
                return;
            }
            Debug::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
            _interstitialAd = ad;
            SubscribeLogs(*ad, "Interstitial ad");
            ad->OnAdFullScreenContentClosed.Add([this, alive] {
                if (alive.expired()) {
                    return;
                }
                Debug::Log("Interstitial ad full screen content closed.");
                LoadAd_Inter();
                RootManager* root = Root();
                // The event is logged only while InNewVersion is false, under the facade's
                // interstitial event name with "Admob" appended.
                if (HandleFireBase* facade = HandleFireBase::Instance.Get();
                    facade != nullptr && root != nullptr && !root->InNewVersion) {
                    facade->LogEventWithString(std::string(HandleFireBase::INTERSTITIAL_ADS) + "Admob");
                }
                if (root != nullptr) {
                    // Pacing restarts when the ad closes, not when it opens, and app-open ads,
                    // switched off in ShowAd_Inter, are allowed again.
                    root->CappingInter();
                    root->isShowAoA = true;
                }
            });
        });
}

void GoogleAdsController::ShowAd_Inter()
{
    RootManager* root = Root();
    // Pacing is tested before readiness, so a request that comes too early is dropped without an
    // error in the log.
    if (root == nullptr || !root->isCapInter) {
        return;
    }
    if (!_interstitialAd || !_interstitialAd->CanShowAd()) {
        Debug::LogError("Interstitial ad is not ready yet.");
        return;
    }
    // Returning from a full-screen ad can look like a return from the background, which would
    // bring up an app-open ad on top. The flag is lowered only once the ad is known to be ready,
    // so a refused request leaves app-open ads enabled.
    root->isShowAoA = false;
    Debug::Log("Showing interstitial ad.");
    _interstitialAd->Show();
}

void GoogleAdsController::DestroyAd_Inter()
{
    if (_interstitialAd) {
        Debug::Log("Destroying interstitial ad.");
        _interstitialAd->Destroy();
        // With the pointer cleared, ShowAd_Inter reports "not ready" and does not use a destroyed
        // ad.
        _interstitialAd.reset();
    }
}

// --- app open --------------------------------------------------------------------------------

void GoogleAdsController::LoadAd_AOA()
{
    if (!AdsMayBeRequested()) {
        return;
    }
    if (_appOpenAd) {
        DestroyAdAOA();
    }
    Debug::Log("Loading app open ad.");
    const std::weak_ptr<int> alive = m_lifetime;
    platform::DirectAdNetwork::Instance().LoadAppOpenAd(m_ids.appOpenUnitId, {},
        [this, alive](std::shared_ptr<platform::AppOpenAd> ad, std::optional<platform::AdError> error) {
            if (alive.expired()) {
                return;
            }
            if (error) {
                Debug::LogError("App open ad failed to load an ad with error : " + error->ToString());
                return;
            }
            if (!ad) {
                Debug::LogError("Unexpected error: App open ad load event fired with  null ad and null error.");
                return;
            }
            Debug::Log("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
            // The lifetime counts from the arrival of the ad, not from the request: one loaded at
            // 10:00 counts as stale from 14:00 on. ShowAdaoa compares with >=, so 14:00 exactly is
            // already too late.
            _expireTime = platform::WallClock::Now() + TIMEOUT;
            _appOpenAd = ad;
            SubscribeLogs(*ad, "App open ad");
            ad->OnAdFullScreenContentClosed.Add([this, alive] {
                if (alive.expired()) {
                    return;
                }
                Debug::Log("App open ad full screen content closed.");
                // The ad just shown is used up, so its successor is loaded now to be ready for the
                // next return to the game.
                LoadAd_AOA();
            });
        });
}

void GoogleAdsController::ShowAdaoa()
{
    RootManager* root = Root();
    // Not allowed is not "not ready": before the consent answer and in a --no-ads run it is silent.
    if (root == nullptr || !root->isShowAoA || !root->CanRequestAds()) {
        return;
    }
    // Staleness is tested first because only this case starts a new load, which also destroys the
    // old ad. With no ad, or one that cannot be shown, the next test merely logs, so a load
    // already under way is not doubled.
    if (_appOpenAd && _appOpenAd->CanShowAd() && platform::WallClock::Now() >= _expireTime) {
        // A stale app-open ad is not shown; a fresh one is on its way for the next time.
        Debug::LogError("App open ad is not ready yet.");
        LoadAd_AOA();
        return;
    }
    if (!_appOpenAd || !_appOpenAd->CanShowAd()) {
        Debug::LogError("App open ad is not ready yet.");
        return;
    }
    Debug::Log("Showing app open ad.");
    _appOpenAd->Show();
}

void GoogleAdsController::DestroyAdAOA()
{
    if (_appOpenAd) {
        Debug::Log("Destroying app open ad.");
        _appOpenAd->Destroy();
        _appOpenAd.reset();
    }
}

// --- rewarded (no flow uses it) --------------------------------------------------------------

void GoogleAdsController::LoadAd_Reward()
{
    if (!AdsMayBeRequested()) {
        return;
    }
    if (_rewardedAd) {
        DestroyAd_Reward();
    }
    Debug::Log("Loading rewarded ad.");
    const std::weak_ptr<int> alive = m_lifetime;
    platform::DirectAdNetwork::Instance().LoadRewardedAd(m_ids.rewardedUnitId, {},
        [this, alive](std::shared_ptr<platform::RewardedAd> ad, std::optional<platform::AdError> error) {
            if (alive.expired()) {
                return;
            }
            if (error) {
                Debug::LogError("Rewarded ad failed to load an ad with error : " + error->ToString());
                return;
            }
            if (!ad) {
                Debug::LogError("Unexpected error: Rewarded load event fired with null ad and null error.");
                return;
            }
            Debug::Log("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
            _rewardedAd = ad;
            SubscribeLogs(*ad, "Rewarded ad");
            // Unlike the other two full-screen kinds, closing this ad does not load another;
            // LoadAd_Reward has to be called again.
            ad->OnAdFullScreenContentClosed.Add([] { Debug::Log("Rewarded ad full screen content closed."); });
        });
}

void GoogleAdsController::ShowAd_Reward()
{
    if (_rewardedAd && _rewardedAd->CanShowAd()) {
        Debug::Log("Showing rewarded ad.");
        // Earning the reward is only logged. No result reaches a caller, so nothing can be granted
        // from here.
        _rewardedAd->Show([](const platform::AdReward&) { Debug::Log("Reward"); });
    } else {
        Debug::LogError("Rewarded ad is not ready yet.");
    }
}

void GoogleAdsController::DestroyAd_Reward()
{
    if (_rewardedAd) {
        Debug::Log("Destroying rewarded ad.");
        _rewardedAd->Destroy();
        _rewardedAd.reset();
    }
}
