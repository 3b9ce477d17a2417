/*
 * Gives the app one flat set of calls and passes each on to the subsystem that does the work, so
 * almost nothing is decided here. The state behind the calls lives elsewhere: the current launch
 * options, the stored coins, the sandbox registry and the level watcher. Only StartSandbox makes a
 * choice of its own, between a named scene, the first registered one and the launch scene.
 */
#include "game/entry/Game.h"

#include "game/entry/LevelWatch.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/RegisterPlay.h"
#include "game/replay/ReplayHooks.h"
#include "game/replay/ReplayRecorder.h"
#include "game/sandbox/SandboxDirector.h"
#include "game/sandbox/SandboxRegistry.h"
#include "game/sandbox/SandboxScenes.h"
#include "game/scenes/AssetCheck.h"
#include "game/scenes/GameScenes.h"
#include "game/screens/RegisterLoopScreens.h"
#include "game/screens/RegisterProgressionScreens.h"
#include "game/services/RegisterServices.h"
#include "game/shell/GameData.h"
#include "game/shell/LaunchOptions.h"
#include "game/shell/RegisterShell.h"

#include <iomanip>
#include <ostream>

void ApplyGameLaunch(const GameLaunch& launch)
{
    // Binds by reference, so the assignments change the shared options themselves. The copy goes
    // field by field: a field added to GameLaunch has no effect until it gets a line here.
    LaunchOptions& current = LaunchOptions::Current();
    current.noAds = launch.noAds;
    current.offline = launch.offline;
    current.headless = launch.headless;
    current.seed = launch.seed;
    current.autoplay = launch.autoplay;
}

void RegisterGame()
{
    RegisterShellComponents();
    RegisterPlayComponents();
    RegisterHazardsComponents();
    RegisterLoopScreensComponents();
    RegisterProgressionScreensComponents();
    RegisterServicesComponents();
    InstallShellScenarioHooks();
    InstallServicesScenarioHooks();
    InstallReplayScenarioHooks();
}

void AddGameSystems(engine::Engine& engine, const std::filesystem::path& dataFolder)
{
    InstallServices(engine);
    AddReplayRecorder(engine, dataFolder);
}

void AddGameScenes(engine::Engine& engine)
{
    RegisterGameScenes(engine);
}

std::string LaunchSceneName()
{
    return kLaunchSceneName;
}

int CoinBalance()
{
    return GameData::Coin();
}

int CheckGameAssets(const std::filesystem::path& dir, std::ostream& out)
{
    return CheckAssets(dir, out);
}

bool HasSandboxScene(const std::string& name)
{
    return SandboxRegistry::Find(name) != nullptr;
}

std::string SandboxSceneNames()
{
    return SandboxRegistry::NameList();
}

std::string StartSandbox(engine::Engine& engine, const std::string& name, std::ostream& out)
{
    // Scenes and hooks are registered before the name is looked at, so both the named and the
    // listing path return a scene the engine has been told about.
    RegisterSandboxScenes(engine);
    InstallSandboxScenarioHooks();
    if (!name.empty()) {
        return SandboxDirector::EngineSceneName(name);
    }
    out << "Sandbox scenes (N and P step between them, R restarts one):\n";
    for (const SandboxScene& scene : SandboxRegistry::All()) {
        // The name is padded to 10 columns, so a four-letter name is followed by six spaces. A
        // longer name is not cut and pushes its summary right. The width holds for one output
        // only, hence its place inside the loop.
        out << "  " << std::left << std::setw(10) << scene.name << scene.summary << '\n';
    }
    const auto& scenes = SandboxRegistry::All();
    // The empty case must be tested first, because front() on an empty list is undefined.
    return scenes.empty() ? std::string(kLaunchSceneName) : SandboxDirector::EngineSceneName(scenes.front().name);
}

bool PlayLevelFile(const std::filesystem::path& file, bool watch)
{
    bool loaded = false;
    // The returned watcher can be dropped: it sits on a persistent object and needs no owner here.
    LevelWatch::Create(file, watch, loaded);
    return loaded;
}
