#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

/// The command line of one run of the app.
struct AppOptions {
    bool headless = false;
    std::string script;                     ///< scenario file, "-" for standard input, empty for none
    std::string dataDir;                    ///< empty: the default data folder
    std::uint32_t seed = 1;
    bool noAds = false;
    bool offline = false;
    bool keepGoing = false;
    std::string scene;                      ///< empty: the launch scene
    int autoplay = 0;                       ///< levels to play by itself; 0: none
    std::optional<std::string> checkAssets; ///< set: check the assets (in this folder, or the assets folder when empty) and exit
    int frames = 300;                       ///< frames a headless run without script or autoplay lasts
    bool verbose = false;                   ///< the info lines of the log on the terminal too
    bool debug = false;                     ///< developer views in the window (F3: colliders)
};

} // namespace app
