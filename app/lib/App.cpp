#include "app/lib/App.h"

#include "app/lib/AppSettings.h"
#include "app/lib/CommandLine.h"
#include "app/lib/DataFolder.h"
#include "app/lib/Modules.h"
#include "app/lib/RunLoop.h"
#include "app/lib/StoreFiles.h"
#include "engine/core/Application.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "game/entry/Game.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace app {
namespace {

using engine::Application;
using engine::Debug;

/// Detaches the run's log file, however the run ends (the log is the process's; the rest of a
/// run's state goes with its context).
struct RunScope {
    ~RunScope() { Debug::DetachFile(); }
};

/// The terminal's share of the log for one run; the level before it comes back after.
class ConsoleLevelScope {
public:
    explicit ConsoleLevelScope(engine::LogLevel least)
        : m_before(Debug::ConsoleLevel())
    {
        Debug::SetConsoleLevel(least);
    }
    ~ConsoleLevelScope() { Debug::SetConsoleLevel(m_before); }
    ConsoleLevelScope(const ConsoleLevelScope&) = delete;
    ConsoleLevelScope& operator=(const ConsoleLevelScope&) = delete;

private:
    engine::LogLevel m_before;
};

/// The assets folder: `TD_ASSETS`, or "assets" above the executable or in the working folder, else
/// the source tree's the app was built from. A `TD_ASSETS` that names no folder is an error, not a
/// reason to look elsewhere: the player asked for those assets, and others would hide the typo.
/// Returns false with the reason in `error`.
bool FindAssets(std::string& error)
{
    engine::AssetDatabase& assets = engine::AssetDatabase::Instance();
    std::error_code ignored;
    if (const std::optional<std::filesystem::path> chosen = engine::AssetDatabase::EnvironmentRoot()) {
        if (!std::filesystem::is_directory(*chosen, ignored)) {
            error = "TD_ASSETS names " + chosen->string() + ", which is not a folder";
            return false;
        }
        assets.SetRoot(*chosen);
        return true;
    }
    const std::filesystem::path source = TD_SOURCE_ASSETS;
    if (!std::filesystem::exists(assets.Root() / "settings.json", ignored)
        && std::filesystem::exists(source / "settings.json", ignored)) {
        assets.SetRoot(source);
    }
    return true;
}

/// The level file of `--level`: as given, else under the assets folder ("levels/map8.json").
bool FindLevel(std::string& level, std::string& error)
{
    std::error_code ignored;
    if (std::filesystem::is_regular_file(level, ignored)) {
        return true;
    }
    const std::filesystem::path inAssets = engine::AssetDatabase::Instance().Root() / level;
    if (std::filesystem::path(level).is_relative() && std::filesystem::is_regular_file(inAssets, ignored)) {
        level = inAssets.string();
        return true;
    }
    error = "the level " + level + " is not a file (here or in the assets folder)";
    return false;
}

void ApplyOptions(const AppOptions& options)
{
    Application::SetHeadless(options.headless);
    // Headless runs are reproducible: they see a network unless told otherwise, whatever the machine has.
    if (options.offline) {
        Application::OverrideReachability(engine::NetworkReachability::NotReachable);
    } else if (options.headless) {
        Application::OverrideReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    } else {
        Application::OverrideReachability(std::nullopt);
    }
    engine::Random::InitState(options.seed);

    GameLaunch launch;
    launch.noAds = options.noAds;
    launch.offline = options.offline;
    launch.headless = options.headless;
    launch.seed = options.seed;
    launch.autoplay = options.autoplay;
    ApplyGameLaunch(launch);
}

int CheckAssetsAndExit(const AppOptions& options, std::ostream& out)
{
    RegisterModules();
    const engine::Engine engine; // templates build their objects in an engine
    const std::filesystem::path dir = options.checkAssets->empty() ? engine::AssetDatabase::Instance().Root()
                                                                   : std::filesystem::path(*options.checkAssets);
    return CheckGameAssets(dir, out);
}

#if !defined(__EMSCRIPTEN__)
/// `--replay FILE`: verifies it or exports it as a clip (see `RunReplay`).
int ReplayAndExit(const AppOptions& options, std::ostream& out, std::ostream& err)
{
    ReplayRequest request;
    request.file = options.replay;
    request.verify = options.verify;
    request.exportClip = options.exportClip;
    request.width = options.exportWidth;
    request.height = options.exportHeight;
    request.fps = options.exportFps;
    request.speed = options.exportSpeed;
    return RunReplay(request, out, err);
}
#endif

/// What one launched game holds until it ends. The members go in reverse order: the engine first
/// (components may still write to the store as they are destroyed), the terminal's level after
/// it, and last the context everything of the run was reached through (the services, the asset
/// database, the attached store), which the run owns and makes current for its whole length.
struct LiveRun {
    engine::Context context;
    engine::ScopedContext current{context};
    std::optional<ConsoleLevelScope> console;
    std::optional<RunScope> scope;
    DataFolderLock folderLock;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Engine> engine;
};

} // namespace

int RunApp(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    const std::uint64_t logStart = Debug::LastSequence();
    // Made before the command line is read: the services' flags land in its registry.
    auto run = std::make_unique<LiveRun>();
    AppOptions options;
#if defined(__EMSCRIPTEN__)
    // The page passes no command line, so the browser build carries no parser for one, nor what
    // only a command line reaches (the replay command and its clip encoders).
    if (const std::optional<int> exitCode = UseDefaultOptions(args, options, err)) {
        return *exitCode;
    }
#else
    if (const std::optional<int> exitCode = ParseCommandLine(args, options, out, err)) {
        return *exitCode;
    }
#endif
    if (options.sandbox && !options.sandbox->empty() && !HasSandboxScene(*options.sandbox)) {
        err << "tumbledown: there is no sandbox scene named " << *options.sandbox
            << "\nThe sandbox scenes are: " << SandboxSceneNames() << '\n';
        return 2;
    }
    // The terminal shows what needs the player's eye; game.log keeps every line.
    run->console.emplace(options.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    if (std::string error; !FindAssets(error)) {
        err << "tumbledown: " << error << "\nSet TD_ASSETS to the game's assets folder, or unset it.\n";
        return 2;
    }
    if (options.checkAssets) {
        return CheckAssetsAndExit(options, out);
    }
    if (std::string error; !options.level.empty() && !FindLevel(options.level, error)) {
        err << "tumbledown: " << error << '\n';
        return 2;
    }
#if !defined(__EMSCRIPTEN__)
    if (!options.replay.empty()) {
        // Reads its file and writes only the clip: no data folder, store or log file of its own.
        RegisterModules();
        return ReplayAndExit(options, out, err);
    }
#endif
    run->scope.emplace();

    const std::filesystem::path dataDir
        = options.dataDir.empty() ? Application::DefaultDataPath() : std::filesystem::path(options.dataDir);
    if (std::string error; !PrepareDataFolder(dataDir, error)) {
        err << "tumbledown: the data folder " << dataDir.string() << " cannot be written: " << error
            << "\nChoose another with --data-dir DIR.\n";
        return 2;
    }
    // Before the log and the store: a second app on the folder would write over the first's.
    DataFolderLock& folderLock = run->folderLock;
    std::string detail;
    if (const DataFolderLock::Outcome lock = folderLock.Take(dataDir, detail); lock != DataFolderLock::Outcome::Taken) {
        if (lock == DataFolderLock::Outcome::HeldByOther) {
            err << "tumbledown: another Tumbledown" << (detail.empty() ? "" : " (" + detail + ")")
                << " is already running on the data folder " << dataDir.string()
                << ".\nClose it first, or choose another folder with --data-dir DIR.\n";
        } else {
            err << "tumbledown: the data folder " << dataDir.string() << " cannot be locked: " << detail
                << "\nChoose another with --data-dir DIR.\n";
        }
        return 2;
    }
    Application::SetDataPath(dataDir);
    Debug::AttachFile(dataDir / "game.log");

    const AppSettings settings = AppSettings::Load(engine::AssetDatabase::Instance().Root() / "settings.json");
    Application::SetIdentifier(settings.identifier);
    Application::SetVersion(settings.version);

    // A damaged store file is moved aside by the store itself and the game starts afresh. The
    // sandbox plays with a store of its own in memory: its tumbles are not the player's progress.
    std::string storeError = "the in-memory store cannot be made";
    std::unique_ptr<engine::KeyValueStore>& store = run->store;
    store = options.sandbox ? engine::KeyValueStore::OpenInMemory()
                            : engine::KeyValueStore::Open({dataDir / kStoreFileName}, &storeError);
    if (!store) {
        err << "tumbledown: the store in " << dataDir.string() << " cannot be opened: " << storeError << '\n';
        return 2;
    }
    engine::PlayerPrefs::Attach(store.get());

    ApplyOptions(options);
    RegisterModules();
    Debug::Log("Tumbledown " + settings.version + " (" + settings.identifier + "), data in " + dataDir.string());

    int exitCode = 0;
    {
        run->engine = std::make_unique<engine::Engine>();
        engine::Engine& engine = *run->engine;
        AddEngineSystems(engine, options);
        AddGameScenes(engine);
        std::string firstScene = options.scene.empty() ? LaunchSceneName() : options.scene;
        if (options.sandbox) {
            firstScene = StartSandbox(engine, *options.sandbox, out);
        }
        if (!engine.LoadSceneNow(firstScene)) {
            err << "tumbledown: there is no scene named " << firstScene << '\n';
            return 2;
        }
        if (!options.level.empty()) {
            const bool loaded = PlayLevelFile(options.level, options.watch);
            // Without --watch nothing would ever mend it; the errors went to the terminal.
            if (!loaded && !options.watch) {
                err << "tumbledown: the level " << options.level << " has errors (above); nothing to play\n";
                return 1;
            }
        }
        const RunStreams streams{in, out, err, logStart};
        exitCode = options.headless ? RunHeadless(engine, options, streams) : RunWindowed(engine, options, streams);
#if defined(__EMSCRIPTEN__)
        if (!options.headless && exitCode == 0) {
            // The page's frames go on after main returns (RunWindowed): the run lives as long as
            // the page does.
            static_cast<void>(run.release());
            return 0;
        }
#endif
        // The engine goes first: components may still write to the store as they are destroyed.
        run->engine.reset();
    }
    out.flush();
    return exitCode;
}

int RunApp(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return RunApp(args, std::cin, std::cout, std::cerr);
}

} // namespace app
