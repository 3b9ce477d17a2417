// Ragdoll play against bare Box2D: a whole level from the push to rest, the tumble, and a burst
// of hard impacts in one frame. Headless, no rendering; run from a Release build.
//
// "Bare Box2D" is a copy of the game's own Box2D world taken just after the push (every body,
// fixture, mass and hinge as the game made them, the impulse already in the velocities, and the
// game's collision filter: layers and ignored pairs), stepped the way the game steps it (0.02 s,
// 8 velocity and 3 position iterations) with nothing around it: no components, no contact
// listener, no transforms. Both sides cover the same simulated time: the game runs 1/60 s frames
// until its world has taken N fixed steps, the bare world takes the same N steps.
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

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f; // seconds, the game's fixed step

/// The game's collision filter, copied for the bare world: the layer matrix and the pairs of
/// colliders told to pass through each other, decided per fixture the way the game decides.
class BareFilter final : public b2ContactFilter {
public:
    struct Shape {
        int layer = 0;
        std::uint32_t mask = 0xFFFFFFFFu; ///< layers this shape collides with
        int collider = -1; ///< index of the game's collider, -1 for the game's hidden ground body
    };

    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override
    {
        const Shape* a = ShapeOf(fixtureA);
        const Shape* b = ShapeOf(fixtureB);
        if (a == nullptr || b == nullptr) {
            return true;
        }
        if (((a->mask >> static_cast<unsigned>(b->layer)) & 1u) == 0) {
            return false;
        }
        return ignored.empty()
            || ignored.count({std::min(a->collider, b->collider), std::max(a->collider, b->collider)}) == 0;
    }

    std::vector<Shape> shapes; ///< fixture user data is an index into this, plus one
    std::set<std::pair<int, int>> ignored;

private:
    const Shape* ShapeOf(b2Fixture* fixture) const
    {
        const std::uintptr_t slot = fixture->GetUserData().pointer;
        return slot == 0 ? nullptr : &shapes[slot - 1];
    }
};

/// A bare world: the copy and the filter it reads.
struct BareWorld {
    std::unique_ptr<BareFilter> filter = std::make_unique<BareFilter>();
    std::unique_ptr<b2World> world;
};

/// A copy of `source` with its bodies, fixtures, revolute joints and the game's collision filter;
/// `copies` maps each source body to its copy.
BareWorld CloneWorld(b2World& source, std::map<const b2Body*, b2Body*>& copies)
{
    BareWorld bare;
    bare.world = std::make_unique<b2World>(source.GetGravity());
    bare.world->SetContactFilter(bare.filter.get());
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    std::map<const engine::Collider2D*, int> colliderIndex;
    // Box2D lists bodies, fixtures and joints newest first; copying them oldest first keeps the
    // solver's order the game's.
    std::vector<b2Body*> bodies;
    for (b2Body* body = source.GetBodyList(); body != nullptr; body = body->GetNext()) {
        bodies.insert(bodies.begin(), body);
    }
    for (b2Body* body : bodies) {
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
        b2Body* copy = bare.world->CreateBody(&def);
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            fixtures.insert(fixtures.begin(), fixture);
        }
        for (b2Fixture* fixture : fixtures) {
            b2FixtureDef fixtureDef;
            fixtureDef.shape = fixture->GetShape();
            fixtureDef.density = fixture->GetDensity();
            fixtureDef.friction = fixture->GetFriction();
            fixtureDef.restitution = fixture->GetRestitution();
            fixtureDef.restitutionThreshold = fixture->GetRestitutionThreshold();
            fixtureDef.isSensor = fixture->IsSensor();
            fixtureDef.filter = fixture->GetFilterData();
            if (const auto* collider = reinterpret_cast<const engine::Collider2D*>(fixture->GetUserData().pointer)) {
                const auto [slot, added] = colliderIndex.emplace(collider, static_cast<int>(colliderIndex.size()));
                BareFilter::Shape shape;
                shape.layer = collider->gameObject().Layer();
                shape.mask = physics != nullptr ? physics->CollisionMask(shape.layer) : 0xFFFFFFFFu;
                shape.collider = slot->second;
                bare.filter->shapes.push_back(shape);
                fixtureDef.userData.pointer = bare.filter->shapes.size();
            }
            copy->CreateFixture(&fixtureDef);
        }
        if (body->GetType() == b2_dynamicBody) {
            b2MassData mass;
            body->GetMassData(&mass);
            copy->SetMassData(&mass);
        }
        copies[body] = copy;
    }
    if (physics != nullptr) {
        for (const auto& [a, first] : colliderIndex) {
            for (const auto& [b, second] : colliderIndex) {
                if (first < second && physics->GetIgnoreCollision(*a, *b)) {
                    bare.filter->ignored.emplace(first, second);
                }
            }
        }
    }
    std::vector<b2Joint*> joints;
    for (b2Joint* joint = source.GetJointList(); joint != nullptr; joint = joint->GetNext()) {
        joints.insert(joints.begin(), joint);
    }
    for (b2Joint* joint : joints) {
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
        bare.world->CreateJoint(&def);
    }
    return bare;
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

LevelRunOptions Map1()
{
    return Map(1);
}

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

/// Fixed steps the current engine's physics has taken.
std::uint64_t StepsTaken()
{
    const engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    return physics != nullptr ? physics->StepCount() : 0;
}

void BM_LevelPushToRest(benchmark::State& state)
{
    LevelRun run;
    double gameWall = 0.0;
    double bareWall = 0.0;
    std::uint64_t steps = 0;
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
        BareWorld bare = CloneWorld(*native.world, copies);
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

        // Bare Box2D: the same steps, with the same rest test on the hips.
        const b2Body* hips = copies[native.hips];
        std::uint64_t restedAt = 0;
        for (std::uint64_t step = 1; step <= played; ++step) {
            bare.world->Step(
                kStep, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
            const float vy = hips->GetLinearVelocity().y * engine::kUnitsPerMeter;
            if (restedAt == 0 && static_cast<float>(step) * kStep >= CheckWin::kFirstTest && step % 2 == 0
                && vy > CheckWin::kRestBelow && vy < CheckWin::kRestAbove) {
                restedAt = step;
            }
        }
        const auto bareEnd = Clock::now();
        benchmark::DoNotOptimize(restedAt);

        steps += played;
        frames += frame;
        gameWall += std::chrono::duration<double>(gameEnd - gameStart).count();
        bareWall += std::chrono::duration<double>(bareEnd - gameEnd).count();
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
    double gameWall = 0.0;
    double bareWall = 0.0;
    int frames = 0;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run.Prepare(Map(map));
        run.Release();
        run.Frame();
        const Native native = NativeOf();
        if (native.world == nullptr || native.hips == nullptr) {
            state.SkipWithError("the map did not spawn");
            break;
        }
        std::map<const b2Body*, b2Body*> copies;
        BareWorld bare = CloneWorld(*native.world, copies);
        state.ResumeTiming();

        // A 1/60 s frame holds at most one 0.02 s step: frames until the world has taken them all.
        const std::uint64_t firstStep = StepsTaken();
        const auto start = Clock::now();
        while (StepsTaken() - firstStep < kTumbleSteps) {
            run.Frame();
            ++frames;
        }
        const auto middle = Clock::now();
        for (std::uint64_t i = 0; i < kTumbleSteps; ++i) {
            bare.world->Step(
                kStep, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
        }
        const auto end = Clock::now();
        gameWall += std::chrono::duration<double>(middle - start).count();
        bareWall += std::chrono::duration<double>(end - middle).count();
        steps += kTumbleSteps;
    }
    const auto stepCount = static_cast<double>(steps);
    state.counters["game_us"] = gameWall / stepCount * 1e6;
    state.counters["bare_us"] = bareWall / stepCount * 1e6;
    state.counters["ratio_same_time"] = gameWall / bareWall;
    state.counters["frame_us"] = gameWall / frames * 1e6;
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
