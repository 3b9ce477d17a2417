#include "app/lib/Modules.h"

#include "app/lib/AppOptions.h"
#include "app/lib/BodyListing.h"
#include "app/lib/ScreenProbe.h"
#include "app/lib/StoreFiles.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSystem.h"
#include "engine/scenario/ScenarioHooks.h"
#include "engine/scenario/ScriptOutputFile.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RegisterUi.h"
#include "game/entry/Game.h"

#include <optional>
#include <string>

namespace app {
namespace {

// `screenshot FILE`: the current frame, drawn afresh by whichever renderer runs (the window's or
// the off-screen one), written as PNG. The path is the script author's, relative to the working
// folder; it is never followed through a final symbolic link and never lands on the store's files.
engine::ScenarioResult Screenshot(const engine::ScenarioArgs& args)
{
    if (args.size() != 1) {
        return engine::ScenarioResult::Failed("usage: screenshot FILE");
    }
    engine::RenderSystem* render = engine::RenderSystem::Current();
    if (render == nullptr || render->GetRenderer() == nullptr) {
        return engine::ScenarioResult::Failed("screenshot: nothing draws in this run");
    }
    std::string error;
    const engine::GuardedFolder dataFolder{engine::Application::DataPath(), IsStoreFileName};
    std::optional<engine::ScriptOutputFile> file = engine::ScriptOutputFile::Open(args.front(), dataFolder, error);
    if (!file) {
        return engine::ScenarioResult::Failed("screenshot: " + error);
    }
    if (!render->GetRenderer()->Screenshot(file->Stream(), &error) || !file->Close(error)) {
        return engine::ScenarioResult::Failed("screenshot: " + error);
    }
    return engine::ScenarioResult::Done();
}

} // namespace

void RegisterModules()
{
    engine::Template::RegisterLoader();
    engine::TextAsset::RegisterLoader();
    engine::RegisterPhysicsComponents();
    engine::RegisterUiComponents();
    engine::RegisterAnimComponents();
    engine::RegisterAudioComponents();
    engine::RegisterRenderComponents();
    RegisterGame();
    engine::ScenarioHooks::InstallCommand("screenshot", Screenshot);
    InstallBodyListing();
    InstallScreenProbe();
}

void AddEngineSystems(engine::Engine& engine, const AppOptions& options)
{
    // Which systems this app runs; each declares its own place in the frame (`SystemOrder`).
    engine::AddPhysics(engine);
    engine::AddUi(engine);
    engine::AddAnimation(engine);
    // Headless runs never open the sound device; the silent back end still tracks what plays.
    engine::AddAudio(engine, !options.headless);
    // Off-screen until a window takes over: headless runs draw only for screenshots.
    engine::AddOffscreenRendering(engine, options.windowWidth, options.windowHeight);
    // Then the game's: the stand-ins of the outside services, and last the replay recorder.
    AddGameSystems(engine, engine::Application::DataPath());
}

} // namespace app
