// The whole frame recorded: every step of `Engine::Frame` in one list, and the order in which each
// phase walks its components.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

std::vector<std::string> g_frame;

/// Every frame callback of a system, as "label.Callback".
class RecordingSystem final : public EngineSystem {
public:
    RecordingSystem(std::string label, SystemOrder order)
        : m_label(std::move(label))
        , m_order(order)
    {
    }
    SystemOrder Order() const override { return m_order; }
    void BeginFrame() override { g_frame.push_back(m_label + ".BeginFrame"); }
    void FixedStep(float /*deltaSeconds*/) override { g_frame.push_back(m_label + ".FixedStep"); }
    void AfterUpdate(float /*deltaSeconds*/, float /*unscaled*/) override
    {
        g_frame.push_back(m_label + ".AfterUpdate");
    }
    void Render() override { g_frame.push_back(m_label + ".Render"); }
    void EndFrame() override { g_frame.push_back(m_label + ".EndFrame"); }

private:
    std::string m_label;
    SystemOrder m_order;
};

std::string Steps()
{
    return " after " + std::to_string(PhysicsWorld::Current()->StepCount()) + " steps";
}

/// Every callback of a component, as "object.Callback". The ball schedules a delayed call and a
/// routine when it starts and makes a spark when it lands; a spark destroys itself in its Update.
class FrameRecorder final : public Component {
    TD_COMPONENT(FrameRecorder)
public:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override
    {
        Record("Start");
        if (gameObject().Name() == "ball") {
            Invoke(&FrameRecorder::Ping, 0.02f); // due in the second frame (game time 0.033 s)
            StartCoroutine(Resume());
        }
    }
    void FixedUpdate() override { Record("FixedUpdate" + Steps()); }
    void Update() override
    {
        Record("Update");
        if (gameObject().Name() == "spark") {
            Destroy(&gameObject());
        }
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnCollisionEnter2D(const Collision2D& collision) override
    {
        Record("OnCollisionEnter2D " + collision.gameObject->Name() + Steps());
        GameObject::Create("spark")->AddComponent<FrameRecorder>();
    }
    void Ping() { Record("Invoke"); }

private:
    Routine Resume()
    {
        co_await NextFrame();
        Record("routine");
    }
    void Record(const std::string& callback)
    {
        if (recording) {
            g_frame.push_back(gameObject().Name() + "." + callback);
        }
    }

public:
    static inline bool recording = false;
};

// One frame holding one physics step, with everything that can happen in a frame happening once:
// a start pending from the step before, a contact that makes an object, a delayed call and a
// routine falling due, a destruction. The systems were added out of order; they run in theirs.
TEST(FrameOrder, EveryStepOfAFrameRunsInTheWrittenOrder)
{
    g_frame.clear();
    TestWorld world;
    world.Engine().AddSystem(std::make_unique<RecordingSystem>("render", SystemOrder::Render));
    AddPhysics(world.Engine());
    world.Engine().AddSystem(std::make_unique<RecordingSystem>("input", SystemOrder::Input));

    GameObject* floor = GameObject::Create("floor");
    floor->transform().SetPosition({0.0f, -5.0f});
    floor->AddComponent<BoxCollider2D>()->SetSize({100.0f, 10.0f});
    GameObject* ball = GameObject::Create("ball");
    ball->transform().SetPosition({0.0f, 1.0f}); // already touching the floor: the first step finds it
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(2.0f);
    FrameRecorder::recording = true;
    ball->AddComponent<FrameRecorder>();

    // 1/60 s frames and 0.02 s steps: the first frame takes no step, the second takes one.
    world.Frames(1);
    ASSERT_EQ(PhysicsWorld::Current()->StepCount(), 0u);
    g_frame.clear();
    world.Frames(1);
    FrameRecorder::recording = false;

    const std::vector<std::string> expected = {// 2. input
        "input.BeginFrame", "render.BeginFrame",
        // 4. the fixed step: FixedUpdate, the physics step, its contacts after it, the other systems
        "ball.FixedUpdate after 0 steps", "input.FixedStep", "ball.OnCollisionEnter2D floor after 1 steps",
        "spark.Awake", "spark.OnEnable", "render.FixedStep",
        // 5. starts pending since the step, then Update
        "spark.Start", "ball.Update", "spark.Update",
        // 6.
        "input.AfterUpdate", "render.AfterUpdate",
        // 7. due delayed calls, then routines
        "ball.Invoke", "ball.routine",
        // 8. LateUpdate still reaches an object destroyed this frame
        "ball.LateUpdate", "spark.LateUpdate",
        // 9.
        "input.Render", "render.Render",
        // 10. end-of-frame destruction
        "spark.OnDisable", "spark.OnDestroy",
        // 11.
        "input.EndFrame", "render.EndFrame"};
    EXPECT_EQ(g_frame, expected);
}

// Components that take part in some phases only, enabled, disabled, deactivated, destroyed and
// made both between frames and from inside Update. Each phase must walk exactly its own
// components, in the order the engine keeps all running components in (which the application
// pause event walks in full).
enum Takes : unsigned { kFixed = 1u, kUpdate = 2u, kLate = 4u };

std::array<std::vector<int>, 3> g_walked;
std::vector<int> g_running;
std::map<int, unsigned> g_takes; ///< by probe id, the phases its type overrides

class PhaseProbe : public Component {
public:
    int id = 0;
    void OnApplicationPause(bool /*paused*/) override { g_running.push_back(id); }

protected:
    void Walked(std::size_t phase) { g_walked[phase].push_back(id); }
};

#define TD_PROBE(Name, Body)                                                                                           \
    class Name final : public PhaseProbe {                                                                             \
        TD_COMPONENT(Name)                                                                                             \
    public:                                                                                                            \
        Body                                                                                                           \
    };
#define TD_FIXED                                                                                                       \
    void FixedUpdate() override                                                                                        \
    {                                                                                                                  \
        Walked(0);                                                                                                     \
    }
#define TD_UPDATE                                                                                                      \
    void Update() override                                                                                             \
    {                                                                                                                  \
        Walked(1);                                                                                                     \
    }
#define TD_LATE                                                                                                        \
    void LateUpdate() override                                                                                         \
    {                                                                                                                  \
        Walked(2);                                                                                                     \
    }
TD_PROBE(ProbeNone, )
TD_PROBE(ProbeFixed, TD_FIXED)
TD_PROBE(ProbeUpdate, TD_UPDATE)
TD_PROBE(ProbeFixedUpdate, TD_FIXED TD_UPDATE)
TD_PROBE(ProbeLate, TD_LATE)
TD_PROBE(ProbeFixedLate, TD_FIXED TD_LATE)
TD_PROBE(ProbeUpdateLate, TD_UPDATE TD_LATE)
TD_PROBE(ProbeAll, TD_FIXED TD_UPDATE TD_LATE)
#undef TD_FIXED
#undef TD_UPDATE
#undef TD_LATE
#undef TD_PROBE

/// Adds a probe whose type overrides the phases `phases` (bit 0 FixedUpdate, 1 Update, 2 LateUpdate).
PhaseProbe* AddProbe(GameObject& object, unsigned phases, int id)
{
    PhaseProbe* probe = nullptr;
    switch (phases) {
    case 0u:
        probe = object.AddComponent<ProbeNone>();
        break;
    case 1u:
        probe = object.AddComponent<ProbeFixed>();
        break;
    case 2u:
        probe = object.AddComponent<ProbeUpdate>();
        break;
    case 3u:
        probe = object.AddComponent<ProbeFixedUpdate>();
        break;
    case 4u:
        probe = object.AddComponent<ProbeLate>();
        break;
    case 5u:
        probe = object.AddComponent<ProbeFixedLate>();
        break;
    case 6u:
        probe = object.AddComponent<ProbeUpdateLate>();
        break;
    default:
        probe = object.AddComponent<ProbeAll>();
        break;
    }
    probe->id = id;
    g_takes[id] = phases;
    return probe;
}

/// Shakes the set of running components: random enables, disables, deactivations, destructions
/// and new probes.
class Shaker {
public:
    explicit Shaker(std::uint32_t seed)
        : m_random(seed)
    {
    }

    void Shake(int changes)
    {
        for (int i = 0; i < changes; ++i) {
            const auto pick = Pick(m_probes.size() + 1);
            if (pick == m_probes.size() || m_probes.empty()) {
                Make();
                continue;
            }
            Ref<PhaseProbe>& probe = m_probes[pick];
            if (!probe) {
                Make();
                continue;
            }
            switch (Pick(4)) {
            case 0:
                probe->SetEnabled(!probe->Enabled());
                break;
            case 1:
                probe->gameObject().SetActive(!probe->gameObject().ActiveSelf());
                break;
            case 2:
                Destroy(Pick(2) == 0 ? static_cast<Object*>(probe.Get()) : &probe->gameObject());
                break;
            default:
                Make();
                break;
            }
        }
    }

private:
    std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random); }

    void Make()
    {
        // Some probes share an object, so that one deactivation stops several.
        GameObject* object = nullptr;
        if (!m_objects.empty() && Pick(3) == 0) {
            object = m_objects[Pick(m_objects.size())].Get();
        }
        if (object == nullptr) {
            object = GameObject::Create("probe");
            m_objects.emplace_back(object);
        }
        m_probes.emplace_back(AddProbe(*object, static_cast<unsigned>(Pick(8)), m_nextId++));
    }

    std::mt19937 m_random;
    std::vector<Ref<PhaseProbe>> m_probes;
    std::vector<Ref<GameObject>> m_objects;
    int m_nextId = 1;
};

/// Shakes the running components from inside the Update walk.
class ShakeInUpdate final : public Component {
    TD_COMPONENT(ShakeInUpdate)
public:
    Shaker* shaker = nullptr;
    int changes = 0;
    void Update() override
    {
        if (changes > 0) {
            shaker->Shake(changes);
        }
    }
};

TEST(FrameOrder, EachPhaseWalksItsOwnComponentsInTheRunningOrder)
{
    TestWorld world;
    Shaker shaker(7);
    auto* inWalk = GameObject::Create("shaker")->AddComponent<ShakeInUpdate>();
    inWalk->shaker = &shaker;
    for (int round = 0; round < 40; ++round) {
        // Changes between frames, then inside a frame's walk; the frame after is a quiet one.
        shaker.Shake(12);
        inWalk->changes = 12;
        world.Engine().Frame(0.02);
        inWalk->changes = 0;

        for (auto& walked : g_walked) {
            walked.clear();
        }
        world.Engine().Frame(0.02); // one physics step: every phase walks once
        g_running.clear();
        world.Engine().SendApplicationPause(false);

        std::array<std::vector<int>, 3> expected;
        for (const int id : g_running) {
            for (std::size_t phase = 0; phase < 3; ++phase) {
                if ((g_takes.at(id) >> phase & 1u) != 0) {
                    expected[phase].push_back(id);
                }
            }
        }
        ASSERT_EQ(g_walked, expected) << "round " << round;
    }
}

} // namespace
