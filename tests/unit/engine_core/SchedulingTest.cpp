/*
 * Checks delayed calls, repeating calls and coroutines against game time. Caller counts how often
 * its methods run and notes how far its routine has come. Each test makes its own TestWorld,
 * schedules work on a Caller, moves the world on and reads those fields.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

class Caller : public Component {
    TD_COMPONENT(Caller)
public:
    void Once() { ++onceCalls; }
    void Tick() { ++ticks; }
    int onceCalls = 0;
    int ticks = 0;

    // The stage tells which wait the routine is in: 1 for the timed wait, 2 for the wait for the
    // next frame, 3 when it has run through.
    Routine Waiter()
    {
        stage = 1;
        co_await WaitForSeconds(1.0f);
        stage = 2;
        co_await NextFrame();
        stage = 3;
    }
    int stage = 0;
};

TEST(SchedulingTest, InvokeFiresOnceAfterItsDelay)
{
    TestWorld world;
    auto* caller = GameObject::Create("c")->AddComponent<Caller>();
    caller->Invoke(&Caller::Once, 1.2f);
    EXPECT_TRUE(caller->IsInvoking(&Caller::Once));
    world.Step(1.1);
    EXPECT_EQ(caller->onceCalls, 0);
    world.Step(0.2);
    EXPECT_EQ(caller->onceCalls, 1);
    EXPECT_FALSE(caller->IsInvoking(&Caller::Once));
}

TEST(SchedulingTest, RepeatingCallFiresAtMostOncePerFrame)
{
    TestWorld world;
    auto* caller = GameObject::Create("c")->AddComponent<Caller>();
    // At 60 frames a second about 16 intervals of 0.001 s pass in each frame, yet ten frames must
    // give ten calls.
    caller->InvokeRepeating(&Caller::Tick, 0.0f, 0.001f);
    world.Frames(10);
    EXPECT_EQ(caller->ticks, 10);
}

TEST(SchedulingTest, CancelStopsOneOrAllAndDestroyedOwnersAreDropped)
{
    TestWorld world;
    auto* caller = GameObject::Create("c")->AddComponent<Caller>();
    caller->Invoke(&Caller::Once, 0.1f);
    caller->InvokeRepeating(&Caller::Tick, 0.1f, 0.1f);
    caller->CancelInvoke(&Caller::Once);
    EXPECT_TRUE(caller->IsInvoking(&Caller::Tick));
    world.Step(0.35);
    EXPECT_EQ(caller->onceCalls, 0);
    // The calls due at 0.1, 0.2 and 0.3 s fall within the 0.35 s step.
    EXPECT_EQ(caller->ticks, 3);
    caller->CancelInvoke();
    EXPECT_FALSE(caller->IsInvoking());

    auto* doomed = GameObject::Create("d")->AddComponent<Caller>();
    doomed->Invoke(&Caller::Once, 0.5f);
    Destroy(&doomed->gameObject());
    world.Step(1.0); // must not call into the freed component
    SUCCEED();
}

TEST(SchedulingTest, InvokeFollowsScaledTime)
{
    TestWorld world;
    auto* caller = GameObject::Create("c")->AddComponent<Caller>();
    Time::SetTimeScale(0.5f);
    caller->Invoke(&Caller::Once, 1.0f);
    // At half speed 1.5 s is 0.75 s of game time, short of the delay; 0.6 s more brings it to 1.05
    // s.
    world.Step(1.5);
    EXPECT_EQ(caller->onceCalls, 0);
    world.Step(0.6);
    EXPECT_EQ(caller->onceCalls, 1);
}

TEST(SchedulingTest, RoutineWaitsGameSecondsThenAFrame)
{
    TestWorld world;
    auto* caller = GameObject::Create("c")->AddComponent<Caller>();
    caller->StartCoroutine(caller->Waiter());
    EXPECT_EQ(caller->stage, 1) << "a routine runs to its first wait at once";
    world.Step(0.9);
    EXPECT_EQ(caller->stage, 1);
    int frames = 0;
    // Goes frame by frame to stop in the very frame that reaches stage 2, as a longer step could
    // run on to stage 3. The limit of 30 keeps a routine that never resumes from hanging the test.
    while (caller->stage == 1 && frames < 30) {
        world.Frames(1);
        ++frames;
    }
    EXPECT_EQ(caller->stage, 2);
    EXPECT_GE(Time::GameTime(), 1.0f);
    world.Frames(1);
    EXPECT_EQ(caller->stage, 3);
}

TEST(SchedulingTest, RoutineStopsWhenItsObjectIsDeactivated)
{
    TestWorld world;
    GameObject* object = GameObject::Create("c");
    auto* caller = object->AddComponent<Caller>();
    caller->StartCoroutine(caller->Waiter());
    // Deactivating drops the routine for good: showing the object again doesn't resume it, and the
    // stage stays at 1 although 2 s is longer than its wait.
    object->SetActive(false);
    object->SetActive(true);
    world.Step(2.0);
    EXPECT_EQ(caller->stage, 1);
    EXPECT_EQ(world.Engine().GetScheduler().RoutineCount(), 0u);
}

} // namespace
