/*
 * Exercises a homing rocket and a straight-flying bolt, both built from JSON templates written
 * into the fixture. Some tests call FixedUpdate or OnCollisionEnter2D directly to check one
 * computation, others step the world and let physics bring about the contact. What ends, sticks or
 * carries on depends on whether the thing struck is a limb, is tagged Ground, or is neither.
 * Objects that may be destroyed are followed through Ref handles, which read as false once the
 * object is gone.
 */
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/hazards/ObsCrossbow.h"
#include "game/hazards/ObsRocket.h"
#include "game/shell/GameData.h"
#include "tests/unit/game_hazards/HazardFixture.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

namespace {

class ProjectileTest : public HazardTest {
public:
    engine::Template rocket{nlohmann::json::parse(R"({"name": "Rocket", "layer": 2, "components": [
        {"type": "Rigidbody2D", "gravityScale": 0},
        {"type": "BoxCollider2D", "size": [0.4, 1.2]},
        {"type": "AudioSource", "playOnAwake": false},
        {"type": "ObsRocket", "speed": 30, "force": 50, "audio": "."}]})"),
        "test/rocket.json"};
    engine::Template bolt{nlohmann::json::parse(R"({"name": "Bolt", "layer": 2, "components": [
        {"type": "Rigidbody2D", "gravityScale": 0, "isBullet": true, "mass": 0.1},
        {"type": "BoxCollider2D", "size": [0.2, 1.0]},
        {"type": "AudioSource", "playOnAwake": false},
        {"type": "ObsCrossbow", "box": ".", "force": 500, "audio": "."}]})"),
        "test/bolt.json"};

    ObsRocket* FireRocket(Vector2 position, float rotation, GameObject* target)
    {
        GameObject* copy = engine::Instantiate(&rocket, position, rotation);
        auto* component = copy->GetComponent<ObsRocket>();
        component->target = target;
        component->effect = &effect;
        return component;
    }
    /// A bolt flying along +x (its up axis), so its right axis points down.
    GameObject* FireBolt(Vector2 position, float speed = 60.0f)
    {
        GameObject* copy = engine::Instantiate(&bolt, position, -90.0f);
        // The rotation is the same for a negative speed, so such a bolt flies tail first and its
        // right axis still points down.
        copy->GetComponent<engine::Rigidbody2D>()->SetVelocity({speed, 0.0f});
        return copy;
    }
};

} // namespace

TEST_F(ProjectileTest, RocketSteersBySineOfTheAngleToItsTargetAndFliesAlongItsUpAxis)
{
    struct Case {
        Vector2 target;
        float angularVelocity; ///< degrees/s with the default steering gain of 200
    };
    // The expected rate is -200 times the sine of the clockwise angle from heading to target: 90
    // degrees right gives -200, 45 degrees gives -200 x 0.7071 = -141.421, and both 0 and 180
    // degrees give 0.
    const Case cases[] = {
        {{10.0f, 0.0f}, -200.0f}, // right of the heading: clockwise
        {{-10.0f, 0.0f}, 200.0f}, // left: anticlockwise
        {{10.0f, 10.0f}, -141.421f}, // 45 degrees off
        {{0.0f, 10.0f}, 0.0f}, // dead ahead
        {{0.0f, -10.0f}, 0.0f}, // dead behind: no steering at all
    };
    for (const Case& c : cases) {
        GameObject* target = GameObject::Create("Target");
        target->transform().SetPosition(c.target);
        ObsRocket* homing = FireRocket({0.0f, 0.0f}, 0.0f, target);
        homing->rotateSpeed = 200.0f;
        // Called by hand, with no physics step, so the velocities read back are exactly those the
        // steering has just set.
        homing->FixedUpdate();
        EXPECT_NEAR(homing->rb->AngularVelocity(), c.angularVelocity, 0.01f);
        EXPECT_NEAR(homing->rb->Velocity().x, 0.0f, 1e-4f);
        EXPECT_NEAR(homing->rb->Velocity().y, 30.0f, 1e-4f);
        engine::Destroy(target);
        engine::Destroy(&homing->gameObject());
        world.Frames(1);
    }
}

TEST_F(ProjectileTest, RocketHeadingStraightAwayFliesStraightOn)
{
    GameObject* target = GameObject::Create("Target");
    target->transform().SetPosition({0.0f, -10.0f});
    ObsRocket* homing = FireRocket({0.0f, 0.0f}, 0.0f, target);
    // Dead behind has a sine of 0, so the rocket does not turn: one second at speed 30 takes it to
    // about y = 30.
    world.Step(1.0);
    EXPECT_NEAR(homing->transform().Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(homing->transform().Position().y, 30.0f, 1.0f);
    EXPECT_NEAR(homing->transform().Rotation(), 0.0f, 1e-3f);
}

TEST_F(ProjectileTest, RocketHomesOntoALimbShovesItAlongItsRightAxisAndBlowsUp)
{
    engine::Rigidbody2D* limb = CreateLimb("Limb", {20.0f, 0.0f}, 2.0f);
    ObsRocket* homing = FireRocket({0.0f, 0.0f}, 0.0f, &limb->gameObject());
    // Turning circles of 30 / (400 degrees/s) = 4.3 units: tight enough not to circle the target.
    homing->rotateSpeed = 400.0f;
    Ref<GameObject> flying = &homing->gameObject();
    world.Step(3.0);
    EXPECT_FALSE(flying);
    // A shove of 50 on 2 kg gives 25 units/s; checking only the magnitude leaves the direction
    // open, as it depends on the rocket's heading at impact.
    EXPECT_GT(limb->Velocity().Magnitude(), 10.0f);
    EXPECT_EQ(EffectCount(), 0); // the blast lived 1 s
}

TEST_F(ProjectileTest, RocketContactsTable)
{
    struct Case {
        const char* other;
        bool isLimb;
        const char* tag;
        bool ends;
    };
    // The limb carries no Ground tag and still ends the rocket, so being a limb is enough by
    // itself; the wall is neither and the rocket survives it.
    const Case cases[] = {
        {"limb", true, "Untagged", true},
        {"ground", false, "Ground", true},
        {"wall", false, "Untagged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        GameObject* target = GameObject::Create("Target");
        ObsRocket* homing = FireRocket({0.0f, 0.0f}, 0.0f, target);
        Ref<GameObject> flying = &homing->gameObject();
        engine::Rigidbody2D* other = CreateLimb(c.other, {0.0f, 5.0f}, 2.0f);
        other->gameObject().SetTag(c.tag);
        if (!c.isLimb) {
            // Each body starts as a limb, so the ground and the wall must lose FakeLimb, and the
            // frame must complete that, before the contact is reported.
            engine::Destroy(other->GetComponent<FakeLimb>());
            world.Frames(1);
        }
        homing->OnCollisionEnter2D(ContactWith(other->gameObject(), {0.0f, 4.5f}));
        // The impulse is the rocket's right axis (1, 0) x 50 over 2 kg.
        EXPECT_NEAR(other->Velocity().x, c.isLimb ? 25.0f : 0.0f, 1e-3f);
        EXPECT_EQ(EffectCount(), c.ends ? 1 : 0);
        world.Frames(1);
        EXPECT_EQ(static_cast<bool>(flying), !c.ends);
        // Clears the blast as well as the bodies, so EffectCount starts from 0 in the next case.
        for (GameObject* root : engine::Engine::Current().Roots()) {
            engine::Destroy(root);
        }
        world.Frames(1);
    }
}

TEST_F(ProjectileTest, RocketRemovesItselfOnceItsTargetIsGone)
{
    GameObject* target = GameObject::Create("Target");
    target->transform().SetPosition({0.0f, 100.0f});
    Ref<GameObject> flying = &FireRocket({0.0f, 0.0f}, 0.0f, target)->gameObject();
    // In 0.1 s the rocket covers about 3 of the 100 units, so it is nowhere near the target; its
    // later removal comes from losing the target, not from a hit.
    world.Step(0.1);
    ASSERT_TRUE(flying);
    engine::Destroy(target);
    world.Step(0.05);
    EXPECT_FALSE(flying);
    EXPECT_EQ(EffectCount(), 0);
}

TEST_F(ProjectileTest, BoltSticksIntoALimbPushesItAndRidesWithIt)
{
    engine::Rigidbody2D* limb = CreateLimb("Limb", {10.0f, 0.0f}, 2.0f);
    GameObject* shot = FireBolt({0.0f, 0.0f});
    Ref<engine::Rigidbody2D> boltBody = shot->GetComponent<engine::Rigidbody2D>();
    world.Step(0.3);

    ASSERT_EQ(shot->transform().Parent(), &limb->transform());
    EXPECT_FALSE(boltBody);
    EXPECT_FALSE(shot->GetComponent<engine::BoxCollider2D>()->Enabled());
    EXPECT_NE(shot->GetComponent<ObsCrossbow>(), nullptr); // a bolt in a limb stays whole
    // Struck at the limb's near face.
    const Vector2 stuckAt = limb->transform().InverseTransformPoint(shot->transform().Position());
    EXPECT_NEAR(stuckAt.x, -0.5f, 0.3f);
    // The force is the bolt's right axis, straight down: 500 for one step on 2 kg, 5 units/s.
    EXPECT_NEAR(limb->Velocity().y, -5.0f, 0.5f);

    // The struck limb keeps moving during this second, so an unchanged offset in its local space
    // means the bolt is carried along.
    world.Step(1.0);
    EXPECT_EQ(shot->transform().Parent(), &limb->transform());
    EXPECT_NEAR(limb->transform().InverseTransformPoint(shot->transform().Position()).x, stuckAt.x, 1e-3f);
}

TEST_F(ProjectileTest, BoltInTheGroundStaysTwoSecondsAndAnyOtherContactLeavesItFlying)
{
    // The near face lies at 9.5 and the bolt's tip starts at 0.5, so 9 units at 60 units/s take
    // 0.15 s, well within the 0.3 s stepped below.
    GameObject* ground = CreateGround({10.0f, 0.0f}, {1.0f, 10.0f});
    Ref<GameObject> grounded = FireBolt({0.0f, 0.0f});
    GameObject* wall = CreateGround({-10.0f, 0.0f}, {1.0f, 10.0f}, "Untagged");
    Ref<GameObject> bounced = FireBolt({-5.0f, 0.0f}, -60.0f);
    world.Step(0.3);

    ASSERT_TRUE(grounded);
    EXPECT_EQ(grounded->transform().Parent(), &ground->transform());
    EXPECT_EQ(grounded->GetComponent<ObsCrossbow>(), nullptr);
    EXPECT_EQ(grounded->GetComponent<engine::Rigidbody2D>(), nullptr);
    ASSERT_TRUE(bounced);
    EXPECT_EQ(bounced->transform().Parent(), nullptr);
    EXPECT_TRUE(bounced->GetComponent<engine::BoxCollider2D>()->Enabled());
    EXPECT_GT(bounced->GetComponent<engine::Rigidbody2D>()->Velocity().x, 0.0f);
    (void)wall;

    // It struck at about 0.16 s.
    world.Step(1.8);
    // By now 2.1 s have passed in all, about 1.94 s since the strike; the further 0.1 s brings
    // that to about 2.04 s, past the two-second stay.
    EXPECT_TRUE(grounded);
    world.Step(0.1);
    EXPECT_FALSE(grounded);
}

TEST_F(ProjectileTest, SoundSwitchedOffSilencesProjectilesMadeAfterwardsOnly)
{
    GameData::Sound(true);
    GameObject* before = FireBolt({0.0f, 50.0f});
    GameData::Sound(false);
    GameObject* afterBolt = FireBolt({0.0f, 60.0f});
    ObsRocket* afterRocket = FireRocket({0.0f, 70.0f}, 0.0f, before);
    // Sound comes back on before the checks, so the two silenced sources show that the setting is
    // taken at creation and not followed later.
    GameData::Sound(true);

    EXPECT_TRUE(before->GetComponent<engine::AudioSource>()->Enabled());
    EXPECT_FALSE(afterBolt->GetComponent<engine::AudioSource>()->Enabled());
    EXPECT_FALSE(afterRocket->GetComponent<engine::AudioSource>()->Enabled());
}
