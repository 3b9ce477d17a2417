/*
 * Checks the mediation SDK's load, display, reward, revenue and hide events, their order and their
 * error codes. The fixture subscribes to the rewarded and interstitial events and writes them as
 * text into one shared log, so a test can load, step the world, show, and compare the whole
 * sequence. Settings are changed between calls to bring about missing fill, failed displays or
 * other reward timing. The full-screen presenter is shared by both formats, so a test that needs a
 * second ad has to end the first one.
 */
#include "ServiceTestSupport.h"

#include "engine/core/GameObject.h"
#include "platform/FullScreenAdPresenter.h"
#include "platform/LocalMediationSdk.h"
#include "tests/support/TestWorld.h"

namespace {

using platform::MediationErrorCode;

constexpr const char* kRewarded = "rewarded-unit";
constexpr const char* kInter = "inter-unit";

/// A headless world with the event pump and an SDK whose events are written into one list.
class MediationTest : public service_tests::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The tests rely on these two values: a load is ready after 1.0 second and an ad runs for
        // 5.0, so steps such as 0.9 and 4.9 stop just short of the event.
        settings.adLoadDelay = 1.0f;
        settings.adLength = 5.0f;
        platform::Services::AddPump(world.Engine());
        Record(sdk.Rewarded, "rewarded");
        Record(sdk.Interstitial, "inter");
        // Record does not subscribe to the reward event, so it is added here for the rewarded
        // format alone.
        sdk.Rewarded.OnAdReceivedRewardEvent.Add(
            [this](const std::string&, const platform::MediationReward&, const platform::MediationAdInfo&) {
                log.push_back("rewarded reward");
            });
    }

    // Writes the events of one format into the log, prefixed with its name. Handlers capture the
    // prefix by value because they run long after this call has returned.
    void Record(platform::MediationAdEvents& events, std::string format)
    {
        events.OnAdLoadedEvent.Add([this, format](const std::string&, const platform::MediationAdInfo&) {
            log.push_back(format + " loaded");
        });
        events.OnAdLoadFailedEvent.Add([this, format](const std::string&, const platform::MediationErrorInfo& error) {
            log.push_back(format + " load failed " + platform::ToString(error.code));
        });
        events.OnAdDisplayedEvent.Add([this, format](const std::string&, const platform::MediationAdInfo&) {
            log.push_back(format + " displayed");
        });
        events.OnAdDisplayFailedEvent.Add([this, format](const std::string&, const platform::MediationErrorInfo& error,
                                              const platform::MediationAdInfo&) {
            log.push_back(format + " display failed " + platform::ToString(error.code));
        });
        events.OnAdHiddenEvent.Add([this, format](const std::string&, const platform::MediationAdInfo&) {
            log.push_back(format + " hidden");
        });
        events.OnAdRevenuePaidEvent.Add([this, format](const std::string&, const platform::MediationAdInfo& info) {
            // The full info is kept besides the log line, so tests can check placement, format and
            // amount.
            revenue.push_back(info);
            log.push_back(format + " revenue");
        });
    }

    testing_support::TestWorld world;
    // Must stay above the SDK, which is constructed from it and picks up the values that SetUp and
    // the tests assign afterwards.
    platform::ServiceSettings settings;
    platform::LocalMediationSdk sdk{settings};
    std::vector<std::string> log;
    std::vector<platform::MediationAdInfo> revenue;
};

TEST_F(MediationTest, LoadsTakeTheirDelayAndFailWithoutFillOrNetwork)
{
    sdk.LoadRewardedAd(kRewarded);
    world.Step(0.9);
    EXPECT_FALSE(sdk.IsRewardedAdReady(kRewarded));
    // 0.9 + 0.2 = 1.1 seconds, just past the load delay of 1.0.
    world.Step(0.2);
    EXPECT_TRUE(sdk.IsRewardedAdReady(kRewarded));

    settings.adsFill = false;
    sdk.LoadInterstitial(kInter);
    world.Step(1.1);
    // Fill remains off, so the NoNetwork result also shows that reachability outranks fill.
    engine::Application::OverrideReachability(engine::NetworkReachability::NotReachable);
    sdk.LoadInterstitial(kInter);
    world.Step(1.1);
    EXPECT_FALSE(sdk.IsInterstitialReady(kInter));
    EXPECT_EQ(
        log, (std::vector<std::string>{"rewarded loaded", "inter load failed NoFill", "inter load failed NoNetwork"}));
}

TEST_F(MediationTest, ARewardedAdPlayedToItsEndRewardsThenHides)
{
    sdk.LoadRewardedAd(kRewarded);
    world.Step(1.1);
    sdk.ShowRewardedAd(kRewarded, "Reward_Free_Coin_Shop");
    EXPECT_FALSE(sdk.IsRewardedAdReady(kRewarded)) << "a loaded ad is shown once";
    engine::GameObject* overlay = engine::GameObject::Find("AdOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(overlay->transform().Find("Page/AdClose"), nullptr);
    // At 4.9 of 5.0 seconds the ad is still playing. Revenue is already logged, since it comes
    // with the display, but the reward is not.
    world.Step(4.9);
    EXPECT_EQ(log, (std::vector<std::string>{"rewarded loaded", "rewarded displayed", "rewarded revenue"}));
    // The total of 5.1 passes the ad's end, which gives the reward first and the hidden event
    // after it.
    world.Step(0.2);
    EXPECT_EQ(log,
        (std::vector<std::string>{
            "rewarded loaded", "rewarded displayed", "rewarded revenue", "rewarded reward", "rewarded hidden"}));
    EXPECT_EQ(engine::GameObject::Find("AdOverlay"), nullptr);
    // Fatal, because the lines below index the first entry; it also rules out a second payment for
    // the same display.
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(revenue[0].placement, "Reward_Free_Coin_Shop");
    EXPECT_EQ(revenue[0].adFormat, "REWARDED");
    EXPECT_DOUBLE_EQ(revenue[0].revenue, settings.rewardedRevenue);
    EXPECT_EQ(revenue[0].networkName, settings.adNetworkName);
}

TEST_F(MediationTest, ClosingARewardedAdEarlyGrantsNothing)
{
    sdk.LoadRewardedAd(kRewarded);
    world.Step(1.1);
    sdk.ShowRewardedAd(kRewarded, "");
    world.Step(2.0);
    // Closes the ad 2.0 seconds into its 5.0, before the reward is earned.
    platform::FullScreenAdPresenter::Instance().Close();
    EXPECT_EQ(engine::GameObject::Find("AdOverlay"), nullptr) << "the overlay goes at once";
    // Runs to 8.0 seconds after the show, well past the ad's normal end, so a reward still
    // scheduled for that moment would be caught.
    world.Step(6.0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "rewarded reward"), 0);
    EXPECT_EQ(log.back(), "rewarded hidden");
}

TEST_F(MediationTest, RewardPointAndRewardAfterHideAreHonoured)
{
    // The reward is due 2.0 seconds into the ad instead of at its end, so at 2.1 it is logged
    // while the ad is still on screen. Closing early afterwards just hides the ad.
    settings.rewardPoint = 2.0f;
    sdk.LoadRewardedAd(kRewarded);
    world.Step(1.1);
    sdk.ShowRewardedAd(kRewarded, "");
    world.Step(2.1);
    EXPECT_EQ(log.back(), "rewarded reward");
    platform::FullScreenAdPresenter::Instance().Close();
    world.Frames(1);
    EXPECT_EQ(log.back(), "rewarded hidden");

    log.clear();
    // With a negative point the reward comes from finishing the ad, and rewardAfterHide swaps the
    // last two events, so "hidden" precedes "reward".
    settings.rewardPoint = -1.0f;
    settings.rewardAfterHide = true;
    sdk.LoadRewardedAd(kRewarded);
    world.Step(1.1);
    sdk.ShowRewardedAd(kRewarded, "");
    platform::FullScreenAdPresenter::Instance().Finish();
    world.Frames(1);
    EXPECT_EQ(log,
        (std::vector<std::string>{
            "rewarded loaded", "rewarded displayed", "rewarded revenue", "rewarded hidden", "rewarded reward"}));
}

TEST_F(MediationTest, DisplayFailures)
{
    // Nothing has been loaded, and the refusal arrives as an event in the next frame.
    sdk.ShowInterstitial(kInter, "");
    world.Frames(1);
    EXPECT_EQ(log.back(), "inter display failed FullscreenAdNotReady");

    // Both formats are loaded before either is shown, so the rewarded ad's failure can only come
    // from the interstitial occupying the screen.
    sdk.LoadInterstitial(kInter);
    sdk.LoadRewardedAd(kRewarded);
    world.Step(1.1);
    sdk.ShowInterstitial(kInter, "");
    sdk.ShowRewardedAd(kRewarded, "");
    world.Frames(1);
    EXPECT_EQ(log.back(), "rewarded display failed FullscreenAdAlreadyShowing");
    // Frees the presenter; otherwise the next show would fail as already showing and not through
    // displayFails.
    platform::FullScreenAdPresenter::Instance().Finish();
    world.Frames(1);

    settings.displayFails = true;
    sdk.LoadInterstitial(kInter);
    world.Step(1.1);
    sdk.ShowInterstitial(kInter, "");
    world.Frames(1);
    EXPECT_EQ(log.back(), "inter display failed AdDisplayFailed");
    // A failed display uses up the loaded ad, so a new load is needed before another attempt.
    EXPECT_FALSE(sdk.IsInterstitialReady(kInter));
    EXPECT_EQ(engine::GameObject::Find("AdOverlay"), nullptr);
}

// Destroys an SDK while its rewarded ad is on screen. The ad must still leave the presenter, but
// without calling the handlers.
TEST_F(MediationTest, AnAdThatOutlivesItsSdkReportsNothing)
{
    bool heard = false;
    {
        platform::LocalMediationSdk shortLived(settings);
        shortLived.Rewarded.OnAdHiddenEvent.Add(
            [&](const std::string&, const platform::MediationAdInfo&) { heard = true; });
        shortLived.LoadRewardedAd(kRewarded);
        world.Step(1.1);
        shortLived.ShowRewardedAd(kRewarded, "");
    }
    // Longer than the 5.0 second ad, so its hidden event would have been due by now.
    world.Step(6.0);
    EXPECT_FALSE(heard);
    EXPECT_FALSE(platform::FullScreenAdPresenter::Instance().IsShowing());
}

} // namespace
