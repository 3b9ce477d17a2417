// The rewarded-video contract of AdsManager under thousands of seeded, randomly ordered event
// sequences: videos ready or not, load delays, rewards before or after the dismissal, dismissals
// without reward, the overlay closed, display failures, a video becoming ready exactly as the
// loading wait runs out, requests offline, with ads off, while another request is pending and
// while a video is on screen.
//
// The oracle: every video watched to its end (its reward reported before the video is settled,
// at the latest in the frame after its dismissal) pays the request that showed it true, exactly
// once; no video pays twice; false comes only from a wait that really ran out; a request made
// while a video is on screen and unsettled does nothing at all.

#include "ServicesFixture.h"

#include "platform/MainThreadQueue.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace {

using services_tests::ServicesFixture;

/// What the oracle knows about one request.
struct Request {
    bool online = true;
    int startFrame = 0;
    bool waited = false; ///< no video was ready: the loading wait started
    bool videoShown = false; ///< a video went on screen while this was the newest request
    bool overlayClosed = false; ///< the player closed the loading overlay of this request
    int trueCalls = 0;
    int falseCalls = 0;
};

/// How the SDK plays one shown video.
enum class Plan { DisplayFails, RewardThenHide, HideThenReward, HideWithoutReward };

struct ShownVideo {
    int request = 0;
    Plan plan = Plan::RewardThenHide;
    int displayFrame = 0;
    int rewardFrame = 0;
    int hideFrame = 0;
    bool hidden = false; ///< its dismissal has been posted
    bool done = false; ///< every event of its plan has been posted
    // What the game has been told so far (set as the events are delivered).
    bool failedDelivered = false;
    bool hiddenDelivered = false;
    int hiddenAt = -1; ///< the frame whose event delivery brought the dismissal
    bool paid = false;
};

/// Whether the game still counts `video` as unsettled for a request made just before frame
/// `frame`: on screen, or dismissed without its reward while the reward may still arrive (the
/// dismissal settles one frame after it is delivered).
bool InProgress(const ShownVideo& video, int frame)
{
    if (video.failedDelivered) {
        return false;
    }
    if (!video.hiddenDelivered) {
        return true;
    }
    return !video.paid && video.hiddenAt >= frame - 1;
}

class RewardedContractTest : public ServicesFixture {
protected:
    static constexpr int kLoadingFrames = 250; ///< 5.0 counted down by the fixed step of 0.02

    /// Waits that ended with a show in their very last frame, over all sequences so far.
    int showsAtTimeout = 0;

    /// Frames after the request in which the wait runs for the last time: the countdown of 5.0
    /// by the fixed step, as the wait counts it (in float).
    static int LastWaitFrame()
    {
        float time = AdsManager::kLoadingWait;
        int steps = 0;
        do {
            time -= 0.02f;
            ++steps;
        } while (time > 0.0f);
        return steps - 1;
    }

    void RunSequence(std::uint32_t seed)
    {
        std::mt19937 random(seed);
        auto chance = [&random](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };
        auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

        std::vector<Request> requests(1); // index 0: "no request yet"
        int current = 0;
        int waitOwner = 0; // the request whose loading wait runs (an offline request leaves it running)
        std::vector<ShownVideo> videos;
        std::size_t showsSeen = 0;
        bool expectedAoA = root->isShowAoA;
        const auto owner = platform::MainThreadQueue::Instance().NewOwner();
        const int frames = between(200, 700);
        // Some sequences make a video ready exactly as a wait runs out.
        const bool readyAtTimeout = chance(0.25);
        const int readyOffset = LastWaitFrame() + between(-1, 1);

        auto failure = [&](const std::string& what) {
            std::ostringstream text;
            text << "seed " << seed << ", request " << current << ": " << what;
            return text.str();
        };

        // A new show belongs to the newest request at the moment it happens; the network plays it
        // by a plan drawn then.
        int frame = 0;
        auto attributeShows = [&] {
            for (; showsSeen < sdk->rewardedShows.size(); ++showsSeen) {
                if (waitOwner != 0 && !requests[waitOwner].videoShown) {
                    requests[waitOwner].videoShown = true; // any show ends the wait
                    if (frame - requests[waitOwner].startFrame == LastWaitFrame()) {
                        ++showsAtTimeout;
                    }
                }
                if (current != 0) {
                    requests[current].videoShown = true;
                }
                // A network shows one full-screen ad at a time.
                const bool busy
                    = std::any_of(videos.begin(), videos.end(), [](const ShownVideo& v) { return !v.done; });
                ShownVideo video;
                video.request = current;
                video.displayFrame = frame + between(0, 2);
                const int draw = between(0, 9);
                video.plan = busy || draw == 0 ? Plan::DisplayFails
                    : draw <= 4                ? Plan::RewardThenHide
                    : draw <= 7                ? Plan::HideThenReward
                                               : Plan::HideWithoutReward;
                video.rewardFrame = video.displayFrame + between(1, 300);
                video.hideFrame = video.plan == Plan::RewardThenHide ? video.rewardFrame + between(0, 5)
                                                                     : video.displayFrame + between(1, 300);
                if (video.plan == Plan::HideThenReward) {
                    video.rewardFrame = video.hideFrame + between(0, 3);
                }
                videos.push_back(video);
            }
        };

        for (frame = 0; frame < frames; ++frame) {
            // --- the player and the ad network act between frames ---
            const bool waiting
                = waitOwner != 0 && !requests[waitOwner].videoShown && !requests[waitOwner].overlayClosed;
            // Sequences aimed at the edge let the wait run undisturbed.
            const double busyFactor = readyAtTimeout && waiting ? 0.05 : 1.0;
            if (chance(0.01 * busyFactor)) {
                engine::Application::OverrideReachability(chance(0.8)
                        ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                        : engine::NetworkReachability::NotReachable);
            }
            if (chance(0.004)) {
                root->isShowAds = !root->isShowAds || chance(0.7);
            }
            if (!sdk->rewardedReady && !(readyAtTimeout && waiting) && chance(0.01)) {
                sdk->rewardedReady = true; // a load has finished
            }
            if (readyAtTimeout && current != 0 && requests[current].waited
                && frame - requests[current].startFrame == readyOffset) {
                sdk->rewardedReady = true;
            }
            // The fake network's events carry no identity: a tap is left out while a settled
            // video still has a late report to come, which the game could not tell from the
            // next video's.
            const bool lateReportDue = std::any_of(
                videos.begin(), videos.end(), [&](const ShownVideo& v) { return !v.done && !InProgress(v, frame); });
            if (!lateReportDue && chance(0.012 * busyFactor)) {
                const bool adsOn = root->isShowAds;
                const bool online
                    = engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
                const bool videoUnsettled = !videos.empty() && InProgress(videos.back(), frame);
                const std::size_t showsBefore = sdk->rewardedShows.size();
                const bool overlayBefore = LoadingVisible();
                int index = -1;
                if (adsOn && !videoUnsettled) {
                    requests.push_back(Request{online, frame, false, false, false, 0, 0});
                    current = static_cast<int>(requests.size()) - 1;
                    index = current;
                    requests[current].waited = online && !sdk->rewardedReady;
                    // Offline, a running wait ends too: its request's callback has been replaced.
                    waitOwner = requests[current].waited ? current : 0;
                    if (online) {
                        expectedAoA = false;
                    }
                }
                // With ads off, or while a video is unsettled, the request is ignored: its own
                // callback must never run.
                ads->ShowVideoReward(
                    [&, index](bool result) {
                        attributeShows(); // a show earlier in this same frame counts
                        ASSERT_GE(index, 1) << failure("a callback of an ignored request ran");
                        Request& request = requests[static_cast<std::size_t>(index)];
                        (result ? request.trueCalls : request.falseCalls) += 1;
                        if (!result) {
                            EXPECT_EQ(index, current) << failure("false for a request that was replaced");
                            EXPECT_TRUE(request.waited) << failure("false without a loading wait");
                            EXPECT_FALSE(request.videoShown) << failure("false although a video was shown");
                            EXPECT_FALSE(request.overlayClosed) << failure("a callback after the overlay was closed");
                            EXPECT_GE(frame - request.startFrame + 1, kLoadingFrames - 1)
                                << failure("false before the wait ran out");
                        }
                    },
                    "Reward_Test");
                if (adsOn && videoUnsettled) {
                    EXPECT_EQ(sdk->rewardedShows.size(), showsBefore)
                        << failure("a request under an unsettled video showed one");
                    EXPECT_EQ(LoadingVisible(), overlayBefore)
                        << failure("a request under an unsettled video changed the overlay");
                }
                attributeShows();
            }
            if (chance(0.01 * busyFactor)) {
                if (LoadingVisible() && waitOwner != 0) {
                    requests[waitOwner].overlayClosed = true;
                }
                PressClose();
            }

            attributeShows();

            // The network's events, delivered at the start of the next frame by the event pump.
            // Each refers to its video by index: a callback can add videos while they run.
            for (std::size_t vi = 0; vi < videos.size(); ++vi) {
                ShownVideo& video = videos[vi];
                if (video.done) {
                    continue;
                }
                auto post = [&](std::function<void()> event) {
                    platform::MainThreadQueue::Instance().Post(owner, std::move(event));
                };
                if (video.plan == Plan::DisplayFails) {
                    if (frame == video.displayFrame) {
                        post([&, vi] {
                            videos[vi].failedDelivered = true;
                            sdk->RewardedDisplayFailed();
                        });
                        video.done = true;
                    }
                    continue;
                }
                if (frame == video.displayFrame) {
                    post([this] { sdk->RewardedDisplayed(); });
                }
                const bool hideNow = frame == video.hideFrame;
                const bool rewardNow = video.plan != Plan::HideWithoutReward && frame == video.rewardFrame;
                auto reward = [&, vi] {
                    post([&, vi] {
                        // Watched to its end: the reward arrives before the video is settled.
                        const ShownVideo& shown = videos[vi];
                        const bool counts = shown.request != 0 && !shown.paid
                            && (!shown.hiddenDelivered || frame <= shown.hiddenAt + 1);
                        const auto index = static_cast<std::size_t>(shown.request);
                        const int before = requests[index].trueCalls;
                        sdk->RewardedReward(); // its callback may add videos and requests
                        EXPECT_EQ(requests[index].trueCalls, before + (counts ? 1 : 0))
                            << failure(counts ? "a video watched to its end did not pay"
                                              : "a reward that does not count was paid");
                        videos[vi].paid = videos[vi].paid || counts;
                    });
                };
                if (rewardNow && video.plan == Plan::RewardThenHide) {
                    reward();
                }
                if (hideNow) {
                    post([&, vi] {
                        videos[vi].hiddenDelivered = true;
                        videos[vi].hiddenAt = frame;
                        sdk->RewardedHidden();
                        expectedAoA = true;
                    });
                    video.hidden = true;
                }
                if (rewardNow && video.plan == Plan::HideThenReward) {
                    reward();
                }
                if (video.hidden && (video.plan == Plan::HideWithoutReward || frame >= video.rewardFrame)) {
                    video.done = true;
                }
            }

            world->Frames(1);
            attributeShows();

            // --- after the frame ---
            for (std::size_t i = 1; i < requests.size(); ++i) {
                ASSERT_LE(requests[i].trueCalls, 1) << failure("true twice");
                ASSERT_LE(requests[i].trueCalls + requests[i].falseCalls, 1) << failure("answered twice");
                if (!requests[i].online) {
                    ASSERT_EQ(requests[i].trueCalls + requests[i].falseCalls, 0)
                        << failure("a callback of an offline request ran");
                }
            }
            if (LoadingVisible()) {
                ASSERT_NE(waitOwner, 0);
                const Request& request = requests[waitOwner];
                ASSERT_TRUE(request.waited && !request.overlayClosed && !request.videoShown
                    && frame - request.startFrame <= kLoadingFrames + 2)
                    << failure("the loading overlay is up without a running wait") << " waited " << request.waited
                    << " closed " << request.overlayClosed << " shown " << request.videoShown << " frames "
                    << frame - request.startFrame;
            }
            ASSERT_EQ(root->isShowAoA, expectedAoA) << failure("isShowAoA");
            // A wait that ran out with nothing shown has answered false.
            if (current != 0 && current == waitOwner) {
                const Request& request = requests[current];
                if (request.waited && !request.videoShown && !request.overlayClosed
                    && frame - request.startFrame > kLoadingFrames + 2) {
                    ASSERT_EQ(request.falseCalls, 1) << failure("the wait ran out without false");
                }
            }
        }
        // The network ends every ad it put on screen: a video still up when the sequence stops is
        // dismissed (or its display fails) so the next sequence starts with none unsettled.
        if (!videos.empty() && !videos.back().failedDelivered && !videos.back().hiddenDelivered) {
            if (videos.back().plan == Plan::DisplayFails) {
                sdk->RewardedDisplayFailed();
            } else {
                sdk->RewardedHidden();
            }
        }
        platform::MainThreadQueue::Instance().CancelAll(owner);
        // The pending callback refers to this sequence's bookkeeping.
        ads->onComplete = nullptr;
    }
};

TEST_F(RewardedContractTest, HoldsForThousandsOfSeededEventOrders)
{
    BuildAds();
    for (std::uint32_t seed = 1; seed <= 2500; ++seed) {
        engine::Application::OverrideReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        root->isShowAds = true;
        sdk->rewardedReady = false;
        sdk->rewardedShows.clear();
        RunSequence(seed);
        if (HasFatalFailure() || HasNonfatalFailure()) {
            return;
        }
        // Let every wait and pending settlement finish before the next sequence.
        world->Frames(kLoadingFrames + 10);
        ASSERT_FALSE(LoadingVisible()) << "seed " << seed << ": the loading overlay was left up";
        engine::Debug::ClearBuffer();
    }
    // The sequences did reach the edge: a video shown in the very frame the wait ran out.
    EXPECT_GE(showsAtTimeout, 50);
}

} // namespace
