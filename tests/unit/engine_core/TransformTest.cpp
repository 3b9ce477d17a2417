#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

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

// A local point of `t` in the world, with the whole arithmetic at every level up (turning by 0
// and scaling by 1 change no bits).
Vector2 WalkedPoint(const Transform& t, Vector2 local)
{
    const Vector2 scaled{local.x * t.LocalScale().x, local.y * t.LocalScale().y};
    const Vector2 inParent = Vector2::Rotate(scaled, t.LocalRotation()) + t.LocalPosition();
    return t.Parent() != nullptr ? WalkedPoint(*t.Parent(), inParent) : inParent;
}

Pose Walked(const Transform& t)
{
    const Transform* parent = t.Parent();
    if (parent == nullptr) {
        return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    }
    const Pose up = Walked(*parent);
    const float sign = (up.scale.x < 0.0f) != (up.scale.y < 0.0f) ? -1.0f : 1.0f;
    return {WalkedPoint(*parent, t.LocalPosition()), up.rotation + sign * t.LocalRotation(),
        {up.scale.x * t.LocalScale().x, up.scale.y * t.LocalScale().y}};
}

// A world point in `t`'s local space, worked out by recursing from the root down with the whole
// arithmetic at every level (turning by 0 and dividing by 1 change no bits).
Vector2 WalkedInverse(const Transform& t, Vector2 world)
{
    const Transform* parent = t.Parent();
    const Vector2 inParent = parent != nullptr ? WalkedInverse(*parent, world) : world;
    const Vector2 unrotated = Vector2::Rotate(inParent - t.LocalPosition(), -t.LocalRotation());
    const float sx = t.LocalScale().x != 0.0f ? t.LocalScale().x : 1e-6f;
    const float sy = t.LocalScale().y != 0.0f ? t.LocalScale().y : 1e-6f;
    return {unrotated.x / sx, unrotated.y / sy};
}

std::pair<std::uint32_t, std::uint32_t> Bits(Vector2 v)
{
    return {std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y)};
}

struct Level {
    Vector2 position;
    float rotation = 0.0f;
    Vector2 scale{1, 1};
};

// A chain of objects posed as `levels`, root first; returns the deepest one.
GameObject* Chain(const std::vector<Level>& levels)
{
    Transform* parent = nullptr;
    GameObject* object = nullptr;
    for (const Level& level : levels) {
        object = GameObject::Create("Link", parent);
        object->transform().SetLocalPosition(level.position);
        object->transform().SetLocalRotation(level.rotation);
        object->transform().SetLocalScale(level.scale);
        parent = &object->transform();
    }
    return object;
}

// Twenty levels, every one turned and scaled, two of them mirrored: deeper than any short cut.
std::vector<Level> DeepChain()
{
    std::vector<Level> levels;
    for (int i = 0; i < 20; ++i) {
        const float f = static_cast<float>(i);
        levels.push_back({{0.37f * f - 2.0f, 1.3f - 0.11f * f}, 7.5f * f - 40.0f,
            {i == 5 ? -1.25f : 1.0f + 0.01f * f, i == 12 ? -0.8f : 1.0f}});
    }
    return levels;
}

// Destroys the whole chain `leaf` is the deepest level of.
void DestroyChain(testing_support::TestWorld& world, GameObject* leaf)
{
    Transform* root = &leaf->transform();
    while (root->Parent() != nullptr) {
        root = root->Parent();
    }
    world.Engine().Destroy(&root->gameObject());
}

// Points go between a chain's deepest level and the world by the public conversions and by a
// child's pose (read, and written in world space, over and over with the chain still).
TEST(TransformCache, PointsBetweenLocalAndWorldFollowEveryLevelToTheBit)
{
    testing_support::TestWorld world;
    const struct {
        const char* what;
        std::vector<Level> levels;
    } cases[] = {
        {"a root", {{{3, -2}, 25.0f, {2, 0.5f}}}},
        {"plain levels", {{{10, 20}}, {{-0.3f, 0.7f}}, {{0.1f, 0.2f}}}},
        {"a turned, mirrored and flattened chain",
            {{{10, 20}, 30.0f}, {{5, 0}, -45.0f, {-2, 2}}, {{3, 1}, 10.0f, {0, 3}}, {{0.5f, 0.25f}}}},
        {"levels at +0 under one at -0", {{{-0.0f, -0.0f}}, {{0, 0}}, {{0, 0}}}},
        {"a level at -0 under one at +0", {{{0, 0}}, {{-0.0f, -0.0f}}}},
        {"a level at +0 over one at -0 and one at +0", {{{0, -0.0f}}, {{-0.0f, 0}}, {{0, 0}}, {{0, 0}}}},
        {"a turn between levels at zero", {{{0, 0}}, {{-0.0f, 0}, 180.0f}, {{0, 0}}}},
        {"twenty levels", DeepChain()},
    };
    const Vector2 points[] = {{0, 0}, {-0.0f, -0.0f}, {0, -0.0f}, {-0.0f, 3}, {-7.25f, 3.5f}, {1e4f, -3e-3f}};
    for (const auto& c : cases) {
        GameObject* leaf = Chain(c.levels);
        Transform& child = GameObject::Create("Child", &leaf->transform())->transform();
        for (int round = 0; round < 3; ++round) {
            for (const Vector2 point : points) {
                EXPECT_EQ(
                    Bits(leaf->transform().InverseTransformPoint(point)), Bits(WalkedInverse(leaf->transform(), point)))
                    << c.what;
                EXPECT_EQ(Bits(leaf->transform().TransformPoint(point)), Bits(WalkedPoint(leaf->transform(), point)))
                    << c.what;
                child.SetLocalPosition(point);
                EXPECT_EQ(Bits(child.Position()), Bits(WalkedPoint(leaf->transform(), point))) << c.what;
                child.SetWorldPose(point, 0.0f);
                EXPECT_EQ(Bits(child.LocalPosition()), Bits(WalkedInverse(leaf->transform(), point))) << c.what;
            }
        }
        DestroyChain(world, leaf);
        world.Frames(1);
    }
}

// The physics writes a body's world pose in one call; it must leave what the two separate
// setters leave, and read back what they read back, whatever the parents are.
TEST(TransformCache, SettingTheWorldPoseAtOnceMatchesSettingPositionThenRotation)
{
    testing_support::TestWorld world;
    const struct {
        const char* what;
        std::vector<Level> parents;
    } cases[] = {
        {"no parent", {}},
        {"a plain parent", {{{-10, 197.2f}}}},
        {"a turned parent under a plain one", {{{-10, 197.2f}}, {{0, 0}, -3.7f}}},
        {"a mirrored, scaled grandparent", {{{4, 4}, 12.0f, {-1.5f, 2}}, {{1, -1}, 80.0f}}},
        {"a parent scaled to nothing on one axis", {{{1, 2}, 0.0f, {0, 1}}}},
        {"parents at +0 and -0, one turned", {{{0, -0.0f}}, {{0, 0}}, {{-0.0f, 0}, 90.0f}, {{0, 0}}}},
        {"a parent at -0 under one at +0", {{{0, 0}}, {{-0.0f, -0.0f}}}},
        {"twenty levels", DeepChain()},
    };
    // Written again and again, as the physics does every step; the parents move in between.
    const struct {
        Vector2 position;
        float degrees;
    } poses[] = {{{-9.5f, 203.25f}, 17.3f}, {{-9.5f, 203.25f}, 17.3f}, {{-9.5f, 201.0f}, 17.3f}, {{0, -0.0f}, -361.0f},
        {{-0.0f, 0}, 0.0f}, {{-0.0f, -0.0f}, -0.0f}, {{1e-30f, -2.5f}, 45.0f}, {{3, 3}, 45.0f}};
    for (const auto& c : cases) {
        std::vector<Level> withLeaf = c.parents;
        withLeaf.push_back({{0.5f, -1}, 20.0f});
        GameObject* once = Chain(withLeaf);
        GameObject* twice = Chain(withLeaf);
        GameObject::Create("Skin", &once->transform());
        Transform& a = once->transform();
        Transform& b = twice->transform();
        Transform* rootA = &a;
        Transform* rootB = &b;
        while (rootA->Parent() != nullptr) {
            rootA = rootA->Parent();
            rootB = rootB->Parent();
        }
        int write = 0;
        for (const auto& pose : poses) {
            // Every third write the parent or the root moves first: the cached poses above go
            // stale. The writes in between keep the parents still, as in a tumble.
            if (!c.parents.empty() && write % 3 == 2) {
                Transform& movedA = write % 2 == 0 ? *a.Parent() : *rootA;
                Transform& movedB = write % 2 == 0 ? *b.Parent() : *rootB;
                movedA.SetLocalPosition(movedA.LocalPosition() + Vector2{0.125f, 0});
                movedB.SetLocalPosition(movedB.LocalPosition() + Vector2{0.125f, 0});
            }
            ++write;
            (void)a.Position();
            (void)b.Position();
            const auto countA = a.PoseChangeCount();
            const auto countB = b.PoseChangeCount();
            const auto childCount = a.GetChild(0)->PoseChangeCount();
            a.SetWorldPose(pose.position, pose.degrees);
            b.SetPosition(pose.position);
            b.SetRotation(pose.degrees);
            EXPECT_EQ(Bits(a.LocalPosition()), Bits(b.LocalPosition())) << c.what;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.LocalRotation()), std::bit_cast<std::uint32_t>(b.LocalRotation()))
                << c.what;
            EXPECT_EQ(Bits(a.Position()), Bits(b.Position())) << c.what;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a.Rotation()), std::bit_cast<std::uint32_t>(b.Rotation())) << c.what;
            EXPECT_EQ(Bits(a.LossyScale()), Bits(b.LossyScale())) << c.what;
            const Pose walked = Walked(a);
            EXPECT_EQ(Bits(a.Position()), Bits(walked.position)) << c.what << ": the cached pose is the walked one";
            EXPECT_EQ(a.PoseChangeCount() != countA, b.PoseChangeCount() != countB) << c.what;
            EXPECT_EQ(a.GetChild(0)->PoseChangeCount() != childCount, a.PoseChangeCount() != countA)
                << c.what << ": a child follows its parent's change";
            EXPECT_EQ(Bits(a.GetChild(0)->Position()), Bits(Walked(*a.GetChild(0)).position)) << c.what;
        }
        DestroyChain(world, once);
        DestroyChain(world, twice);
        world.Frames(1);
    }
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

// Physics bodies defer their pose after each step and the object works it out when first read or
// moved. Two like hierarchies, Root -> Arm -> Hand -> Skin, with Arm and Hand written as bodies are
// (parent first): one at once, one deferred. Whatever happens next, both must read the same bits
// everywhere, and the deferred side's hook must see what the other read back right after its write.
TEST(TransformCache, DeferredWorldPosesReadAndMoveAsPosesWrittenAtOnce)
{
    testing_support::TestWorld world;
    struct Side {
        Transform* root;
        Transform* arm;
        Transform* hand;
        Transform* skin;
        Transform* elsewhere;
    };
    const auto build = [] {
        GameObject* hand = Chain({{{4, -3}, 30.0f, {-1.5f, 2}}, {{1, 2}, -12.0f, {1.25f, 1}}, {{0.5f, -1}, 20.0f}});
        Transform& handTransform = hand->transform();
        Transform& skin = GameObject::Create("Skin", &handTransform)->transform();
        skin.SetLocalPosition({0.25f, 0.75f});
        Transform& elsewhere = GameObject::Create("Elsewhere")->transform();
        elsewhere.SetLocalRotation(33.0f);
        return Side{handTransform.Parent()->Parent(), handTransform.Parent(), &handTransform, &skin, &elsewhere};
    };
    struct Seen {
        int calls = 0;
        Vector2 position;
        float rotation = 0.0f;
    };
    const Transform::SettleHook record = [](void* context, Transform& settled) {
        auto* seen = static_cast<Seen*>(context);
        ++seen->calls;
        seen->position = settled.Position();
        seen->rotation = settled.Rotation();
    };
    // A change of the poses reads nothing.
    const auto change = [](void (*apply)(Side&)) {
        return [apply](Side& s) {
            apply(s);
            return Vector2{};
        };
    };
    const struct {
        const char* what;
        std::function<Vector2(Side&)> then; ///< what it reads, if anything
        bool handSleeps = false; ///< the hand is not written in the next round, as a sleeping body
    } cases[] = {
        {"nothing reads it", change([](Side&) {})},
        {"its world pose is read", [](Side& s) { return s.hand->Position(); }},
        {"a child's world pose is read",
            [](Side& s) {
                return Vector2{s.skin->Rotation(), 0};
            }},
        {"its local pose is read",
            [](Side& s) {
                return Vector2{s.hand->LocalRotation(), 0};
            }},
        {"a point is turned into the child's space",
            [](Side& s) {
                return s.skin->InverseTransformPoint({3, -1});
            }},
        {"a child's point goes to the world",
            [](Side& s) {
                return s.skin->TransformPoint({3, -1});
            }},
        {"the root moves", change([](Side& s) {
             s.root->SetLocalPosition(s.root->LocalPosition() + Vector2{0.375f, 0});
         })},
        {"the parent body turns", change([](Side& s) { s.arm->SetLocalRotation(7.0f); })},
        {"the parent body is scaled", change([](Side& s) {
             s.arm->SetLocalScale({1, -1});
         })},
        {"code moves it", change([](Side& s) {
             s.hand->SetLocalPosition(s.hand->LocalPosition() + Vector2{0, 0.5f});
         })},
        {"code sets its world pose", change([](Side& s) {
             s.hand->SetWorldPose({2, 2}, 90.0f);
         })},
        {"it moves to another parent", change([](Side& s) { s.hand->SetParent(s.elsewhere); })},
        {"it sleeps while its parent body moves on", change([](Side&) {}), true},
    };
    const struct {
        Vector2 position;
        float degrees;
    } poses[] = {{{-9.5f, 3.25f}, 17.3f}, {{-9.5f, 3.25f}, 17.3f}, {{-0.0f, 0}, -361.0f}, {{1e-3f, -2.5f}, 45.0f}};
    const auto expectSame = [](const Transform& a, const Transform& b, const char* what, const char* node) {
        EXPECT_EQ(Bits(a.LocalPosition()), Bits(b.LocalPosition())) << what << ": " << node;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.LocalRotation()), std::bit_cast<std::uint32_t>(b.LocalRotation()))
            << what << ": " << node;
        EXPECT_EQ(Bits(a.Position()), Bits(b.Position())) << what << ": " << node;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.Rotation()), std::bit_cast<std::uint32_t>(b.Rotation()))
            << what << ": " << node;
    };
    for (const auto& c : cases) {
        Side now = build();
        Side later = build();
        Seen armSeen;
        Seen handSeen;
        Vector2 handWritten;
        float handWrittenRotation = 0.0f;
        for (std::size_t round = 0; round < std::size(poses); ++round) {
            const auto& pose = poses[round];
            const Vector2 armPosition = pose.position + Vector2{1, 1};
            now.arm->SetWorldPose(armPosition, pose.degrees * 0.5f);
            later.arm->DeferWorldPose(armPosition, pose.degrees * 0.5f, record, &armSeen);
            if (!(c.handSleeps && round % 2 == 1)) {
                const auto count = later.hand->PoseChangeCount();
                now.hand->SetWorldPose(pose.position, pose.degrees);
                handWritten = now.hand->Position();
                handWrittenRotation = now.hand->Rotation();
                later.hand->DeferWorldPose(pose.position, pose.degrees, record, &handSeen);
                EXPECT_NE(later.hand->PoseChangeCount(), count) << c.what << ": the count goes up at once";
            }
            const int handCalls = handSeen.calls;
            const Vector2 read = c.then(now);
            EXPECT_EQ(Bits(c.then(later)), Bits(read)) << c.what << ": what it reads";
            if (handSeen.calls != handCalls) {
                EXPECT_EQ(Bits(handSeen.position), Bits(handWritten)) << c.what << ": the hook reads the written pose";
                EXPECT_EQ(
                    std::bit_cast<std::uint32_t>(handSeen.rotation), std::bit_cast<std::uint32_t>(handWrittenRotation))
                    << c.what;
            }
        }
        expectSame(*now.root, *later.root, c.what, "root");
        expectSame(*now.arm, *later.arm, c.what, "arm");
        expectSame(*now.hand, *later.hand, c.what, "hand");
        expectSame(*now.skin, *later.skin, c.what, "skin");
        EXPECT_EQ(Bits(later.skin->Position()), Bits(Walked(*later.skin).position)) << c.what;
        EXPECT_GE(handSeen.calls, 1) << c.what << ": reading it settled it";
        world.Engine().Destroy(&now.root->gameObject());
        world.Engine().Destroy(&later.root->gameObject());
        world.Engine().Destroy(&now.elsewhere->gameObject());
        world.Engine().Destroy(&later.elsewhere->gameObject());
        world.Frames(1);
    }
}

// An object destroyed with its pose still deferred leaves nothing waiting behind: the poses
// deferred after it are worked out as usual.
TEST(TransformCache, ADeferredPoseGoesWithItsObject)
{
    testing_support::TestWorld world;
    GameObject* root = GameObject::Create("Root");
    root->transform().SetLocalPosition({10, 0});
    GameObject* first = GameObject::Create("First", &root->transform());
    GameObject* second = GameObject::Create("Second", &root->transform());
    first->transform().DeferWorldPose({1, 1}, 0.0f, nullptr, nullptr);
    second->transform().DeferWorldPose({2, 2}, 0.0f, nullptr, nullptr);
    world.Engine().Destroy(first);
    world.Frames(1);
    EXPECT_EQ(second->transform().LocalPosition(), (Vector2{-8, 2}));
    GameObject* third = GameObject::Create("Third", &root->transform());
    third->transform().DeferWorldPose({3, 3}, 0.0f, nullptr, nullptr);
    root->transform().SetLocalPosition({20, 0}); // the deferred pose was under the old one
    EXPECT_EQ(third->transform().LocalPosition(), (Vector2{-7, 3}));
    EXPECT_EQ(third->transform().Position(), (Vector2{13, 3}));
}

} // namespace
