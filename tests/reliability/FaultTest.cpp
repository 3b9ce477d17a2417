// Damaged or missing ground under the game: a store of random bytes, a read-only data folder, a
// full disk, truncated and malformed assets, a remote-server file that is not JSON. Each ends in
// a clear message and a game that works or stops cleanly, and the player loses nothing.
#include "GameProcess.h"
#include "RunOutput.h"
#include "StoreProbe.h"
#include "TinyDisk.h"
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <unistd.h>

namespace reliability {
namespace {

const char* const kCheckScript
    = "print pref Coin\nprint pref CoinPowerData\nprint pref ScorceData\nprint pref HighestQuiz\n";
// A purchase, so the folder holds something of the player's to lose.
const char* const kBuyScript = "wait-until visible PaneHome timeout 10\ntap PaneHome/BtnUpdatePower\nwait 0.5\n";

class Faults : public ::testing::Test {
protected:
    Faults()
        : m_root("faults")
    {
    }

    std::filesystem::path Script(const std::string& name, const std::string& text)
    {
        std::filesystem::path file = m_root.Path() / (name + ".scn");
        WriteText(file, text);
        return file;
    }

    GameRun Game(const std::filesystem::path& data, const std::filesystem::path& script,
        const std::map<std::string, std::string>& environment = {}, bool keepGoing = false)
    {
        std::vector<std::string> args
            = {"--headless", "--script", script.string(), "--data-dir", data.string(), "--no-ads"};
        if (keepGoing) {
            args.emplace_back("--keep-going"); // a script that plays on whatever state it finds
        }
        return GameProcess::Run(
            args, m_root.Path() / ("run" + std::to_string(++m_runs)), std::chrono::minutes(3), environment);
    }

    /// The player's values on `data`, read by the game; the run must succeed.
    RunValues Values(const std::filesystem::path& data)
    {
        const GameRun run = Game(data, Script("check", kCheckScript));
        EXPECT_TRUE(run.exited && run.exitCode == 0) << run.out << run.err;
        return ParsePrints(run.out);
    }

    /// A folder with one purchase in it; returns the values it holds.
    RunValues MakeInstall(const std::filesystem::path& data)
    {
        const GameRun run = Game(data, Script("buy", kBuyScript));
        EXPECT_TRUE(run.exited && run.exitCode == 0) << run.out << run.err;
        RunValues values = Values(data);
        EXPECT_EQ(values.Int("CoinPowerData"), 1) << "the purchase did not happen";
        return values;
    }

    static void ExpectCleanEnd(const GameRun& run)
    {
        EXPECT_TRUE(run.exited) << "the game did not end by itself (signal " << run.signal << ")\n" << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    }

    TempFolder m_root;
    int m_runs = 0;
};

TEST_F(Faults, StoreOfRandomBytesIsMovedAsideKeptAndAFreshStoreWorks)
{
    const std::filesystem::path data = m_root.Path() / "data";
    std::filesystem::create_directories(data);
    std::mt19937 random(7);
    std::string bytes(48 * 1024, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    WriteText(data / "store.db", bytes);

    const GameRun run = Game(data, Script("check", kCheckScript));
    ExpectCleanEnd(run);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("is not a valid database"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("started a fresh store"), std::string::npos) << run.err;

    // Nothing is deleted: the bad file is beside the new store, byte for byte.
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        if (entry.path().filename().string().rfind("store.db.corrupt-", 0) == 0 && entry.path().extension() != ".db-wal"
            && ReadText(entry.path()) == bytes) {
            ++aside;
        }
    }
    EXPECT_EQ(aside, 1);

    // The fresh store keeps what is bought in it, across launches.
    const RunValues after = MakeInstall(data);
    EXPECT_EQ(Values(data).prefs, after.prefs);
}

TEST_F(Faults, ReadOnlyDataFolderStopsCleanlyAndKeepsTheStore)
{
    TinyDisk disk(m_root.Path() / "disk", 8 * 1024 * 1024);
    const bool byMount = disk.Mounted();
    if (!byMount && geteuid() == 0) {
        GTEST_SKIP() << disk.Problem() << " (as root, permission bits would not stop the writes)";
    }
    const std::filesystem::path data = (byMount ? disk.Path() : m_root.Path()) / "data";
    const RunValues before = MakeInstall(data);
    const std::string storeBytes = ReadText(data / "store.db");

    if (byMount) {
        ASSERT_TRUE(disk.SetReadOnly(true));
    } else {
        std::filesystem::permissions(data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    const GameRun run = Game(data, Script("buy", kBuyScript));
    if (byMount) {
        ASSERT_TRUE(disk.SetReadOnly(false));
    } else {
        std::filesystem::permissions(data, std::filesystem::perms::owner_all);
    }

    ExpectCleanEnd(run);
    EXPECT_NE(run.exitCode, 0) << "the game played on a folder it cannot write";
    EXPECT_NE(run.err.find("cannot be written"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--data-dir"), std::string::npos) << "the message should say how to go on:\n" << run.err;
    EXPECT_EQ(ReadText(data / "store.db"), storeBytes);
    EXPECT_EQ(Values(data).prefs, before.prefs);
}

// The store keeps other processes out of its file while it is open (the game's own second copy
// never gets that far: the data folder's lock stops it first).
TEST_F(Faults, AStoreAnotherProgramHasOpenStopsTheLaunchAndIsLeftAsItWas)
{
    const std::filesystem::path data = m_root.Path() / "data";
    const RunValues before = MakeInstall(data);
    {
        std::string error;
        const std::unique_ptr<engine::KeyValueStore> held = engine::KeyValueStore::Open({data / "store.db"}, &error);
        ASSERT_NE(held, nullptr) << error;
        const GameRun run = Game(data, Script("buy", kBuyScript));
        ExpectCleanEnd(run);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("store.db': another program has it open"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(Values(data).prefs, before.prefs);
}

TEST_F(Faults, FullDiskStopsCleanlyOrFailsWritesAndLosesNothing)
{
    TinyDisk disk(m_root.Path() / "disk", 4 * 1024 * 1024);
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.Problem();
    }
    const std::filesystem::path data = disk.Path() / "data";
    const RunValues before = MakeInstall(data);
    ASSERT_EQ(InstallCoinAudit(data), "");

    struct Case {
        const char* name;
        std::size_t leaveBytes; ///< free space left on the disk for the run
        const char* message; ///< what stderr must say
        bool stops; ///< the game stops at once (it cannot even start its store)
    };
    // Completely full: the folder probe fails. Nearly full: the store opens, then its log cannot grow.
    for (const Case& c :
        {Case{"full", 0, "cannot be written", true}, Case{"nearly full", 64 * 1024, "Store write failed", false}}) {
        SCOPED_TRACE(c.name);
        disk.Fill(c.leaveBytes);
        const GameRun run = Game(data, std::filesystem::path(TD_RELIABILITY_DIR) / "play_and_buy.scn", {}, true);
        disk.Unfill();
        ExpectCleanEnd(run);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.stops) {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_NE(run.err.find("--data-dir"), std::string::npos) << "the message should say how to go on:\n"
                                                                     << run.err;
        }

        const StoreVerdict store = ProbeStore(data, m_root.Path() / "probe");
        ASSERT_TRUE(store.opened) << store.error;
        EXPECT_EQ(store.integrity, "ok");
        const RunValues after = Values(data);
        // Every value is one the game wrote; progress may have been kept, never taken back.
        if (!store.coinWrites.empty()) {
            EXPECT_EQ(after.Int("Coin"), store.coinWrites.back());
        } else {
            EXPECT_EQ(after.Int("Coin"), before.Int("Coin"));
        }
        EXPECT_GE(after.Int("ScorceData"), before.Int("ScorceData"));
        EXPECT_GE(after.Int("CoinPowerData"), before.Int("CoinPowerData"));
        EXPECT_GE(after.Int("HighestQuiz"), before.Int("HighestQuiz"));
    }
}

TEST_F(Faults, FullDiskDuringPlayShowsOneNoticeAndLogsEveryFailedWrite)
{
    TinyDisk disk(m_root.Path() / "disk", 4 * 1024 * 1024);
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.Problem();
    }
    const std::filesystem::path data = disk.Path() / "data";
    MakeInstall(data);

    // The store opens and the launch's few writes fit in its log; the level's do not, and every
    // impact of it fails to save.
    disk.Fill(32 * 1024);
    const GameRun run = Game(data,
        Script("tumble",
            "wait-until visible PaneHome timeout 10\n"
            "press PaneHome/BtnPush\nwait 0.6\nrelease PaneHome/BtnPush\n"
            "wait-until visible SaveNotice/toast timeout 60\n"
            "print text SaveNotice/toast/Text\n"
            "wait-until visible PaneLeaderBoard timeout 90\n"
            "print visible SaveNotice/toast\nprint pref ScorceData\n"));
    disk.Unfill();
    ExpectCleanEnd(run);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("text SaveNotice/toast/Text = progress could not be saved\n"), std::string::npos) << run.out;
    // The burst lasts the whole level (the disk stays full), and it gave one notice, long gone.
    EXPECT_NE(run.out.find("visible SaveNotice/toast = false\n"), std::string::npos) << run.out;
    // Play went on and counted its impacts in memory.
    EXPECT_GT(ParsePrints(run.out).Int("ScorceData").value_or(0), 0) << run.out;
    // Every failure is in the log, past the first ten, and what never reached the disk is named.
    EXPECT_NE(run.err.find("failure 11 in a row"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("never committed; they are lost: "), std::string::npos) << run.err;
}

TEST_F(Faults, RemoteServerFileThatIsNotJsonIsReportedMovedAsideAndKept)
{
    const std::filesystem::path data = m_root.Path() / "data";
    const RunValues before = MakeInstall(data);
    const std::string broken = "{ \"inter_capping\": 45, oops";
    WriteText(data / "remote_server.json", broken);

    const GameRun run
        = Game(data, Script("remote", "wait-until visible PaneHome timeout 10\nwait 3\nprint pref TimeInterAds\n"));
    ExpectCleanEnd(run);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("remote_server.json is not valid JSON"), std::string::npos) << run.err;
    // The game goes on with its defaults: no value was served.
    EXPECT_EQ(ParsePrints(run.out).Int("TimeInterAds"), 30) << run.out;
    // Moved out of the way, byte for byte, so the next launch is not told again.
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        aside += entry.path().filename().string().rfind("remote_server.json.corrupt-", 0) == 0
            && ReadText(entry.path()) == broken;
    }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(Values(data).prefs, before.prefs);
}

/// A copy of the assets with one file damaged.
struct AssetDamage {
    const char* name;
    const char* file; ///< relative to the assets folder
    bool truncate; ///< cut the file in half; otherwise replace it with `text`
    const char* text;
    const char* message; ///< what stderr must say
};

void PrintTo(const AssetDamage& damage, std::ostream* out)
{
    *out << damage.file;
}

class DamagedAssets : public Faults, public ::testing::WithParamInterface<AssetDamage> { };

TEST_P(DamagedAssets, ReportTheFileAndKeepThePlayersData)
{
    const AssetDamage& damage = GetParam();
    const std::filesystem::path data = m_root.Path() / "data";
    const RunValues before = MakeInstall(data);

    const std::filesystem::path assets = m_root.Path() / "assets";
    std::filesystem::copy(GameProcess::Assets(), assets, std::filesystem::copy_options::recursive);
    const std::filesystem::path target = assets / damage.file;
    ASSERT_TRUE(std::filesystem::exists(target)) << target;
    if (damage.truncate) {
        const std::string whole = ReadText(target);
        WriteText(target, whole.substr(0, whole.size() / 2));
    } else {
        WriteText(target, damage.text);
    }

    // Launch, push, and let the level run: the damaged file is read on the way.
    const GameRun run = Game(data,
        Script("damaged",
            "wait-until visible PaneHome timeout 10\npress PaneHome/BtnPush\nwait 0.6\n"
            "release PaneHome/BtnPush\nwait 5\nprint pref Coin\n"),
        {{"TD_ASSETS", assets.string()}});
    ExpectCleanEnd(run);
    EXPECT_NE(run.err.find(damage.file), std::string::npos) << "the message should name the file:\n" << run.err;
    EXPECT_NE(run.err.find(damage.message), std::string::npos) << run.err;

    // The asset checker finds the same file, and says so without crashing.
    const GameRun check = GameProcess::Run(
        {"--check-assets", assets.string()}, m_root.Path() / "check-assets", std::chrono::minutes(3));
    EXPECT_TRUE(check.exited && check.exitCode == 1) << check.out << check.err;
    EXPECT_NE(check.out.find(damage.file), std::string::npos) << check.out;

    // With the assets mended, the player's values are all there.
    const RunValues after = Values(data);
    EXPECT_EQ(after.Int("Coin"), before.Int("Coin"));
    EXPECT_EQ(after.Int("CoinPowerData"), before.Int("CoinPowerData"));
    EXPECT_GE(after.Int("HighestQuiz"), before.Int("HighestQuiz"));
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedAssets,
    ::testing::Values(AssetDamage{"TruncatedLevel", "levels/map1.json", true, "", "not valid JSON"},
        AssetDamage{"TruncatedRagdoll", "ragdoll/gym.json", true, "", "not valid JSON"},
        AssetDamage{"HazardFieldOfTheWrongType", "hazards/tnt.json", false,
            R"({"name": "TNT", "components": [{"type": "ObsTNT", "force": "strong"}]})", "expected"},
        AssetDamage{"ForceTableNotAnObject", "data/force.json", false, "[1, 2, 3]", "force.json"},
        AssetDamage{
            "NumberBeyondDouble", "data/force.json", false, R"({"type": "DataForce", "x": 1e400})", "not valid JSON"},
        AssetDamage{"SettingsNotJson", "settings.json", false, "{ identifier: ", "settings.json"}),
    [](const ::testing::TestParamInfo<AssetDamage>& damage) { return std::string(damage.param.name); });

} // namespace
} // namespace reliability
