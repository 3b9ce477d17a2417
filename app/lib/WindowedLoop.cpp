#include "app/lib/PageState.h"
#include "app/lib/RunLoop.h"
#include "app/lib/WindowPlacementFile.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/Window.h"
#include "engine/render/WindowLoop.h"

#include <ostream>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace app {

// The window: real frame times, drawing every frame, pointer and keys from the desktop. A script
// (`--script FILE` without `--headless`) runs against it in real time, one command between frames.
int RunWindowed(engine::Engine& engine, const AppOptions& options, const RunStreams& streams)
{
    std::string error;
    // Size, place and fullscreen come back as the player left them; a size asked for on the
    // command line wins over the remembered one.
    const std::filesystem::path placementFile = engine::Application::DataPath() / WindowPlacementFile::kFileName;
    engine::WindowOptions windowOptions = WindowPlacementFile::OptionsFor(WindowPlacementFile::Load(placementFile));
    if (options.windowSizeGiven) {
        windowOptions.width = options.windowWidth;
        windowOptions.height = options.windowHeight;
    }
    std::unique_ptr<engine::Window> window = engine::Window::Open(windowOptions, &error);
    if (!window) {
        streams.err << "tumbledown: cannot open the window: " << error << "\nUse --headless to run without one.\n";
        return 2;
    }
    engine::WindowLoopOptions loopOptions;
    loopOptions.debugView = options.debug;
    // Sound holds while the game is in the background, as game time does.
    loopOptions.onPause = [&engine](bool paused) {
        if (engine::AudioSystem* audio = engine.GetSystem<engine::AudioSystem>()) {
            audio->SetPaused(paused);
        }
    };
#if defined(__EMSCRIPTEN__)
    // The browser runs the frames: one callback per animation frame, after main has returned.
    // The window and the loop live as long as the page; a script is not run here.
    static_cast<void>(streams);
    auto* loop = new engine::WindowLoop(engine, *window.release(), loopOptions);
    // A link opens in a new tab, away from the game.
    engine::Application::SetUrlOpener([](std::string_view url) {
        const std::string text(url);
        EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, text.c_str());
    });
    emscripten_set_main_loop_arg(
        [](void* step) {
            static_cast<engine::WindowLoop*>(step)->Step();
            PublishPageState();
        },
        loop, 0, 0);
    return 0;
#else
    engine::WindowLoop loop(engine, *window, loopOptions);
    const int exitCode = options.script.empty() ? loop.Run() : RunScript(options, streams, [&loop] { loop.Step(); });
    WindowPlacementFile::Save(placementFile, window->Placement());
    return exitCode;
#endif
}

} // namespace app
