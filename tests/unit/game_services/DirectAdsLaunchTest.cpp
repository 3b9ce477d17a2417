/*
 * Checks the ads that come straight from the direct network, the launch screen that asks for an
 * app-open ad, and the consent question that holds back ad requests. The direct controller and the
 * mediated manager share the switches on the root object, so the tests set isShowAds, isShowAoA
 * and isCapInter and watch how both react. Much of the evidence is log text: a test empties the
 * buffer, acts, and counts the lines written since. The fixtures build on one another, from the
 * plain network through the launch screen to the full launch order with consent.
 */
#include "ServicesFixture.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "game/services/GDPRScript.h"
#include "game/services/GoogleAdsController.h"
#include "game/services/HandleFireBase.h"
#include "game/services/LoadingMana.h"
#include "platform/Clock.h"
#include "platform/FullScreenAdPresenter.h"
#include "platform/LocalAnalytics.h"
#include "platform/LocalConsentService.h"
#include "platform/LocalDirectAdNetwork.h"

namespace {

using services_tests::ServicesFixture;

// Puts a local direct network and an analytics recorder under the shared service fixture.
class DirectAdsTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        // Loads take one second, so an ad is still missing right after the build and present after
        // the 1.1 s step that the tests use.
        settings.adLoadDelay = 1.0f;
        network = std::make_shared<platform::LocalDirectAdNetwork>(settings);
        platform::DirectAdNetwork::SetInstance(network);
        analytics
            = std::make_shared<platform::LocalAnalytics>(std::filesystem::path(), platform::LocalAnalytics::Options{});
        platform::Analytics::SetInstance(analytics);
    }
    void TearDown() override
    {
        // The clock override is process-wide; it is removed here even if a test that set it
        // stopped early.
        platform::WallClock::SetOverride(std::nullopt);
        ServicesFixture::TearDown();
    }

    // The mediated side is built first, in its own step, and the direct controller and
    // HandleFireBase follow in a second deferred block. Calling this starts the first interstitial
    // and app-open loads.
    void BuildDirect()
    {
        BuildAds();
        world->Engine().BuildDeferred([this] {
            direct = engine::GameObject::Create("GoogleAdsController")->AddComponent<GoogleAdsController>();
            engine::GameObject::Create("HandleFireBase")->AddComponent<HandleFireBase>();
        });
    }

    platform::ServiceSettings settings;
    std::shared_ptr<platform::LocalDirectAdNetwork> network;
    std::shared_ptr<platform::LocalAnalytics> analytics;
    GoogleAdsController* direct = nullptr;
};

// Two requests in a row give two creations and one destruction, so a single view stays alive.
TEST_F(DirectAdsTest, EveryBannerRequestReplacesTheBannerView)
{
    BuildDirect();
    engine::Debug::ClearBuffer();
    // Hiding without a banner has to be harmless and leave no log line.
    ads->HideBanner();
    EXPECT_EQ(Count("Hiding banner view."), 0) << "nothing to hide yet";

    ads->showBanner();
    ads->showBanner();
    EXPECT_EQ(Count("Creating banner view."), 2);
    EXPECT_EQ(Count("Destroying banner view."), 1);
    EXPECT_EQ(Count("Showing banner view."), 2);
    EXPECT_EQ(network->LiveBannerViews(), 1);
    EXPECT_EQ(network->LastBannerExtras().at("collapsible"), "bottom");
    // The banner object appears once the one-second load has finished; hiding removes it at once,
    // with no frame in between.
    world->Step(1.1);
    EXPECT_NE(engine::GameObject::Find("AdBanner"), nullptr);
    ads->HideBanner();
    EXPECT_EQ(engine::GameObject::Find("AdBanner"), nullptr);

    root->isShowAds = false;
    ads->showBanner();
    EXPECT_EQ(Count("Creating banner view."), 2) << "ads off: no banner";
}

// Readiness is tested before the cap is: an unloaded ad logs that it is not ready while a loaded
// but capped one returns in silence. The mediated manager passes the request on to the direct
// network when it has nothing ready itself.
TEST_F(DirectAdsTest, TheFallbackInterstitialHonoursTheSharedPacing)
{
    BuildDirect();
    engine::Debug::ClearBuffer();
    direct->ShowAd_Inter();
    EXPECT_TRUE(engine::Debug::Contains("Interstitial ad is not ready yet.")) << "not loaded yet";
    world->Step(1.1);
    // Emptied after the first load was logged, so the count of 1 further down is the reload that
    // follows the close.
    engine::Debug::ClearBuffer();
    root->isCapInter = false;
    direct->ShowAd_Inter();
    EXPECT_TRUE(engine::Debug::EntriesSince(0).empty()) << "capped: silent, though loaded";

    root->isCapInter = true;
    ads->showIntertital(); // the mediated one is not ready, so the direct one shows
    EXPECT_TRUE(engine::Debug::Contains("Showing interstitial ad."));
    EXPECT_FALSE(root->isShowAoA);
    platform::FullScreenAdPresenter::Instance().Close();
    // The close is reported to the controller on the next frame, so the checks need this step.
    world->Frames(1);
    EXPECT_TRUE(engine::Debug::Contains("Interstitial ad full screen content closed."));
    EXPECT_EQ(Count("Loading interstitial ad."), 1) << "a new one is loaded";
    EXPECT_FALSE(root->isCapInter) << "the capping timer started again";
    EXPECT_TRUE(root->isShowAoA);
    EXPECT_EQ(analytics->CollectedEvents().back().name, "ads_inter_show_Admob");
}

// A pause message with false means that the app has come back. Three returns are tried: with the
// ad still loading, with isShowAoA off, and with the ad loaded and allowed.
TEST_F(DirectAdsTest, ReturningFromTheBackgroundShowsTheAppOpenAdWhenAllowed)
{
    BuildDirect();
    world->Frames(1);
    engine::Debug::ClearBuffer();
    world->Engine().SendApplicationPause(false);
    EXPECT_TRUE(engine::Debug::Contains("App open ad is not ready yet.")) << "still loading";

    world->Step(1.1);
    root->isShowAoA = false;
    world->Engine().SendApplicationPause(true);
    world->Engine().SendApplicationPause(false);
    EXPECT_TRUE(engine::Debug::Contains("Not show AOA"));
    EXPECT_EQ(engine::GameObject::Find("AdOverlay"), nullptr);

    root->isShowAoA = true;
    world->Engine().SendApplicationPause(false);
    EXPECT_TRUE(engine::Debug::Contains("Showing app open ad."));
    EXPECT_NE(engine::GameObject::Find("AdOverlay"), nullptr);
    platform::FullScreenAdPresenter::Instance().Finish();
    world->Frames(1);
    EXPECT_TRUE(engine::Debug::Contains("App open ad full screen content closed."));
    // The buffer has not been emptied since the start of the test. One load line in all therefore
    // means that the early return, made while the ad was loading, did not start a second load.
    EXPECT_EQ(Count("Destroying app open ad."), 1);
    EXPECT_EQ(Count("Loading app open ad."), 1) << "the next one is loaded after the close";
}

// The clock is fixed before the build so that the ad's age is measured from a known moment.
// Stepping the world does not move it; the jump to one minute past TIMEOUT alone makes the loaded
// ad too old.
TEST_F(DirectAdsTest, AnAppOpenAdPastItsExpiryIsReplacedNotShown)
{
    const auto start = std::chrono::system_clock::now();
    platform::WallClock::SetOverride(start);
    BuildDirect();
    world->Step(1.1);
    platform::WallClock::SetOverride(start + GoogleAdsController::TIMEOUT + std::chrono::minutes(1));
    engine::Debug::ClearBuffer();
    direct->ShowAdaoa();
    EXPECT_TRUE(engine::Debug::Contains("App open ad is not ready yet."));
    EXPECT_TRUE(engine::Debug::Contains("Loading app open ad."));
    EXPECT_EQ(engine::GameObject::Find("AdOverlay"), nullptr);
}

TEST_F(DirectAdsTest, AFailedLoadIsLoggedAndNotRetried)
{
    // SetUp has already created the network from these settings, so the test relies on the network
    // reading adsFill when it loads, not when it is constructed.
    settings.adsFill = false;
    BuildDirect();
    world->Step(1.1);
    EXPECT_TRUE(engine::Debug::Contains(
        "Interstitial ad failed to load an ad with error : Code: 3, Domain: org.tumbledown.localads, "
        "Message: No fill."));
    // With a delay of one second, five more seconds would leave room for several retries; the
    // count stays at the one load made by the build.
    world->Step(5.0);
    EXPECT_EQ(Count("Loading interstitial ad."), 1);
}

// Adds a launch screen with a fill bar, and a main scene made of one marker object.
class LoadingManaTest : public DirectAdsTest {
protected:
    // The main scene holds just MainMarker, so finding that object means that the scene change has
    // happened. The bar and its duration are assigned inside the deferred block, before the
    // component wakes and starts to use them.
    void BuildLaunch(float timeLoad)
    {
        world->Engine().RegisterScene("MainGame", 1, [] { engine::GameObject::Create("MainMarker"); });
        world->Engine().BuildDeferred([this, timeLoad] {
            engine::GameObject* object = engine::GameObject::Create("LoadingMana");
            loading = object->AddComponent<LoadingMana>();
            bar = engine::GameObject::Create("imgFill", &object->transform())->AddComponent<engine::Image>();
            bar->SetFillAmount(0.0f);
            loading->imgFill = bar;
            loading->timeLoad = timeLoad;
        });
    }

    LoadingMana* loading = nullptr;
    engine::Image* bar = nullptr;
};

// The slowest bar takes 0.5 / 0.5 = 1 s and the ad needs a full second to load, so the single
// request made near the end of the bar finds it not ready. The scene must load all the same.
TEST_F(LoadingManaTest, TheBarFillsUnevenlyAsksForTheAppOpenAdOnceAndLoadsTheMainScene)
{
    BuildDirect();
    BuildLaunch(0.5f); // the app-open ad is still loading when the bar nears its end
    engine::Debug::ClearBuffer();
    float previous = 0.0f;
    int frames = 0;
    // The limit of 600 frames turns a bar that gets stuck into a failed assertion instead of an
    // endless loop.
    while (engine::GameObject::Find("MainMarker") == nullptr && frames < 600) {
        world->Frames(1);
        ++frames;
        // Looked up again after the frame, because the scene may just have changed and taken the
        // bar with it; reading its fill amount then would touch a destroyed object.
        if (engine::GameObject::Find("MainMarker") == nullptr) {
            EXPECT_GE(bar->FillAmount(), previous);
            previous = bar->FillAmount();
        }
    }
    ASSERT_NE(engine::GameObject::Find("MainMarker"), nullptr);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainGame");
    EXPECT_EQ(Count("App open ad is not ready yet."), 1) << "asked once, not again";
    // 0.5 s of bar time at speeds from 0.5 to 2: between a quarter and a whole second.
    EXPECT_GE(frames, 15);
    // At sixty frames a second, 0.5 s at double speed is 15 frames and at half speed 60; one more
    // is allowed for the scene change.
    EXPECT_LE(frames, 61);
    EXPECT_NE(engine::GameObject::Find("GoogleAdsController"), nullptr) << "the long-lived services survive the load";
}

TEST_F(LoadingManaTest, WithAppOpenAdsOffNothingIsAskedAndTheMainSceneStillLoads)
{
    BuildDirect();
    root->isShowAoA = false;
    BuildLaunch(0.5f);
    engine::Debug::ClearBuffer();
    // Longer than the one second that the slowest bar can take, so the main scene is certain to be
    // due.
    world->Step(1.2);
    EXPECT_NE(engine::GameObject::Find("MainMarker"), nullptr);
    EXPECT_EQ(Count("App open ad is not ready yet."), 0);
    EXPECT_EQ(Count("Showing app open ad."), 0);
}

/// The launch scene's order: the long-lived services wake first, the consent component after
/// them, then the loading bar; the mediation SDK reports its initialisation a moment later.
class LaunchConsentTest : public LoadingManaTest {
protected:
    // Automatic acceptance is turned off so that the form waits for the test's answer, and the
    // consent service is installed before GDPRScript is created. The SDK's initialisation is
    // completed last, when the consent question is already open.
    void BuildLaunchScene(float timeLoad)
    {
        settings.consentAutoAccept = false;
        consent = std::make_shared<platform::LocalConsentService>(std::filesystem::path(), settings);
        platform::ConsentService::SetInstance(consent);
        world->Engine().BuildDeferred([this] {
            CreateRootAndAds(false);
            direct = engine::GameObject::Create("GoogleAdsController")->AddComponent<GoogleAdsController>();
            engine::GameObject::Create("GDPRScript")->AddComponent<GDPRScript>();
        });
        BuildLaunch(timeLoad);
        sdk->FinishInitialization();
    }

    /// Advances `seconds`, failing on any frame in which a full-screen ad is up.
    void StepWithoutAds(double seconds)
    {
        // Looks after each single frame, so an ad that is up for a moment is caught too. The
        // ASSERT leaves this helper and not the test that called it.
        for (double elapsed = 0.0; elapsed < seconds; elapsed += testing_support::TestWorld::kFrame) {
            world->Frames(1);
            ASSERT_EQ(engine::GameObject::Find("AdOverlay"), nullptr) << "an ad is on screen after " << elapsed << " s";
        }
    }

    // Adds the load counters of the mediation SDK to the log lines of the direct network. Clearing
    // the log resets the second part but not the first, so where the buffer is emptied decides
    // which direct requests are counted.
    int AdRequests() const
    {
        return sdk->rewardedLoads + sdk->interstitialLoads + Count("Loading app open ad.")
            + Count("Loading interstitial ad.") + Count("Creating banner view.");
    }

    // Kept so that a test can look for the form and answer it.
    std::shared_ptr<platform::LocalConsentService> consent;
};

/// A first launch whose consent form is answered only after the main scene has taken over.
class FirstLaunchConsentTest : public LaunchConsentTest, public ::testing::WithParamInterface<bool> { };

// Runs once for each answer with the same expectations: a refusal also lets the networks start.
// What holds the requests back is the open question, not the answer.
TEST_P(FirstLaunchConsentTest, NoAdIsRequestedOrShownBeforeTheConsentQuestionIsAnswered)
{
    const bool accepted = GetParam();
    // The bar passes 0.97 after at least 1.2 s: later than an app-open ad loaded at once.
    BuildLaunchScene(2.5f);
    engine::Debug::ClearBuffer();
    StepWithoutAds(0.5);
    ASSERT_TRUE(consent->FormOnScreen());
    // At its slowest the bar needs 2.5 / 0.5 = 5 s, which is the 0.5 s above plus these 4.5 s.
    StepWithoutAds(4.5); // the bar fills and the main scene loads under the form
    ASSERT_NE(engine::GameObject::Find("MainMarker"), nullptr);
    // From here each way to ask for an ad is tried once while the form is open: the return to the
    // app, the banner, the rewarded video and the interstitial.
    world->Engine().SendApplicationPause(false);
    ads->showBanner();
    ads->ShowVideoReward([](bool) {}, "Reward_Test");
    ads->showIntertital();
    StepWithoutAds(0.1);
    EXPECT_EQ(AdRequests(), 0) << "an ad was requested before the answer";
    EXPECT_EQ(Count("App open ad is not ready yet."), 0) << "not allowed is not 'not ready'";
    EXPECT_FALSE(LoadingVisible());

    consent->Answer(accepted);
    world->Frames(2);
    EXPECT_EQ(Count("Loading app open ad."), 1) << "the answer lets the networks start";
    EXPECT_EQ(Count("Loading interstitial ad."), 1);
    EXPECT_GT(sdk->rewardedLoads, 0);
    // The loads started by the answer need their one second before the return to the app can show
    // an ad.
    world->Step(1.1);
    world->Engine().SendApplicationPause(false);
    EXPECT_TRUE(engine::Debug::Contains("Showing app open ad.")) << "app-open ads come back with the app";
}

INSTANTIATE_TEST_SUITE_P(GivenOrRefused, FirstLaunchConsentTest, ::testing::Bool());

// The launch flag switches off isShowAds and isShowAoA together, so no network is asked for
// anything during the launch, on return to the app or on request. It is set before the build,
// which reads it.
TEST_F(LaunchConsentTest, TheNoAdsFlagShowsNoAdvertisementAtAllNotEvenAppOpenAds)
{
    LaunchOptions::Current().noAds = true;
    BuildDirect();
    BuildLaunch(0.5f);
    engine::Debug::ClearBuffer();
    StepWithoutAds(2.0); // the launch screen passes 0.97 and hands over
    ASSERT_NE(engine::GameObject::Find("MainMarker"), nullptr);
    world->Engine().SendApplicationPause(true);
    world->Engine().SendApplicationPause(false);
    ads->showBanner();
    ads->showIntertital();
    StepWithoutAds(2.0);
    EXPECT_FALSE(root->isShowAds);
    EXPECT_FALSE(root->isShowAoA);
    EXPECT_TRUE(engine::Debug::Contains("Not show AOA"));
    EXPECT_EQ(AdRequests(), 0);
    EXPECT_EQ(Count("App open ad is not ready yet."), 0);
}

// The counterpart of the launch flag: isShowAds by itself does not govern app-open ads, which
// follow isShowAoA.
TEST_F(LaunchConsentTest, TheScenesAdsSwitchAloneLeavesAppOpenAdsOn)
{
    BuildDirect();
    root->isShowAds = false;
    world->Step(1.1);
    world->Engine().SendApplicationPause(false);
    EXPECT_TRUE(engine::Debug::Contains("Showing app open ad."));
    EXPECT_NE(engine::GameObject::Find("AdOverlay"), nullptr);
}

} // namespace
