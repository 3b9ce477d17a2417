// A launch over damaged side files: every file the services keep in the data folder, and the
// assets' settings.json, may hold anything; the game starts, says which file is bad, and keeps it.
#include "AppRunFixture.h"

#include "app/lib/App.h"
#include "app/lib/AppSettings.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds balanced JSON arrays one inside another: a depth of 3 gives "[[[]]]". The text is well
// formed at any depth, so a loader that refuses it does so for the depth alone.
std::string Nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

class DamagedSideFilesTest : public app_cli_tests::AppRunFixture {
protected:
    DamagedSideFilesTest()
        : AppRunFixture("td-side-")
    {
    }

    /// Logged warnings since `since`, one per line.
    static std::string Warnings(std::uint64_t since)
    {
        std::string text;
        // The log belongs to the whole process, so a test takes `LastSequence()` before it acts
        // and passes it here. Errors are left out: the level has to be exactly Warning.
        for (const engine::LogEntry& entry : engine::Debug::EntriesSince(since)) {
            if (entry.level == engine::LogLevel::Warning) {
                text += entry.text + '\n';
            }
        }
        return text;
    }
};

// Each of the four files is bad in its own way: a folder in place of a file, a field of the wrong
// type beside a readable value, nesting 100000 deep, and a string for `accepted`.
TEST_F(DamagedSideFilesTest, TheGameStartsOverEveryDamagedDataFileAndKeepsThemAside)
{
    const fs::path data = folder / "data";
    // This also makes `data` itself, which the streams below need, since an ofstream creates no
    // folders.
    fs::create_directories(data / "notifications.json");
    std::ofstream(data / "remote_config.json") << R"({"fetched": {"inter_capping": "45"}, "hasFetched": 1})";
    std::ofstream(data / "remote_server.json") << "{\"inter_capping\": " << Nested(100000) << "}";
    std::ofstream(data / "consent.json") << R"({"accepted": "yes"})";

    const std::uint64_t since = engine::Debug::LastSequence();
    // The damaged files carry 45 for `inter_capping`, and the preference still has to read 30.
    std::istringstream in("wait-until visible PaneHome timeout 10\nwait 2\nexpect pref TimeInterAds = 30\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(app::RunApp({"--headless", "--data-dir", data.string(), "--script", "-", "--no-ads"}, in, out, err), 0)
        << out.str() << err.str();
    const std::string warnings = Warnings(since);
    for (const char* name : {"notifications.json", "remote_config.json", "remote_server.json", "consent.json"}) {
        SCOPED_TRACE(name);
        // The space after the path ends the file name, so a mention of "consent.json.corrupt-..."
        // alone does not count as naming "consent.json".
        EXPECT_NE(warnings.find((data / name).string() + " "), std::string::npos) << warnings;
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(data)) {
            // `rfind` with position 0 can match only at the start of the name, so this counts the
            // files that begin with, say, "consent.json.corrupt-".
            aside += entry.path().filename().string().rfind(std::string(name) + ".corrupt-", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(aside, 1);
    }
    EXPECT_NE(warnings.find("\"hasFetched\""), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("\"accepted\""), std::string::npos) << warnings;
}

TEST_F(DamagedSideFilesTest, DamagedAppSettingsWarnNamingTheFileAndKeepTheDefaults)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"folder", [](const fs::path& file) { fs::create_directories(file); }, "is a folder"},
        {"deep", [](const fs::path& file) { std::ofstream(file) << "{\"version\": " << Nested(100000) << "}"; },
            "nests deeper than 64 levels"},
        {"not JSON", [](const fs::path& file) { std::ofstream(file) << "{ identifier: "; }, "is not valid JSON"},
        {"wrong type", [](const fs::path& file) { std::ofstream(file) << R"({"version": 2})"; }, "\"version\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / c.name / "settings.json";
        // Only the parent is made here, because the "folder" case turns settings.json itself into
        // a folder. A folder for each case also keeps one case's file out of the next.
        fs::create_directories(file.parent_path());
        c.make(file);
        // Taken anew for each case, so that a warning from an earlier one cannot satisfy this one.
        const std::uint64_t since = engine::Debug::LastSequence();
        const app::AppSettings settings = app::AppSettings::Load(file);
        // Compared with a default-made object, not with literals, so the test holds when the
        // defaults change.
        EXPECT_EQ(settings.version, app::AppSettings{}.version);
        EXPECT_EQ(settings.identifier, app::AppSettings{}.identifier);
        const std::string warnings = Warnings(since);
        EXPECT_NE(warnings.find(file.string()), std::string::npos) << warnings;
        EXPECT_NE(warnings.find(c.message), std::string::npos) << warnings;
        // The assets may be read-only: the file stays where it is.
        EXPECT_TRUE(fs::exists(file));
    }
}

} // namespace
