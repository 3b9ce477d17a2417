#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

// The world pose a Transform reports, worked out afresh by walking up the parents (the rule the
// cache must reproduce to the bit).
struct Pose {
    Vector2 position;
    float rotation = 0.0f;
    Vector2 scale;
};

Pose Walked(const Transform& t)
{
    const Transform* parent = t.Parent();
    if (parent == nullptr) {
        return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    }
    const Pose up = Walked(*parent);
    const float sign = (up.scale.x < 0.0f) != (up.scale.y < 0.0f) ? -1.0f : 1.0f;
    return {parent->TransformPoint(t.LocalPosition()), up.rotation + sign * t.LocalRotation(),
        {up.scale.x * t.LocalScale().x, up.scale.y * t.LocalScale().y}};
}

// Root -> Arm -> Hand -> Finger, and a second root to move things under. Every change is made
// after the cached poses were read, so a stale cache would show.
TEST(TransformCache, WorldPoseFollowsEveryChangeUpTheHierarchy)
{
    testing_support::TestWorld world;
    const struct {
        const char* what;
        std::function<void(GameObject& root, GameObject& arm, GameObject& hand, GameObject& other)> change;
    } cases[] = {
        {"root moved",
            [](GameObject& root, GameObject&, GameObject&, GameObject&) {
                root.transform().SetPosition({7, -3});
            }},
        {"root turned",
            [](GameObject& root, GameObject&, GameObject&, GameObject&) { root.transform().SetRotation(33.0f); }},
        {"arm mirrored",
            [](GameObject&, GameObject& arm, GameObject&, GameObject&) {
                arm.transform().SetLocalScale({-2, 1});
            }},
        {"hand moved locally",
            [](GameObject&, GameObject&, GameObject& hand, GameObject&) {
                hand.transform().SetLocalPosition({1, 9});
            }},
        {"hand set in world space",
            [](GameObject&, GameObject&, GameObject& hand, GameObject&) {
                hand.transform().SetPosition({-4, 4});
            }},
        {"arm moved under the other root, world pose kept",
            [](GameObject&, GameObject& arm, GameObject&, GameObject& other) {
                arm.transform().SetParent(&other.transform());
            }},
        {"arm moved under the other root, local pose kept",
            [](GameObject&, GameObject& arm, GameObject&, GameObject& other) {
                arm.transform().SetParent(&other.transform(), false);
            }},
        {"hand taken to the scene root",
            [](GameObject&, GameObject&, GameObject& hand, GameObject&) {
                hand.transform().SetParent(nullptr, false);
            }},
    };
    for (const auto& c : cases) {
        GameObject* root = GameObject::Create("Root");
        root->transform().SetPosition({10, 20});
        root->transform().SetRotation(30.0f);
        GameObject* arm = GameObject::Create("Arm", &root->transform());
        arm->transform().SetLocalPosition({5, 0});
        arm->transform().SetLocalRotation(-45.0f);
        arm->transform().SetLocalScale({2, 2});
        GameObject* hand = GameObject::Create("Hand", &arm->transform());
        hand->transform().SetLocalPosition({3, 1});
        hand->transform().SetLocalRotation(10.0f);
        GameObject* finger = GameObject::Create("Finger", &hand->transform());
        finger->transform().SetLocalPosition({0.5f, 0.25f});
        GameObject* other = GameObject::Create("Other");
        other->transform().SetPosition({-50, 5});
        other->transform().SetRotation(-120.0f);
        other->transform().SetLocalScale({1, -1});

        const Transform& tip = finger->transform();
        (void)tip.Position(); // every pose on the way up is cached now
        const auto countBefore = tip.PoseChangeCount();
        c.change(*root, *arm, *hand, *other);
        const Pose expected = Walked(tip);
        EXPECT_EQ(tip.Position(), expected.position) << c.what;
        EXPECT_EQ(tip.Rotation(), expected.rotation) << c.what;
        EXPECT_EQ(tip.LossyScale(), expected.scale) << c.what;
        EXPECT_NE(tip.PoseChangeCount(), countBefore) << c.what << ": readers that skip unchanged poses would miss it";
        for (GameObject* object : {root, other}) {
            world.Engine().Destroy(object);
        }
        world.Engine().Destroy(hand); // when the case took it to the root
        world.Frames(1);
    }
}

TEST(TransformCache, ReadsAndWritesOfTheSamePoseAreNoChange)
{
    testing_support::TestWorld world;
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", &root->transform());
    root->transform().SetPosition({1, 2});
    child->transform().SetLocalPosition({3, 4});
    (void)child->transform().Position();
    const auto count = child->transform().PoseChangeCount();
    (void)child->transform().Rotation();
    root->transform().SetPosition({1, 2});
    child->transform().SetLocalPosition({3, 4});
    child->transform().SetRotation(child->transform().Rotation());
    EXPECT_EQ(child->transform().PoseChangeCount(), count);
    EXPECT_EQ(child->transform().Position(), (Vector2{4, 6}));
}

} // namespace
