#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace engine {
class Engine;
}

// The game as a program sees it: the one header the app includes. Everything the app starts,
// registers, checks or drives goes through these calls; the subsystems behind them stay private
// to the game, so the app cannot reach into one.

/// What the command line asked of this run that the game honours. Applied before the first
/// scene loads; the game reads it, never writes it.
struct GameLaunch {
    bool noAds = false; ///< run without advertisements
    bool offline = false; ///< the internet is unreachable from the start
    bool headless = false; ///< no window, no audio device; fixed frames
    std::uint32_t seed = 1; ///< seed of the game's randomness
    int autoplay = 0; ///< levels the run plays by itself (0: none)
};

/// Makes `launch` the options of this run for every subsystem that honours one.
void ApplyGameLaunch(const GameLaunch& launch);

/// Registers every subsystem's components, data types and asset loaders, and installs the
/// game's scenario hooks and listings (shell, services, replays). The engine's own components
/// are the caller's to register first. Safe to call more than once.
void RegisterGame();

/// Adds the game's systems to `engine`, after the engine's own: the local stand-ins of the outside
/// services (ad networks, analytics, remote config, notifications), then the replay recorder,
/// which writes into `dataFolder`. The recorder comes last: the nudges it records are those the
/// UI's events left for the frame's Update.
void AddGameSystems(engine::Engine& engine, const std::filesystem::path& dataFolder);

/// Registers the launch scene and the main scene with `engine`, so they load by name or index.
void AddGameScenes(engine::Engine& engine);

/// The scene a run starts from unless told otherwise: the launch scene.
std::string LaunchSceneName();

/// The player's coin balance as stored (for the browser page's state report).
int CoinBalance();

/// Checks every asset under `dir` the way the game loads it, one line per problem on `out` (or a
/// one-line summary when there is none). `RegisterGame` must have run, and an engine must exist
/// for the templates to build in. Returns 0 when every asset is sound, 1 otherwise.
int CheckGameAssets(const std::filesystem::path& dir, std::ostream& out);

/// Whether the sandbox holds a scene named `name`.
bool HasSandboxScene(const std::string& name);

/// The sandbox scenes' names, comma-separated, for an error message.
std::string SandboxSceneNames();

/// Registers the sandbox's scenes and scenario hooks with `engine` and returns the engine scene
/// to load: the one named, or, when `name` is empty, the first after listing them all on `out`
/// (the launch scene when the sandbox is empty). `name` must have passed `HasSandboxScene`.
std::string StartSandbox(engine::Engine& engine, const std::string& name, std::ostream& out);

/// Plays the level file `file` in place of every map of the level table, and with `watch` reads
/// it again whenever it is saved (see `LevelWatch`). The first scene must be loaded. Returns
/// whether the first read was good; its errors are in the log and on screen otherwise.
bool PlayLevelFile(const std::filesystem::path& file, bool watch);

/// One autoplay run: the levels to play and how the frames advance.
struct AutoplayRun {
    int levels = 0; ///< levels to play
    std::uint32_t seed = 1; ///< seed of the player's choices
    double frameSeconds = 1.0 / 60.0; ///< unscaled seconds of each frame `step` runs
    std::uint64_t logStart = 0; ///< the last log line before this run
    std::function<void()> step; ///< runs one frame of the loaded game
};

/// Plays `run.levels` levels the way a player would, through the controls on screen (the
/// scenario driver's taps, presses and waits): buys the upgrades it can afford and now and then
/// picks another open map, holds the push button for a random time and lets go, skips a level
/// that will not end, goes on from the leaderboard, collects the multiplier (sitting through the
/// video) or declines it, watches the videos of a locked map or gives it up, and sits through or
/// closes every full-screen ad. Randomness comes from `run.seed`. Prints one line per level
/// (map, hard impacts, coins paid, damage percentage, game seconds) and a summary to `out`.
/// Returns the exit code: 0 after the last level, 1 when a step cannot run or the home screen
/// has no level behind it to play (with a FAIL line on `err`).
int RunAutoplay(const AutoplayRun& run, std::ostream& out, std::ostream& err);

/// What to do with one replay file.
struct ReplayRequest {
    std::string file; ///< the replay to read
    bool verify = false; ///< re-simulate it and check every frame
    std::string exportClip; ///< write it as this .webp or .gif; empty: none
    int width = 540; ///< pixels of the clip
    int height = 960;
    int fps = 30;
    float speed = 1.0f; ///< 0.5: the tumble at half speed
};

/// Re-simulates the replay and prints "replay verified: N hard impacts, final hash H" (exit 0),
/// or the first frame that differs (exit 1); renders it into a clip with a progress bar on `err`
/// (exit 1 when that fails). A file that cannot be read, or that another build or format version made,
/// is refused with the reason on `err` (exit 2). Writes to no store of the player's: the
/// re-simulation gets one of its own in memory. `RegisterGame` must have run. Not in the browser
/// build, which has no command line to ask for it (nor the clip encoders).
int RunReplay(const ReplayRequest& request, std::ostream& out, std::ostream& err);
