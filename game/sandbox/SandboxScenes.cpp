/*
 * Connects the sandbox to the engine and to scenario scripts. Each registered scene becomes an
 * engine scene whose loader resets gravity, makes a stage and runs the scene's build function on
 * it. The script commands change the shared tuning values, then hand them to the bench if one is
 * in the scene.
 */
#include "game/sandbox/SandboxScenes.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scenario/ScenarioHooks.h"
#include "game/sandbox/RagdollTuning.h"
#include "game/sandbox/SandboxDirector.h"
#include "game/sandbox/SandboxRegistry.h"
#include "game/sandbox/SandboxStage.h"
#include "game/sandbox/TuningBench.h"

#include <charconv>

namespace {

// Above the game's own scenes, so a sandbox scene never takes a game scene's build index.
constexpr int kFirstBuildIndex = 100;

void ApplyToBench()
{
    // Without a bench nothing is applied, but the new value stays in the shared tuning.
    if (TuningBench* bench = engine::FindObjectOfType<TuningBench>()) {
        bench->Apply();
    }
}

} // namespace

void RegisterSandboxScenes(engine::Engine& engine)
{
    int buildIndex = kFirstBuildIndex;
    for (const SandboxScene& scene : SandboxRegistry::All()) {
        // Indices follow the sorted names: three scenes get 100, 101 and 102. The loader keeps a
        // reference into the registry's list, so every scene must be added before this runs.
        engine.RegisterScene(SandboxDirector::EngineSceneName(scene.name), buildIndex++, [&scene] {
            // One physics world serves every scene: a scene starts from the game's gravity,
            // whatever the tuning scene left.
            if (engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) {
                // Set before the build function runs, so a scene can still choose its own gravity.
                // The tuning's strength is positive downwards, hence the minus.
                world->SetGravity({0.0f, -RagdollTuning::GameGravity()});
            }
            // The stage lives only for this call; the objects it creates stay in the scene.
            SandboxStage stage(scene);
            scene.build(stage);
        });
    }
}

void InstallSandboxScenarioHooks()
{
    engine::ScenarioHooks::InstallCommand("sandbox set", [](const engine::ScenarioArgs& args) {
        if (args.size() != 2) {
            return engine::ScenarioResult::Failed("usage: sandbox set NAME VALUE");
        }
        float value = 0.0f;
        const std::string& text = args[1];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Parsing stops at the first character that does not fit, so 12abc yields 12 with text
        // left over; the end check refuses it.
        if (error != std::errc() || end != text.data() + text.size()) {
            return engine::ScenarioResult::Failed("sandbox set: " + text + " is not a number");
        }
        std::string why;
        // The parser accepts inf and nan as numbers; Set turns them down and explains why.
        if (!RagdollTuning::Current().Set(args[0], value, &why)) {
            return engine::ScenarioResult::Failed("sandbox set: " + why);
        }
        ApplyToBench();
        return engine::ScenarioResult::Done();
    });
    engine::ScenarioHooks::InstallCommand("sandbox reset", [](const engine::ScenarioArgs& args) {
        if (!args.empty()) {
            return engine::ScenarioResult::Failed("usage: sandbox reset");
        }
        RagdollTuning::Current().Reset();
        ApplyToBench();
        return engine::ScenarioResult::Done();
    });
    engine::ScenarioHooks::InstallValue("tuning", [](const engine::ScenarioArgs& args) {
        const RagdollTuning& tuning = RagdollTuning::Current();
        if (args.empty()) {
            return engine::ScenarioResult::Of(tuning.Json());
        }
        if (args.size() == 1) {
            // Searches the values itself because Get returns 0 for an unknown name, which a script
            // could not tell from a real 0.
            for (const TuningValue& value : tuning.Values()) {
                if (value.name == args[0]) {
                    return engine::ScenarioResult::Of(engine::FormatScenarioNumber(value.value));
                }
            }
            return engine::ScenarioResult::Failed(
                "there is no tuning value named " + args[0] + "; the values are: " + tuning.NameList());
        }
        return engine::ScenarioResult::Failed("usage: print tuning [NAME]");
    });
}
