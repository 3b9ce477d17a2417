#include "AppRunFixture.h"

#include "app/lib/App.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A script read in parts: before the driver reads the first line of a part, that part's
/// action runs. The driver asks for a line only when the one before has run, so an action runs
/// between two commands of the game, as a designer saving a file while it plays.
class StagedScript final : public std::streambuf {
public:
    struct Part {
        std::function<void()> before;
        std::string text;
    };
    explicit StagedScript(std::vector<Part> parts)
        : m_parts(std::move(parts))
    {
    }

protected:
    int_type underflow() override
    {
        if (m_next >= m_parts.size()) {
            return traits_type::eof();
        }
        Part& part = m_parts[m_next++];
        if (part.before) {
            part.before();
        }
        setg(part.text.data(), part.text.data(), part.text.data() + part.text.size());
        return part.text.empty() ? underflow() : traits_type::to_int_type(part.text.front());
    }

private:
    std::vector<Part> m_parts;
    std::size_t m_next = 0;
};

/// A level as a designer writes one: map 8's terrain and hazards, its own root name.
std::string Level(const std::string& rootName, const std::string& managerExtra = "")
{
    std::string skins;
    for (const char* skin : {"Gym", "Clown", "Soccer", "Suit", "Normal"}) {
        std::string lower = skin;
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        skins += std::string(skins.empty() ? "" : ", ") + R"({"template": "ragdoll/)" + lower + R"(", "name": ")" + skin
            + R"(", "active": false})";
    }
    return R"({"name": ")" + rootName + R"(", "components": [{"type": "LevelManager", )" + managerExtra +
        R"("character": ["Ragdoll/Gym", "Ragdoll/Clown", "Ragdoll/Soccer", "Ragdoll/Suit", "Ragdoll/Normal"], "camera": "Camera"}],
  "children": [
    {"template": "levels/terrain/map8", "name": "Terrain"},
    {"template": "levels/hazards/map8", "name": "Hazards"},
    {"name": "Ragdoll", "position": [-10, 197.2], "children": [)"
        + skins + R"(]},
    {"template": "ragdoll/pusher", "name": "Pusher", "position": [-18, 197.35]},
    {"name": "Camera", "components": [{"type": "VirtualCamera", "orthographicSize": 32, "priority": 10}]}]})";
}

class LevelFileTest : public app_cli_tests::AppRunFixture {
protected:
    LevelFileTest()
        : AppRunFixture("td-level-")
    {
    }

    void SetUp() override
    {
        AppRunFixture::SetUp();
        level = folder / "level.json";
    }

    /// Writes the level and moves its modification time on, as a save in an editor does (two
    /// saves within the file system's clock step would otherwise look alike).
    void Save(const std::string& text)
    {
        std::ofstream(level) << text;
        saves += 1;
        fs::last_write_time(level, fs::file_time_type::clock::now() + std::chrono::seconds(saves));
    }

    int Run(std::vector<std::string> args, std::istream& in)
    {
        args.insert(args.end(), {"--headless", "--data-dir", (folder / "data").string(), "--script", "-"});
        return app::RunApp(args, in, out, err);
    }

    fs::path level;
    int saves = 0;
};

} // namespace

TEST_F(LevelFileTest, ALevelFilePlaysInPlaceOfEveryMap)
{
    Save(Level("Drop"));
    std::istringstream script(
        "wait-until visible PaneHome timeout 10\nwait 0.2\nexpect visible Drop\n"
        "press PaneHome/BtnPush\nwait 0.6\nrelease PaneHome/BtnPush\n"
        "wait-until visible PaneLeaderBoard timeout 60\nexpect hidden Drop\n"
        "wait-until visible PaneLeaderBoard/btnNext timeout 5\ntap PaneLeaderBoard/btnNext\n"
        "wait-until visible PaneWin/BtnNext timeout 5\ntap PaneWin/BtnNext\n"
        "wait-until visible PaneHome timeout 5\nwait 0.2\nexpect pref HighestQuiz = 1\nexpect visible Drop\n");
    EXPECT_EQ(Run({"--level", level.string()}, script), 0) << err.str();
}

TEST_F(LevelFileTest, ABrokenLevelWithoutWatchStopsTheStartNamingTheField)
{
    Save(Level("Drop", R"("colour": 3, )"));
    std::istringstream script("print pref Coin\n");
    // The log's lines go to the process's standard error, the terminal.
    ::testing::internal::CaptureStderr();
    const int exitCode = Run({"--level", level.string()}, script);
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(err.str().find("level.json has errors"), std::string::npos) << err.str();
    EXPECT_NE(terminal.find("level.json: Drop: LevelManager.colour: unknown field"), std::string::npos) << terminal;
    EXPECT_EQ(out.str(), "");
}

TEST_F(LevelFileTest, WatchReloadsASavedLevelAndKeepsTheLastGoodOneOverABrokenSave)
{
    Save(Level("First"));
    StagedScript staged({
        {nullptr,
            "wait-until visible PaneHome timeout 10\nwait 0.2\nexpect visible First\nexpect hidden LevelErrors\n"
            "press PaneHome/BtnPush\nwait 0.6\nrelease PaneHome/BtnPush\nwait 1\nexpect visible PanelGamePlay\n"},
        // A broken save mid-tumble: the errors show, the level in play goes on.
        {[this] { Save(Level("Second", R"("colour": 3, )")); },
            "wait 0.6\nexpect visible LevelErrors\nexpect visible First\nexpect hidden Second\nexpect visible "
            "PanelGamePlay\n"
            "print text LevelErrors/Page/Message\n"},
        // The mend: the new version from the home screen, the errors gone.
        {[this] { Save(Level("Third")); },
            "wait 0.6\nexpect hidden LevelErrors\nexpect visible Third\nexpect hidden First\nexpect visible PaneHome\n"
            "expect hidden PanelGamePlay\n"},
    });
    std::istream script(&staged);
    ::testing::internal::CaptureStderr();
    const int exitCode = Run({"--level", level.string(), "--watch"}, script);
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 0) << err.str();
    EXPECT_NE(out.str().find("This level has errors; the last good version plays on"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Second: LevelManager.colour: unknown field"), std::string::npos) << out.str();
    EXPECT_NE(terminal.find("Second: LevelManager.colour: unknown field"), std::string::npos) << terminal;
}

TEST_F(LevelFileTest, AnErrorsPanelTemplateWithoutItsTextIsNamedAndTheWatchGoesOn)
{
    // A copy of the assets whose errors panel lost its text; TD_ASSETS is given back afterwards.
    const char* shipped = std::getenv("TD_ASSETS");
    ASSERT_NE(shipped, nullptr) << "CTest names the assets";
    const std::string restore = shipped;
    const fs::path assets = folder / "assets";
    fs::copy(restore, assets, fs::copy_options::recursive);
    std::ofstream(assets / "panels" / "LevelErrors.json")
        << R"({"name": "LevelErrors", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],)"
        << R"( "children": [{"name": "Page", "components": [{"type": "RectTransform"}]}]})";
    ::setenv("TD_ASSETS", assets.c_str(), 1);

    Save(Level("First"));
    StagedScript staged({
        {nullptr, "wait-until visible PaneHome timeout 10\nwait 0.2\nexpect visible First\n"},
        {[this] { Save(Level("Second", R"("colour": 3, )")); },
            "wait 0.6\nexpect visible First\nexpect visible PaneHome\n"},
    });
    std::istream script(&staged);
    ::testing::internal::CaptureStderr();
    const int exitCode = Run({"--level", level.string(), "--watch"}, script);
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    ::setenv("TD_ASSETS", restore.c_str(), 1);
    EXPECT_EQ(exitCode, 0) << err.str();
    EXPECT_NE(terminal.find("panels/LevelErrors has no text Page/Message"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("Second: LevelManager.colour: unknown field"), std::string::npos) << terminal;
}
