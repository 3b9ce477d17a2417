/*
 * Runs the direct ad network in simulated time and checks what its banner, interstitial, app-open
 * and rewarded ads report. A test starts a load, steps the world until the callback has run, then
 * shows the ad and judges it by an event log, a reward count or the AdBanner and AdOverlay objects
 * in the scene. The fixture's settings object is shared with the network, so a change made in a
 * test affects later loads. Time moves only when the world is stepped, so callbacks can be checked
 * at chosen moments.
 */
#include "ServiceTestSupport.h"

#include "engine/core/GameObject.h"
#include "platform/FullScreenAdPresenter.h"
#include "platform/LocalDirectAdNetwork.h"
#include "tests/support/TestWorld.h"

namespace {

class DirectAdsTest : public service_tests::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The pump ties event delivery to the world's engine, so Step and Frames also run the ad
        // callbacks. Without it the loads below would not complete.
        platform::Services::AddPump(world.Engine());
    }

    testing_support::TestWorld world;
    // Declared before the network, which is constructed from it and sees later changes such as
    // adsFill being switched off.
    platform::ServiceSettings settings;
    platform::LocalDirectAdNetwork network{settings};
};

TEST_F(DirectAdsTest, ABannerIsOnScreenWhileShownAndLoaded)
{
    auto banner = network.CreateBannerView("banner", platform::AdSize::Banner(), platform::AdPosition::Bottom);
    std::vector<std::string> log;
    banner->OnBannerAdLoaded.Add([&] { log.push_back("loaded"); });
    banner->OnAdImpressionRecorded.Add([&] { log.push_back("impression"); });
    banner->OnAdPaid.Add([&](const platform::AdValue& value) {
        log.push_back("paid " + std::to_string(value.valueMicros) + " " + value.currencyCode);
    });
    banner->LoadAd(platform::AdRequest{{{"collapsible", "bottom"}}});
    banner->Show();
    EXPECT_EQ(network.LastBannerExtras().at("collapsible"), "bottom");
    // Show was called before the load finished, so the request to show has to be remembered and
    // take effect once the ad arrives.
    EXPECT_EQ(engine::GameObject::Find("AdBanner"), nullptr) << "not drawn before it has loaded";
    world.Step(1.1);
    EXPECT_NE(engine::GameObject::Find("AdBanner"), nullptr);
    // One more frame is run before the log is compared, so that events queued during the step are
    // delivered too.
    world.Frames(1);
    // The value is in millionths of the currency unit, so 800 stands for 0.0008 USD. The order
    // matters as well: loaded comes before the impression and its payment.
    EXPECT_EQ(log, (std::vector<std::string>{"loaded", "impression", "paid 800 USD"}));
    banner->Hide();
    EXPECT_EQ(engine::GameObject::Find("AdBanner"), nullptr);
    banner->Destroy();
    EXPECT_EQ(network.LiveBannerViews(), 0);
}

TEST_F(DirectAdsTest, FullScreenAdsLoadOnceAndShowOnce)
{
    std::shared_ptr<platform::InterstitialAd> ad;
    std::optional<platform::AdError> error;
    network.LoadInterstitialAd(
        "inter", {}, [&](std::shared_ptr<platform::InterstitialAd> loaded, std::optional<platform::AdError> failure) {
            ad = std::move(loaded);
            error = std::move(failure);
        });
    world.Step(1.1);
    // A fatal check, because the ad is dereferenced from here on.
    ASSERT_TRUE(ad);
    EXPECT_FALSE(error);
    std::vector<std::string> log;
    ad->OnAdFullScreenContentOpened.Add([&] { log.push_back("opened"); });
    ad->OnAdFullScreenContentClosed.Add([&] { log.push_back("closed"); });
    ad->OnAdFullScreenContentFailed.Add(
        [&](const platform::AdError& failure) { log.push_back("failed " + std::to_string(failure.code)); });
    EXPECT_TRUE(ad->CanShowAd());
    ad->Show();
    // No time has passed since Show, so the ad counts as used from the call itself and not from
    // its closing.
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_NE(engine::GameObject::Find("AdOverlay"), nullptr);
    // Nothing closes the ad here. The 5.1 seconds are enough for it to end by itself, which logs
    // "closed".
    world.Step(5.1);
    // Showing the used ad again must not open it a second time; it reports a failure through the
    // event instead.
    ad->Show();
    world.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"opened", "closed", "failed 5"}));
}

TEST_F(DirectAdsTest, LoadErrorsNameNoFillAndNetwork)
{
    std::vector<std::string> errors;
    // ASSERT_TRUE leaves only this lambda, not the test, so the size check further down is what
    // catches a load that gave no error.
    auto collect = [&](std::shared_ptr<platform::AppOpenAd> ad, std::optional<platform::AdError> failure) {
        EXPECT_FALSE(ad);
        ASSERT_TRUE(failure);
        errors.push_back(failure->ToString());
    };
    settings.adsFill = false;
    network.LoadAppOpenAd("aoa", {}, collect);
    world.Step(1.1);
    // The fill is still off at this point, yet the second load must report code 2 and not 3: a
    // missing network takes precedence over a missing fill.
    engine::Application::OverrideReachability(engine::NetworkReachability::NotReachable);
    network.LoadAppOpenAd("aoa", {}, collect);
    world.Step(1.1);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Code: 3"), std::string::npos);
    EXPECT_NE(errors[0].find("No fill."), std::string::npos);
    EXPECT_NE(errors[1].find("Code: 2"), std::string::npos);
}

TEST_F(DirectAdsTest, ARewardedAdRewardsOnlyWhenPlayedToItsEnd)
{
    // Both passes load their own ad, since a full-screen ad can be shown once. They differ only in
    // how the presenter ends it.
    for (const bool playToEnd : {true, false}) {
        std::shared_ptr<platform::RewardedAd> ad;
        network.LoadRewardedAd("rewarded", {},
            [&](std::shared_ptr<platform::RewardedAd> loaded, std::optional<platform::AdError>) { ad = loaded; });
        world.Step(1.1);
        ASSERT_TRUE(ad);
        int rewards = 0;
        ad->Show([&](const platform::AdReward&) { ++rewards; });
        world.Step(1.0);
        if (playToEnd) {
            platform::FullScreenAdPresenter::Instance().Finish();
        } else {
            platform::FullScreenAdPresenter::Instance().Close();
        }
        // Together with the first second this makes 6.0, so a second reward, or one granted after
        // an early close, would have time to show up in the count.
        world.Step(5.0);
        EXPECT_EQ(rewards, playToEnd ? 1 : 0);
    }
}

} // namespace
