// Engine overhead: what a frame costs before the game does anything.
#include "bench/BenchMain.h"
#include "engine/core/Component.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class Idle : public engine::Component {
    TD_COMPONENT(Idle)
public:
    void Update() override { ++updates; }
    void Nothing() { }
    int updates = 0;
};

/// Reacts only (to contacts, clicks, delayed calls): overrides no per-frame callback.
class Reactive : public engine::Component {
    TD_COMPONENT(Reactive)
public:
    void OnEnable() override { ++enables; }
    int enables = 0;
};

// A frame with 1,000 running components of which none takes part in FixedUpdate, Update or
// LateUpdate: the phases walk none of them.
void BM_FrameWithReactiveComponents(benchmark::State& state)
{
    engine::Engine world;
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject::Create("reactive")->AddComponent<Reactive>();
    }
    world.Frame(1.0 / 60.0);
    for (auto _ : state) {
        world.Frame(1.0 / 60.0);
    }
    state.counters["components"] = static_cast<double>(world.RunningBehaviourCount());
}
BENCHMARK(BM_FrameWithReactiveComponents)->Unit(benchmark::kMicrosecond);

// A frame with 1,000 idle components and 10,000 delayed calls waiting far in the future.
void BM_FrameWithIdleComponentsAndPendingCalls(benchmark::State& state)
{
    engine::Engine world;
    std::vector<Idle*> idle;
    for (int i = 0; i < 1000; ++i) {
        idle.push_back(engine::GameObject::Create("idle")->AddComponent<Idle>());
    }
    for (int i = 0; i < 10000; ++i) {
        idle[static_cast<std::size_t>(i % 1000)]->Invoke(&Idle::Nothing, 1e6f + static_cast<float>(i));
    }
    world.Frame(1.0 / 60.0); // starts
    for (auto _ : state) {
        world.Frame(1.0 / 60.0);
    }
    state.counters["components"] = static_cast<double>(world.RunningBehaviourCount());
    state.counters["pending_calls"] = static_cast<double>(world.GetScheduler().PendingCount());
}
BENCHMARK(BM_FrameWithIdleComponentsAndPendingCalls)->Unit(benchmark::kMicrosecond);

// The same, with 100 of the calls falling due and re-arming every frame.
void BM_FrameWithDueCalls(benchmark::State& state)
{
    engine::Engine world;
    std::vector<Idle*> idle;
    for (int i = 0; i < 1000; ++i) {
        idle.push_back(engine::GameObject::Create("idle")->AddComponent<Idle>());
    }
    for (int i = 0; i < 100; ++i) {
        idle[static_cast<std::size_t>(i)]->InvokeRepeating(&Idle::Nothing, 0.0f, 0.01f);
    }
    world.Frame(1.0 / 60.0);
    for (auto _ : state) {
        world.Frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_FrameWithDueCalls)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Everything the program reaches through the engine lives in this context, for its whole run.
    engine::Context context;
    const engine::ScopedContext makeCurrent(context);
    return bench_main::RunBenchmarks(argc, argv) ? 0 : 1;
}
