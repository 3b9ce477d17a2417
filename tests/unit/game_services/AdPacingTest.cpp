/*
 * Checks when the ad manager may show interstitials and rewarded videos, and what it reports about
 * them. Each test builds the ad objects, sets the SDK object's ready flags or fires its events by
 * hand, advances game frames, and then reads the recorded loads and shows, the callback results
 * and the flags on the root object. The capping timer links the tests together: a dismissed
 * interstitial lowers isCapInter, and the timer raises it again after a period taken from
 * GameData. Analytics and attribution go to local recorders, so the reported names and values can
 * be compared exactly.
 */
#include "ServicesFixture.h"

#include "engine/core/Time.h"
#include "game/services/GoogleAdsController.h"
#include "game/services/HandleFireBase.h"
#include "game/shell/GameData.h"
#include "platform/Attribution.h"
#include "platform/LocalAnalytics.h"
#include "platform/LocalAttribution.h"

namespace {

using services_tests::ServicesFixture;

// Adds recorders for analytics and attribution to the shared service fixture. The shared pointers
// are kept here so that a test can read back what the game code reported through the global
// instances.
class AdPacingTest : public ServicesFixture {
protected:
    // The base class goes first, and the recorders are installed before a test calls BuildAds, so
    // reports made while the ad objects are being built reach them too.
    void SetUp() override
    {
        ServicesFixture::SetUp();
        analytics
            = std::make_shared<platform::LocalAnalytics>(std::filesystem::path(), platform::LocalAnalytics::Options{});
        platform::Analytics::SetInstance(analytics);
        attribution = std::make_shared<platform::LocalAttribution>(std::filesystem::path());
        attribution->StartAdRevenue();
        platform::Attribution::SetInstance(attribution);
    }

    /// Game seconds until `isCapInter` rises after a dismissal, or -1 within `limit`.
    double SecondsUntilInterAllowed(double limit)
    {
        // The flag is read before the frame is advanced, so a flag that is already up gives 0
        // without a step. Otherwise the result is a whole number of frames.
        for (double elapsed = 0.0; elapsed <= limit; elapsed += testing_support::TestWorld::kFrame) {
            if (root->isCapInter) {
                return elapsed;
            }
            world->Frames(1);
        }
        return -1.0;
    }

    // Keeps the order of recording, so a test can compare the full sequence and notice an extra
    // record as well as a missing one.
    std::vector<std::string> AttributionNames() const
    {
        std::vector<std::string> names;
        for (const auto& record : attribution->Records()) {
            names.push_back(record.name);
        }
        return names;
    }

    std::shared_ptr<platform::LocalAnalytics> analytics;
    std::shared_ptr<platform::LocalAttribution> attribution;
};

// The wait is the period less two seconds: 30 gives 28, 3 gives 1 and 2 gives 0. Periods of 1, 0
// and -5 would make it negative, and then the flag stays down and no load is requested.
TEST_F(AdPacingTest, TheCappingTimerRaisesTheFlagTwoSecondsBeforeThePeriodEnds)
{
    BuildAds();
    struct Case {
        int timeInterAds;
        double expectedSeconds; // -1: never in this launch
    };
    for (const Case item : {Case{30, 28.0}, Case{2, 0.0}, Case{3, 1.0}, Case{1, -1.0}, Case{0, -1.0}, Case{-5, -1.0}}) {
        SCOPED_TRACE(item.timeInterAds);
        GameData::TimeInterAds(item.timeInterAds);
        // The load counter keeps growing across the cases, so each case compares against its own
        // starting value.
        const int loadsBefore = sdk->interstitialLoads;
        // Restarting the timer also lowers the flag. The case of 3 shows it: the case before left
        // the flag up, yet a wait of 1 s is measured, not 0.
        root->CappingInter();
        // The limit of 40 s lies well beyond the longest expected wait of 28 s, so a result of -1
        // means that the flag did not rise rather than that it was late.
        const double seconds = SecondsUntilInterAllowed(40.0);
        if (item.expectedSeconds < 0.0) {
            EXPECT_LT(seconds, 0.0);
            EXPECT_EQ(sdk->interstitialLoads, loadsBefore);
            root->isCapInter = true; // as a new launch would start
        } else {
            // The tolerance of one and a half frames allows for the frame in which the change is
            // noticed and for rounding in the summed time.
            EXPECT_NEAR(seconds, item.expectedSeconds, 1.5 * testing_support::TestWorld::kFrame);
            EXPECT_EQ(sdk->interstitialLoads, loadsBefore + 1) << "a load is requested as the flag rises";
        }
    }
}

// The rising flag reaches the ad manager as an event: only the registered manager answers it
// (a duplicate destroys itself unheard), and a manager that is gone is never called.
TEST_F(AdPacingTest, TheRisingFlagAsksTheRegisteredManagerOnceAndAGoneOneNever)
{
    BuildAds();
    // A period of 2 leaves a wait of zero, so one frame after CappingInter is enough to see the
    // flag rise.
    GameData::TimeInterAds(2);
    world->Engine().BuildDeferred([] { engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>(); });
    // Gives the duplicate manager a frame to remove itself. The load count is taken after that, so
    // nothing from its creation is mixed into the comparison.
    world->Frames(1);
    int loadsBefore = sdk->interstitialLoads;
    root->CappingInter();
    world->Frames(1);
    EXPECT_TRUE(root->isCapInter);
    EXPECT_EQ(sdk->interstitialLoads, loadsBefore + 1) << "one load, from the registered manager";

    engine::Destroy(&ads->gameObject());
    // The fixture's pointer is cleared because the object behind it is being destroyed; the frame
    // that follows lets the destruction take effect before the timer starts again.
    ads = nullptr;
    world->Frames(1);
    loadsBefore = sdk->interstitialLoads;
    root->CappingInter();
    world->Frames(1);
    EXPECT_TRUE(root->isCapInter) << "the switches pace on without a manager";
    EXPECT_EQ(sdk->interstitialLoads, loadsBefore);
}

// At half speed the 28 game seconds take 56 seconds of stepping. After 50 only 25 have passed and
// the flag is down; after 57 it is 28.5 and the flag is up.
TEST_F(AdPacingTest, TheCappingTimerRunsOnGameTime)
{
    BuildAds();
    GameData::TimeInterAds(30);
    engine::Time::SetTimeScale(0.5f);
    root->CappingInter();
    world->Step(50.0);
    EXPECT_FALSE(root->isCapInter);
    world->Step(7.0);
    EXPECT_TRUE(root->isCapInter);
    // The time scale is global, so it is put back for the tests that follow. The checks above are
    // EXPECTs, which do not leave the test early, so this line is reached even when one fails.
    engine::Time::SetTimeScale(1.0f);
}

// Despite its name, isCapInter is true when an interstitial may be shown and false while the cap
// is running. The three calls before the first show cover not ready, ready but capped, and ready
// and uncapped.
TEST_F(AdPacingTest, AnInterstitialShowsOnlyWhenReadyAndUncappedAndItsDismissalCapsAgain)
{
    BuildAds();
    world->Engine().BuildDeferred([] { engine::GameObject::Create("HandleFireBase")->AddComponent<HandleFireBase>(); });
    GameData::TimeInterAds(30);

    sdk->interstitialReady = false;
    ads->showIntertital();
    EXPECT_TRUE(sdk->interstitialShows.empty());

    sdk->interstitialReady = true;
    root->isCapInter = false;
    ads->showIntertital();
    EXPECT_TRUE(sdk->interstitialShows.empty()) << "ready but capped";

    root->isCapInter = true;
    ads->showIntertital();
    ASSERT_EQ(sdk->interstitialShows.size(), 1u);
    EXPECT_FALSE(root->isShowAoA);
    // The list is compared whole after three calls, so it also proves that the two refused calls
    // left no attribution record.
    EXPECT_EQ(AttributionNames(), (std::vector<std::string>{"af_inters_logicgame", "af_inters_successfullyloaded"}));

    // The dismissal does several things at once: it turns app-open ads back on, restarts the
    // capping timer and reports the display to attribution and analytics.
    sdk->InterstitialHidden();
    EXPECT_TRUE(root->isShowAoA);
    EXPECT_FALSE(root->isCapInter);
    EXPECT_EQ(attribution->Records().back().name, "af_inters_displayed");
    EXPECT_EQ(platform::FormatEventLine(analytics->CollectedEvents().back()), "event ads_inter_show_AppLovin");

    // The ad is made ready again so that the cap is the one remaining reason to refuse it. With a
    // period of 30 the cap ends after 28 s: 27.5 is too early, 28.5 is enough.
    sdk->interstitialReady = true;
    world->Step(27.5);
    ads->showIntertital();
    EXPECT_EQ(sdk->interstitialShows.size(), 1u) << "still capped 27.5 s after the dismissal";
    world->Step(1.0);
    ads->showIntertital();
    EXPECT_EQ(sdk->interstitialShows.size(), 2u);
}

// The first failure asks for one new load; the second and third just raise the counter to 3. A
// successful load sets it back to 0, so the next failure may ask again, which makes two extra
// loads in total.
TEST_F(AdPacingTest, AFailedInterstitialLoadIsRetriedOncePerStreak)
{
    BuildAds();
    const int start = sdk->interstitialLoads;
    sdk->InterstitialLoadFailed();
    sdk->InterstitialLoadFailed();
    sdk->InterstitialLoadFailed();
    EXPECT_EQ(sdk->interstitialLoads, start + 1);
    EXPECT_EQ(ads->countLoadIntertitical, 3);
    sdk->InterstitialLoaded();
    EXPECT_EQ(ads->countLoadIntertitical, 0);
    sdk->InterstitialLoadFailed();
    EXPECT_EQ(sdk->interstitialLoads, start + 2);
}

// A refused request is dropped without an answer: the callback is not called with false, and
// offline it is not even stored in onComplete.
TEST_F(AdPacingTest, RewardedRequestsOfflineOrWithAdsOffDoNothing)
{
    BuildAds();
    int calls = 0;
    engine::Application::OverrideReachability(engine::NetworkReachability::NotReachable);
    ads->ShowVideoReward([&](bool) { ++calls; }, "Reward_Free_Coin_Shop");
    EXPECT_FALSE(LoadingVisible());
    EXPECT_TRUE(attribution->Records().empty());
    EXPECT_TRUE(root->isShowAoA);
    EXPECT_FALSE(ads->onComplete);
    EXPECT_TRUE(engine::Debug::Contains("XEMVIDEO"));
    // The offline request was logged, so the buffer is emptied before checking that the request
    // with ads off logs nothing.
    engine::Debug::ClearBuffer();

    engine::Application::OverrideReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    root->isShowAds = false;
    ads->ShowVideoReward([&](bool) { ++calls; }, "Reward_Free_Coin_Shop");
    ads->showIntertital();
    EXPECT_FALSE(LoadingVisible());
    EXPECT_TRUE(sdk->interstitialShows.empty());
    // Six seconds is longer than the loading wait, so a wait started by mistake would have timed
    // out and called back by now.
    world->Step(6.0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(engine::Debug::Contains("XEMVIDEO")) << "with ads off the request is not even logged";
}

// The delay says when the reward event comes: -1 is before the dismissal, 0 directly after it in
// the same frame, 1 and 2 are that many frames later. With -1 and 0 the callback gets true once;
// with 1 and 2 it is not called at all, not even with false.
TEST_F(AdPacingTest, AReadyVideoShowsWithItsPlacementAndTheRewardCountsWithinTheFrameAfterTheDismissal)
{
    BuildAds();
    for (const int rewardDelayFrames : {-1, 0, 1, 2}) {
        SCOPED_TRACE(rewardDelayFrames);
        std::vector<bool> results;
        sdk->rewardedReady = true;
        ads->ShowVideoReward([&](bool result) { results.push_back(result); }, "Reward_Collect_Coin_Win");
        // The shows add up over the four rounds, so the latest one is read with back().
        ASSERT_FALSE(sdk->rewardedShows.empty());
        EXPECT_EQ(sdk->rewardedShows.back().placement, "Reward_Collect_Coin_Win");
        EXPECT_FALSE(LoadingVisible());
        EXPECT_FALSE(root->isShowAoA);
        sdk->RewardedDisplayed();
        if (rewardDelayFrames < 0) {
            sdk->RewardedReward();
        }
        sdk->RewardedHidden();
        EXPECT_TRUE(root->isShowAoA);
        // Events arrive at the start of a frame; the dismissal is settled one frame later.
        for (int frame = 0; frame <= std::max(rewardDelayFrames, 0); ++frame) {
            if (frame == rewardDelayFrames) {
                sdk->RewardedReward();
            }
            world->Frames(1);
        }
        world->Frames(2);
        const std::vector<bool> expected = rewardDelayFrames <= 0 ? std::vector<bool>{true} : std::vector<bool>{};
        EXPECT_EQ(results, expected);
    }
}

// Covers both ends of the loading wait: a video that becomes ready after 100 frames is shown on
// the next one, and a wait in which none becomes ready ends with false.
TEST_F(AdPacingTest, TheLoadingWaitShowsALateVideoWithoutPlacementOrAnswersFalse)
{
    BuildAds();
    std::vector<bool> results;
    ads->ShowVideoReward([&](bool result) { results.push_back(result); }, "Reward_Map_4_Shop");
    EXPECT_TRUE(LoadingVisible());
    world->Frames(100);
    sdk->rewardedReady = true;
    world->Frames(1);
    ASSERT_EQ(sdk->rewardedShows.size(), 1u);
    EXPECT_EQ(sdk->rewardedShows[0].placement, "") << "a video shown by the wait carries no placement";
    EXPECT_FALSE(LoadingVisible());
    sdk->RewardedReward();
    // The result is there before RewardedHidden is sent, so the reward itself triggers the
    // callback and the dismissal does not add a second one.
    EXPECT_EQ(results, std::vector<bool>{true});
    sdk->RewardedHidden();
    world->Frames(2);

    results.clear();
    ads->ShowVideoReward([&](bool result) { results.push_back(result); }, "Reward_Map_4_Shop");
    // The overlay is still up after 245 frames and gone after 255, so the time limit lies between
    // these two counts.
    world->Frames(245);
    EXPECT_TRUE(LoadingVisible());
    EXPECT_TRUE(results.empty());
    world->Frames(10);
    EXPECT_FALSE(LoadingVisible());
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(engine::Debug::Contains("STATE: 03 "));
    EXPECT_FALSE(root->isShowAoA) << "a timed-out wait leaves app-open ads off";
}

// A wait closed by the player ends silently, unlike a timed-out one, which answers false.
TEST_F(AdPacingTest, ClosingTheOverlayEndsTheWaitWithoutCallbackAndTheVideoIsNotShown)
{
    BuildAds();
    int calls = 0;
    ads->ShowVideoReward([&](bool) { ++calls; }, "Reward_Map_5_Shop");
    world->Frames(30);
    PressClose();
    EXPECT_FALSE(LoadingVisible());
    EXPECT_TRUE(engine::Debug::Contains("STATE: 05 False"));
    sdk->rewardedReady = true;
    // These 300 frames outlast the normal wait, so both a late show and a late false answer would
    // be caught here.
    world->Frames(300);
    EXPECT_TRUE(sdk->rewardedShows.empty());
    EXPECT_EQ(calls, 0);
}

TEST_F(AdPacingTest, RevenueIsReportedToAnalyticsAndAttribution)
{
    BuildAds();
    world->Engine().BuildDeferred([] { engine::GameObject::Create("HandleFireBase")->AddComponent<HandleFireBase>(); });
    // A single report produces two analytics events with the same parameters and one attribution
    // record.
    AdsManager::ReportRevenue(platform::MediationAdInfo{"unit-1", "REWARDED", "Net", "", 0.02});
    const auto& events = analytics->CollectedEvents();
    ASSERT_EQ(events.size(), 2u);
    const std::string parameters
        = " ad_platform=AppLovin ad_source=Net ad_unit_name=unit-1 ad_format=REWARDED value=0.02 currency=USD";
    EXPECT_EQ(platform::FormatEventLine(events[0]), "event ad_impression" + parameters);
    EXPECT_EQ(platform::FormatEventLine(events[1]), "event ad_impression_abi" + parameters);
    ASSERT_EQ(attribution->Records().size(), 1u);
    EXPECT_EQ(platform::FormatAttributionLine(attribution->Records()[0]),
        "attribution ad_revenue network=Net mediation=local_mediation revenue=0.02 revenue_currency=USD "
        "ad_platform=appLovin "
        "ad_source=Net ad_unit_name=unit-1 ad_format=REWARDED placement= value=0.02 currency=USD");

    // A revenue with more digits than a stream's default six keeps every one in the attribution values.
    AdsManager::ReportRevenue(platform::MediationAdInfo{"unit-1", "REWARDED", "Net", "", 0.0123456789012345});
    ASSERT_EQ(attribution->Records().size(), 2u);
    // The spaces on both sides make the search match the whole value; six digits would have given
    // 0.0123457 and failed.
    EXPECT_NE(platform::FormatAttributionLine(attribution->Records()[1]).find(" value=0.0123456789012345 "),
        std::string::npos)
        << platform::FormatAttributionLine(attribution->Records()[1]);
}

TEST_F(AdPacingTest, NoAdsStartsWithAdsOff)
{
    // Set before BuildAds because the flag is taken into account while the ad objects are being
    // built.
    LaunchOptions::Current().noAds = true;
    BuildAds();
    EXPECT_FALSE(root->isShowAds);
}

} // namespace
