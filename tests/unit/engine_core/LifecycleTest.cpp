/*
 * Pins down the order and timing of component callbacks, and what references and ids do once their
 * object is destroyed. Recorder components append "label.Callback" strings to the shared g_calls,
 * and the tests move the TestWorld on by frames or seconds and compare the list with the expected
 * one. Recorders are added inside BuildDeferred, so that label and enabled state are set before
 * the first callback. Tests about ids, delays and fixed steps check references or counters instead
 * of the list.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
    TD_COMPONENT(Recorder)
public:
    std::string label = "?";
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override
    {
        // Off by default, so that the expected lists don't gain an entry for every frame that
        // passes.
        if (logUpdates) {
            g_calls.push_back(label + ".Update");
        }
    }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
    bool logUpdates = false;
};

class LifecycleTest : public ::testing::Test {
protected:
    // The list is global and outlives each world, so whatever the previous test left in it,
    // callbacks from its world's teardown included, is dropped here.
    void SetUp() override { g_calls.clear(); }
    TestWorld world;
};

/// Adds a recorder called `label` to `object`; inside a deferred build it wakes when the build ends.
Recorder* AddRecorder(GameObject* object, const std::string& label)
{
    auto* recorder = object->AddComponent<Recorder>();
    recorder->label = label;
    return recorder;
}

// Adds the recorder in a deferred build of its own. On an active object, waking straight away
// would record "?.Awake", since the label is assigned only after AddComponent returns.
Recorder* MakeRecorder(GameObject* object, const std::string& label)
{
    Recorder* recorder = nullptr;
    Engine::Current().BuildDeferred([&] { recorder = AddRecorder(object, label); });
    return recorder;
}

TEST_F(LifecycleTest, ParentAndChildWakeStartAndDieInOrder)
{
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    world.Engine().BuildDeferred([&] {
        parent = GameObject::Create("parent");
        child = GameObject::Create("child", &parent->transform());
        AddRecorder(parent, "p");
        AddRecorder(child, "c");
    });
    world.Frames(1);
    // Both switches happen between frames and still record their callbacks, so activation takes
    // effect at once, while Destroy waits for the frame below.
    parent->SetActive(false);
    parent->SetActive(true);
    Destroy(parent);
    world.Frames(1);

    // Awake and Start appear once; hiding and showing repeats only OnDisable and OnEnable. On
    // waking, the parent finishes its pair before the child begins, but on destruction both
    // OnDisable calls come before the first OnDestroy.
    const std::vector<std::string> expected
        = {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.Start", "c.Start", "p.OnDisable", "c.OnDisable",
            "p.OnEnable", "c.OnEnable", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenShown)
{
    GameObject* object = GameObject::Create("hidden");
    object->SetActive(false);
    MakeRecorder(object, "h");
    world.Frames(2);
    EXPECT_TRUE(g_calls.empty());
    object->SetActive(true);
    world.Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"h.Awake", "h.OnEnable", "h.Start"}));
}

TEST_F(LifecycleTest, DisabledComponentDoesNotStartUntilEnabled)
{
    GameObject* object = GameObject::Create("o");
    Recorder* recorder = nullptr;
    world.Engine().BuildDeferred([&] {
        recorder = AddRecorder(object, "r");
        // Runs before the build ends and the component wakes. Awake still comes, because it
        // depends on the object being active, while OnEnable and Start wait for the component to
        // be enabled.
        recorder->SetEnabled(false);
    });
    world.Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake"}));
    recorder->SetEnabled(true);
    world.Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start"}));
}

TEST_F(LifecycleTest, RefEmptiesAtEndOfFrameAndDoubleDestroyIsHarmless)
{
    GameObject* object = GameObject::Create("doomed");
    Recorder* recorder = MakeRecorder(object, "d");
    Ref<GameObject> objectRef = object;
    Ref<Recorder> componentRef = recorder;
    Destroy(object);
    Destroy(object);
    EXPECT_TRUE(objectRef) << "destruction waits for the end of the frame";
    world.Frames(1);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    // By now the reference is empty, so this covers destroying nothing, where the pair above
    // covers destroying the same live object twice.
    Destroy(objectRef);
    world.Frames(1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "d.OnDestroy"), 1);
}

TEST_F(LifecycleTest, HandlesResolveWhileTheHandleTableGrowsAndGoStaleWhenFreed)
{
    // Enough objects that the table moves at least once; ids made before and after must resolve.
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<ObjectId> ids;
    for (int i = 0; i < 5000; ++i) {
        objects.push_back(std::make_unique<Object>());
        ids.push_back(objects.back()->GetId());
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        ASSERT_EQ(Object::Resolve(ids[i]), objects[i].get()) << "object " << i;
    }
    const ObjectId freed = ids[10];
    objects[10].reset();
    EXPECT_FALSE(Object::IsAlive(freed));
    const auto taker = std::make_unique<Object>(); // takes the freed slot
    // The index is the same as before, so it is the other part of the id that must tell the old
    // object from the new one.
    EXPECT_EQ(taker->GetId().index, freed.index);
    EXPECT_EQ(Object::Resolve(freed), nullptr) << "a freed id never reaches the slot's next object";
    EXPECT_EQ(Object::Resolve(taker->GetId()), taker.get());
    EXPECT_EQ(Object::Resolve(ObjectId{}), nullptr);
    EXPECT_EQ(Object::Resolve(ObjectId{0xFFFFFFF0u, 1}), nullptr) << "an index past the table";
}

TEST_F(LifecycleTest, DelayedDestroyFollowsGameTime)
{
    GameObject* object = GameObject::Create("later");
    Ref<GameObject> ref = object;
    Destroy(object, 0.5f);
    // 0.45 s falls short of the 0.5 s delay; the next 0.1 s makes 0.55 s and passes it.
    world.Step(0.45);
    EXPECT_TRUE(ref);
    world.Step(0.1);
    EXPECT_FALSE(ref);
}

class SelfDestroyer : public Component {
    TD_COMPONENT(SelfDestroyer)
public:
    void Update() override
    {
        ++updates;
        // Adds an object and marks its own for destruction while the engine is still walking the
        // components for Update.
        GameObject::Create("spawned-in-update");
        Destroy(&gameObject());
    }
    int updates = 0;
};

TEST_F(LifecycleTest, DestroyAndCreateDuringUpdateAreSafe)
{
    GameObject* object = GameObject::Create("self");
    auto* destroyer = object->AddComponent<SelfDestroyer>();
    Ref<SelfDestroyer> ref = destroyer;
    world.Frames(3);
    EXPECT_FALSE(ref);
    EXPECT_NE(GameObject::Find("spawned-in-update"), nullptr);
}

class Counter : public Component {
    TD_COMPONENT(Counter)
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

TEST_F(LifecycleTest, FixedStepsFollowTimeScaleAndCatchUpIsCapped)
{
    auto* counter = GameObject::Create("c")->AddComponent<Counter>();
    // At 0.02 s a step, one second gives 50 steps, and 25 at half speed; the tolerance of 1 allows
    // for time carried over between frames. Step has to spread the second over several frames, as
    // a single frame is held to 18 steps at most.
    world.Step(1.0);
    EXPECT_NEAR(counter->steps, 50, 1);
    Time::SetTimeScale(0.5f);
    counter->steps = 0;
    world.Step(1.0);
    EXPECT_NEAR(counter->steps, 25, 1);
    Time::SetTimeScale(0.0f);
    counter->steps = 0;
    world.Step(1.0);
    EXPECT_EQ(counter->steps, 0);
    Time::SetTimeScale(1.0f);
    counter->steps = 0;
    // Without the cap, 10 s would ask for 500 steps in this one frame.
    world.Engine().Frame(10.0); // a stalled frame: at most maximumDeltaTime of catch-up
    EXPECT_LE(counter->steps, 18);
}

} // namespace
