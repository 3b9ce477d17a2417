// What the hazards and the seven maps cost.
//  - SpawnMap/N: instantiating map N's layout from its loaded template (the copy, every object
//    woken, bodies and shapes made), as `SpawnLevel` does at every level start. Target: 5 ms.
//  - FlightFrame: a tumbling ragdoll on map 7 with 49 crossbow bolts and 4 homing rockets in the
//    air. Each frame is one 0.02 s physics step (checked against the world's step count), so
//    frames and steps cover the same simulated time; the frames' cost is set against Box2D's own
//    timing of the steps inside them (b2Profile::step: the bare physics step of that very world).
//    Counters: frame_us and bare_step_us per step, ratio_same_time = their ratio. Target: at
//    most 1.10. "NoProjectiles" is the same world without them, for scale.
//  After the run, one `target` line per target (bench/BenchTargets.h), the median of the repetitions.
// Run from a Release build:  td_bench_hazards [--benchmark_filter=...]

#include "engine/core/AssetDatabase.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/hazards/ObsRocket.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/GameManager.h"
#include "game/play/LevelRun.h"

#include "bench/BenchMain.h"
#include "bench/BenchTargets.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;

void RegisterOnce()
{
    static const bool done = [] {
        engine::Debug::SetConsoleEnabled(false);
        LevelRun::RegisterTypes();
        RegisterHazardsComponents();
        return true;
    }();
    (void)done;
}

void SpawnMap(benchmark::State& state)
{
    RegisterOnce();
    const int map = static_cast<int>(state.range(0));
    LevelRun run;
    LevelRunOptions options;
    options.map = 0;
    run.Prepare(options); // an engine with physics, a game manager and the ragdoll's assets loaded
    auto* layout = engine::AssetDatabase::Instance().Load<engine::Template>("levels/map" + std::to_string(map));
    if (layout == nullptr) {
        state.SkipWithError("the layout does not load");
        return;
    }
    for (auto _ : state) {
        engine::GameObject* copy = engine::Instantiate(layout, engine::Vector2{}, 0.0f);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        engine::Destroy(copy);
        run.Frame();
        state.ResumeTiming();
    }
    state.SetLabel("map " + std::to_string(map));
}
BENCHMARK(SpawnMap)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

/// Fills the air with 49 bolts flying up and across, and 4 rockets homing from far away on the
/// ragdoll's tagged part, clear of the ground for the whole measurement.
void LaunchProjectiles(const engine::Vector2 around, engine::GameObject* target)
{
    auto& assets = engine::AssetDatabase::Instance();
    auto* bolt = assets.Load<engine::Template>("hazards/bolt");
    auto* rocket = assets.Load<engine::Template>("hazards/rocket");
    for (int i = 0; i < 49; ++i) {
        const engine::Vector2 at{
            around.x - 60.0f + static_cast<float>(i % 7) * 6.0f, around.y + 80.0f + static_cast<float>(i / 7) * 6.0f};
        engine::GameObject* copy = engine::Instantiate(bolt, at, -60.0f);
        if (auto* body = copy != nullptr ? copy->GetComponent<engine::Rigidbody2D>() : nullptr) {
            body->SetVelocity(copy->transform().Up() * 60.0f);
        }
        if (GameManager::Instance && copy != nullptr) {
            GameManager::Instance->listObsObject.emplace_back(copy);
        }
    }
    for (int i = 0; i < 4; ++i) {
        const engine::Vector2 at{around.x + 200.0f + static_cast<float>(i) * 20.0f, around.y + 150.0f};
        engine::GameObject* copy = engine::Instantiate(rocket, at, 90.0f);
        if (auto* homing = copy != nullptr ? copy->GetComponent<ObsRocket>() : nullptr) {
            homing->target = target;
        }
    }
}

void Flight(benchmark::State& state, bool projectiles)
{
    RegisterOnce();
    constexpr int kFrames = 50; // 1 s of game time: every projectile is still in the air
    double frameSeconds = 0.0;
    double stepMilliseconds = 0.0;
    long frames = 0;
    bool oneStepPerFrame = true;
    for (auto _ : state) {
        state.PauseTiming();
        LevelRun run;
        LevelRunOptions options;
        options.map = 6;
        run.Prepare(options);
        run.Release();
        for (int i = 0; i < 90; ++i) {
            run.Frame(); // 1.5 s: tumbling down the first slope
        }
        std::vector<engine::GameObject*> parts = run.Parts();
        engine::GameObject* tagged = engine::GameObject::FindWithTag("BodyPlayer");
        if (projectiles && !parts.empty()) {
            LaunchProjectiles(parts.front()->transform().Position(), tagged);
        }
        run.Engine().Frame(kStep);
        b2World& world = engine::PhysicsWorld::Current()->Native();
        state.ResumeTiming();
        engine::PhysicsWorld& physics = *engine::PhysicsWorld::Current();
        for (int i = 0; i < kFrames; ++i) {
            const std::uint64_t before = physics.StepCount();
            const auto start = Clock::now();
            run.Engine().Frame(kStep);
            frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            stepMilliseconds += world.GetProfile().step;
            oneStepPerFrame = oneStepPerFrame && physics.StepCount() == before + 1;
            ++frames;
        }
        state.PauseTiming();
        state.counters["bodies"] = world.GetBodyCount();
        state.ResumeTiming();
    }
    const double frameMicros = frameSeconds * 1e6 / static_cast<double>(frames);
    const double stepMicros = stepMilliseconds * 1e3 / static_cast<double>(frames);
    if (!oneStepPerFrame) {
        state.SkipWithError("a frame did not hold exactly one physics step: the times compare different spans");
        return;
    }
    state.counters["frame_us"] = frameMicros;
    state.counters["bare_step_us"] = stepMicros;
    state.counters["ratio_same_time"] = frameMicros / stepMicros;
    state.counters["ratio"] = frameMicros / stepMicros; // the name tools/bench_table reads
    if (projectiles) {
        bench_targets::Record(
            "hazards.flight.map7", "ratio_same_time", frameMicros / stepMicros, bench_targets::Bound::AtMost, 1.10);
    }
}

void FlightFrame(benchmark::State& state)
{
    Flight(state, true);
}
void FlightFrameNoProjectiles(benchmark::State& state)
{
    Flight(state, false);
}
BENCHMARK(FlightFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(FlightFrameNoProjectiles)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // Everything the program reaches through the engine lives in this context, for its whole run.
    engine::Context context;
    const engine::ScopedContext makeCurrent(context);
    if (!bench_main::RunBenchmarks(argc, argv)) {
        return 1;
    }
    bench_targets::Print();
    return 0;
}
