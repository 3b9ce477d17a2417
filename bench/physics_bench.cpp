// What the engine's physics layer costs on top of Box2D: a 12-part jointed chain (a ragdoll
// stand-in) shoved off a platform and tumbling down 20 stairs, stepped for 6 s of game time.
//  - engine: GameObjects with Rigidbody2D, BoxCollider2D, HingeJoint2D and an impact counter,
//    one Engine::Frame per 0.02 s step (pose sync, the step, write-back, contact delivery);
//  - bare: the same bodies, shapes and joints made directly in a b2World, b2World::Step alone.
// Each iteration builds a fresh world (not timed) and times the 300 steps. The summary at the
// end gives the median cost per step of each and their ratio.

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kParts = 12;
constexpr int kSteps = 300;
constexpr float kStep = 0.02f;
constexpr float kUnits = engine::kUnitsPerMeter;

// The level and the chain in metres, shared by both builds.
struct Slab {
    b2Vec2 center;
    b2Vec2 half;
    float angle; ///< radians
};

std::vector<Slab> Level()
{
    std::vector<Slab> slabs;
    slabs.push_back({{-2.0f, 19.5f}, {2.0f, 0.14f}, 0.0f}); // platform, top at 19.64
    float x = 0.0f;
    float top = 19.64f;
    for (int i = 0; i < 20; ++i) {
        top -= 0.6f;
        // Each tread tilted 3 degrees towards its edge, so nothing rests on a flat.
        slabs.push_back({{x + 0.25f, top - 0.1f}, {0.25f, 0.1f}, -0.0524f});
        x += 0.5f;
    }
    slabs.push_back({{x + 7.5f, top - 4.1f}, {7.5f, 0.1f}, -0.0524f}); // floor after the drop
    slabs.push_back({{x + 15.2f, top - 2.0f}, {0.2f, 3.0f}, 0.0f}); // end wall
    return slabs;
}

const b2Vec2 kPartHalf{0.07f, 0.15f};
constexpr float kPartMass = 18.75f; ///< kg: 225 kg over 12 parts
constexpr float kLimit = 0.8f; ///< radians either way
constexpr int kPushed = 6;
constexpr float kPush = 500.0f; ///< N·s (5000 world units)

b2Vec2 PartCenter(int i)
{
    return {-1.0f, 19.64f + kPartHalf.y + static_cast<float>(i) * 2.0f * kPartHalf.y};
}

// ---------------------------------------------------------------------------------------------
// Through the engine

/// The ragdoll's impact rule in miniature: kinetic energy read on every contact that begins.
class ImpactCounter final : public engine::Component {
    TD_COMPONENT(ImpactCounter)

public:
    void Awake() override { m_body = GetComponent<engine::Rigidbody2D>(); }
    void OnCollisionEnter2D(const engine::Collision2D& /*collision*/) override
    {
        const float speed = m_body->Velocity().Magnitude();
        if (m_body->Mass() * 0.5f * speed * speed >= 65000.0f) {
            ++hardImpacts;
        }
    }
    int hardImpacts = 0;

private:
    engine::Rigidbody2D* m_body = nullptr;
};

struct EngineScene {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    engine::Rigidbody2D* pushed = nullptr;
    engine::Rigidbody2D* head = nullptr;
};

std::unique_ptr<EngineScene> BuildEngineScene()
{
    auto scene = std::make_unique<EngineScene>();
    engine::AddPhysics(*scene->engine);
    for (const Slab& slab : Level()) {
        auto* object = engine::GameObject::Create("Slab");
        object->transform().SetPosition({slab.center.x * kUnits, slab.center.y * kUnits});
        object->transform().SetRotation(slab.angle * engine::Mathf::kRad2Deg);
        object->AddComponent<engine::BoxCollider2D>()->SetSize({slab.half.x * 2 * kUnits, slab.half.y * 2 * kUnits});
    }
    engine::Rigidbody2D* previous = nullptr;
    scene->engine->BuildDeferred([&] {
        for (int i = 0; i < kParts; ++i) {
            auto* part = engine::GameObject::Create("Part");
            part->SetLayer(6);
            const b2Vec2 c = PartCenter(i);
            part->transform().SetPosition({c.x * kUnits, c.y * kUnits});
            auto* body = part->AddComponent<engine::Rigidbody2D>();
            body->SetMass(kPartMass);
            part->AddComponent<engine::BoxCollider2D>()->SetSize({kPartHalf.x * 2 * kUnits, kPartHalf.y * 2 * kUnits});
            part->AddComponent<ImpactCounter>();
            if (previous != nullptr) {
                auto* hinge = part->AddComponent<engine::HingeJoint2D>();
                hinge->SetConnectedBody(previous);
                hinge->SetAnchor({0.0f, -kPartHalf.y * kUnits});
                hinge->SetLimits({-kLimit * engine::Mathf::kRad2Deg, kLimit * engine::Mathf::kRad2Deg});
                hinge->SetUseLimits(true);
            }
            if (i == kPushed) {
                scene->pushed = body;
            }
            scene->head = body;
            previous = body;
        }
    });
    scene->pushed->AddForce({kPush * kUnits, 0.0f}, engine::ForceMode2D::Impulse);
    return scene;
}

// ---------------------------------------------------------------------------------------------
// Bare Box2D

struct BareScene {
    std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0.0f, -15.0f));
    b2Body* head = nullptr;
};

std::unique_ptr<BareScene> BuildBareScene()
{
    auto scene = std::make_unique<BareScene>();
    b2World& world = *scene->world;
    for (const Slab& slab : Level()) {
        b2BodyDef def;
        def.position = slab.center;
        def.angle = slab.angle;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(slab.half.x, slab.half.y);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.friction = 0.3f;
        fixture.restitution = 0.15f;
        body->CreateFixture(&fixture);
    }
    b2Body* previous = nullptr;
    b2Body* pushed = nullptr;
    for (int i = 0; i < kParts; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = PartCenter(i);
        def.linearDamping = 0.1f;
        def.angularDamping = 0.1f;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(kPartHalf.x, kPartHalf.y);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.friction = 0.3f;
        fixture.restitution = 0.15f;
        fixture.density = kPartMass / (4.0f * kPartHalf.x * kPartHalf.y);
        body->CreateFixture(&fixture);
        if (previous != nullptr) {
            b2RevoluteJointDef joint;
            joint.Initialize(previous, body, body->GetPosition() - b2Vec2(0.0f, kPartHalf.y));
            joint.enableLimit = true;
            joint.lowerAngle = -kLimit;
            joint.upperAngle = kLimit;
            world.CreateJoint(&joint);
        }
        if (i == kPushed) {
            pushed = body;
        }
        scene->head = body;
        previous = body;
    }
    pushed->ApplyLinearImpulseToCenter({kPush, 0.0f}, true);
    return scene;
}

// ---------------------------------------------------------------------------------------------

struct Figures {
    std::vector<double> microsPerStep;
    float headX = 0.0f; ///< metres, where the chain's last part ended (a sanity check)
};

Figures& EngineFigures()
{
    static Figures figures;
    return figures;
}

Figures& BareFigures()
{
    static Figures figures;
    return figures;
}

void BM_EngineFrame(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<EngineScene> scene = BuildEngineScene();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kSteps; ++i) {
            scene->engine->Frame(kStep);
        }
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        state.PauseTiming();
        EngineFigures().microsPerStep.push_back(micros / kSteps);
        EngineFigures().headX = scene->head->Position().x / kUnits;
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = kSteps;
}

void BM_BareBox2D(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BareScene> scene = BuildBareScene();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kSteps; ++i) {
            scene->world->Step(kStep, 8, 3);
        }
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        state.PauseTiming();
        BareFigures().microsPerStep.push_back(micros / kSteps);
        BareFigures().headX = scene->head->GetPosition().x;
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = kSteps;
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareBox2D)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double Median(std::vector<double> values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Everything the program reaches through the engine lives in this context, for its whole run.
    engine::Context context;
    const engine::ScopedContext makeCurrent(context);
    if (!bench_main::RunBenchmarks(argc, argv)) {
        return 1;
    }
    const double engineStep = Median(EngineFigures().microsPerStep);
    const double bareStep = Median(BareFigures().microsPerStep);
    std::printf("\nper step, median over %zu and %zu runs of %d steps:\n", EngineFigures().microsPerStep.size(),
        BareFigures().microsPerStep.size(), kSteps);
    std::printf("  engine frame (1 fixed step): %8.2f us   (chain ended at x = %.2f m)\n", engineStep,
        static_cast<double>(EngineFigures().headX));
    std::printf("  bare b2World::Step:          %8.2f us   (chain ended at x = %.2f m)\n", bareStep,
        static_cast<double>(BareFigures().headX));
    if (bareStep > 0.0) {
        std::printf("  ratio engine / bare:         %8.2f\n", engineStep / bareStep);
    }
    return 0;
}
