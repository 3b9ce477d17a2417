// Ragdoll play against bare Box2D: a whole level from the push to rest, the tumble, and a burst
// of hard impacts in one frame. Headless, no rendering; run from a Release build.
//
// "Bare Box2D" is the game's own level, loaded a second time from the same seed and pushed the
// same way, whose Box2D world is then stepped directly: the same bodies, fixtures, hinges and
// collision filter, and the same contacts with their warm-start impulses, as the game's world at
// the push, because it is that world. Only Box2D's step runs (0.02 s, 8 velocity and 3 position
// iterations), with the game's contact listener replaced by one that does what Box2D's default
// one does (nothing); no components, no transforms, no contact delivery. The game side is the
// first load, played in 1/60 s frames until its world has taken N fixed steps; the bare side
// takes the same N steps. Each side starts from a fresh load, outside the timing.
//
// Both sides follow the same tumble: `hips_apart` is how far apart the hips end after the steps
// (world units, the largest over the iterations). On the maps without hazards the game moves no
// body but through Box2D, so it is 0 unless something differs; the run fails when it passes
// kSamePath.
//
// Counters:
//   BM_LevelPushToRest     steps: fixed steps from the push to rest; game_speed / bare_speed:
//                          simulated seconds per wall second over those steps;
//                          speed_ratio = game / bare (target at least 0.93)
//   BM_TumbleFrameVsStep/N map N, the first 200 steps (4 s) after the push: game_us and bare_us
//                          are wall microseconds per simulated step; ratio_same_time = game / bare
//                          over the same steps (target at most 1.10); frame_us: a game frame
//                          (a frame is 1/60 s, five sixths of a step: never set it against a step)
//   BM_HardImpactBurst/N   burst_ms: N hard impacts in one frame, each paying coins, popping a
//                          label and writing the on-disk store (target at most 2 ms added)
// After the run, one `target` line per target (bench/BenchTargets.h), the median of the repetitions.

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/BodyCollision.h"
#include "game/play/CheckWin.h"
#include "game/play/GameManager.h"
#include "game/play/LevelRun.h"

#include "bench/BenchMain.h"
#include "bench/BenchTargets.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f; // seconds, the game's fixed step

/// Map `number` (1 to 7) without its hazards: the bare world has no hazards to compare with.
LevelRunOptions Map(int number)
{
    LevelRunOptions options;
    options.map = number - 1;
    options.seed = 1;
    options.hazards = false;
    return options;
}

/// The hips of the two sides may end this far apart (world units) and still count as the same path.
constexpr float kSamePath = 1e-3f;

/// The current engine's Box2D world and the hips' Box2D body.
struct Native {
    b2World* world = nullptr;
    const b2Body* hips = nullptr;
};

Native NativeOf()
{
    Native native;
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Current()) {
        native.world = &physics->Native();
    }
    if (auto* detector = engine::FindObjectOfType<CheckWin>(); detector != nullptr && detector->myRigidbody) {
        native.hips = detector->myRigidbody->NativeBody();
    }
    return native;
}

/// Fixed steps the current engine's physics has taken.
std::uint64_t StepsTaken()
{
    const engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    return physics != nullptr ? physics->StepCount() : 0;
}

/// A fresh load of `options`, pushed, with the frame after the release played: the push is in
/// the velocities from here on. Both sides of a comparison start here.
Native LoadAndPush(LevelRun& run, const LevelRunOptions& options)
{
    run.Prepare(options);
    run.Release();
    run.Frame();
    return NativeOf();
}

/// Box2D's step alone on the world of a pushed load: the game's listener is swapped for one that
/// does what Box2D's default one does, so the step reports to nobody. The world is left that way;
/// the load is dropped after. (callgrind --toggle-collect=*StepBare* collects this side alone.)
[[gnu::noinline]] void StepBare(b2World& world, b2ContactListener& silent, std::uint64_t steps)
{
    world.SetContactListener(&silent);
    for (std::uint64_t i = 0; i < steps; ++i) {
        world.Step(kStep, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
    }
}

/// The game's frames until its world has taken `steps` more fixed steps; returns the frames. A
/// 1/60 s frame holds at most one 0.02 s step, so it ends on the step. A function of its own so
/// that a profiler can collect this side alone (callgrind --toggle-collect=*PlaySteps*).
[[gnu::noinline]] int PlaySteps(LevelRun& run, std::uint64_t steps)
{
    const std::uint64_t firstStep = StepsTaken();
    int frames = 0;
    while (StepsTaken() - firstStep < steps) {
        run.Frame();
        ++frames;
    }
    return frames;
}

/// World units between the hips of the two sides.
float Apart(b2Vec2 game, b2Vec2 bare)
{
    return (game - bare).Length() * engine::kUnitsPerMeter;
}

void BM_LevelPushToRest(benchmark::State& state)
{
    LevelRun run;
    b2ContactListener silent;
    double gameWall = 0.0;
    double bareWall = 0.0;
    std::uint64_t steps = 0;
    int frames = 0;
    float apart = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        Native native = LoadAndPush(run, Map(1));
        GameManager* manager = run.Manager();
        if (native.world == nullptr || native.hips == nullptr || manager == nullptr) {
            state.SkipWithError("map 1 did not spawn");
            break;
        }
        state.ResumeTiming();

        // The game: frames until the rest detector has fired.
        const std::uint64_t firstStep = StepsTaken();
        const auto gameStart = Clock::now();
        int frame = 1;
        while (manager->isPlay && frame < 60 * 60) {
            run.Frame();
            ++frame;
        }
        const auto gameEnd = Clock::now();
        const std::uint64_t played = StepsTaken() - firstStep;
        const b2Vec2 gameHips = native.hips->GetPosition();

        state.PauseTiming();
        native = LoadAndPush(run, Map(1));
        if (native.world == nullptr || native.hips == nullptr) {
            state.SkipWithError("map 1 did not spawn again");
            break;
        }
        state.ResumeTiming();

        // Bare Box2D: the same steps, with the same rest test on the hips.
        const auto bareStart = Clock::now();
        b2World& world = *native.world;
        world.SetContactListener(&silent);
        std::uint64_t restedAt = 0;
        for (std::uint64_t step = 1; step <= played; ++step) {
            world.Step(kStep, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
            const float vy = native.hips->GetLinearVelocity().y * engine::kUnitsPerMeter;
            if (restedAt == 0 && static_cast<float>(step) * kStep >= CheckWin::kFirstTest && step % 2 == 0
                && vy > CheckWin::kRestBelow && vy < CheckWin::kRestAbove) {
                restedAt = step;
            }
        }
        const auto bareEnd = Clock::now();
        benchmark::DoNotOptimize(restedAt);
        apart = std::max(apart, Apart(gameHips, native.hips->GetPosition()));

        steps += played;
        frames += frame;
        gameWall += std::chrono::duration<double>(gameEnd - gameStart).count();
        bareWall += std::chrono::duration<double>(bareEnd - bareStart).count();
    }
    if (apart > kSamePath) {
        state.SkipWithError("the bare world did not follow the game's path");
    }
    const double simulated = static_cast<double>(steps) * kStep;
    const double gameSpeed = simulated / gameWall;
    const double bareSpeed = simulated / bareWall;
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["steps"] = static_cast<double>(steps) / iterations;
    state.counters["game_s"] = simulated / iterations;
    state.counters["game_speed"] = gameSpeed;
    state.counters["bare_speed"] = bareSpeed;
    state.counters["speed_ratio"] = gameSpeed / bareSpeed;
    state.counters["frames"] = frames / iterations;
    state.counters["hips_apart"] = apart;
    bench_targets::Record(
        "play.push_to_rest.map1", "speed_ratio", gameSpeed / bareSpeed, bench_targets::Bound::AtLeast, 0.93);
}
BENCHMARK(BM_LevelPushToRest)->Unit(benchmark::kMillisecond)->Iterations(20);

// The first 200 steps (4 s) after the push on map N, while every part of the body moves.
void BM_TumbleFrameVsStep(benchmark::State& state)
{
    constexpr std::uint64_t kTumbleSteps = 200;
    const int map = static_cast<int>(state.range(0));
    LevelRun run;
    b2ContactListener silent;
    double gameWall = 0.0;
    double bareWall = 0.0;
    int frames = 0;
    std::uint64_t steps = 0;
    float apart = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        Native native = LoadAndPush(run, Map(map));
        if (native.world == nullptr || native.hips == nullptr) {
            state.SkipWithError("the map did not spawn");
            break;
        }
        state.ResumeTiming();

        const auto gameStart = Clock::now();
        frames += PlaySteps(run, kTumbleSteps);
        const auto gameEnd = Clock::now();
        const b2Vec2 gameHips = native.hips->GetPosition();

        state.PauseTiming();
        native = LoadAndPush(run, Map(map));
        if (native.world == nullptr || native.hips == nullptr) {
            state.SkipWithError("the map did not spawn again");
            break;
        }
        state.ResumeTiming();

        const auto bareStart = Clock::now();
        StepBare(*native.world, silent, kTumbleSteps);
        const auto bareEnd = Clock::now();
        apart = std::max(apart, Apart(gameHips, native.hips->GetPosition()));

        gameWall += std::chrono::duration<double>(gameEnd - gameStart).count();
        bareWall += std::chrono::duration<double>(bareEnd - bareStart).count();
        steps += kTumbleSteps;
    }
    if (apart > kSamePath) {
        state.SkipWithError("the bare world did not follow the game's path");
    }
    const auto stepCount = static_cast<double>(steps);
    state.counters["game_us"] = gameWall / stepCount * 1e6;
    state.counters["bare_us"] = bareWall / stepCount * 1e6;
    state.counters["ratio_same_time"] = gameWall / bareWall;
    state.counters["frame_us"] = gameWall / frames * 1e6;
    state.counters["hips_apart"] = apart;
    // Kept for tools/bench_table, which still reads these names: the same figures per step.
    state.counters["step_us"] = bareWall / stepCount * 1e6;
    state.counters["ratio"] = gameWall / bareWall;
    bench_targets::Record("play.tumble.map" + std::to_string(map), "ratio_same_time", gameWall / bareWall,
        bench_targets::Bound::AtMost, 1.10);
}
BENCHMARK(BM_TumbleFrameVsStep)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->Iterations(20);

// N hard impacts in one frame: every part of the body moving fast and reporting contacts, each
// paying, popping a coin label and writing the lifetime count to the store on disk.
void BM_HardImpactBurst(benchmark::State& state)
{
    const int impacts = static_cast<int>(state.range(0));
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "td_bench_play_store.db";
    LevelRunOptions options = Map(1);
    options.storeFile = file.string();
    LevelRun run;
    run.Prepare(options);
    run.Release();
    for (int i = 0; i < 30; ++i) {
        run.Frame();
    }
    std::vector<BodyCollision*> parts = engine::FindObjectsOfType<BodyCollision>();
    if (parts.empty()) {
        state.SkipWithError("map 1 did not spawn");
        return;
    }
    double burstWall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        for (BodyCollision* part : parts) {
            part->rb->SetVelocity({300.0f, 0.0f}); // far above the threshold for every part
        }
        state.ResumeTiming();
        const auto start = Clock::now();
        for (int i = 0; i < impacts; ++i) {
            parts[static_cast<std::size_t>(i) % parts.size()]->OnCollisionEnter2D(engine::Collision2D{});
        }
        burstWall += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        run.Frame(); // lets the pop-ups of earlier bursts go
        state.ResumeTiming();
    }
    state.counters["burst_ms"] = burstWall / static_cast<double>(state.iterations()) * 1e3;
    state.counters["per_impact_us"] = burstWall / static_cast<double>(state.iterations()) / impacts * 1e6;
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix, ignored);
    }
}
BENCHMARK(BM_HardImpactBurst)->Arg(12)->Arg(36)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    // Everything the program reaches through the engine lives in this context, for its whole run.
    engine::Context context;
    const engine::ScopedContext makeCurrent(context);
    engine::Debug::SetConsoleEnabled(false);
    LevelRun::RegisterTypes();
    RegisterHazardsComponents(); // the shipped map carries hazards; the runs here take them out
    if (!bench_main::RunBenchmarks(argc, argv)) {
        return 1;
    }
    bench_targets::Print();
    return 0;
}
