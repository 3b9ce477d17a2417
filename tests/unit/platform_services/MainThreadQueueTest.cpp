/*
 * Tests the queue that carries calls from any thread to the one that calls Advance. Calls are
 * posted under an owner with an optional delay, and Advance moves the queue's clock and runs what
 * has come due. The queue is a single shared instance, so each test takes its own owners from it.
 */
#include "ServiceTestSupport.h"

#include <thread>

namespace {

using platform::MainThreadQueue;
using service_tests::ServiceTest;

class MainThreadQueueTest : public ServiceTest { };

TEST_F(MainThreadQueueTest, DeliversByDueTimeThenPostingOrder)
{
    MainThreadQueue& queue = MainThreadQueue::Instance();
    const auto owner = queue.NewOwner();
    std::vector<std::string> order;
    // Posted first but due last, so the result shows that due time counts before posting order.
    queue.Post(
        owner, [&] { order.push_back("late"); }, 0.5);
    queue.Post(owner, [&] { order.push_back("first"); });
    queue.Post(owner, [&] { order.push_back("second"); });
    queue.Post(
        owner, [&] { order.push_back("middle"); }, 0.25);

    queue.Advance(0.0);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    // The clock adds up: 0.3 passes the 0.25 of "middle", and 0.6 passes the 0.5 of "late".
    queue.Advance(0.3);
    queue.Advance(0.3);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "middle", "late"}));
}

TEST_F(MainThreadQueueTest, CallsPostedWhileDeliveringWaitForTheNextAdvance)
{
    MainThreadQueue& queue = MainThreadQueue::Instance();
    const auto owner = queue.NewOwner();
    int runs = 0;
    // The call posts itself again each time it runs. If Advance also ran calls posted during
    // delivery, it would not return.
    std::function<void()> again = [&] {
        ++runs;
        queue.Post(owner, again);
    };
    queue.Post(owner, again);
    queue.Advance(0.0);
    EXPECT_EQ(runs, 1);
    queue.Advance(0.0);
    EXPECT_EQ(runs, 2);
}

TEST_F(MainThreadQueueTest, CancelDropsOnlyThatOwnersCalls)
{
    MainThreadQueue& queue = MainThreadQueue::Instance();
    const auto kept = queue.NewOwner();
    const auto dropped = queue.NewOwner();
    int keptRuns = 0;
    int droppedRuns = 0;
    queue.Post(
        kept, [&] { ++keptRuns; }, 0.1);
    queue.Post(
        dropped, [&] { ++droppedRuns; }, 0.1);
    queue.CancelAll(dropped);
    // Goes well past the 0.1 delay of both calls, so the cancelled one would have run.
    queue.Advance(1.0);
    EXPECT_EQ(keptRuns, 1);
    EXPECT_EQ(droppedRuns, 0);
}

TEST_F(MainThreadQueueTest, PostsFromWorkerThreadsArriveOnTheAdvancingThread)
{
    MainThreadQueue& queue = MainThreadQueue::Instance();
    const auto owner = queue.NewOwner();
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> onMain{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i) {
        workers.emplace_back([&] {
            for (int j = 0; j < 100; ++j) {
                // The thread is compared when the call is delivered, not when it is posted, so it
                // counts only if it runs on the advancing thread.
                queue.Post(owner, [&] { onMain += std::this_thread::get_id() == mainThread ? 1 : 0; });
            }
        });
    }
    for (std::thread& worker : workers) {
        // Joining first guarantees that all 8 x 100 = 800 posts are queued before the single
        // Advance.
        worker.join();
    }
    queue.Advance(0.0);
    EXPECT_EQ(onMain.load(), 800);
}

} // namespace
