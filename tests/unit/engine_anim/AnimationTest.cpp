/*
 * Plays animation clips in a test world, frame by frame, and checks both the pose they leave on
 * objects and how often their events fire. Curves are sampled directly first. The later tests put
 * a clip on an Animation or Animator component and step the engine. A frame is 1/60 s, and the
 * first one samples time 0, so `Frames(1 + n)` lands n/60 s into the clip. Expected angles follow
 * from that time, from the wrap mode and from the 0 to 360 degree ramp that most tests share.
 */
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace engine;
using testing_support::TestWorld;

namespace {

/// Counts the animation events it receives.
class Meter : public Component {
    TD_COMPONENT(Meter)
public:
    void AtStart() { ++starts; }
    void AtMark() { ++marks; }
    int starts = 0;
    int marks = 0;
};

/// A 1 s clip turning its object from 0 to 360 degrees, with events at 0 and at `mark`.
std::shared_ptr<AnimationClip> Spin(WrapMode mode, float mark)
{
    // The ramp is linear, so an angle reads back as clip time: 120 degrees is 0.333 s into the
    // current pass. The events are bound as Meter member functions, so they count on a Meter of
    // the animated object.
    auto clip = AnimationClip::Create("Rotation", 1.0f, mode);
    clip->AddCurve("", AnimatedProperty::LocalRotation, AnimationCurve::Line(0, 0, 1, 360))
        .AddEvent(0.0f, &Meter::AtStart)
        .AddEvent(mark, &Meter::AtMark);
    return clip;
}

class AnimationTest : public testing::Test {
protected:
    // Puts animation into this world's engine before a test body runs, so that stepping frames
    // also advances clips.
    AnimationTest() { AddAnimation(world.Engine()); }

    /// An object with a Meter and an Animation holding `clip`, not yet playing.
    Animation* Make(std::shared_ptr<AnimationClip> clip)
    {
        GameObject* object = GameObject::Create("Push");
        // Points `meter` at the newest object's Meter, so a second call in one test would lose
        // sight of the first counter.
        meter = object->AddComponent<Meter>();
        auto* animation = object->AddComponent<Animation>();
        // Switched off before any frame runs, so that time starts at the test's own Play call and
        // the frame counts hold.
        animation->playAutomatically = false;
        animation->AddClip(std::move(clip));
        return animation;
    }
    float Angle(const Animation* animation) const { return animation->transform().LocalRotation(); }

    TestWorld world;
    Meter* meter = nullptr;
};

TEST(AnimationCurveTest, EvaluatesBetweenAndBeyondItsKeys)
{
    // The keys are given out of time order on purpose: the results below need them sorted to 0, 1,
    // 2. At 1.5 the value is halfway down from 10 to 0, so 5.
    const AnimationCurve line({{1, 10}, {0, 0}, {2, 0}});
    // Constant holds a key's value until the next key's time is reached: still 0 at 0.99, and 10
    // at exactly 1.
    const AnimationCurve step({{0, 0}, {1, 10}}, CurveInterpolation::Constant);
    // Smooth eases in and out as 3t² - 2t³: at 0.1 that is 0.03 - 0.002 = 0.028, times 10 gives
    // 0.28, where a line would give 1.
    const AnimationCurve smooth({{0, 0}, {1, 10}}, CurveInterpolation::Smooth);
    struct Case {
        const AnimationCurve* curve;
        float time;
        float expected;
    };
    const Case cases[] = {{&line, -1, 0}, {&line, 0.25f, 2.5f}, {&line, 1, 10}, {&line, 1.5f, 5}, {&line, 9, 0},
        {&step, 0.99f, 0}, {&step, 1, 10}, {&smooth, 0.5f, 5}, {&smooth, 0.1f, 0.28f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-4f);
    }
    // A curve without keys evaluates to 0 at the sampled time instead of failing.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0.0f);
}

TEST_F(AnimationTest, LoopingClipWrapsAndFiresEachEventOncePerPass)
{
    Animation* animation = Make(Spin(WrapMode::Loop, 0.5f));
    animation->Play("Rotation");
    world.Frames(1); // the first sample: time 0, the event at 0 fires
    EXPECT_EQ(meter->starts, 1);
    EXPECT_FLOAT_EQ(Angle(animation), 0.0f);
    // 140/60 = 2.333 s, which is 0.333 s into the third pass, and 0.333 * 360 = 120 degrees.
    world.Frames(140); // 2.333 s in: passes at 0, 1, 2 and marks at 0.5, 1.5
    EXPECT_EQ(meter->starts, 3);
    EXPECT_EQ(meter->marks, 2);
    EXPECT_NEAR(Angle(animation), 120.0f, 0.5f);
    EXPECT_TRUE(animation->IsPlaying("Rotation"));
}

TEST_F(AnimationTest, PingPongFiresOnTheWayBackToo)
{
    Animation* animation = Make(Spin(WrapMode::PingPong, 0.75f));
    animation->Play("Rotation");
    // Past the end, time runs back: 2 - 1.333 = 0.667, or 240 degrees. The mark at 0.75 is crossed
    // at 0.75 s and again at 1.25 s.
    world.Frames(1 + 80); // 1.333 s: forwards past 0.75, backwards to 0.667
    EXPECT_EQ(meter->marks, 2);
    EXPECT_NEAR(Angle(animation), 240.0f, 0.5f);
    world.Frames(60); // 2.333 s: back at 0 (the start event again) and forwards to 0.333
    EXPECT_EQ(meter->starts, 2);
    // The next crossing of 0.75 would come at 2.75 s, so the count stays at 2.
    EXPECT_EQ(meter->marks, 2);
    EXPECT_NEAR(Angle(animation), 120.0f, 0.5f);
}

TEST_F(AnimationTest, SpeedZeroFreezesTheClipWhereItStands)
{
    Animation* animation = Make(Spin(WrapMode::Loop, 0.6f));
    animation->Play("Rotation");
    // 0.5 s in, just short of the mark at 0.6, so any mark counted during the freeze would show
    // that time had moved.
    world.Frames(1 + 30);
    const float frozen = Angle(animation);
    EXPECT_NEAR(frozen, 180.0f, 0.5f);
    (*animation)["Rotation"].speed = 0.0f;
    world.Frames(120);
    EXPECT_FLOAT_EQ(Angle(animation), frozen);
    EXPECT_EQ(meter->marks, 0);
    // A frozen clip still counts as playing; only its time stands still.
    EXPECT_TRUE(animation->IsPlaying());
    (*animation)["Rotation"].speed = 1.0f;
    // 0.5 + 12/60 = 0.7 s, past the mark at 0.6. Had the clip restarted at 0, it would only be at
    // 0.2 and the mark would not fire.
    world.Frames(12);
    EXPECT_EQ(meter->marks, 1);
}

TEST_F(AnimationTest, PlayGoesOnStopRewindsAndOnceEnds)
{
    Animation* animation = Make(Spin(WrapMode::Once, 0.5f));
    animation->Play("Rotation");
    world.Frames(1 + 30);
    animation->Play("Rotation"); // already playing: goes on from where it is
    world.Frames(6);
    // 36 frames in all are 0.6 s, or 216 degrees. A restart at the second Play would leave the
    // angle far lower.
    EXPECT_NEAR(Angle(animation), 216.0f, 0.5f);

    world.Frames(60);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_FLOAT_EQ(Angle(animation), 360.0f); // the last pose stays
    EXPECT_EQ(meter->marks, 1);

    animation->Play("Rotation"); // a finished clip starts over
    world.Frames(1);
    EXPECT_EQ(meter->starts, 2);
    EXPECT_FLOAT_EQ(Angle(animation), 0.0f);

    world.Frames(12);
    animation->Stop();
    // Stop alone puts the clip's time back to 0, before Rewind is called.
    EXPECT_FLOAT_EQ((*animation)["Rotation"].time, 0.0f);
    animation->Rewind();
    animation->Play("Rotation");
    world.Frames(1);
    // The third start event shows that Play after a stop begins at time 0 again, even though the
    // clip was only 0.2 s in.
    EXPECT_EQ(meter->starts, 3);

    EXPECT_FALSE(animation->Play("Missing"));
    (*animation)["Missing"].speed = 3.0f; // logged, harmless
}

TEST_F(AnimationTest, CurvesDriveUiPropertiesOnChildPaths)
{
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    GameObject* root = UiFactory::CreateGroup(canvas, "PaneWin");
    Slider* slider = UiFactory::CreateSlider(root, "sliderCoin", UiLayout::Center({500, 40}));
    Image* fill
        = UiFactory::CreateFilledImage(root, "fillMask", "", UiLayout::Center({500, 40}), FillMethod::Horizontal, 0);
    GameObject* badge = UiFactory::CreateGroup(root, "badge");
    // Starts outside the 0 to 1 range the clip drives, so a listener that is never called cannot
    // pass for one that heard a value.
    float heard = -1.0f;
    slider->onValueChanged.Add([&heard](float value) { heard = value; });

    auto clip = AnimationClip::Create("Needle", 1.0f, WrapMode::ClampForever);
    clip->AddCurve("sliderCoin", AnimatedProperty::SliderValue, AnimationCurve::Line(0, 0, 1, 1))
        .AddCurve("fillMask", AnimatedProperty::ImageFillAmount, AnimationCurve::Line(0, 1, 1, 0))
        .AddCurve("fillMask", AnimatedProperty::ColorA, AnimationCurve::Line(0, 1, 1, 0.5f))
        .AddCurve("badge", AnimatedProperty::Active, AnimationCurve({{0, 1}, {0.5f, 0}}, CurveInterpolation::Constant))
        .AddCurve("badge", AnimatedProperty::LocalPositionX, AnimationCurve::Line(0, 0, 1, 100));
    auto* animation = root->AddComponent<Animation>();
    animation->AddClip(clip);
    world.Frames(1 + 15); // playAutomatically started it; 0.25 s in

    // At 0.25 s the rising line gives 0.25, the falling fill 0.75, the alpha 1 - 0.5 * 0.25 =
    // 0.875 and the position 25.
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(heard, slider->Value());
    EXPECT_NEAR(fill->FillAmount(), 0.75f, 1e-3f);
    EXPECT_NEAR(fill->color.a, 0.875f, 1e-3f);
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_NEAR(badge->GetComponent<RectTransform>()->anchoredPosition.x, 25.0f, 0.1f);
    world.Frames(30);
    // 0.75 s in, past the key at 0.5 that sets Active to 0.
    EXPECT_FALSE(badge->ActiveSelf());
    world.Frames(60);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    EXPECT_TRUE(animation->IsPlaying()); // ClampForever holds the end and keeps playing
}

TEST_F(AnimationTest, EventsMayStopTheirOwnAnimation)
{
    auto clip = AnimationClip::Create("Shove", 1.0f, WrapMode::Loop);
    clip->AddCurve("", AnimatedProperty::LocalScaleX, AnimationCurve::Line(0, 1, 1, 2));
    GameObject* object = GameObject::Create("Pusher");
    auto* animation = object->AddComponent<Animation>();
    // Added only now because the callback captures the component, which has to exist first.
    clip->AddEvent(0.5f, "stop", [animation](GameObject&) { animation->Stop(); });
    animation->AddClip(clip);
    world.Frames(1 + 40);
    EXPECT_FALSE(animation->IsPlaying());
    // Stopping resets the time but leaves the pose: the scale stays where the event hit, at 1 +
    // 0.5. Running on to 0.667 s would give 1.667. The tolerance allows for one frame's step,
    // about 0.017.
    EXPECT_NEAR(object->transform().LocalScale().x, 1.5f, 0.02f);
}

TEST_F(AnimationTest, AnimatorFreezesWhileDisabledAndRestartsAfterDeactivation)
{
    GameObject* object = GameObject::Create("tapToMove");
    auto* animator = object->AddComponent<Animator>();
    // No Play call follows: the first state added starts by itself. This object has no Meter, so
    // the clip's events find no receiver here.
    animator->AddState(Spin(WrapMode::Loop, 0.5f));
    world.Frames(1 + 15);
    EXPECT_EQ(animator->CurrentStateName(), "Rotation");
    EXPECT_NEAR(object->transform().LocalRotation(), 90.0f, 0.5f);

    animator->SetEnabled(false);
    world.Frames(30);
    EXPECT_NEAR(object->transform().LocalRotation(), 90.0f, 0.5f);
    animator->SetEnabled(true);
    // Time spent disabled does not count: 15 + 15 enabled frames make 0.5 s, or 180 degrees.
    world.Frames(15);
    EXPECT_NEAR(object->transform().LocalRotation(), 180.0f, 0.5f);

    animator->speed = 0.0f;
    world.Frames(20);
    EXPECT_NEAR(object->transform().LocalRotation(), 180.0f, 0.5f);
    animator->speed = 2.0f;
    // At double speed 15 frames add 0.5 s to the 0.5 already played, which reaches 1.0 and wraps
    // to 0 degrees.
    world.Frames(15);
    EXPECT_NEAR(object->transform().LocalRotation(), 0.0f, 0.5f);

    // Unlike disabling the component, deactivating the object loses the position: the next frame
    // samples time 0.
    object->SetActive(false);
    object->SetActive(true);
    world.Frames(1);
    EXPECT_FLOAT_EQ(animator->CurrentState()->time, 0.0f);
}

TEST_F(AnimationTest, AnimatorGoesOnToTheNextStateOrHoldsTheEnd)
{
    GameObject* object = GameObject::Create("Pusher");
    object->AddComponent<Meter>();
    auto* animator = object->AddComponent<Animator>();
    auto windUp = AnimationClip::Create("WindUp", 0.5f);
    windUp->AddCurve("", AnimatedProperty::LocalRotation, AnimationCurve::Line(0, 0, 0.5f, -30));
    auto shove = AnimationClip::Create("Shove", 0.25f);
    shove->AddCurve("", AnimatedProperty::LocalRotation, AnimationCurve::Line(0, -30, 0.25f, 45))
        .AddEvent(0.25f, &Meter::AtMark);
    // The next state is given by name and may be added later, as here.
    animator->AddState(windUp, "", "Shove");
    animator->AddState(shove);
    // 31/60 = 0.517 s, just past the 0.5 s wind-up, so the animator has moved on to the shove.
    world.Frames(1 + 31);
    EXPECT_EQ(animator->CurrentStateName(), "Shove");
    world.Frames(30);
    // The event sits exactly at the clip's end and must fire once, also when the state then holds
    // its last pose for many frames.
    EXPECT_EQ(object->GetComponent<Meter>()->marks, 1);
    EXPECT_FLOAT_EQ(object->transform().LocalRotation(), 45.0f);
    EXPECT_FALSE(animator->CurrentState()->IsPlaying());
    EXPECT_TRUE(animator->Play("WindUp"));
    EXPECT_FALSE(animator->Play("Nothing"));
}

} // namespace
