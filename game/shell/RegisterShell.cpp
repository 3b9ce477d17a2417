/*
 * Makes the shell's component types known to the engine's registry and gives scenario scripts a
 * `pref` value, answered from the game data table.
 */
#include "game/shell/RegisterShell.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scenario/ScenarioHooks.h"
#include "game/shell/AudioManager.h"
#include "game/shell/GameDataTable.h"
#include "game/shell/SaveNotice.h"
#include "game/shell/SoundEffect.h"
#include "game/shell/UIController.h"
#include "game/shell/UIMeage.h"

void RegisterShellComponents()
{
    engine::ComponentRegistry::Register<UIController>();
    engine::ComponentRegistry::Register<UIMeage>();
    engine::ComponentRegistry::Register<AudioManager>();
    engine::ComponentRegistry::Register<SoundEffect>();
    engine::ComponentRegistry::Register<SaveNotice>();
}

void InstallShellScenarioHooks()
{
    engine::ScenarioHooks::InstallValue("pref", [](const engine::ScenarioArgs& args) {
        // One name is needed: no argument or two give the usage failure.
        if (args.size() != 1) {
            return engine::ScenarioResult::Failed("usage: pref NAME");
        }
        // An empty optional marks a name the table doesn't know, which becomes a failure instead
        // of an empty value.
        if (std::optional<std::string> value = GameDataTable::Read(args.front())) {
            return engine::ScenarioResult::Of(std::move(*value));
        }
        return engine::ScenarioResult::Failed("unknown game property: " + args.front());
    });
}
