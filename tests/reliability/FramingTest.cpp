// How the cameras frame the tumble, measured as a player sees it: on every map, frame by frame
// from the push to rest, where the chest sits in the main view and in the close-up (`print
// screen`), against the middle of each view and the HUD's controls.
#include "GameProcess.h"
#include "StoreProbe.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <future>
#include <iostream>
#include <sstream>

namespace reliability {
namespace {

constexpr int kMaps = 7;
constexpr int kFramesWatched = 60 * 40;
constexpr const char* kChest = "Ragdoll/Gym/Body1"; // the default skin's followed part

/// A rectangle of the view in fractions, (0, 0) top left.
struct Area {
    const char* name;
    float left, top, right, bottom;
    bool Contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The play HUD's controls in a portrait window, where the canvas is the whole view (canvas units
// of 1080 x 1920 over the layout's placements): the framing must keep the chest off them.
constexpr Area kControls[] = {
    {"btnLeft", 50.0f / 1080, 1480.0f / 1920, 290.0f / 1080, 1720.0f / 1920},
    {"BtnRight", 790.0f / 1080, 1480.0f / 1920, 1030.0f / 1080, 1720.0f / 1920},
    {"BtnSkip", 814.0f / 1080, 50.0f / 1920, 1044.0f / 1080, 160.0f / 1920},
    {"damage diagram", 36.0f / 1080, 190.0f / 1920, 266.0f / 1080, 590.0f / 1920},
    {"close-up view", 704.0f / 1080, 190.0f / 1920, 1044.0f / 1080, 646.0f / 1920},
};

struct Framing {
    int frames = 0; ///< from the push to rest
    int mainInMiddle = 0; ///< chest inside the middle 60% of the main view, both axes
    int miniInMiddle = 0; ///< chest inside the middle 80% of the close-up
    int underControls = 0; ///< chest under one of the HUD's controls
    std::string firstUnder;
};

/// A fresh data folder whose store makes map `map` (0..6) the current one, every map unlocked
/// and the first-time hint seen.
void SeedStore(const std::filesystem::path& data, int map)
{
    std::filesystem::create_directories(data);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "store.db").c_str(), &db), SQLITE_OK);
    std::string sql
        = "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
          "WITHOUT ROWID;";
    const std::pair<const char*, int> values[]
        = {{"HighestQuiz", map}, {"Map_4", 1}, {"Map_5", 1}, {"Map_6", 1}, {"Map_7", 1}, {"Tutorial", 1}};
    for (const auto& [name, value] : values) {
        sql += "INSERT OR REPLACE INTO entries VALUES ('" + GameKey(name) + "', 0, " + std::to_string(value) + ");";
    }
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::string FramingScript()
{
    std::string script
        = "wait-until visible PaneHome timeout 10\npress PaneHome/BtnPush\nwait 0.7\nrelease PaneHome/BtnPush\n";
    for (int frame = 0; frame < kFramesWatched; ++frame) {
        script += std::string("print visible PanelGamePlay/bot\nprint screen ") + kChest + " cameraMini\nprint screen "
            + kChest + "\nframes 1\n";
    }
    return script;
}

bool ReadPair(const std::string& line, float& x, float& y)
{
    const std::size_t equals = line.rfind(" = ");
    return equals != std::string::npos && std::sscanf(line.c_str() + equals + 3, "%f %f", &x, &y) == 2;
}

Framing Measure(const std::string& out)
{
    Framing framing;
    std::istringstream in(out);
    bool playing = false;
    bool restSeen = false;
    float miniX = 0.0f;
    float miniY = 0.0f;
    for (std::string line; std::getline(in, line) && !restSeen;) {
        if (line.rfind("visible PanelGamePlay/bot = ", 0) == 0) {
            const bool up = line.ends_with("true");
            restSeen = playing && !up;
            playing = up;
        } else if (playing && line.find(" cameraMini = ") != std::string::npos) {
            ReadPair(line, miniX, miniY);
        } else if (playing && line.rfind("screen ", 0) == 0) {
            float x = 0.0f;
            float y = 0.0f;
            if (!ReadPair(line, x, y)) {
                continue;
            }
            ++framing.frames;
            framing.mainInMiddle += x >= 0.2f && x <= 0.8f && y >= 0.2f && y <= 0.8f ? 1 : 0;
            framing.miniInMiddle += miniX >= 0.1f && miniX <= 0.9f && miniY >= 0.1f && miniY <= 0.9f ? 1 : 0;
            for (const Area& control : kControls) {
                if (control.Contains(x, y)) {
                    if (framing.underControls++ == 0) {
                        framing.firstUnder = std::string(control.name) + " at frame " + std::to_string(framing.frames);
                    }
                }
            }
        }
    }
    return framing;
}

TEST(Framing, TheChestStaysInTheMiddleOfBothViewsAndOffTheControlsOnEveryMap)
{
    TempFolder root("framing");
    const std::filesystem::path script = root.Path() / "framing.scn";
    WriteText(script, FramingScript());

    std::vector<std::future<GameRun>> runs;
    for (int map = 0; map < kMaps; ++map) {
        const std::filesystem::path data = root.Path() / ("data" + std::to_string(map));
        SeedStore(data, map);
        const std::filesystem::path work = root.Path() / ("run" + std::to_string(map));
        runs.push_back(std::async(std::launch::async, [script, data, work] {
            return GameProcess::Run({"--headless", "--script", script.string(), "--data-dir", data.string(), "--seed",
                                        "3", "--no-ads", "--keep-going"},
                work, std::chrono::minutes(5));
        }));
    }
    for (int map = 0; map < kMaps; ++map) {
        const GameRun run = runs[static_cast<std::size_t>(map)].get();
        // --keep-going: once the level is cleared the chest is gone and its reads fail; the
        // frames before that are the ones measured.
        ASSERT_TRUE(run.exited) << "map " << map + 1 << "\n" << run.err.substr(0, 2000);
        const Framing framing = Measure(run.out);
        const double main = static_cast<double>(framing.mainInMiddle) / std::max(1, framing.frames);
        const double mini = static_cast<double>(framing.miniInMiddle) / std::max(1, framing.frames);
        std::cout << "[ framing  ] map " << map + 1 << ": " << framing.frames
                  << " frames, chest in the main view's middle 60% " << main * 100.0
                  << "%, in the close-up's middle 80% " << mini * 100.0 << "%, under the controls "
                  << framing.underControls << "\n";
        EXPECT_GT(framing.frames, 120) << "map " << map + 1 << ": the tumble was not watched";
        EXPECT_GE(main, 0.97) << "map " << map + 1;
        EXPECT_GE(mini, 0.97) << "map " << map + 1;
        EXPECT_EQ(framing.underControls, 0) << "map " << map + 1 << ": first " << framing.firstUnder;
    }
}

} // namespace
} // namespace reliability
