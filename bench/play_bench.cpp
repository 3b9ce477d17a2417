// Ragdoll play against bare Box2D: a whole level from the push to rest, a frame of the tumble,
// and a burst of hard impacts in one frame. Headless, no rendering; run from a Release build.
//
// "Bare Box2D" is a copy of the game's own Box2D world taken just after the push (every body,
// fixture, mass and hinge as the game made them, the impulse already in the velocities), stepped
// the way the game steps it (0.02 s, 8 velocity and 3 position iterations) with nothing around
// it: no components, no contact listener, no transforms.
//
// Counters:
//   BM_LevelPushToRest     game_speed / bare_speed: game seconds simulated per wall second;
//                          speed_ratio = game / bare (target at least 0.8)
//   BM_TumbleFrameVsStep/N frame_us: a game frame on map N, physics included, while the body tumbles;
//                          step_us: a bare step of the same world; ratio (target at most 1.5)
//   BM_HardImpactBurst/N   burst_ms: N hard impacts in one frame, each paying coins, popping a
//                          label and writing the on-disk store (target at most 2 ms added)

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/BodyCollision.h"
#include "game/play/CheckWin.h"
#include "game/play/GameManager.h"
#include "game/play/LevelRun.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f; // seconds, the game's fixed step

/// A copy of `source` with its bodies, fixtures and revolute joints; `copies` maps each source
/// body to its copy.
std::unique_ptr<b2World> CloneWorld(b2World& source, std::map<const b2Body*, b2Body*>& copies)
{
    auto world = std::make_unique<b2World>(source.GetGravity());
    for (const b2Body* body = source.GetBodyList(); body != nullptr; body = body->GetNext()) {
        b2BodyDef def;
        def.type = body->GetType();
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        def.linearVelocity = body->GetLinearVelocity();
        def.angularVelocity = body->GetAngularVelocity();
        def.linearDamping = body->GetLinearDamping();
        def.angularDamping = body->GetAngularDamping();
        def.gravityScale = body->GetGravityScale();
        def.bullet = body->IsBullet();
        def.fixedRotation = body->IsFixedRotation();
        def.awake = body->IsAwake();
        def.allowSleep = body->IsSleepingAllowed();
        def.enabled = body->IsEnabled();
        b2Body* copy = world->CreateBody(&def);
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            b2FixtureDef fixtureDef;
            fixtureDef.shape = fixture->GetShape();
            fixtureDef.density = fixture->GetDensity();
            fixtureDef.friction = fixture->GetFriction();
            fixtureDef.restitution = fixture->GetRestitution();
            fixtureDef.restitutionThreshold = fixture->GetRestitutionThreshold();
            fixtureDef.isSensor = fixture->IsSensor();
            fixtureDef.filter = fixture->GetFilterData();
            copy->CreateFixture(&fixtureDef);
        }
        if (body->GetType() == b2_dynamicBody) {
            b2MassData mass;
            body->GetMassData(&mass);
            copy->SetMassData(&mass);
        }
        copies[body] = copy;
    }
    for (b2Joint* joint = source.GetJointList(); joint != nullptr; joint = joint->GetNext()) {
        if (joint->GetType() != e_revoluteJoint) {
            continue; // the only others are the freezes of frozen bodies, gone after the push
        }
        auto* hinge = static_cast<b2RevoluteJoint*>(joint);
        b2RevoluteJointDef def;
        def.bodyA = copies[hinge->GetBodyA()];
        def.bodyB = copies[hinge->GetBodyB()];
        def.localAnchorA = hinge->GetLocalAnchorA();
        def.localAnchorB = hinge->GetLocalAnchorB();
        def.referenceAngle = hinge->GetReferenceAngle();
        def.enableLimit = hinge->IsLimitEnabled();
        def.lowerAngle = hinge->GetLowerLimit();
        def.upperAngle = hinge->GetUpperLimit();
        def.enableMotor = hinge->IsMotorEnabled();
        def.motorSpeed = hinge->GetMotorSpeed();
        def.maxMotorTorque = hinge->GetMaxMotorTorque();
        def.collideConnected = hinge->GetCollideConnected();
        world->CreateJoint(&def);
    }
    return world;
}

/// Map `number` (1 to 7) without its hazards: the bare world has no hazards to compare with.
LevelRunOptions Map(int number)
{
    LevelRunOptions options;
    options.map = number - 1;
    options.seed = 1;
    options.hazards = false;
    return options;
}

LevelRunOptions Map1() { return Map(1); }

/// The game's own Box2D world and the hips' Box2D body.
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

void BM_LevelPushToRest(benchmark::State& state)
{
    LevelRun run;
    double gameSeconds = 0.0;
    double gameWall = 0.0;
    double bareWall = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.Prepare(Map1());
        run.Release();
        run.Frame(); // the push is in the velocities from here on
        Native native = NativeOf();
        GameManager* manager = run.Manager();
        if (native.world == nullptr || native.hips == nullptr || manager == nullptr) {
            state.SkipWithError("map 1 did not spawn");
            break;
        }
        std::map<const b2Body*, b2Body*> copies;
        std::unique_ptr<b2World> bare = CloneWorld(*native.world, copies);
        state.ResumeTiming();

        // The game: frames until the rest detector has fired.
        const auto gameStart = Clock::now();
        int frame = 1;
        while (manager->isPlay && frame < 60 * 60) {
            run.Frame();
            ++frame;
        }
        const double played = frame * LevelRun::kFrame;
        const auto gameEnd = Clock::now();

        // Bare Box2D: the same game time in steps, with the same rest test on the hips.
        const int steps = static_cast<int>(played / kStep);
        const b2Body* hips = copies[native.hips];
        int restedAt = -1;
        for (int step = 1; step <= steps; ++step) {
            bare->Step(kStep, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
            const float vy = hips->GetLinearVelocity().y * engine::kUnitsPerMeter;
            if (restedAt < 0 && step * kStep >= CheckWin::kFirstTest && step % 2 == 0 && vy > CheckWin::kRestBelow
                && vy < CheckWin::kRestAbove) {
                restedAt = step;
            }
        }
        const auto bareEnd = Clock::now();
        benchmark::DoNotOptimize(restedAt);

        gameSeconds += played;
        frames += frame;
        gameWall += std::chrono::duration<double>(gameEnd - gameStart).count();
        bareWall += std::chrono::duration<double>(bareEnd - gameEnd).count();
    }
    const double gameSpeed = gameSeconds / gameWall;
    const double bareSpeed = gameSeconds / bareWall;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["game_speed"] = gameSpeed;
    state.counters["bare_speed"] = bareSpeed;
    state.counters["speed_ratio"] = gameSpeed / bareSpeed;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelPushToRest)->Unit(benchmark::kMillisecond)->Iterations(20);

// The first 4 s after the push on map N, while every part of the body moves.
void BM_TumbleFrameVsStep(benchmark::State& state)
{
    constexpr int kTumbleFrames = 240;
    LevelRun run;
    double frameWall = 0.0;
    double stepWall = 0.0;
    int frames = 0;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.Prepare(Map(static_cast<int>(state.range(0))));
        run.Release();
        run.Frame();
        const Native native = NativeOf();
        if (native.world == nullptr || native.hips == nullptr) {
            state.SkipWithError("map 1 did not spawn");
            break;
        }
        std::map<const b2Body*, b2Body*> copies;
        std::unique_ptr<b2World> bare = CloneWorld(*native.world, copies);
        state.ResumeTiming();

        const auto start = Clock::now();
        for (int i = 0; i < kTumbleFrames; ++i) {
            run.Frame();
        }
        const auto middle = Clock::now();
        const int bareSteps = static_cast<int>(kTumbleFrames * LevelRun::kFrame / kStep);
        for (int i = 0; i < bareSteps; ++i) {
            bare->Step(kStep, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
        }
        const auto end = Clock::now();
        frameWall += std::chrono::duration<double>(middle - start).count();
        stepWall += std::chrono::duration<double>(end - middle).count();
        frames += kTumbleFrames;
        steps += bareSteps;
    }
    const double frameUs = frameWall / frames * 1e6;
    const double stepUs = stepWall / steps * 1e6;
    state.counters["frame_us"] = frameUs;
    state.counters["step_us"] = stepUs;
    state.counters["ratio"] = frameUs / stepUs;
}
BENCHMARK(BM_TumbleFrameVsStep)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->Iterations(20);

// N hard impacts in one frame: every part of the body moving fast and reporting contacts, each
// paying, popping a coin label and writing the lifetime count to the store on disk.
void BM_HardImpactBurst(benchmark::State& state)
{
    const int impacts = static_cast<int>(state.range(0));
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "td_bench_play_store.db";
    LevelRunOptions options = Map1();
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
    engine::Debug::SetConsoleEnabled(false);
    LevelRun::RegisterTypes();
    RegisterHazardsComponents(); // the shipped map carries hazards; the runs here take them out
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
