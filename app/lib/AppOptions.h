#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

/// The command line of one run of the app. (Grouped by kind, texts first, so the struct packs.)
struct AppOptions {
    std::string script; ///< scenario file, "-" for standard input, empty for none
    std::string dataDir; ///< empty: the default data folder
    std::string scene; ///< empty: the launch scene
    std::optional<std::string>
        checkAssets; ///< set: check the assets (in this folder, or the assets folder when empty) and exit
    std::optional<std::string> sandbox; ///< set: open this sandbox scene (empty: list them and open the first)
    std::string level; ///< a level file every map plays instead of its own; empty: the table's
    std::string replay; ///< a replay file to verify or export; empty: none
    std::string exportClip; ///< with `replay`: write it as this .webp or .gif

    std::uint32_t seed = 1;
    int autoplay = 0; ///< levels to play by itself; 0: none
    int frames = 300; ///< frames a headless run without script or autoplay lasts
    float exportSpeed = 1.0f;
    int exportWidth = 540; ///< pixels
    int exportHeight = 960;
    int exportFps = 30;
    int windowWidth = 540; ///< the window's size at start; headless, the picture's
    int windowHeight = 960;

    bool headless = false;
    bool noAds = false;
    bool offline = false;
    bool keepGoing = false;
    bool watch = false; ///< read `level` again whenever it is saved
    bool verify = false; ///< with `replay`: re-simulate it and check every frame
    bool windowSizeGiven = false; ///< --window-size was given: it wins over the remembered size
    bool verbose = false; ///< the info lines of the log on the terminal too
    bool debug = false; ///< developer views in the window (F3: colliders)

    bool operator==(const AppOptions&) const = default;
};

} // namespace app
