// Requests made while a rewarded video is on screen, through the local mediation stand-in and its
// full-screen presenter: the video answers the request that showed it, and a request made before
// it is settled does nothing at all.

#include "ServicesFixture.h"

#include "platform/FullScreenAdPresenter.h"
#include "platform/LocalMediationSdk.h"

namespace {

using services_tests::ServicesFixture;

class RewardedOnScreenTest : public ServicesFixture {
protected:
    /// Root and ad manager on the local SDK, initialised, with a rewarded video loaded.
    void BuildWithLocalSdk()
    {
        settings.adLoadDelay = 0.2f;
        settings.adLength = 5.0f;
        platform::MediationSdk::SetInstance(std::make_shared<platform::LocalMediationSdk>(settings));
        world->Engine().BuildDeferred([this] { CreateRootAndAds(false); });
        world->Step(0.5);
        ASSERT_TRUE(ads->isAvableVideo());
    }

    static platform::FullScreenAdPresenter& Presenter() { return platform::FullScreenAdPresenter::Instance(); }

    platform::ServiceSettings settings;
};

TEST_F(RewardedOnScreenTest, ASecondTapBeforeTheVideoIsSettledDoesNothingAndTheVideoPaysTheFirst)
{
    enum class SecondTap { SameFrame, InTheFrameItCloses };
    struct Case {
        const char* name;
        SecondTap tap;
        bool rewardAfterHide;
    };
    const Case cases[] = {
        {"two taps before the next frame", SecondTap::SameFrame, false},
        {"two taps before the next frame, reward after the dismissal", SecondTap::SameFrame, true},
        {"a tap as the video closes, before its reward report", SecondTap::InTheFrameItCloses, false},
        {"a tap as the video closes, reward after the dismissal", SecondTap::InTheFrameItCloses, true},
    };
    BuildWithLocalSdk();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.rewardAfterHide = c.rewardAfterHide;
        world->Step(0.5); // the next video has loaded
        ASSERT_TRUE(ads->isAvableVideo());
        engine::Debug::ClearBuffer();
        std::vector<bool> first;
        std::vector<bool> second;
        const auto tapSecond
            = [&] { ads->ShowVideoReward([&](bool result) { second.push_back(result); }, "Reward_Test"); };

        ads->ShowVideoReward([&](bool result) { first.push_back(result); }, "Reward_Test");
        if (c.tap == SecondTap::SameFrame) {
            tapSecond();
        }
        world->Frames(1);
        ASSERT_TRUE(Presenter().IsShowing());
        world->Step(2.0);
        Presenter().Finish(); // played to its end; its reports arrive with the next frame
        if (c.tap == SecondTap::InTheFrameItCloses) {
            tapSecond();
        }
        world->Frames(3);

        EXPECT_EQ(first, std::vector<bool>{true}) << "the video watched to its end pays the request that showed it";
        EXPECT_TRUE(second.empty());
        EXPECT_EQ(Count("XEMVIDEO"), 1) << "the second request is not even taken";
        EXPECT_EQ(Count("Rewarded ad failed to display with error code: FullscreenAdAlreadyShowing"), 0);
        EXPECT_FALSE(LoadingVisible()) << "no wait was started for it";
        EXPECT_FALSE(Presenter().IsShowing());
    }

    // Once the video is settled, the next tap is a request of its own.
    world->Step(0.5);
    std::vector<bool> next;
    ads->ShowVideoReward([&](bool result) { next.push_back(result); }, "Reward_Test");
    world->Frames(1);
    ASSERT_TRUE(Presenter().IsShowing());
    Presenter().Finish();
    world->Frames(3);
    EXPECT_EQ(next, std::vector<bool>{true});
}

TEST_F(RewardedOnScreenTest, AStaleDisplayedReportLeavesANewerRequestsOverlayUp)
{
    BuildAds();
    std::vector<bool> first;
    sdk->rewardedReady = true;
    ads->ShowVideoReward([&](bool result) { first.push_back(result); }, "Reward_Test");
    sdk->RewardedReward();
    sdk->RewardedHidden();
    world->Frames(2);
    ASSERT_EQ(first, std::vector<bool>{true});

    std::vector<bool> second;
    ads->ShowVideoReward([&](bool result) { second.push_back(result); }, "Reward_Test");
    ASSERT_TRUE(LoadingVisible());
    sdk->RewardedDisplayed(); // the earlier video's report, late
    EXPECT_TRUE(LoadingVisible()) << "the overlay of the newer request's wait was taken down";
    world->Frames(260);
    EXPECT_FALSE(LoadingVisible());
    EXPECT_EQ(second, std::vector<bool>{false}) << "the newer request's wait still ran out";
}

} // namespace
