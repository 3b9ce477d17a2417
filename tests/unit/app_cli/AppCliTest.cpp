/*
 * Runs the application with given arguments and script text, then checks the exit code, the
 * captured output streams and the files left under the fixture's folder. The codes pinned are 0
 * for success, 1 for a failed script and 2 for a start that is refused. Runs that share a data
 * folder stand for successive launches, so their order within a test matters: a later run reads
 * what an earlier one stored. The last tests call the command-line functions directly and start no
 * game.
 */
#include "AppRunFixture.h"

#include "app/lib/App.h"
#include "app/lib/CommandLine.h"
#include "app/lib/DataFolder.h"
#include "platform/ServiceOverrides.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

class AppCliTest : public app_cli_tests::AppRunFixture {
protected:
    AppCliTest()
        : AppRunFixture("td-app-")
    {
    }
};

TEST_F(AppCliTest, UnwritableDataFolderExitsWithTwoAndSaysWhy)
{
    // A file where the folder should be: no user, root included, can create the folder.
    const fs::path blocker = folder / "blocker";
    std::ofstream(blocker) << "in the way";
    const fs::path dataDir = blocker / "data";
    EXPECT_EQ(Run({"--headless", "--frames", "1", "--data-dir", dataDir.string()}), 2);
    EXPECT_NE(err.str().find("the data folder " + dataDir.string() + " cannot be written"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("--data-dir"), std::string::npos) << "the message names the way out";
}

TEST_F(AppCliTest, CorruptStoreIsMovedAsideAndTheGameStarts)
{
    // A block of 'x' has no SQLite header, so it cannot be read as a database. Coin = 100 is what
    // a fresh install holds, so the script can pass only if a new store has taken over.
    std::ofstream(folder / "store.db", std::ios::binary) << std::string(4096, 'x');
    EXPECT_EQ(Run({"--headless", "--data-dir", folder.string(), "--script", "-"},
                  "wait-until visible PaneHome timeout 5\nexpect pref Coin = 100\n"),
        0)
        << err.str();
    bool movedAside = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Finding the renamed file shows that the damaged bytes were set aside and not deleted.
        movedAside = movedAside || entry.path().filename().string().starts_with("store.db.corrupt-");
    }
    EXPECT_TRUE(movedAside);
    EXPECT_TRUE(fs::exists(folder / "game.log"));
}

TEST_F(AppCliTest, ADataFolderInUseExitsWithTwoAndTouchesNothing)
{
    // flock locks belong to an open file, so a lock taken here stops a run in this same process.
    std::optional<app::DataFolderLock> other(std::in_place);
    std::string detail;
    // An assertion that stops the test: without the lock held, the run below would start normally
    // and prove nothing about a folder in use.
    ASSERT_EQ(other->Take(folder, detail), app::DataFolderLock::Outcome::Taken) << detail;
    const std::string script
        = "wait-until visible PaneHome timeout 5\ntap PaneHome/BtnUpdatePower\nprint pref CoinPowerData\n";
    EXPECT_EQ(Run({"--headless", "--data-dir", folder.string(), "--script", "-"}, script), 2);
    // The process named is this one, because the test itself holds the lock.
    EXPECT_NE(err.str().find("another Tumbledown (process " + std::to_string(::getpid())
                  + ") is already running on the data folder " + folder.string()),
        std::string::npos)
        << err.str();
    // The refusal has to come before the script runs and before the store or the log is created,
    // so there is no output and neither file exists.
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(folder / "store.db"));
    EXPECT_FALSE(fs::exists(folder / "game.log"));

    // Once the holder lets go, the folder is free; and each run lets go as it ends.
    other.reset();
    EXPECT_EQ(Run({"--headless", "--data-dir", folder.string(), "--script", "-"}, script), 0) << err.str();
    EXPECT_EQ(out.str(), "pref CoinPowerData = 1\n");
    // This run taps nothing, so the 1 it prints can only come from the store that the run before
    // it wrote.
    EXPECT_EQ(Run({"--headless", "--data-dir", folder.string(), "--script", "-"}, "print pref CoinPowerData\n"), 0)
        << err.str();
    // The same single line again, not two, because the capture holds the output of the latest run
    // only.
    EXPECT_EQ(out.str(), "pref CoinPowerData = 1\n");
}

TEST_F(AppCliTest, ScriptFailureNamesTheLineAndExitsWithOne)
{
    const std::string script = "wait 0.1\n"
                               "expect pref Coin = 99\n"
                               "print pref Coin\n";
    EXPECT_EQ(Run({"--headless", "--data-dir", folder.string(), "--script", "-"}, script), 1);
    EXPECT_EQ(err.str(), "FAIL line 2: expected pref Coin = 99, got 100\n");
    EXPECT_EQ(out.str(), "");

    EXPECT_EQ(Run({"--headless", "--data-dir", folder.string(), "--script", "-", "--keep-going"}, script), 1);
    EXPECT_EQ(err.str(), "FAIL line 2: expected pref Coin = 99, got 100\n");
    EXPECT_EQ(out.str(), "pref Coin = 100\n");
}

TEST_F(AppCliTest, ScriptFromAFileRunsToItsEnd)
{
    const fs::path script = folder / "check.scn";
    // The first line is a script comment and prints nothing. The last asks for a key the fresh
    // store does not hold, which prints <absent> and does not count as a failure.
    std::ofstream(script) << "# a fresh install\nprint pref Coin\nprint pref Music\nprint store Mok.player.rank\n";
    // The data folder does not exist yet, so the run has to create it.
    EXPECT_EQ(Run({"--headless", "--data-dir", (folder / "data").string(), "--script", script.string()}), 0)
        << err.str();
    EXPECT_EQ(out.str(), "pref Coin = 100\npref Music = true\nstore Mok.player.rank = <absent>\n");
}

TEST_F(AppCliTest, ScreenshotWritesAPng)
{
    // The shots folder is not there beforehand, so the command has to create the parent of the
    // file too.
    const fs::path shot = folder / "shots" / "home.png";
    ASSERT_EQ(Run({"--headless", "--data-dir", folder.string(), "--script", "-"},
                  "wait-until visible PaneHome timeout 5\nscreenshot \"" + shot.string() + "\"\n"),
        0)
        << err.str();
    std::ifstream file(shot, std::ios::binary);
    // Starts as eight zero bytes, so a file that is absent or too short compares unequal.
    std::string signature(8, '\0');
    file.read(signature.data(), 8);
    // The eight bytes that open every PNG file. They vouch for the format, not for what the
    // picture shows.
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
}

TEST_F(AppCliTest, ScreenshotRefusesLinksAndTheStoresFilesAndTheStoreSurvives)
{
    const fs::path data = folder / "data";
    const fs::path outside = folder / "notes.txt";
    std::ofstream(outside) << "my notes";
    fs::create_directories(data);
    // Two kinds of link are tried. shot.png is itself a link to a file outside the data folder,
    // while data-link is a link to the data folder, so the store.db-shm reached through it is the
    // store's own file under another path, and comparing plain path text would not notice.
    fs::create_symlink(outside, folder / "shot.png");
    fs::create_directory_symlink(data, folder / "data-link");
    const struct {
        fs::path file;
        const char* reason;
    } cases[] = {
        {folder / "shot.png", "it is a symbolic link"},
        {data / "store.db", "one of the data folder's own files"},
        {data / "store.db-wal", "one of the data folder's own files"},
        {folder / "data-link" / "store.db-shm", "one of the data folder's own files"},
    };
    // The first launch buys an upgrade, so the stored coins move away from the fresh-install value
    // and a surviving store can be told from a newly made one.
    ASSERT_EQ(Run({"--headless", "--data-dir", data.string(), "--script", "-"},
                  "wait-until visible PaneHome timeout 5\ntap PaneHome/BtnUpdatePower\nprint pref Coin\n"),
        0)
        << err.str();
    const std::string coinAfterUpgrade = out.str();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(Run({"--headless", "--data-dir", data.string(), "--script", "-"},
                      "wait 0.1\nscreenshot \"" + c.file.string() + "\"\nprint pref Coin\n"),
            1);
        EXPECT_NE(err.str().find("FAIL line 2: screenshot: refusing to write " + c.file.string()), std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
    }
    EXPECT_EQ(Run({"--headless", "--data-dir", data.string(), "--script", "-"}, "print pref Coin\n"), 0) << err.str();
    EXPECT_EQ(out.str(), coinAfterUpgrade) << "the store still holds what the first launch stored";
    // Guards the comparison above: if the coins were still 100, a store wiped and created anew
    // would pass it as well.
    EXPECT_NE(coinAfterUpgrade, "pref Coin = 100\n") << "the first launch stored something";
    // A launch that finds a broken store renames it, as the corrupt-store test shows, so a
    // leftover of that name would betray damage done by one of the refused screenshots.
    for (const auto& entry : fs::directory_iterator(data)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("store.db.corrupt-"))
            << "the store was never damaged";
    }
    std::ifstream notes(outside);
    // Had the link been followed, the picture's bytes would stand here in place of the text.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "my notes");
}

TEST_F(AppCliTest, AnAssetsFolderFromTheEnvironmentThatIsNotThereStopsTheStart)
{
    // Restores what CTest set, whatever the outcome.
    struct Environment {
        std::optional<std::string> saved;
        Environment()
        {
            if (const char* value = std::getenv("TD_ASSETS")) {
                // Copied into a string, because the setenv calls below may invalidate the pointer
                // that getenv returned.
                saved = value;
            }
        }
        ~Environment()
        {
            // A variable that was unset at the start is removed again, not left empty, so later
            // tests see the same environment as before.
            if (saved) {
                ::setenv("TD_ASSETS", saved->c_str(), 1);
            } else {
                ::unsetenv("TD_ASSETS");
            }
        }
    } restore;
    // This path exists but is no folder, so a check for mere existence would let it through.
    std::ofstream(folder / "a-file") << "not a folder";
    for (const fs::path& assets : {folder / "missing", folder / "a-file"}) {
        SCOPED_TRACE(assets.string());
        ::setenv("TD_ASSETS", assets.c_str(), 1);
        const std::string message = "TD_ASSETS names " + assets.string() + ", which is not a folder";
        EXPECT_EQ(Run({"--headless", "--frames", "1", "--data-dir", (folder / "data").string()}), 2);
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
        // The asset check is a separate way into the program, so it has to refuse the folder as a
        // normal start does.
        EXPECT_EQ(Run({"--check-assets"}), 2);
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
    }
    EXPECT_FALSE(fs::exists(folder / "data")) << "nothing was started";
}

TEST_F(AppCliTest, StartUpProblemsExitWithTwo)
{
    // DATA stands for the test's folder, whose path is known only at run time. Of the seeds,
    // 4294967296 is 2^32, one more than 32 bits can hold, and the last one overflows 64 bits too,
    // so neither may wrap round to a valid number.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--headless", "--bogus"}, "--bogus"},
        {{"--headless", "--seed"}, "--seed"},
        {{"--headless", "--autoplay", "0"}, "--autoplay"},
        {{"--headless", "--frames", "many"}, "--frames"},
        {{"--headless", "--data-dir", "DATA", "--scene", "Nowhere"}, "there is no scene named Nowhere"},
        {{"--headless", "--data-dir", "DATA", "--script", "DATA/missing.scn"},
            "the script DATA/missing.scn cannot be read"},
        {{"--headless", "--data-dir", "DATA", "--script", "DATA"}, "the script DATA is a folder, not a script file"},
        {{"--headless", "--seed", "0x10"}, "--seed takes a decimal whole number from 0 to 4294967295, not \"0x10\""},
        {{"--headless", "--seed", "0b1"}, "not \"0b1\""},
        {{"--headless", "--seed", "1e3"}, "not \"1e3\""},
        {{"--headless", "--seed", "-1"}, "not \"-1\""},
        {{"--headless", "--seed", "+5"}, "not \"+5\""},
        {{"--headless", "--seed", "4294967296"}, "not \"4294967296\""},
        {{"--headless", "--seed", "99999999999999999999999"}, "not \"99999999999999999999999\""},
    };
    // Replaces the first DATA only, which is enough because no text in the table holds two. With
    // the folder /tmp/x, "DATA/missing.scn" becomes "/tmp/x/missing.scn".
    const auto inFolder = [this](std::string text) {
        if (const auto at = text.find("DATA"); at != std::string::npos) {
            text.replace(at, 4, folder.string());
        }
        return text;
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
        for (const std::string& arg : c.args) {
            args.push_back(inFolder(arg));
        }
        // The expected message goes through the same replacement as the arguments, so both name
        // the same path.
        const std::string message = inFolder(c.message);
        EXPECT_EQ(Run(args), 2) << message;
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
    }
}

TEST_F(AppCliTest, HelpExitsWithZero)
{
    EXPECT_EQ(Run({"--help"}), 0);
    // Help was asked for, so it belongs on the normal output and not among the errors.
    EXPECT_NE(out.str().find("--check-assets"), std::string::npos);
}

TEST(AppCommandLine, ReadsEveryOption)
{
    app::AppOptions options;
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> args
        = {"--headless", "--script", "-", "--data-dir", "/tmp/d", "--seed", "7", "--no-ads", "--offline",
            "--keep-going", "--scene", "MainGame", "--autoplay", "3", "--frames", "12", "--check-assets"};
    // An empty result means the start may go on; a value is the exit code to stop with, like the 2
    // that the next test expects.
    ASSERT_EQ(app::ParseCommandLine(args, options, out, err), std::nullopt) << err.str();
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.script, "-");
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.seed, 7u);
    EXPECT_TRUE(options.noAds);
    EXPECT_TRUE(options.offline);
    EXPECT_TRUE(options.keepGoing);
    EXPECT_EQ(options.scene, "MainGame");
    EXPECT_EQ(options.autoplay, 3);
    EXPECT_EQ(options.frames, 12);
    // With nothing after it the option still counts as given and holds an empty text; followed by
    // a word, as in the next call, it holds that word.
    EXPECT_EQ(options.checkAssets, std::optional<std::string>(""));

    app::AppOptions defaults;
    ASSERT_EQ(app::ParseCommandLine({"--check-assets", "levels"}, defaults, out, err), std::nullopt);
    EXPECT_EQ(defaults.checkAssets, std::optional<std::string>("levels"));
    EXPECT_FALSE(defaults.headless);
    // Only --check-assets was passed, so these are the values an option keeps when it is not
    // named.
    EXPECT_EQ(defaults.seed, 1u);
    EXPECT_EQ(defaults.frames, 300);

    // Decimal only: a leading zero is not octal.
    for (const auto& [text, seed] :
        {std::pair<const char*, std::uint32_t>{"010", 10u}, {"0", 0u}, {"4294967295", 4294967295u}}) {
        app::AppOptions seeded;
        ASSERT_EQ(app::ParseCommandLine({"--seed", text}, seeded, out, err), std::nullopt) << text << ": " << err.str();
        // Read as octal, "010" would give 8. 4294967295 is 2^32 - 1, the largest seed accepted,
        // next to the 4294967296 refused in the start-up test.
        EXPECT_EQ(seeded.seed, seed) << text;
    }
}

// The browser build has no parser and starts from UseDefaultOptions: it must leave a run where an
// empty command line does, whatever the last run left behind, or the page plays another game.
TEST(AppCommandLine, DefaultOptionsAreWhatAnEmptyCommandLineGives)
{
    std::ostringstream out;
    std::ostringstream err;
    platform::ServiceOverrides& overrides = platform::ServiceOverrides::FromCommandLine();
    // Changes the shared overrides before each call, so a call that fails to reset them is caught.
    const auto leftBehind = [&overrides] {
        overrides.adLength = 0.5f;
        overrides.analyticsAvailable = false;
    };

    leftBehind();
    app::AppOptions parsed; // RunApp's, fresh as the parser gets it
    ASSERT_EQ(app::ParseCommandLine({}, parsed, out, err), std::nullopt) << err.str();
    // A copy, not a reference: the overrides are changed again below, and a reference would end up
    // being compared with itself.
    const platform::ServiceOverrides parsedOverrides = overrides;

    leftBehind();
    app::AppOptions defaults;
    // The options start out dirty as well, so the function has to clear old values and cannot pass
    // by leaving the fields alone.
    defaults.headless = true;
    defaults.seed = 9;
    defaults.replay = "old.tdreplay";
    ASSERT_EQ(app::UseDefaultOptions({}, defaults, err), std::nullopt) << err.str();
    EXPECT_TRUE(defaults == parsed);
    EXPECT_TRUE(overrides == parsedOverrides);

    // Arguments it cannot read are refused, not dropped.
    err.str("");
    // The result is the same exit code 2 that the parser's refusals lead to, and the message has
    // to name the argument.
    EXPECT_EQ(app::UseDefaultOptions({"--headless"}, defaults, err), 2);
    EXPECT_NE(err.str().find("--headless"), std::string::npos) << err.str();
}

} // namespace
