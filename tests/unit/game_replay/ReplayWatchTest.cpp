// Watching a replay over the win screen: the panel plays, pauses, changes speed and scrubs both
// ways to the state of going forwards; the live game under it is left exactly as it was (the
// same store, events and level flow as a run that never opened the replay).
#include "app/lib/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayWorld.h"
#include "game/screens/PanelReplay.h"
#include "game/screens/RegisterLoopScreens.h"
#include "game/shell/GameData.h"
#include "tests/support/TestWorld.h"
#include "tests/support_game/GameSceneWorld.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kToTheWinScreen = R"(wait-until visible PaneHome timeout 10
press PaneHome/BtnPush
wait 0.8
release PaneHome/BtnPush
wait-until visible PaneLeaderBoard timeout 90
wait 1.1
tap PaneLeaderBoard/btnNext
wait 2.1
)";

// The replay opened, played, slowed, scrubbed back and forth, its camera freed, closed by its
// key; then the win screen is used as if nothing had happened.
constexpr const char* kWatch = R"(key V
frames 2
expect visible PanelReplay
print value PanelReplay/ReplayScrub
tap PanelReplay/BtnReplayPlay
wait 3
tap PanelReplay/BtnReplaySpeed
tap PanelReplay/BtnReplaySpeed
wait 1
print text PanelReplay/txtSpeed
tap PanelReplay/ReplayScrub
tap PanelReplay/BtnReplayCamera
tap PanelReplay/BtnReplayPlay
wait 1
key Escape
frames 2
expect hidden PanelReplay
expect visible PaneWin
)";

constexpr const char* kAfter = R"(tap PaneWin/BtnNext
wait 1
print pref Coin
print pref HighestQuiz
print pref ValueFar
print pref ScorceData
print events
)";

int RunGame(const fs::path& data, const std::string& script, std::string& out)
{
    std::istringstream in(script);
    std::ostringstream outStream;
    std::ostringstream errStream;
    const int code
        = app::RunApp({"--headless", "--seed", "2", "--no-ads", "--data-dir", data.string(), "--script", "-"}, in,
            outStream, errStream);
    out = outStream.str() + errStream.str();
    return code;
}

/// Every key and value of a data folder's store, as SQLite reads it, but the wall-clock time of
/// the first launch (the notification plan's day count starts there; two runs never share it).
std::map<std::string, std::string> StoreContents(const fs::path& data)
{
    std::map<std::string, std::string> entries;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((data / "store.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open the store of " << data;
        sqlite3_close(db);
        return entries;
    }
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, kind, quote(value) FROM entries", -1, &select, nullptr);
    while (select != nullptr && sqlite3_step(select) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (key.rfind("KEY_NOTIFICATION_DAY_FIRST_CONNECTED", 0) == 0) {
            continue;
        }
        entries[key] = std::to_string(sqlite3_column_int(select, 1)) + ":"
            + reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return entries;
}

/// The lines of `out` the after-part printed (prefs and events).
std::vector<std::string> AfterLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("pref ", 0) == 0 || line.rfind("event ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(ReplayWatchTest, WatchingFromTheWinScreenLeavesTheLiveGameAsItWas)
{
    const fs::path folder = fs::temp_directory_path() / ("td-watch-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::string plain;
    std::string watched;
    ASSERT_EQ(RunGame(folder / "plain", std::string(kToTheWinScreen) + kAfter, plain), 0) << plain;
    ASSERT_EQ(RunGame(folder / "watched", std::string(kToTheWinScreen) + kWatch + kAfter, watched), 0) << watched;

    EXPECT_NE(watched.find("value PanelReplay/ReplayScrub = 1\n"), std::string::npos) << watched;
    EXPECT_NE(watched.find("text PanelReplay/txtSpeed = 1/4x"), std::string::npos) << watched;
    const std::vector<std::string> after = AfterLines(plain);
    ASSERT_FALSE(after.empty()) << plain;
    EXPECT_EQ(AfterLines(watched), after);
    const std::map<std::string, std::string> store = StoreContents(folder / "plain");
    ASSERT_FALSE(store.empty());
    EXPECT_EQ(StoreContents(folder / "watched"), store);
    fs::remove_all(folder);
}

/// The panel alone over a hub in miniature, with a level the app recorded.
class ReplayPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = fs::temp_directory_path() / ("td-watch-panel-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        std::string out;
        ASSERT_EQ(RunGame(folder, kToTheWinScreen, out), 0) << out;
        std::string error;
        std::optional<Replay> loaded = LoadReplay(folder / "replays" / "last.tdreplay", error);
        ASSERT_TRUE(loaded) << error;
        replay = *loaded;
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    ReplayPanelTest()
    {
        static const bool registered = [] {
            RegisterLoopScreensComponents();
            return true;
        }();
        (void)registered;
        engine::AddOffscreenRendering(world.Engine(), 270, 480);
        world.Engine().BuildDeferred([&] {
            scene.CreateHub();
            scene.CreateAudioManager();
            scene.CreateGameManager();
            scene.BuildPanels({"PanelReplay"});
        });
        panel = engine::FindObjectOfType<PanelReplay>(true);
    }

    /// The body's hash after `frames` frames, gone to straight from the start.
    static std::uint32_t HashAt(int frames)
    {
        ReplayWorld reference(replay);
        reference.Seek(frames);
        return reference.Hash();
    }

    static inline fs::path folder;
    static inline Replay replay;
    testing_support::TestWorld world;
    testing_support::GameSceneWorld scene{world.Engine()};
    PanelReplay* panel = nullptr;
};

TEST_F(ReplayPanelTest, PlayPauseSpeedsAndScrubbingBothWaysGiveTheStateOfGoingForwards)
{
    ASSERT_NE(panel, nullptr);
    engine::Time::SetTimeScale(1.0f);
    ASSERT_TRUE(panel->Open(replay));
    world.Frames(1);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f); // the live game stands still under it
    ASSERT_NE(panel->World(), nullptr);
    EXPECT_EQ(panel->World()->Position(), 1);
    EXPECT_EQ(static_cast<int>(panel->Impacts().size()), replay.hardImpacts);
    EXPECT_EQ(panel->markers->Children().size(), panel->Impacts().size());
    ASSERT_TRUE(panel->view->pixels);
    EXPECT_EQ(panel->view->pixels->width, 270);

    struct Step {
        const char* what;
        int liveFrames; ///< frames of the live game after the action
        int speedPresses; ///< speed button presses before them
        int expectAdvance; ///< replay frames the live frames play
    };
    // At 60 live frames a second on a recording of 60 frames a second: 1x plays a frame per
    // frame, 1/2x one every second, 1/8x one every eighth.
    const Step steps[] = {
        {"1x", 30, 0, 30},
        {"1/2x", 30, 1, 15},
        {"1/4x", 40, 1, 10},
        {"1/8x", 40, 1, 5},
    };
    panel->BtnReplayPlay();
    ASSERT_TRUE(panel->Playing());
    for (const Step& step : steps) {
        for (int i = 0; i < step.speedPresses; ++i) {
            panel->BtnReplaySpeed();
        }
        const int before = panel->World()->Position();
        world.Frames(step.liveFrames);
        EXPECT_NEAR(panel->World()->Position() - before, step.expectAdvance, 1) << step.what;
    }
    panel->BtnReplayPlay();
    EXPECT_FALSE(panel->Playing());
    const int paused = panel->World()->Position();
    world.Frames(20);
    EXPECT_EQ(panel->World()->Position(), paused);
    EXPECT_EQ(panel->World()->Hash(), HashAt(paused));

    // Scrubbing: forwards, then backwards, then forwards again; each lands on the state of
    // going straight there.
    const int frames = panel->World()->Frames();
    for (const int target : {frames - 5, frames / 3, 2, frames / 2}) {
        panel->scrub->SetValue(static_cast<float>(target));
        world.Frames(1);
        EXPECT_EQ(panel->World()->Position(), target);
        EXPECT_EQ(panel->World()->Hash(), HashAt(target)) << "scrubbed to " << target;
    }

    // A free camera looks elsewhere without changing the level's own course.
    panel->BtnReplayCamera();
    EXPECT_TRUE(panel->FreeCamera());
    const ReplayView start = panel->View();
    panel->Pan({100.0f, 0.0f});
    panel->Zoom(2.0f);
    EXPECT_LT(panel->View().centre.x, start.centre.x);
    EXPECT_LT(panel->View().size, start.size);
    panel->BtnReplayPlay();
    world.Frames(10);
    panel->BtnReplayPlay();
    EXPECT_EQ(panel->World()->Hash(), HashAt(panel->World()->Position()));

    // Closing gives the live game back its time and its world.
    panel->BtnReplayClose();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(panel->World(), nullptr);
    EXPECT_EQ(&engine::Engine::Current(), &world.Engine());
    for (engine::Camera2D* camera : engine::Camera2D::AllCameras()) {
        EXPECT_EQ(&camera->gameObject(), scene.camera);
    }
}

TEST(ReplayPanelZones, EveryBodyZoneTakesTheColourOfItsTally)
{
    // Head, the three torso segments, the four arm parts, the four leg parts (`BodyPlayer`).
    const int expected[12] = {0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    for (int zone = 0; zone < 12; ++zone) {
        EXPECT_EQ(PanelReplay::ZoneGroup(zone), expected[zone]) << zone;
    }
}

} // namespace
