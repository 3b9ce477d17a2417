#include "PhysicsFixture.h"

#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include "engine/core/Assert.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vector2;

TEST_F(PhysicsTest, FallingBoxLandsAndRestsOnFloor)
{
    CreateFloor(0.0f);
    Rigidbody2D* box = CreateBox("Box", {0.0f, 50.0f});

    Simulate(0.5);
    EXPECT_LT(box->transform().Position().y, 50.0f) << "gravity pulls it down";
    EXPECT_LT(box->Velocity().y, 0.0f);

    Simulate(3.0);
    // Resting on the floor's top face: its centre half a box above it (within Box2D's skin).
    EXPECT_NEAR(box->Position().y, 5.0f, 0.3f);
    EXPECT_NEAR(box->Velocity().y, 0.0f, 1e-3f);
    EXPECT_FALSE(box->IsAwake()) << "a body at rest falls asleep";
    EXPECT_EQ(box->transform().Position(), box->Position()) << "the Transform follows the body";
    EXPECT_EQ(physics.BodyCount(), 2);
}

TEST_F(PhysicsTest, ContactsAreDeliveredAfterTheStepWithPointsAndPostStepVelocity)
{
    GameObject* floor = CreateFloor(0.0f);
    auto* floorLog = floor->AddComponent<ContactRecorder>();
    Rigidbody2D* box = CreateBox("Box", {0.0f, 30.0f});
    auto* boxLog = box->gameObject().AddComponent<ContactRecorder>();
    // No bounce, so the landing is one contact.
    floor->GetComponent<engine::Collider2D>()->SetBounciness(0.0f);
    box->GetComponent<engine::Collider2D>()->SetBounciness(0.0f);

    Simulate(2.0);
    ASSERT_EQ(boxLog->entries.size(), 1u);
    const ContactRecorder::Entry& hit = boxLog->entries[0];
    EXPECT_TRUE(hit.enter);
    EXPECT_EQ(hit.other, "Floor");
    ASSERT_EQ(hit.contacts.size(), 2u) << "a box landing flat touches at two corners";
    for (const engine::ContactPoint2D& point : hit.contacts) {
        EXPECT_NEAR(point.point.y, 0.0f, 0.3f);
        EXPECT_NEAR(std::fabs(point.point.x), 5.0f, 0.3f);
        EXPECT_NEAR(point.normal.y, 1.0f, 1e-4f) << "from the floor towards the box";
    }
    // The impact speed is in the relative velocity; the body's own velocity read in the handler
    // is the one after the step, which the contact has already mostly stopped.
    EXPECT_LT(hit.relativeVelocity.y, -50.0f);
    EXPECT_LT(std::fabs(hit.ownVelocity.y), std::fabs(hit.relativeVelocity.y) * 0.5f);
    EXPECT_NEAR(hit.ownPosition.y, box->Position().y, 0.5f) << "the pose was written back before delivery";

    ASSERT_EQ(floorLog->entries.size(), 1u);
    EXPECT_EQ(floorLog->entries[0].other, "Box");
    ASSERT_FALSE(floorLog->entries[0].contacts.empty());
    EXPECT_NEAR(floorLog->entries[0].contacts[0].normal.y, -1.0f, 1e-4f) << "from the box towards the floor";
    EXPECT_NEAR(floorLog->entries[0].relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);

    // Lifting the box away ends the contact at the next step, for both sides.
    box->transform().SetPosition({0.0f, 100.0f});
    world.Frames(3);
    ASSERT_EQ(boxLog->entries.size(), 2u);
    EXPECT_FALSE(boxLog->entries[1].enter);
    EXPECT_TRUE(boxLog->entries[1].contacts.empty());
    ASSERT_EQ(floorLog->entries.size(), 2u);
    EXPECT_FALSE(floorLog->entries[1].enter);
}

/// Destroys (and, when asked, first hides) every object that touches its own.
class DestroyOnContact final : public engine::Component {
    TD_COMPONENT(DestroyOnContact)

public:
    bool hideFirst = false;
    int contacts = 0;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override
    {
        ++contacts;
        if (hideFirst) {
            collision.gameObject->SetActive(false); // takes its body out of the world at once
        }
        engine::Destroy(collision.gameObject);
        // Changing the world from a handler is allowed: spawn a body in it.
        auto* spawned = GameObject::Create("Spawned");
        spawned->transform().SetPosition({200.0f, 200.0f});
        spawned->AddComponent<Rigidbody2D>();
        spawned->AddComponent<engine::CircleCollider2D>();
        engine::Destroy(spawned);
    }
};

TEST_F(PhysicsTest, HandlerThatDestroysTheOtherObjectDuringDeliveryIsSafe)
{
    for (const bool hideFirst : {false, true}) {
        SCOPED_TRACE(hideFirst ? "hidden, then destroyed" : "destroyed");
        testing_support::TestWorld scene;
        engine::PhysicsWorld& scenePhysics = engine::AddPhysics(scene.Engine());
        const std::size_t liveBefore = engine::Object::LiveCount();

        GameObject* floor = CreateFloor(0.0f);
        auto* destroyer = floor->AddComponent<DestroyOnContact>();
        destroyer->hideFirst = hideFirst;
        auto* floorLog = floor->AddComponent<ContactRecorder>();
        for (int i = 0; i < 3; ++i) {
            CreateBox("Box" + std::to_string(i), {-30.0f + 30.0f * static_cast<float>(i), 10.0f});
        }

        scene.Step(2.0);
        EXPECT_EQ(destroyer->contacts, 3);
        EXPECT_EQ(scenePhysics.BodyCount(), 1) << "only the floor is left";
        EXPECT_EQ(GameObject::Find("Box0"), nullptr);
        // Each landing reached the floor's other components once, whatever the first one did.
        EXPECT_EQ(std::count_if(floorLog->entries.begin(), floorLog->entries.end(),
                      [](const ContactRecorder::Entry& e) { return e.enter; }),
            3);

        engine::Destroy(floor);
        scene.Frames(1);
        EXPECT_EQ(scenePhysics.BodyCount(), 0);
        EXPECT_EQ(engine::Object::LiveCount(), liveBefore) << "nothing leaked";
    }
}

// Delivery passes over components whose type handles no contact; each one that overrides any
// of the four callbacks still gets its contacts.
class OnlyCollisionExit final : public engine::Component {
    TD_COMPONENT(OnlyCollisionExit)

public:
    void OnCollisionExit2D(const engine::Collision2D&) override { ++calls; }
    int calls = 0;
};
class OnlyTriggerEnter final : public engine::Component {
    TD_COMPONENT(OnlyTriggerEnter)

public:
    void OnTriggerEnter2D(engine::Collider2D*) override { ++calls; }
    int calls = 0;
};
class FrameOnly final : public engine::Component {
    TD_COMPONENT(FrameOnly)

public:
    void Update() override { }
};

TEST_F(PhysicsTest, ComponentsHandlingOneContactCallbackGetItAndOthersArePassedOver)
{
    EXPECT_FALSE(engine::GameObject::Create("Probe")->AddComponent<FrameOnly>()->HandlesContacts());
    EXPECT_TRUE(engine::GameObject::Create("Probe")->AddComponent<OnlyCollisionExit>()->HandlesContacts());
    EXPECT_TRUE(engine::GameObject::Create("Probe")->AddComponent<OnlyTriggerEnter>()->HandlesContacts());

    CreateFloor(0.0f);
    Rigidbody2D* box = CreateBox("Box", {0.0f, 20.0f});
    auto* exits = box->gameObject().AddComponent<OnlyCollisionExit>();
    box->gameObject().AddComponent<FrameOnly>();
    engine::GameObject* zone = CreateWall("Zone", {0.0f, 40.0f}, {40.0f, 10.0f});
    zone->GetComponent<engine::BoxCollider2D>()->SetTrigger(true);
    auto* entries = zone->AddComponent<OnlyTriggerEnter>();
    CreateBox("Dropped", {0.0f, 70.0f});
    Simulate(1.5);
    EXPECT_EQ(entries->calls, 1) << "the dropped box passed through the zone";

    box->SetVelocity({0.0f, 300.0f}); // off the floor
    Simulate(0.1);
    EXPECT_GE(exits->calls, 1) << "leaving the floor ends the contact";
}

TEST_F(PhysicsTest, IgnoredLayerPairsDoNotCollide)
{
    constexpr int kLimbs = 6;
    constexpr int kGhosts = 9;
    engine::Physics2D::IgnoreLayerCollision(kGhosts, 0);
    EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(0, kGhosts)) << "the matrix is symmetric";
    EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(kLimbs, 0));

    CreateFloor(0.0f);
    Rigidbody2D* limb = CreateBox("Limb", {-20.0f, 10.0f}, {10, 10}, 1.0f, kLimbs);
    Rigidbody2D* ghost = CreateBox("Ghost", {20.0f, 10.0f}, {10, 10}, 1.0f, kGhosts);
    Simulate(1.0);
    EXPECT_NEAR(limb->Position().y, 5.0f, 0.3f);
    EXPECT_LT(ghost->Position().y, -20.0f) << "falls through the floor";

    // Moving a resting body onto an ignored layer lets it drop at the next steps.
    limb->gameObject().SetLayer(kGhosts);
    Simulate(1.0);
    EXPECT_LT(limb->Position().y, -20.0f);

    // Restoring the pair makes the next body land again.
    engine::Physics2D::IgnoreLayerCollision(kGhosts, 0, false);
    Rigidbody2D* late = CreateBox("Late", {60.0f, 10.0f}, {10, 10}, 1.0f, kGhosts);
    Simulate(1.0);
    EXPECT_NEAR(late->Position().y, 5.0f, 0.3f);
}

TEST_F(PhysicsTest, IgnoredColliderPairsPassThroughEachOther)
{
    CreateFloor(0.0f);
    // Two stacks of two boxes on the same layer; in the second, the pair ignores each other.
    Rigidbody2D* under = CreateBox("Under", {-30.0f, 5.0f});
    Rigidbody2D* over = CreateBox("Over", {-30.0f, 20.0f});
    Rigidbody2D* thighA = CreateBox("ThighA", {30.0f, 5.0f});
    Rigidbody2D* thighB = CreateBox("ThighB", {30.0f, 20.0f});
    auto* colliderA = thighA->GetComponent<engine::Collider2D>();
    auto* colliderB = thighB->GetComponent<engine::Collider2D>();
    engine::Physics2D::IgnoreCollision(colliderA, colliderB);
    EXPECT_TRUE(engine::Physics2D::GetIgnoreCollision(colliderB, colliderA));
    Simulate(2.0);
    EXPECT_NEAR(over->Position().y, 15.0f, 0.5f) << "stacked";
    EXPECT_NEAR(thighB->Position().y, 5.0f, 0.5f) << "fell through its partner onto the floor";
    EXPECT_NEAR(under->Position().y, 5.0f, 0.3f);
}

/// Positions and angles of every body after a few seconds of a stack of boxes and a swinging chain.
std::vector<float> RunScene()
{
    testing_support::TestWorld scene;
    engine::AddPhysics(scene.Engine());
    auto* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0.0f, -5.0f});
    floor->AddComponent<engine::BoxCollider2D>()->SetSize({400.0f, 10.0f});
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 6; ++i) {
        auto* object = GameObject::Create("Box");
        object->transform().SetPosition({static_cast<float>(i) * 1.5f, 6.0f + static_cast<float>(i) * 11.0f});
        object->transform().SetRotation(static_cast<float>(i) * 7.0f);
        bodies.push_back(object->AddComponent<Rigidbody2D>());
        object->AddComponent<engine::BoxCollider2D>()->SetSize({10.0f, 10.0f});
    }
    Rigidbody2D* previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        auto* link = GameObject::Create("Link");
        link->transform().SetPosition({60.0f + static_cast<float>(i) * 10.0f, 80.0f});
        bodies.push_back(link->AddComponent<Rigidbody2D>());
        link->AddComponent<engine::BoxCollider2D>()->SetSize({10.0f, 2.0f});
        auto* hinge = link->AddComponent<engine::HingeJoint2D>();
        hinge->SetAnchor({-5.0f, 0.0f});
        hinge->SetConnectedBody(previous);
        previous = bodies.back();
    }
    scene.Step(3.0);
    std::vector<float> state;
    for (const Rigidbody2D* body : bodies) {
        state.push_back(body->Position().x);
        state.push_back(body->Position().y);
        state.push_back(body->Rotation());
    }
    return state;
}

TEST(PhysicsDeterminism, TwoRunsOfTheSameSceneEndTheSame)
{
    const std::vector<float> first = RunScene();
    const std::vector<float> second = RunScene();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], second[i]) << "value " << i;
    }
}

} // namespace

// The step reads an object's pose only when its Transform says it may have moved; a move of an
// ancestor must count as a move, for bodies and for static geometry alike.
TEST_F(PhysicsTest, MovingAnAncestorTeleportsBodiesAndStaticCollidersUnderIt)
{
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    engine::Rigidbody2D* box = CreateBox("Box", {0, 50});
    box->SetGravityScale(0.0f);
    box->gameObject().transform().SetParent(&holder->transform());
    engine::GameObject* wall = CreateWall("Wall", {100, 0}, {10, 10});
    wall->transform().SetParent(&holder->transform());
    Simulate(0.5); // long enough for the box to fall asleep: nothing moved it since

    holder->transform().SetPosition({0, 200});
    Simulate(0.1);
    EXPECT_NEAR(box->Position().y, 250.0f, 1e-3f);
    EXPECT_NEAR(box->NativeBody()->GetPosition().y * engine::kUnitsPerMeter, 250.0f, 1e-3f);
    const auto hit = physics.Raycast({100, 300}, {0, -1}, 1000.0f, 0xFFFFFFFFu, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 205.0f, 1e-3f); // the wall's top, carried up with its holder
}

namespace {

std::vector<std::string> g_lockedChecks;

void RecordCheck(std::string_view, std::string_view message, const char*, int)
{
    g_lockedChecks.emplace_back(message);
}

// Stands in for game code that wrongly runs inside Box2D's step: `touched` runs at each touch,
// while the world is locked.
class RunsMidStep final : public b2ContactListener {
public:
    explicit RunsMidStep(std::function<void()> touched)
        : m_touched(std::move(touched))
    {
    }
    void BeginContact(b2Contact*) override { m_touched(); }

private:
    std::function<void()> m_touched;
};

TEST_F(PhysicsTest, MakingABodyWhileTheWorldStepsIsACheckedFaultAndNoCrash)
{
    CreateFloor(0.0f);
    CreateBox("Box", {0.0f, 30.0f});
    const int bodies = physics.BodyCount();
    Rigidbody2D* made = nullptr;
    RunsMidStep listener([&] {
        if (made == nullptr) {
            made = CreateBox("MadeMidStep", {40.0f, 40.0f});
        }
    });
    physics.Native().SetContactListener(&listener);
    const engine::AssertHandler previous = engine::GetAssertHandler();
    g_lockedChecks.clear();
    engine::SetAssertHandler(RecordCheck);
    Simulate(2.0);
    engine::SetAssertHandler(previous);
    static b2ContactListener plain;
    physics.Native().SetContactListener(&plain);

    ASSERT_NE(made, nullptr) << "the box landed, so the listener ran";
    ASSERT_FALSE(g_lockedChecks.empty());
    EXPECT_EQ(g_lockedChecks.front(), "a body is made while the physics world steps");
    EXPECT_EQ(physics.BodyCount(), bodies) << "no body from mid-step";
}

} // namespace
