/*
 * Checks how Rigidbody2D maps engine units and settings onto a Box2D body, and how that body and
 * its transform follow each other. Tests set up a body, advance the engine by frames or simulated
 * seconds, then compare the component's values with the native body or with hand-computed motion.
 * Lengths are ten units per metre and angles are in degrees, against metres and radians in Box2D.
 * Most scenes live in the fixture's world, while the constraint and bullet tests make a new world
 * for each case.
 */
#include "PhysicsFixture.h"

#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <numbers>

namespace {

using engine::ForceMode2D;
using engine::GameObject;
using engine::Rigidbody2D;
using engine::RigidbodyConstraints2D;
using engine::Vector2;

TEST_F(PhysicsTest, WorldUnitsAreTenPerMetreAndMassSetsDensity)
{
    struct Case {
        const char* name;
        Vector2 size; ///< box size in local units
        Vector2 scale; ///< the object's scale
        float mass;
        float areaInMeters; ///< what Box2D sees
    };
    // Density is mass over area in square metres: 20x10 units is 2 m x 1 m, so 4 / 2 = 2. In the
    // last row the scale doubles 5 units to 10, giving 1 m² and density 3.
    const Case cases[] = {
        {"10-unit box is 1 m²", {10, 10}, {1, 1}, 5.0f, 1.0f},
        {"20x10 box is 2 m²", {20, 10}, {1, 1}, 4.0f, 2.0f},
        {"scaled 5-unit box is 1 m²", {5, 5}, {2, 2}, 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* object = GameObject::Create(c.name);
        object->transform().SetLocalScale(c.scale);
        auto* body = object->AddComponent<Rigidbody2D>();
        // The mass is set before any collider exists, so adding the shape afterwards must derive
        // the density from it instead of replacing the mass.
        body->SetMass(c.mass);
        object->AddComponent<engine::BoxCollider2D>()->SetSize(c.size);
        const b2Body* native = body->NativeBody();
        ASSERT_NE(native, nullptr);
        EXPECT_NEAR(native->GetMass(), c.mass, 1e-4f);
        EXPECT_NEAR(body->Mass(), c.mass, 1e-4f);
        EXPECT_NEAR(native->GetFixtureList()->GetDensity(), c.mass / c.areaInMeters, 1e-4f);
    }

    // Free fall without drag: gravity 150 units/s² is 15 m/s² for Box2D.
    Rigidbody2D* falling = CreateBox("Falling", {0.0f, 1000.0f});
    // Drag would bleed off speed and spoil the comparison with gravity times time.
    falling->SetLinearDrag(0.0f);
    EXPECT_NEAR(falling->NativeBody()->GetWorld()->GetGravity().y, -15.0f, 1e-5f);
    const int steps = 50;
    for (int i = 0; i < steps; ++i) {
        world.Engine().Frame(0.02);
    }
    // Fifty frames of 0.02 s make one second: -150 units/s here, and -15 m/s in the native body
    // below.
    EXPECT_NEAR(falling->Velocity().y, -150.0f * 0.02f * steps, 0.5f);
    EXPECT_NEAR(falling->NativeBody()->GetLinearVelocity().y, -15.0f * 0.02f * steps, 0.05f);
}

TEST_F(PhysicsTest, AngularVelocityIsInDegreesPerSecond)
{
    engine::Physics2D::SetGravity({0.0f, 0.0f});
    for (const float degreesPerSecond : {90.0f, -360.0f, 720.0f}) {
        SCOPED_TRACE(degreesPerSecond);
        Rigidbody2D* wheel = CreateBox("Wheel", {0.0f, 0.0f});
        wheel->SetAngularDrag(0.0f);
        wheel->SetAngularVelocity(degreesPerSecond);
        EXPECT_NEAR(wheel->AngularVelocity(), degreesPerSecond, 1e-3f);
        // For example, 90 degrees per second is about 1.5708 rad/s in Box2D.
        EXPECT_NEAR(
            wheel->NativeBody()->GetAngularVelocity(), degreesPerSecond * std::numbers::pi_v<float> / 180.0f, 1e-5f);
        for (int i = 0; i < 50; ++i) {
            world.Engine().Frame(0.02);
        }
        // Angles are not wrapped: after one second at 720 degrees per second the body reads 720,
        // not 0, and so does its transform.
        EXPECT_NEAR(wheel->Rotation(), degreesPerSecond, 0.5f) << "one second of turning";
        EXPECT_NEAR(wheel->transform().Rotation(), degreesPerSecond, 0.5f);
        engine::Destroy(&wheel->gameObject());
        // Runs a frame after Destroy before the next wheel is made at the same spot, where two
        // overlapping boxes could push each other and disturb the spin.
        world.Frames(1);
    }
}

TEST_F(PhysicsTest, FrozenConstraintsHoldTheBodyAndLiftingThemReleasesIt)
{
    struct Case {
        const char* name;
        RigidbodyConstraints2D constraints;
        bool xHeld;
        bool yHeld;
        bool rotationHeld;
    };
    const Case cases[] = {
        {"all", RigidbodyConstraints2D::FreezeAll, true, true, true},
        {"x", RigidbodyConstraints2D::FreezePositionX, true, false, false},
        {"y and rotation", RigidbodyConstraints2D::FreezePositionY | RigidbodyConstraints2D::FreezeRotation, false,
            true, true},
        {"rotation", RigidbodyConstraints2D::FreezeRotation, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per case keeps earlier bodies out of the way; time is advanced through this
        // scene, not the fixture's world.
        testing_support::TestWorld scene;
        engine::AddPhysics(scene.Engine());
        Rigidbody2D* body = CreateBox("Held", {0.0f, 100.0f}, {10, 10}, 2.0f);
        // Constraints go on before the impulses, so the frozen axes have to resist them from the
        // first step.
        body->SetConstraints(c.constraints);
        // Gravity, a sideways shove at a corner (pushes and turns) and a spin.
        body->AddForceAtPosition({400.0f, 0.0f}, {0.0f, 105.0f}, ForceMode2D::Impulse);
        body->AddTorque(5000.0f, ForceMode2D::Impulse);
        scene.Step(1.0);
        // Held means still to within the joint solver's slack; free means visibly moved.
        const auto held = [](float moved) { return std::fabs(moved) < 0.01f; };
        // Comparing two booleans makes the test fail both when a frozen axis moves and when a free
        // one stays still.
        EXPECT_EQ(held(body->Position().x), c.xHeld) << body->Position().x;
        EXPECT_EQ(held(body->Position().y - 100.0f), c.yHeld) << body->Position().y;
        EXPECT_EQ(held(body->Rotation()), c.rotationHeld) << body->Rotation();
        if (c.constraints == RigidbodyConstraints2D::FreezeAll) {
            EXPECT_EQ(body->Velocity(), Vector2{});
            EXPECT_NEAR(body->Mass(), 2.0f, 1e-4f) << "the mass is kept while frozen";
        }

        body->SetConstraints(RigidbodyConstraints2D::None);
        EXPECT_NEAR(body->Mass(), 2.0f, 1e-4f);
        // Cases with a free y axis have already been falling for a second, so the drop is measured
        // from the height at release.
        const float heightBefore = body->Position().y;
        // Lifting the constraints must leave the body awake, since Box2D does not move sleeping
        // bodies. From rest, half a second at 150 units/s² is about 18.75 units, well past the 5
        // required.
        scene.Step(0.5);
        EXPECT_LT(body->Position().y, heightBefore - 5.0f) << "falls once free";
    }
}

TEST_F(PhysicsTest, BulletsDoNotTunnelThroughAThinMovingWall)
{
    // The plain body is run as well to prove that the setup really does tunnel; without it the
    // bullet case could pass for an unrelated reason.
    for (const bool bullet : {true, false}) {
        SCOPED_TRACE(bullet ? "bullet" : "plain body (tunnels)");
        testing_support::TestWorld scene;
        engine::AddPhysics(scene.Engine());
        engine::Physics2D::SetGravity({0.0f, 0.0f});
        // The wall is a free heavy body: against static geometry Box2D never tunnels anyway.
        Rigidbody2D* wall = CreateBox("Wall", {50.0f, 0.0f}, {0.5f, 40.0f}, 50.0f);
        Rigidbody2D* shot = nullptr;
        {
            auto* object = GameObject::Create("Shot");
            shot = object->AddComponent<Rigidbody2D>();
            shot->SetBullet(bullet);
            shot->SetMass(0.1f);
            object->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
        }
        // Leaving drag aside, the shot's centre goes 0, 18, 36, 54. It touches the wall just
        // between 49.25 and 50.75 (half the wall's 0.5 plus the radius 0.5), so discrete steps
        // jump over it.
        shot->SetVelocity({900.0f, 0.0f}); // 18 units per step: just under Box2D's 20-unit cap
        scene.Step(0.3);
        // The wall can be pushed, so the shot is compared with the wall's current position rather
        // than with x = 50.
        EXPECT_EQ(shot->Position().x < wall->Position().x, bullet) << shot->Position().x;
    }
}

TEST_F(PhysicsTest, InactiveObjectsLeaveTheSimulationAndDestroyingReleasesTheBody)
{
    CreateFloor(0.0f);
    Rigidbody2D* box = CreateBox("Box", {0.0f, 50.0f});
    // Counted with floor and box in place, so the final check expects exactly one body fewer.
    const int bodies = physics.BodyCount();

    box->gameObject().SetActive(false);
    // Deactivation keeps the native body and disables it, which is why the pointer is still usable
    // here.
    EXPECT_FALSE(box->NativeBody()->IsEnabled());
    Simulate(0.5);
    EXPECT_EQ(box->Position().y, 50.0f);
    EXPECT_EQ(engine::Physics2D::OverlapCircle({0.0f, 50.0f}, 1.0f), nullptr) << "hidden bodies are not found";

    box->gameObject().SetActive(true);
    EXPECT_TRUE(box->NativeBody()->IsEnabled());
    // The query must find the box right after activation, before any simulation step.
    EXPECT_NE(engine::Physics2D::OverlapCircle({0.0f, 50.0f}, 1.0f), nullptr);
    Simulate(0.5);
    EXPECT_LT(box->Position().y, 50.0f);

    // Switching simulation off parks the body while its object stays active, a separate path from
    // SetActive.
    box->SetSimulated(false);
    const float parked = box->Position().y;
    Simulate(0.5);
    EXPECT_EQ(box->Position().y, parked);
    box->SetSimulated(true);

    engine::Destroy(&box->gameObject());
    world.Frames(1);
    EXPECT_EQ(physics.BodyCount(), bodies - 1);
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBody)
{
    CreateFloor(0.0f);
    Rigidbody2D* box = CreateBox("Box", {0.0f, 5.0f});
    // Lets the box come to rest on the floor, its centre 5 units up, so that the teleport is tried
    // on a settled body.
    Simulate(1.0);
    box->transform().SetPosition({100.0f, 40.0f});
    box->transform().SetRotation(30.0f);
    world.Frames(2);
    EXPECT_NEAR(box->Position().x, 100.0f, 0.5f);
    // The box may already have started to fall during the two frames, hence a loose lower bound
    // instead of 40.
    EXPECT_GT(box->Position().y, 30.0f);
    EXPECT_NEAR(box->Rotation(), 30.0f, 0.5f);
    // Falling 35 units takes about 0.7 s, which leaves time for the tilted box to settle flat on a
    // side, where its centre is again 5 units up.
    Simulate(2.0);
    EXPECT_NEAR(box->Position().y, 5.0f, 0.3f) << "and it falls from there";
}

TEST_F(PhysicsTest, AChildBodyIsNotDraggedByItsParentBody)
{
    // The child's body is made before its parent's, so only the write-back order keeps it still.
    auto* parent = GameObject::Create("Parent");
    parent->transform().SetPosition({0.0f, 100.0f});
    auto* child = GameObject::Create("Child", &parent->transform());
    child->transform().SetLocalPosition({30.0f, 0.0f});
    auto* floating = child->AddComponent<Rigidbody2D>();
    floating->SetGravityScale(0.0f);
    child->AddComponent<engine::BoxCollider2D>()->SetSize({4.0f, 4.0f});
    auto* falling = parent->AddComponent<Rigidbody2D>();
    parent->AddComponent<engine::BoxCollider2D>()->SetSize({4.0f, 4.0f});

    Simulate(1.0);
    EXPECT_LT(falling->Position().y, 50.0f);
    // The parent drops by up to 75 units in that second. The child's local offset has to absorb
    // this, or its world position would sink along with it.
    EXPECT_EQ(floating->Position(), (Vector2{30.0f, 100.0f}));
    EXPECT_NEAR(child->transform().Position().x, 30.0f, 1e-3f);
    EXPECT_NEAR(child->transform().Position().y, 100.0f, 1e-3f);
}

TEST_F(PhysicsTest, MovePositionAndMoveRotationArriveInOneStep)
{
    engine::Physics2D::SetGravity({0.0f, 0.0f});
    Rigidbody2D* platform = CreateBox("Platform", {0.0f, 0.0f});
    platform->SetBodyType(engine::RigidbodyType2D::Kinematic);
    Rigidbody2D* spinner = CreateBox("Spinner", {50.0f, 0.0f});
    spinner->SetAngularDrag(0.0f);

    // Both moves stay below Box2D's limits of 2 metres (20 units) and 90 degrees per step; a
    // larger move could not arrive in one step.
    platform->MovePosition({4.0f, -2.0f});
    spinner->MoveRotation(-30.0f);
    world.Engine().Frame(0.02);
    EXPECT_NEAR(platform->Position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(platform->Position().y, -2.0f, 1e-3f);
    EXPECT_NEAR(spinner->Rotation(), -30.0f, 1e-2f);
    EXPECT_NEAR(spinner->AngularVelocity(), 0.0f, 1e-3f) << "its own spin is given back";
    // Covering 4 units in 0.02 s amounts to 200 units/s, but none of that speed may remain after
    // the step.
    EXPECT_EQ(platform->Velocity(), Vector2{});
}

} // namespace
