/*
 * Checks that hinge joints hold their pin, keep to their angle limits, come and go with their
 * enabled state, and decide whether the joined bodies collide. The first tests hang a bar from a
 * fixed point in the world or join loose boxes in code; the last loads a two-part rig from JSON
 * and follows it from frozen to pushed. A hinge's hold is measured by mapping its local anchor to
 * world space and taking the distance to the point it should stay on. Tests that loop over a
 * setting build a new world on each pass, so nothing carries over.
 */
#include "PhysicsFixture.h"

#include "engine/core/Template.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RegisterPhysics.h"

#include <algorithm>
#include <cmath>

namespace {

using engine::GameObject;
using engine::HingeJoint2D;
using engine::Rigidbody2D;
using engine::Vector2;

/// A 20-unit bar hanging from a pin in the world at its top end.
struct Pendulum {
    Rigidbody2D* bar;
    HingeJoint2D* hinge;
    Vector2 pin;
};

// The centre is placed 10 below the pin and the anchor 10 above the centre, so the bar's top lies
// exactly on the pin and the joint starts without strain. No connected body is set, which ties the
// bar to the world.
Pendulum HangBar(Vector2 pin)
{
    auto* object = GameObject::Create("Bar");
    object->transform().SetPosition(pin - Vector2{0.0f, 10.0f});
    auto* bar = object->AddComponent<Rigidbody2D>();
    object->AddComponent<engine::BoxCollider2D>()->SetSize({2.0f, 20.0f});
    auto* hinge = object->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({0.0f, 10.0f});
    return {bar, hinge, pin};
}

TEST_F(PhysicsTest, HingeLimitsHoldTheAngle)
{
    for (const bool useLimits : {true, false}) {
        SCOPED_TRACE(useLimits ? "limited" : "free");
        testing_support::TestWorld scene;
        engine::AddPhysics(scene.Engine());
        Pendulum pendulum = HangBar({0.0f, 100.0f});
        // The limits are set in both passes and only the switch differs, so the free pass also
        // shows that limits do nothing while switched off.
        pendulum.hinge->SetLimits({-30.0f, 20.0f});
        pendulum.hinge->SetUseLimits(useLimits);
        // Swing it at 400 degrees/s about the pin: the centre, 10 units below, moves sideways.
        pendulum.bar->SetAngularVelocity(400.0f);
        // Speed at the centre is angle rate times radius: 400 degrees/s is about 6.98 rad/s, times
        // 10 units gives about 70 units/s. With spin alone, the pin would have to change the
        // motion at the first step and the swing would start slower.
        pendulum.bar->SetVelocity({400.0f * engine::Mathf::kDeg2Rad * 10.0f, 0.0f});
        float lowest = 0.0f;
        float highest = 0.0f;
        for (int frame = 0; frame < 120; ++frame) {
            scene.Frames(1);
            // Both extremes are tracked on every frame, because the bar swings back and its final
            // angle would not show an overshoot.
            lowest = std::min(lowest, pendulum.hinge->JointAngle());
            highest = std::max(highest, pendulum.hinge->JointAngle());
        }
        if (useLimits) {
            // One degree of slack is left, since the solver corrects a limit only after it is
            // slightly passed.
            EXPECT_GE(lowest, -31.0f);
            EXPECT_LE(highest, 21.0f);
            EXPECT_GT(highest, 19.0f) << "it did swing up to the limit";
        } else {
            EXPECT_GT(highest, 90.0f);
        }
        // The pin holds either way.
        const Vector2 top = pendulum.bar->transform().TransformPoint({0.0f, 10.0f});
        EXPECT_LT(Vector2::Distance(top, pendulum.pin), 0.2f);
    }
}

TEST_F(PhysicsTest, DisabledHingeLetsGoAndReenabledHingeJoinsAgain)
{
    Pendulum pendulum = HangBar({0.0f, 100.0f});
    // Distance from the bar's top end, wherever the bar is now, to the fixed pin: near 0 while the
    // hinge holds.
    const auto gap = [&] {
        return Vector2::Distance(pendulum.bar->transform().TransformPoint({0.0f, 10.0f}), pendulum.pin);
    };
    Simulate(0.5);
    EXPECT_EQ(physics.JointCount(), 1);
    EXPECT_LT(gap(), 0.2f);

    pendulum.hinge->SetEnabled(false);
    // No step runs between the call and this check, so the joint has to go at once.
    EXPECT_EQ(physics.JointCount(), 0) << "a disabled joint leaves the Box2D world";
    Simulate(0.5);
    EXPECT_GT(gap(), 10.0f) << "the bar falls away";

    // Stop the fall, then join again: the same anchors pull the bar back to the pin.
    pendulum.bar->SetVelocity({0.0f, 0.0f});
    pendulum.hinge->SetEnabled(true);
    EXPECT_EQ(physics.JointCount(), 1);
    Simulate(2.0);
    // The joint has more than 10 units to close after being enabled again, so the tolerance is
    // wider than the 0.2 used before.
    EXPECT_LT(gap(), 0.5f);
}

TEST_F(PhysicsTest, JoinedBodiesDoNotCollideUnlessAskedWhileOtherPartsDo)
{
    for (const bool enableCollision : {false, true}) {
        SCOPED_TRACE(enableCollision ? "collision enabled" : "collision off");
        testing_support::TestWorld scene;
        engine::AddPhysics(scene.Engine());
        // Without gravity or a floor, only the overlaps built below can cause contacts.
        engine::Physics2D::SetGravity({0.0f, 0.0f});
        // Three overlapping boxes: the child is joined to the parent, the stranger to nothing.
        Rigidbody2D* parent = CreateBox("Parent", {0.0f, 0.0f});
        // Boxes are 10 wide, so the child overlaps the parent by 6 units. The stranger at (2, 8)
        // reaches down to y = 3 and overlaps both by 2.
        Rigidbody2D* child = CreateBox("Child", {4.0f, 0.0f});
        auto* log = child->gameObject().AddComponent<ContactRecorder>();
        auto* hinge = child->gameObject().AddComponent<HingeJoint2D>();
        hinge->SetEnableCollision(enableCollision);
        // The joint is complete before the first step, so no contact from before the joining can
        // be in the log.
        hinge->SetConnectedBody(parent);
        hinge->SetAnchor({-2.0f, 0.0f});
        CreateBox("Stranger", {2.0f, 8.0f});
        scene.Step(0.2);
        const auto touched = [&](const std::string& name) {
            // Only enter entries count, as an exit entry names the other object too.
            return std::any_of(log->entries.begin(), log->entries.end(),
                [&](const ContactRecorder::Entry& e) { return e.enter && e.other == name; });
        };
        EXPECT_EQ(touched("Parent"), enableCollision);
        EXPECT_TRUE(touched("Stranger")) << "unjoined parts of a ragdoll collide with each other";
    }
}

} // namespace

namespace {

TEST_F(PhysicsTest, FrozenJointedRigFromATemplateStandsStillUntilReleased)
{
    // Registered before the template is spawned, so that type names such as HingeJoint2D in the
    // JSON can be resolved.
    engine::RegisterPhysicsComponents();
    // The arm comes first and names its parent, which wakes after it; the collider comes before
    // the body on each part.
    const engine::Template rig(nlohmann::json::parse(R"({
        "name": "Rig", "position": [0, 0],
        "children": [
            { "name": "Arm", "position": [12, 40], "layer": 6,
              "components": [
                { "type": "BoxCollider2D", "size": [14, 3], "friction": 0.3 },
                { "type": "HingeJoint2D", "connectedBody": "Torso", "anchor": [-7, 0],
                  "useLimits": true, "limits": { "min": -50, "max": 170 },
                  "useMotor": true, "motor": { "motorSpeed": 0, "maxMotorTorque": 1500 } },
                { "type": "Rigidbody2D", "mass": 6.3, "constraints": "FreezeAll" } ] },
            { "name": "Torso", "position": [0, 40], "layer": 6,
              "components": [
                { "type": "CapsuleCollider2D", "size": [6, 20] },
                { "type": "Rigidbody2D", "mass": 48.6, "constraints": "FreezeAll", "gravityScale": 0 } ] }
        ] })"),
        "rig.json");
    CreateFloor(0.0f);
    GameObject* spawned = engine::Instantiate(&rig);
    ASSERT_NE(spawned, nullptr);
    auto* arm = spawned->transform().Find("Arm")->gameObject().GetComponent<Rigidbody2D>();
    auto* torso = spawned->transform().Find("Torso")->gameObject().GetComponent<Rigidbody2D>();
    auto* hinge = arm->GetComponent<HingeJoint2D>();
    // Checked before any step: the hinge has joined already, although the body it names woke after
    // it.
    EXPECT_TRUE(hinge->IsJoined());
    EXPECT_EQ(hinge->ConnectedBody(), torso);
    EXPECT_NEAR(arm->Mass(), 6.3f, 1e-4f);

    Simulate(1.0);
    // Compared exactly, so even a slight drift of a frozen part fails.
    EXPECT_EQ(arm->Position(), (Vector2{12.0f, 40.0f}));
    EXPECT_EQ(torso->Position(), (Vector2{0.0f, 40.0f}));

    // The push: lift every constraint, restore gravity, shove the torso.
    for (Rigidbody2D* part : {arm, torso}) {
        part->SetGravityScale(1.0f);
        part->SetConstraints(engine::RigidbodyConstraints2D::None);
    }
    torso->AddForce({5000.0f, 0.0f}, engine::ForceMode2D::Impulse);
    world.Frames(2);
    // The exact figure is 5000 / 48.6 = 103; if the arm's 6.3 kg were carried along fully it would
    // be 91. The bound of 50 leaves room for both.
    EXPECT_GT(torso->Velocity().x, 50.0f) << "5000 on 48.6 kg is about 100 units/s";
    Simulate(1.0);
    EXPECT_GT(torso->Position().x, 20.0f);
    // The arm's anchor (-7, 0) at spawn position (12, 40) is the world point (5, 40). Seen from
    // the torso at (0, 40) that is (5, 0), so these two local points must stay together.
    const Vector2 armEnd = arm->transform().TransformPoint({-7.0f, 0.0f});
    const Vector2 shoulder = torso->transform().TransformPoint({5.0f, 0.0f});
    EXPECT_LT(Vector2::Distance(armEnd, shoulder), 0.5f) << "the arm stays on its shoulder";
    EXPECT_GE(hinge->JointAngle(), -51.0f);
    EXPECT_LE(hinge->JointAngle(), 171.0f);
}

} // namespace
