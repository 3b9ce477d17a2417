/*
 * Checks how colliders become Box2D shapes: which body they attach to, what area and how many
 * fixtures they give, and which outlines are refused. The tests build objects through the engine's
 * components, then look both at the engine's view (mass, contacts, resting height) and at the
 * native fixtures behind it. Resting heights serve as the proof that a shape is where it should
 * be, since a missing or misplaced one lets a box settle elsewhere. Sizes are in world units, ten
 * to a Box2D metre.
 */
#include "PhysicsFixture.h"

#include "engine/log/Log.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <numbers>

namespace {

using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vector2;

// Box2D keeps a body's fixtures in a linked list, walked here to its null end. The native body
// must already exist, since its pointer is used unchecked.
int FixtureCount(const Rigidbody2D& body)
{
    int count = 0;
    for (const b2Fixture* fixture = body.NativeBody()->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        ++count;
    }
    return count;
}

TEST_F(PhysicsTest, ChildColliderIsAShapeOfTheBodyAboveAndItsContactsReachBoth)
{
    CreateFloor(0.0f);
    auto* root = GameObject::Create("Root");
    root->transform().SetPosition({0.0f, 30.0f});
    auto* body = root->AddComponent<Rigidbody2D>();
    body->SetMass(3.0f);
    auto* rootLog = root->AddComponent<ContactRecorder>();
    // The collider is added after the body woke: it attaches itself.
    auto* foot = GameObject::Create("Foot", &root->transform());
    foot->transform().SetLocalPosition({0.0f, -10.0f});
    auto* footLog = foot->AddComponent<ContactRecorder>();
    foot->AddComponent<engine::BoxCollider2D>()->SetSize({6.0f, 4.0f});
    EXPECT_EQ(foot->GetComponent<engine::Collider2D>()->AttachedRigidbody(), body);
    EXPECT_EQ(FixtureCount(*body), 1);
    // The mass set before the shape was added still holds; the new fixture does not replace it
    // with one worked out from its area.
    EXPECT_NEAR(body->Mass(), 3.0f, 1e-4f);

    Simulate(2.0);
    // The foot is 4 high, so its centre rests 2 above the floor, with the root 10 higher at about
    // 12.
    EXPECT_NEAR(foot->transform().Position().y, 2.0f, 0.3f) << "the body rests on its child's shape";
    ASSERT_FALSE(footLog->entries.empty());
    EXPECT_EQ(footLog->entries[0].other, "Floor");
    EXPECT_EQ(rootLog->entries.size(), footLog->entries.size())
        << "every contact of the foot reaches the body's object";

    // Removing the body leaves the collider in place as static geometry.
    engine::Destroy(body);
    world.Frames(1);
    EXPECT_EQ(foot->GetComponent<engine::Collider2D>()->AttachedRigidbody(), nullptr);
    EXPECT_TRUE(foot->GetComponent<engine::Collider2D>()->HasShapes());
    Rigidbody2D* box = CreateBox("Box", {0.0f, 30.0f});
    Simulate(2.0);
    // The foot's centre is near 2 and its top near 4, so a box of half-height 5 stops near 9. On
    // the bare floor it would stop near 5.
    EXPECT_NEAR(box->Position().y, 4.0f + 5.0f, 0.4f) << "lands on the former foot";
}

TEST_F(PhysicsTest, ShapeKindsHaveTheirAreaAndBadOutlinesAreRefused)
{
    const float pi = std::numbers::pi_v<float>;
    std::vector<Vector2> dodecagon;
    for (int i = 0; i < 12; ++i) {
        // Corners lie 30 degrees apart, counter-clockwise on a circle of radius 10, which is 1 m.
        const float angle = 2.0f * pi * static_cast<float>(i) / 12.0f;
        dodecagon.push_back({10.0f * std::cos(angle), 10.0f * std::sin(angle)});
    }
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        float areaInMeters; ///< 0: no shape expected
        int fixtures;
    };
    // Expected areas are in square metres: radius 5 is 0.5 m, giving pi * 0.25. The 12-gon uses
    // n/2 * r^2 * sin(2 pi / n) = 6 * sin(30 degrees) = 3. Box2D allows 8 corners to a polygon, so
    // it needs two pieces.
    const Case cases[] = {
        {"circle r 5", [](GameObject& o) { o.AddComponent<engine::CircleCollider2D>()->SetRadius(5.0f); }, pi * 0.25f,
            1},
        {"capsule 10x30",
            [](GameObject& o) {
                o.AddComponent<engine::CapsuleCollider2D>()->SetSize({10.0f, 30.0f});
            },
            // Two end circles of 0.5 m and the 1 x 2 m box between them; they overlap, and the mass
            // is spread over the sum of their areas.
            2.0f * pi * 0.25f + 1.0f * 2.0f, 3},
        {"12-gon split into pieces of at most 8",
            [&](GameObject& o) { o.AddComponent<engine::PolygonCollider2D>()->SetPoints(dodecagon); },
            0.5f * 12.0f * std::sin(2.0f * pi / 12.0f), 2},
        {"concave outline",
            [](GameObject& o) {
                // The corner at (5, 2) dips into the square, which makes the outline concave.
                o.AddComponent<engine::PolygonCollider2D>()->SetPoints({{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}});
            },
            0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the last entry read below can only come from this one.
        engine::Debug::ClearBuffer();
        auto* object = GameObject::Create(c.name);
        auto* body = object->AddComponent<Rigidbody2D>();
        body->SetMass(2.0f);
        c.add(*object);
        EXPECT_EQ(FixtureCount(*body), c.fixtures);
        if (c.fixtures == 0) {
            const auto entries = engine::Debug::EntriesSince(0);
            ASSERT_FALSE(entries.empty());
            EXPECT_NE(entries.back().text.find("concave"), std::string::npos) << entries.back().text;
            continue;
        }
        float area = 0.0f;
        for (const b2Fixture* f = body->NativeBody()->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            // At density 1 the mass of a shape equals its area, so the sum can be compared with
            // areaInMeters directly.
            b2MassData unit;
            f->GetShape()->ComputeMass(&unit, 1.0f);
            area += unit.mass;
        }
        // Box2D rounds polygon corners by its skin; circles are exact.
        EXPECT_NEAR(area, c.areaInMeters, c.areaInMeters * 0.03f);
        EXPECT_NEAR(body->Mass(), 2.0f, 1e-4f);
    }
}

TEST_F(PhysicsTest, EdgeLinesHoldBodiesWhicheverWayTheirPointsRun)
{
    struct Case {
        const char* name;
        std::vector<Vector2> points;
    };
    const Case cases[] = {
        {"left to right", {{-50, 0}, {0, -2}, {50, 0}}},
        {"right to left", {{50, 0}, {0, -2}, {-50, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own world, and new objects are expected to go to the latest one made.
        // It must be advanced through scene, as Simulate would step the fixture's world instead.
        testing_support::TestWorld scene;
        engine::AddPhysics(scene.Engine());
        GameObject::Create("Ground")->AddComponent<engine::EdgeCollider2D>()->SetPoints(c.points);
        Rigidbody2D* box = CreateBox("Box", {10.0f, 20.0f});
        scene.Step(2.0);
        // At x = 10 the line is at -2 + 2 * 10 / 50 = -1.6, so the box's centre rests near 3.4. A
        // line that held bodies from one side only would let it fall through in one of the two
        // cases.
        EXPECT_GT(box->Position().y, 2.0f);
        EXPECT_LT(box->Position().y, 6.0f);
    }
}

} // namespace
