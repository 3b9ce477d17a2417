#include "AppRunFixture.h"

#include "app/lib/App.h"
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kIdentifier = "org.tumbledown.game"; ///< assets/settings.json's

/// Every integer the game keeps in the store: the `GameData` properties by storage key name
/// (the switches are integers 1/0 too), and the two it keeps under raw keys.
std::vector<std::string> StoredIntKeys()
{
    std::vector<std::string> keys;
    for (const char* name : {"Music", "Sound", "Vibrate", "Tutorial", "HighestQuiz", "Coin", "UnlockVideoMap4",
             "UnlockVideoMap5", "UnlockVideoMap6", "UnlockVideoMap7", "UnlockVideoSoccer", "UnlockVideoClown",
             "UnlockVideoSuit", "UnlockVideoNormal", "Character", "Character_Soccer", "Character_Clown",
             "Character_Gym", "Character_Suit", "Character_Normal", "Rank", "NumberBone", "TimeCollap", "TimeInterAds",
             "Map_4", "Map_5", "Map_6", "Map_7", "ForceData", "CoinPowerData", "CoinMoneyData", "CoinUp", "scorce"}) {
        keys.push_back(std::string(name) + "_none_" + kIdentifier);
    }
    keys.emplace_back("Mok.player.rank");
    keys.emplace_back("KEY_NOTIFICATION_DAY_CONNECTED_ORG.TUMBLEDOWN.GAME");
    return keys;
}

/// Writes `kind` and the SQL literal `value` under every stored int key, straight into the file,
/// as another program (or a damaged or edited store) would leave them.
void SeedRaw(const fs::path& file, int kind, const std::string& value)
{
    std::string error;
    ASSERT_NE(engine::KeyValueStore::Open({file}, &error), nullptr) << error; // the schema
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    for (const std::string& key : StoredIntKeys()) {
        const std::string sql = "INSERT OR REPLACE INTO entries (key, kind, value) VALUES ('" + key + "', "
            + std::to_string(kind) + ", " + value + ")";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
}

/// "pref Coin = 5" lines of a script's output, by name.
std::map<std::string, long long> Prefs(const std::string& output)
{
    std::map<std::string, long long> prefs;
    std::istringstream lines(output);
    std::string word;
    std::string name;
    std::string equals;
    std::string value;
    while (lines >> word >> name >> equals >> value) {
        if (word == "pref") {
            prefs[name] = std::stoll(value);
        }
    }
    return prefs;
}

class StoredLimitsTest : public app_cli_tests::AppRunFixture {
protected:
    StoredLimitsTest()
        : AppRunFixture("td-limits-")
    {
    }
};

// Two levels and an income upgrade, with every stored integer at a limit or of the wrong kind.
// When the stored map is out of range the first level has no layout and is skipped; the win
// screen's advance starts over at map 1, which is played. Under the sanitizer
// build any signed overflow or out-of-range conversion on the way stops the test.
TEST_F(StoredLimitsTest, EveryStoredIntAtALimitPlaysWithoutOverflow)
{
    const std::string script = "wait-until visible PaneHome timeout 10\n"
                               "press PaneHome/BtnPush\nwait 0.5\nrelease PaneHome/BtnPush\nwait 1\n"
                               "tap PanelGamePlay/BtnSkip\nwait 1.1\ntap PaneLeaderBoard/btnNext\nwait 0.5\n"
                               "tap PaneWin/BtnCollect\n"
                               "wait-until visible PaneHome/BtnPush timeout 5\n"
                               "press PaneHome/BtnPush\nwait 0.5\nrelease PaneHome/BtnPush\nwait 4\n"
                               "tap PanelGamePlay/BtnSkip\nwait 1.1\ntap PaneLeaderBoard/btnNext\nwait 2.1\n"
                               "tap PaneWin/BtnNext\n"
                               "wait-until visible PaneHome/BtnPush timeout 5\n"
                               "print pref Coin\nprint pref ScorceData\nprint pref Rank\nprint pref NumberBone\n"
                               "print pref HighestQuiz\n"
                               "tap PaneHome/BtnUpdateCoin\n"
                               "print pref CoinUp\n";
    const struct {
        const char* name;
        int kind; ///< 0: integer, 2: string (the store's kind column)
        const char* value; ///< SQL literal
        bool atTop; ///< the counters held at INT_MAX rather than wrapped
        int nextMap; ///< HighestQuiz at the end: 1 after a stored map out of range, else 2
    } cases[] = {
        {"INT_MAX", 0, "2147483647", true, 1},
        {"INT_MIN", 0, "-2147483648", false, 1},
        {"2^63 - 1", 0, "9223372036854775807", true, 1},
        {"-2^63", 0, "-9223372036854775808", false, 1},
        {"text in an int entry", 0, "'lots'", false, 2},
        {"a string of digits beyond 64 bits", 2, "'99999999999999999999'", true, 1},
        {"a string", 2, "'lots'", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = folder / std::to_string(&c - cases);
        fs::create_directories(data);
        SeedRaw(data / "store.db", c.kind, c.value);
        ASSERT_EQ(Run({"--headless", "--no-ads", "--data-dir", data.string(), "--script", "-"}, script), 0)
            << err.str();
        const std::map<std::string, long long> prefs = Prefs(out.str());
        ASSERT_EQ(prefs.size(), 6u) << out.str();
        EXPECT_GE(prefs.at("Coin"), 0) << out.str();
        EXPECT_GE(prefs.at("Rank"), 1) << "the stored rank never falls below 1\n" << out.str();
        EXPECT_EQ(prefs.at("HighestQuiz"), c.nextMap) << out.str();
        if (c.atTop) {
            EXPECT_EQ(prefs.at("Coin"), INT_MAX) << out.str();
            EXPECT_EQ(prefs.at("CoinUp"), INT_MAX) << out.str();
            EXPECT_EQ(prefs.at("ScorceData"), INT_MAX) << out.str();
            EXPECT_LT(prefs.at("Rank"), INT_MAX - 9) << "two showings climbed at least 10 places\n" << out.str();
        }
    }
}

TEST_F(StoredLimitsTest, AutoplayOnAFreshInstallPlaysEveryLevelAskedFor)
{
    // The other side of the check below: a real level behind the home screen is always found,
    // also after the shops the autoplay visits before each push.
    EXPECT_EQ(Run({"--headless", "--data-dir", folder.string(), "--autoplay", "3"}), 0) << err.str();
    EXPECT_NE(out.str().find("\nlevel 3: map 3, "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("summary: 3 levels on 3 maps"), std::string::npos) << out.str();

    // The summary is the sum of the level lines.
    static const std::regex levelLine(
        R"(level \d+: map \d+, (\d+) hard impacts, (\d+) coins paid \(\w+\), damage (\d+)%)");
    int impacts = 0;
    int coins = 0;
    int damage = 0;
    const std::string text = out.str();
    for (auto at = std::sregex_iterator(text.begin(), text.end(), levelLine); at != std::sregex_iterator(); ++at) {
        impacts += std::stoi((*at)[1]);
        coins += std::stoi((*at)[2]);
        damage += std::stoi((*at)[3]);
    }
    const std::string totals = "summary: 3 levels on 3 maps, " + std::to_string(impacts) + " hard impacts, "
        + std::to_string(coins) + " coins paid, average damage " + std::to_string(damage / 3) + "%, ";
    EXPECT_NE(text.find(totals), std::string::npos) << totals << "\n" << text;
}

TEST_F(StoredLimitsTest, AutoplayWithNoLevelToPlayExitsWithOne)
{
    // Every lockable map owned keeps the stored map across the launch; there is no map 10.
    {
        std::string error;
        std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open({folder / "store.db"}, &error);
        ASSERT_NE(store, nullptr) << error;
        for (const char* map : {"Map_4", "Map_5", "Map_6", "Map_7"}) {
            store->SetInt(std::string(map) + "_none_" + kIdentifier, 1);
        }
        store->SetInt(std::string("HighestQuiz_none_") + kIdentifier, 9);
    }
    EXPECT_EQ(Run({"--headless", "--data-dir", folder.string(), "--autoplay", "3"}), 1);
    EXPECT_NE(err.str().find("FAIL autoplay: no level to play: map 10 has no layout"), std::string::npos) << err.str();
    EXPECT_EQ(out.str().find("level 1:"), std::string::npos) << out.str();
}

} // namespace
