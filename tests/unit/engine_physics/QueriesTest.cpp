/*
 * Builds small scenes through the physics fixture and checks what ray and circle queries in
 * Physics2D report about them. The ray test runs a table of distances, masks and trigger settings
 * against one fixed row of walls, then aims at a body. The circle test mixes a two-collider body
 * with static walls and compares the found names. The queries run straight after the objects are
 * created, with no simulation step in between.
 */
#include "PhysicsFixture.h"

#include "engine/physics/Physics2D.h"

#include <algorithm>

namespace {

using engine::Collider2D;
using engine::GameObject;
using engine::Physics2D;
using engine::Vector2;

constexpr int kLimbLayer = 6;

// The layer must be in 0..31, since the result has 32 bits; layer 6 gives 1 << 6 = 64.
std::uint32_t Mask(int layer)
{
    return 1u << static_cast<unsigned>(layer);
}

TEST_F(PhysicsTest, RaycastReturnsTheClosestHitOnTheMask)
{
    // Along +x from the origin: a wall at 20, a limb at 40, a trigger at 10, another wall at 60.
    CreateWall("Near", {20.0f, 0.0f}, {10, 10});
    CreateWall("Limb", {40.0f, 0.0f}, {10, 10}, kLimbLayer);
    CreateWall("Far", {60.0f, 0.0f}, {10, 10});
    GameObject* trigger = CreateWall("Trigger", {10.0f, 0.0f}, {2, 10});
    trigger->GetComponent<Collider2D>()->SetTrigger(true);
    CreateWall("AroundOrigin", {0.0f, 0.0f}, {4, 4}); // contains the origin: never hit

    struct Case {
        const char* name;
        float maxDistance;
        std::uint32_t mask;
        bool hitTriggers;
        const char* expected; ///< nullptr: no hit
        float distance;
    };
    // Distances are measured to the near face, not the centre: the wall at 20 is 10 wide, so 20 -
    // 5 = 15; the trigger gives 10 - 1 = 9 and the limb 40 - 5 = 35.
    const Case cases[] = {
        {"closest solid", Physics2D::kInfinity, Physics2D::kDefaultRaycastLayers, false, "Near", 15.0f},
        {"triggers when asked", 100.0f, Physics2D::kDefaultRaycastLayers, true, "Trigger", 9.0f},
        {"mask skips the walls", 100.0f, Mask(kLimbLayer), false, "Limb", 35.0f},
        {"too short", 14.0f, Physics2D::kDefaultRaycastLayers, false, nullptr, 0.0f},
        {"mask with nothing on it", 100.0f, Mask(3), false, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction has length 3, yet distances are expected in world units, so its length
        // must not scale the result.
        const auto hit = Physics2D::Raycast({0.0f, 0.0f}, {3.0f, 0.0f}, c.maxDistance, c.mask, c.hitTriggers);
        if (c.expected == nullptr) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->gameObject().Name(), c.expected);
        EXPECT_EQ(hit->rigidbody, nullptr);
        EXPECT_NEAR(hit->distance, c.distance, 0.05f);
        EXPECT_NEAR(hit->point.x, c.distance, 0.05f);
        EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
        // The fraction is the share of the maximum distance, such as 9 / 100 = 0.09, so it is
        // compared just for finite rays.
        if (c.maxDistance < Physics2D::kInfinity) {
            EXPECT_NEAR(hit->fraction, c.distance / c.maxDistance, 1e-3f);
        }
    }

    // A body's collider reports its body.
    engine::Rigidbody2D* body = CreateBox("Body", {0.0f, 30.0f});
    const auto up = Physics2D::Raycast({0.0f, 0.0f}, {0.0f, 1.0f}, 100.0f);
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->rigidbody, body);
    EXPECT_NEAR(up->distance, 25.0f, 0.05f);
}

TEST_F(PhysicsTest, OverlapCircleFindsEachColliderOnceOnTheMask)
{
    // A body with two colliders (one on a child), a static wall on the limb layer, a far box.
    engine::Rigidbody2D* body = CreateBox("Body", {0.0f, 0.0f});
    auto* arm = GameObject::Create("Arm", &body->transform());
    arm->transform().SetLocalPosition({6.0f, 0.0f});
    arm->AddComponent<engine::CircleCollider2D>()->SetRadius(2.0f);
    // The wall's top edge is at -12 + 2 = -10, inside the radius of 12 although its centre lies on
    // the circle's rim.
    CreateWall("Wall", {0.0f, -12.0f}, {40, 4}, kLimbLayer);
    CreateWall("Far", {100.0f, 0.0f}, {10, 10});

    std::vector<Collider2D*> all = Physics2D::OverlapCircleAll({0.0f, 0.0f}, 12.0f);
    std::vector<std::string> names;
    for (const Collider2D* collider : all) {
        names.push_back(collider->gameObject().Name());
    }
    // Sorting makes the check independent of query order, while a collider reported twice would
    // still make the list too long.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Arm", "Body", "Wall"}));
    for (const Collider2D* collider : all) {
        if (collider->gameObject().Name() != "Wall") {
            EXPECT_EQ(collider->AttachedRigidbody(), body);
        }
    }

    const std::vector<Collider2D*> limbs = Physics2D::OverlapCircleAll({0.0f, 0.0f}, 12.0f, Mask(kLimbLayer));
    ASSERT_EQ(limbs.size(), 1u);
    EXPECT_EQ(limbs[0]->gameObject().Name(), "Wall");
    EXPECT_EQ(Physics2D::OverlapCircle({0.0f, 0.0f}, 12.0f, Mask(kLimbLayer)), limbs[0]);
    EXPECT_EQ(Physics2D::OverlapCircle({50.0f, 50.0f}, 5.0f), nullptr);
    // A zero radius finds nothing, even with its centre inside the body's box.
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0.0f, 0.0f}, 0.0f).empty());
}

} // namespace
