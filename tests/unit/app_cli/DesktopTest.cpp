/*
 * Checks what a desktop player meets around the game itself: the version and help texts, how much
 * of the log reaches the terminal, and the window placement kept between launches. Tests that
 * launch the app go through the fixture's `Run` and then read `out`, the captured standard error
 * or the files left in the data folder. The placement tests also call `WindowPlacementFile`
 * directly, to plant a file before a launch and to read back what is there afterwards. The log and
 * its console level are shared by the whole process, so a test marks its place in the log before
 * it counts entries. The relaunch test needs a display and is skipped without one.
 */
#include "AppRunFixture.h"

#include "app/lib/App.h"
#include "app/lib/WindowPlacementFile.h"
#include "engine/log/Log.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DesktopTest : public app_cli_tests::AppRunFixture {
protected:
    DesktopTest()
        : AppRunFixture("td-desktop-")
    {
    }

    void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
};

TEST_F(DesktopTest, VersionAndHelpNameEveryFlagAndEnvironmentVariable)
{
    EXPECT_EQ(Run({"--version"}), 0);
    // `TD_TEST_VERSION` is a string literal that the compiler joins to its neighbours. The whole
    // output is compared, so an extra line would fail the test.
    EXPECT_EQ(out.str(), "tumbledown " TD_TEST_VERSION "\n");

    EXPECT_EQ(Run({"--help"}), 0);
    const std::string help = out.str();
    // The list is kept by hand: a new flag or variable is covered only once its name is added
    // here.
    for (const char* name : {"--headless", "--script", "--data-dir", "--seed", "--no-ads", "--offline", "--keep-going",
             "--scene", "--autoplay", "--check-assets", "--frames", "--verbose", "--debug", "--version", "--help",
             "TD_ASSETS", "XDG_DATA_HOME", "TD_RENDER_DRIVER", "TD_FRAME_TIMES", "TD_ASSERT_ABORT", "DISPLAY",
             "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
        EXPECT_NE(help.find(name), std::string::npos) << name << " is not in --help:\n" << help;
    }
}

// Ties the version built into the tests to the one in the assets, so the two have to change
// together. A missing or non-string `version` throws and fails the test as well.
TEST_F(DesktopTest, VersionMatchesTheShippedSettings)
{
    std::ifstream in(fs::path(TD_ASSET_DIR) / "settings.json");
    const nlohmann::json settings = nlohmann::json::parse(in);
    EXPECT_EQ(settings.at("version").get<std::string>(), TD_TEST_VERSION);
}

// The terminal's share of the log: warnings and errors unless --verbose; the file has everything.
TEST_F(DesktopTest, TheTerminalIsQuietUnlessVerbose)
{
    for (const bool verbose : {false, true}) {
        std::vector<std::string> args
            = {"--headless", "--frames", "5", "--no-ads", "--data-dir", (folder / "data").string()};
        if (verbose) {
            args.push_back("--verbose");
        }
        // The log goes to the process's own standard error, not to the `err` stream that `Run`
        // passes in, so it has to be captured here.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(args), 0);
        const std::string terminal = testing::internal::GetCapturedStderr();
        // One comparison covers both runs: info lines must be absent when `verbose` is false and
        // present when it is true.
        EXPECT_EQ(terminal.find("[info]") != std::string::npos, verbose) << terminal;
        std::ifstream log(folder / "data" / "game.log");
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration.
        const std::string file((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_NE(file.find("[info] Tumbledown"), std::string::npos) << "game.log keeps the info lines";
        EXPECT_EQ(engine::Debug::ConsoleLevel(), engine::LogLevel::Info) << "the run gives the level back";
    }
}

TEST_F(DesktopTest, WindowPlacementRoundTripsAndBadFilesFallBack)
{
    const fs::path file = folder / app::WindowPlacementFile::kFileName;
    EXPECT_FALSE(app::WindowPlacementFile::Load(file)) << "a first launch has none";
    // A negative x is a valid position and has to come back unchanged.
    ASSERT_TRUE(app::WindowPlacementFile::Save(file, {-20, 35, 700, 1100, true}));
    const auto loaded = app::WindowPlacementFile::Load(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->x, -20);
    EXPECT_EQ(loaded->y, 35);
    EXPECT_EQ(loaded->width, 700);
    EXPECT_EQ(loaded->height, 1100);
    EXPECT_TRUE(loaded->fullscreen);

    struct Case {
        const char* text;
        const char* named; ///< what the warning names
    };
    // After the two texts that are no JSON object, each case spoils a single field: x missing,
    // width zero, height a string, height far too large, fullscreen a number. The warning
    // therefore has one field to name.
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"y": 0, "width": 540, "height": 960, "fullscreen": false})", "\"x\""},
        {R"({"x": 0, "y": 0, "width": 0, "height": 960, "fullscreen": false})", "\"width\""},
        {R"({"x": 0, "y": 0, "width": 540, "height": "tall", "fullscreen": false})", "\"height\""},
        {R"({"x": 0, "y": 0, "width": 540, "height": 99999999, "fullscreen": false})", "\"height\""},
        {R"({"x": 0, "y": 0, "width": 540, "height": 960, "fullscreen": 1})", "\"fullscreen\""},
    };
    for (const Case& c : cases) {
        Write(file, c.text);
        const std::uint64_t before = engine::Debug::LastSequence();
        EXPECT_FALSE(app::WindowPlacementFile::Load(file)) << c.text;
        const auto lines = engine::Debug::EntriesSince(before);
        // Exactly one entry for each bad file. The assertion stops the test here on any other
        // count, before `lines[0]` is read.
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
        EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.named), std::string::npos) << lines[0].text;
    }
    // With no stored placement the options leave the position open and fall back to the default
    // width.
    const engine::WindowOptions fresh = app::WindowPlacementFile::OptionsFor(std::nullopt);
    EXPECT_FALSE(fresh.positioned);
    EXPECT_EQ(fresh.width, 540);
}

// In a real window (CTest runs this under xvfb-run): the size the window had when it closed is
// the size it opens with next launch.
TEST_F(DesktopTest, WindowSizeSurvivesARelaunch)
{
    if (!engine::Window::VideoAvailable()) {
        GTEST_SKIP() << "no display (run under xvfb-run -a)";
    }
    const fs::path data = folder / "data";
    const fs::path file = data / app::WindowPlacementFile::kFileName;
    fs::create_directories(data);
    ASSERT_TRUE(app::WindowPlacementFile::Save(file, {10, 20, 640, 1000, false}));
    // There is no `--headless` here, so a real window opens, runs three frames and closes.
    ASSERT_EQ(Run({"--script", "-", "--no-ads", "--data-dir", data.string()}, "frames 3\n"), 0) << err.str();
    auto stored = app::WindowPlacementFile::Load(file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->width, 640);
    EXPECT_EQ(stored->height, 1000);
    EXPECT_FALSE(stored->fullscreen);

    // Smaller than the least the game area may be: the window opens at the minimum instead.
    ASSERT_TRUE(app::WindowPlacementFile::Save(file, {10, 20, 200, 150, false}));
    ASSERT_EQ(Run({"--script", "-", "--no-ads", "--data-dir", data.string()}, "frames 3\n"), 0) << err.str();
    stored = app::WindowPlacementFile::Load(file);
    ASSERT_TRUE(stored);
    // The file held 200 by 150 before the launch, so finding the minimum in it shows that the run
    // wrote the placement again.
    EXPECT_EQ(stored->width, engine::Window::kMinimumWidth);
    EXPECT_EQ(stored->height, engine::Window::kMinimumHeight);
}

} // namespace
