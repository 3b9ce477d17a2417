/*
 * Checks tweens frame by frame: which values the step callback receives, when the completion
 * callback runs, and what cuts a tween short. The fixture's tests start tweens for owner objects,
 * advance the TestWorld by a number of frames, then inspect what the lambdas captured. The
 * expected numbers rest on frames of 1/60 s. The last test leaves out the animation system and
 * expects a log entry instead of motion.
 */
#include "engine/anim/Tween.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

class TweenTest : public testing::Test {
protected:
    // The world member is built before this body runs, so its engine already exists when the
    // animation system is added.
    TweenTest() { AddAnimation(world.Engine()); }
    TestWorld world;
};

TEST_F(TweenTest, StepsFromStartNextFrameToExactlyTheEndThenCompletes)
{
    GameObject* owner = GameObject::Create("Popup_cus2");
    std::vector<float> steps;
    int completions = 0;
    Tween::Float(
        owner, 0.0f, 10.0f, 0.1f, [&steps](float v) { steps.push_back(v); }, [&completions] { ++completions; });
    EXPECT_TRUE(steps.empty());
    // The first frame delivers the start value, so six frames cover only five intervals. steps[3]
    // lies 3/60 s into 0.1 s, half of 10, and the end value comes on the seventh frame.
    world.Frames(6);
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_FLOAT_EQ(steps[0], 0.0f);
    EXPECT_NEAR(steps[3], 5.0f, 1e-3f);
    EXPECT_EQ(completions, 0);
    world.Frames(1);
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_FLOAT_EQ(steps.back(), 10.0f);
    EXPECT_EQ(completions, 1);
    world.Frames(5);
    EXPECT_EQ(steps.size(), 7u);
    EXPECT_FALSE(Tween::IsTweening(owner));
}

TEST_F(TweenTest, ANewerTweenForTheSameOwnerCancelsTheOlderCompletion)
{
    GameObject* owner = GameObject::Create("Counter_Custom");
    std::vector<int> completed;
    float older = -1.0f;
    Tween::Float(
        owner, 0, 1, 0.5f, [&older](float v) { older = v; }, [&completed] { completed.push_back(1); });
    world.Frames(10);
    const float olderStopped = older;
    float newer = -1.0f;
    Tween::Float(
        owner, 5, 6, 0.2f, [&newer](float v) { newer = v; }, [&completed] { completed.push_back(2); });
    // Sixty frames are about one second, longer than either tween, so the older one would have
    // completed and pushed 1 had it not been cancelled.
    world.Frames(60);
    EXPECT_FLOAT_EQ(older, olderStopped);
    EXPECT_FLOAT_EQ(newer, 6.0f);
    // The braces make a vector holding the single value 2, not two zeros.
    EXPECT_EQ(completed, std::vector<int>{2});

    // Another owner's tween is untouched, and Kill stops without completing.
    GameObject* other = GameObject::Create("other");
    Tween::Float(other, 0, 1, 0.5f, nullptr, [&completed] { completed.push_back(3); });
    Tween::Float(owner, 0, 1, 0.5f, nullptr, [&completed] { completed.push_back(4); });
    world.Frames(5);
    Tween::Kill(owner);
    world.Frames(60);
    EXPECT_EQ(completed, (std::vector<int>{2, 3}));
}

TEST_F(TweenTest, ACompletionMayStartTheOwnersNextTween)
{
    GameObject* owner = GameObject::Create("popup");
    std::vector<float> scales;
    // The second tween starts inside the first one's completion, so finishing the first must not
    // remove its successor. Both together take about 0.2 s, well within 30 frames.
    Tween::Float(
        owner, 0, 1, 0.1f, [&scales](float v) { scales.push_back(v); },
        [owner, &scales] { Tween::Float(owner, 1, 0, 0.1f, [&scales](float v) { scales.push_back(v); }); });
    world.Frames(30);
    ASSERT_FALSE(scales.empty());
    EXPECT_FLOAT_EQ(scales.back(), 0.0f);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, TweensOfDestroyedOwnersStop)
{
    GameObject* owner = GameObject::Create("row");
    int steps = 0;
    bool completed = false;
    Tween::Float(
        owner, 0, 1, 1.0f, [&steps](float) { ++steps; }, [&completed] { completed = true; });
    world.Frames(10);
    Destroy(owner);
    world.Frames(1); // destruction happens at the end of this frame
    const int stepsAtDestruction = steps;
    // Ninety frames would cover the rest of the one-second tween, so an unchanged count means that
    // it stopped with its owner.
    world.Frames(90);
    EXPECT_EQ(steps, stepsAtDestruction);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, GameTimeByDefaultUnscaledOnRequest)
{
    GameObject* owner = GameObject::Create("a");
    GameObject* other = GameObject::Create("b");
    float scaled = -1.0f;
    float unscaled = -1.0f;
    Tween::Float(owner, 0, 1, 0.5f, [&scaled](float v) { scaled = v; });
    Tween::Float(other, 0, 1, 0.5f, [&unscaled](float v) { unscaled = v; }).SetUnscaled();
    Time::SetTimeScale(0.0f);
    world.Frames(40);
    // Exactly 0 instead of the initial -1 shows that the scaled tween delivered its start value
    // and then stood still.
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
    Time::SetTimeScale(1.0f);
}

TEST_F(TweenTest, DelayAndEasing)
{
    GameObject* owner = GameObject::Create("popup");
    std::vector<float> steps;
    Tween::Float(owner, 0, 1, 0.5f, [&steps](float v) { steps.push_back(v); }).SetDelay(0.25f).SetEase(Ease::OutBack);
    // These 15 frames span the 0.25 s delay, in which not even the start value is delivered. The
    // tween itself needs about 30 more.
    world.Frames(15);
    EXPECT_TRUE(steps.empty());
    world.Frames(60);
    ASSERT_FALSE(steps.empty());
    EXPECT_FLOAT_EQ(steps.front(), 0.0f);
    EXPECT_FLOAT_EQ(steps.back(), 1.0f);
    float highest = 0.0f;
    for (const float v : steps) {
        highest = std::max(highest, v);
    }
    EXPECT_GT(highest, 1.0f) << "out-back overshoots";

    for (const Ease ease :
        {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic, Ease::OutBack}) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_NEAR(ApplyEase(ease, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(ApplyEase(ease, 1.0f), 1.0f, 1e-5f);
    }
    // Ease-out quad gives 1 - (1 - 0.5)^2 = 0.75 at the midpoint.
    EXPECT_FLOAT_EQ(ApplyEase(Ease::OutQuad, 0.5f), 0.75f);
}

TEST(TweenWithoutSystemTest, LogsAndDoesNothing)
{
    // No AddAnimation call here: this is a plain TEST, so the fixture's constructor does not run.
    TestWorld world;
    bool called = false;
    const TweenHandle handle = Tween::Float(nullptr, 0, 1, 0.1f, [&called](float) { called = true; });
    world.Frames(10);
    EXPECT_FALSE(called);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_TRUE(
        Debug::Contains("Tween::Float: the engine has no animation system (engine::AddAnimation); nothing animates"));
}

} // namespace
