#pragma once

#include <cstdint>

/// What the command line asked of this run, for the game modules that honour it. Set by the app
/// before the first scene loads; read-only for the game.
struct LaunchOptions {
    bool noAds = false; ///< run without advertisements
    bool offline = false; ///< the internet is unreachable from the start
    bool headless = false; ///< no window, no audio device; fixed 1/60 s frames
    std::uint32_t seed = 1; ///< seed of the game's randomness
    int autoplay = 0; ///< levels the app plays by itself (0: none)

    /// The options of this run.
    static LaunchOptions& Current();
};
