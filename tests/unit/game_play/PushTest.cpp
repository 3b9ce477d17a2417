/*
 * Tests the push from press to launch on a small hand-built level: what force reaches the ragdoll,
 * how the meter and the nudges change it, and how the pusher's animation follows. CreateLevel
 * wires a chest, hips, launcher and pusher and enters the layout in the manager's list, so a
 * manager must exist first. Releasing means invoking the manager's up action, which unfreezes the
 * bodies and applies the force. The remaining tests clear levels and check that the manager's
 * press and release lists follow the level that is alive.
 */
#include "PlayFixture.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "game/play/ActionPush.h"
#include "game/play/CheckFocre.h"
#include "game/play/LevelManager.h"
#include "game/play/TestAddForce.h"

#include <cmath>

namespace {

/// A layout with a frozen two-body "ragdoll" (a launcher on its root, pushing the chest) and a
/// pusher, in zero gravity so velocities are the pushes' alone.
class PushTest : public PlayTest {
public:
    // With this mass a push of 5000 gives a speed of 100. Multiplying a measured speed by the mass
    // gives the push back.
    static constexpr float kChestMass = 50.0f;

    // Plain pointers into the spawned level, which own nothing and are valid only until that level
    // is destroyed.
    struct Level {
        engine::GameObject* root;
        TestAddForce* launcher;
        engine::Rigidbody2D* chest;
        engine::Rigidbody2D* hips;
        ActionPush* pusher;
    };

    PushTest() { physics.SetGravity({0.0f, 0.0f}); }

    // Drag and gravity scale are zero, so after the release a body keeps exactly the speed it was
    // given. The freeze holds it in place until then.
    engine::Rigidbody2D* CreateFrozenBody(const std::string& name, engine::Transform& parent, float mass)
    {
        engine::GameObject* object = engine::GameObject::Create(name, &parent);
        auto* body = object->AddComponent<engine::Rigidbody2D>();
        body->SetMass(mass);
        body->SetGravityScale(0.0f);
        body->SetLinearDrag(0.0f);
        body->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
        object->AddComponent<engine::BoxCollider2D>();
        return body;
    }

    // Needs CreateGameManager to have run, for both the "Levels" parent and the static instance.
    // The rotation goes to the skin and not to the layout root, because the launch follows the
    // skin's right.
    Level CreateLevel(float rootRotation = 0.0f)
    {
        Level level{};
        // The launcher's bodies and the pusher's effect are set before their components wake, so
        // they never run with empty fields.
        world.Engine().BuildDeferred([&] {
            level.root = engine::GameObject::Create("Layout", &engine::GameObject::Find("Levels")->transform());
            level.root->AddComponent<LevelManager>();
            engine::GameObject* skin = engine::GameObject::Create("Skin", &level.root->transform());
            skin->transform().SetLocalRotation(rootRotation);
            level.chest = CreateFrozenBody("Chest", skin->transform(), kChestMass);
            level.hips = CreateFrozenBody("Hips", skin->transform(), 30.0f);
            level.hips->transform().SetPosition({0.0f, -3.0f});
            level.launcher = skin->AddComponent<TestAddForce>();
            level.launcher->rb = level.chest;
            level.launcher->rb2 = {level.chest, level.hips};
            engine::GameObject* pusherObject = engine::GameObject::Create("Pusher", &level.root->transform());
            level.pusher = pusherObject->AddComponent<ActionPush>();
            level.pusher->effect = engine::GameObject::Create("Effect", &pusherObject->transform());
        });
        // The spawner did not make this level, so it is listed by hand. RemoveLevelObjects would
        // otherwise leave it standing.
        GameManager::Instance->listLevelObject.emplace_back(level.root);
        world.Frames(1);
        return level;
    }

    static void Release(GameManager& manager)
    {
        // Lets a test release even when no level is subscribed.
        if (manager.m_UpAction.HasSubscribers()) {
            manager.m_UpAction.Invoke();
        }
    }
};

TEST_F(PushTest, TheFirstPushIsTheBaseForceAlongTheRagdollsRight)
{
    GameManager& manager = CreateGameManager();
    manager.ForceData = 5000;
    const Level level = CreateLevel(30.0f);
    EXPECT_EQ(level.chest->Velocity(), engine::Vector2{});

    Release(manager);

    // 5000 over a mass of 50 is 100, turned by 30 degrees: about 86.6 across and 50 up.
    const engine::Vector2 expected = engine::Vector2::Rotate({5000.0f / kChestMass, 0.0f}, 30.0f);
    EXPECT_NEAR(level.chest->Velocity().x, expected.x, 1e-3f);
    EXPECT_NEAR(level.chest->Velocity().y, expected.y, 1e-3f);
    EXPECT_EQ(level.hips->Constraints(), engine::RigidbodyConstraints2D::None);
    EXPECT_FLOAT_EQ(level.hips->GravityScale(), 1.0f);
    // The hips are freed with the chest but get no share of the push. No joint links the two here,
    // so they stay still.
    EXPECT_EQ(level.hips->Velocity(), engine::Vector2{});
}

// Meter zones passed in order before the release, and the bonus that should be in force
// afterwards.
struct MeterCase {
    std::vector<void (CheckFocre::*)()> zones;
    int bonus;
};

class MeterTest : public PushTest, public ::testing::WithParamInterface<MeterCase> { };

TEST_P(MeterTest, TheLastZoneReachedBeforeTheReleaseCounts)
{
    GameManager& manager = CreateGameManager();
    manager.ForceData = 5000;
    const Level level = CreateLevel();
    // The meter needs no object of its own, since the bonus it sets is kept on the manager.
    CheckFocre meter;
    for (auto zone : GetParam().zones) {
        (meter.*zone)();
    }

    Release(manager);

    EXPECT_EQ(manager.valueForce, GetParam().bonus);
    // Speed times mass recovers the total push. With FocerBig1 then FocerSmal2 it is 5400, not
    // 7000, because a later zone replaces the earlier bonus instead of adding to it.
    EXPECT_NEAR(level.chest->Velocity().x * kChestMass, 5000.0f + static_cast<float>(GetParam().bonus), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Zones, MeterTest,
    ::testing::Values(MeterCase{{}, 0}, MeterCase{{&CheckFocre::FocerBig1}, 1600},
        MeterCase{{&CheckFocre::FocerBig1, &CheckFocre::FocerSmal2}, 400},
        MeterCase{{&CheckFocre::FocerSmal1, &CheckFocre::FocerBig2}, 1500}, MeterCase{{&CheckFocre::FocerSmal1}, 500}));

TEST_F(PushTest, AMeterBonusCarriesOverToTheNextLevel)
{
    GameManager& manager = CreateGameManager();
    manager.ForceData = 5000;
    Level level = CreateLevel();
    // A temporary meter is enough, as the bonus outlives it on the manager. The second level
    // passes no zone, yet its push is still 5000 plus 1500.
    CheckFocre().FocerBig2();
    Release(manager);
    manager.RemoveLevelObjects();
    world.Frames(1);

    level = CreateLevel();
    Release(manager);
    EXPECT_NEAR(level.chest->Velocity().x * kChestMass, 6500.0f, 0.05f);
}

TEST_F(PushTest, NudgesPushLeftOrRightAndCancelWhenBothAreHeld)
{
    GameManager& manager = CreateGameManager();
    const Level level = CreateLevel();
    // The button stays held from here on, so the nudge takes effect after the release without a
    // second click.
    manager.OnClickRight();
    world.Frames(1);
    EXPECT_EQ(level.chest->Velocity(), engine::Vector2{}) << "frozen before the push";
    Release(manager);

    world.Step(0.5);
    const float right = level.chest->Velocity().x;
    EXPECT_GT(right, 0.0f);

    // Frames outrun steps (60 against 50 a second): let the last right-only force go first.
    manager.OnClickLeft();
    // Three frames last 50 ms, which spans at least two physics steps of 20 ms, so the speed read
    // next already has both nudges cancelling.
    world.Frames(3);
    const float both = level.chest->Velocity().x;
    world.Step(0.5);
    EXPECT_NEAR(level.chest->Velocity().x, both, 1e-3f);

    // Only left is still held now, so the speed must fall below the level it kept while both were
    // down.
    manager.OffClickRight();
    world.Step(0.5);
    EXPECT_LT(level.chest->Velocity().x, both);
}

TEST_F(PushTest, ClearingTheLevelEmptiesBothPushLists)
{
    GameManager& manager = CreateGameManager();
    CreateLevel();
    EXPECT_EQ(manager.m_DownAction.Count(), 1u);
    EXPECT_EQ(manager.m_UpAction.Count(), 2u);

    manager.RemoveLevelObjects();
    // Subscriptions end when the level's objects are really destroyed, which happens during this
    // frame and not in the call above.
    world.Frames(1);

    EXPECT_FALSE(manager.m_DownAction.HasSubscribers());
    EXPECT_FALSE(manager.m_UpAction.HasSubscribers());
}

// A restart clears and spawns in one handler; the new level subscribes before the old one is
// destroyed at the end of the frame, and must keep its subscriptions.
TEST_F(PushTest, ALevelSpawnedInTheFrameTheOldOneIsClearedKeepsItsPush)
{
    GameManager& manager = CreateGameManager();
    manager.ForceData = 5000;
    CreateLevel();
    // No frame runs between the clearing and the next CreateLevel, so both levels exist for a
    // moment. The frame inside CreateLevel then finishes off the old one.
    manager.RemoveLevelObjects();
    const Level next = CreateLevel();

    // Totals of 2 and 4 would mean the old level never unsubscribed, and 0 would mean its
    // destruction took the new level's entries along.
    EXPECT_EQ(manager.m_DownAction.Count(), 1u);
    EXPECT_EQ(manager.m_UpAction.Count(), 2u);
    Release(manager);
    EXPECT_NEAR(next.chest->Velocity().x * kChestMass, 5000.0f, 0.05f);
}

TEST_F(PushTest, ThePusherWindsUpOnPressAndShovesFastOnRelease)
{
    GameManager& manager = CreateGameManager();
    engine::Animator* animator = nullptr;
    ActionPush* pusher = nullptr;
    auto clip = engine::AnimationClip::Create("push", 1.0f, engine::WrapMode::Once);
    // The angle rises 100 degrees in one second, so it doubles as a clock: 50 degrees means half
    // the clip has played at normal speed.
    clip->AddCurve("", engine::AnimatedProperty::LocalRotation, engine::AnimationCurve::Line(0.0f, 0.0f, 1.0f, 100.0f));
    clip->AddEvent(0.8f, &ActionPush::OnEffect);
    clip->AddEvent(1.0f, &ActionPush::StopAnim);
    world.Engine().BuildDeferred([&] {
        engine::GameObject* object = engine::GameObject::Create("Pusher");
        animator = object->AddComponent<engine::Animator>();
        animator->AddState(std::shared_ptr<const engine::AnimationClip>(clip));
        // The animator starts switched off, so the pose stays at rest until the press turns it on.
        animator->SetEnabled(false);
        pusher = object->AddComponent<ActionPush>();
        pusher->anim = animator;
        pusher->effect = engine::GameObject::Create("Effect", &object->transform());
    });
    world.Frames(1);
    EXPECT_FALSE(pusher->effect->ActiveSelf());

    manager.m_DownAction.Invoke();
    EXPECT_TRUE(animator->Enabled());
    world.Step(0.5);
    const float woundUp = pusher->transform().LocalRotation();
    EXPECT_NEAR(woundUp, 50.0f, 4.0f);
    EXPECT_FALSE(pusher->effect->ActiveSelf());

    manager.m_UpAction.Invoke();
    // Half a second of clip is left, which takes 0.1 seconds at five times the speed. The 0.2
    // second step below therefore passes both the effect event at 0.8 and the stop event at 1.0.
    EXPECT_FLOAT_EQ(animator->speed, 5.0f);
    world.Step(0.2);
    EXPECT_TRUE(pusher->effect->ActiveSelf());
    EXPECT_FLOAT_EQ(animator->speed, 0.0f) << "StopAnim holds the last pose";
    EXPECT_NEAR(pusher->transform().LocalRotation(), 100.0f, 1.0f);
}

} // namespace
