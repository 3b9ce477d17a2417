#include "app/lib/PageState.h"
#include "app/lib/RunLoop.h"
#include "app/lib/WindowPlacementFile.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/Window.h"
#include "engine/render/WindowLoop.h"

#include <ostream>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include "app/lib/StoreSync.h"

#include "engine/store/PlayerPrefs.h"

#include <emscripten.h>
#endif

namespace app {

#if defined(__EMSCRIPTEN__)
namespace {

// The data folder is IndexedDB's (mounted by the page before main): the page's copy of it is
// written with one FS.syncfs at a time, whose end the next frame picks up.
void StartFolderSync()
{
    EM_ASM({
        const store = window.tumbledown.store;
        FS.syncfs(
            false, function(error) {
                store.ended = error ? -1 : 1;
                store.syncs += 1;
                if (error) {
                    console.warn("tumbledown: the saved progress cannot be written to IndexedDB: " + error);
                }
            });
    });
}

// 1 when the copy under way ended well since the last look, -1 when it failed, 0 otherwise.
int FolderSyncEnded()
{
    return EM_ASM_INT({
        const store = window.tumbledown.store;
        const ended = store.ended;
        store.ended = 0;
        return ended;
    });
}

// Everything the page's frames need, alive as long as the page.
struct PageRun {
    PageRun(engine::Engine& engine, engine::Window& window, engine::WindowLoopOptions options)
        : loop(engine, window, std::move(options))
    {
    }
    engine::WindowLoop loop;
    StoreSync sync{&StartFolderSync};
};

// One animation frame: the game's frame, then the store's copy if it committed, then the report
// to the page, whose frame record takes the game's share of the frame.
void PageFrame(void* data)
{
    auto* run = static_cast<PageRun*>(data);
    const double start = emscripten_get_now();
    run->loop.Step();
    const double workMs = emscripten_get_now() - start;
    if (const int ended = FolderSyncEnded(); ended != 0) {
        run->sync.Finished(ended > 0, "IndexedDB refused it (the browser's console says why)");
    }
    engine::KeyValueStore& store = engine::PlayerPrefs::Current();
    run->sync.AfterFrame(store);
    EM_ASM({ window.tumbledown.store.saved = $0 != 0; }, run->sync.UpToDate(store) ? 1 : 0);
    PublishPageState(workMs);
}

} // namespace
#endif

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
    auto* run = new PageRun(engine, *window.release(), loopOptions);
    // A link opens in a new tab, away from the game.
    engine::Application::SetUrlOpener([](std::string_view url) {
        const std::string text(url);
        EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, text.c_str());
    });
    emscripten_set_main_loop_arg(&PageFrame, run, 0, 0);
    return 0;
#else
    engine::WindowLoop loop(engine, *window, loopOptions);
    const int exitCode = options.script.empty() ? loop.Run() : RunScript(options, streams, [&loop] { loop.Step(); });
    WindowPlacementFile::Save(placementFile, window->Placement());
    return exitCode;
#endif
}

} // namespace app
