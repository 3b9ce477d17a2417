/*
 * Pins down how saved game data is stored and read: the first-launch values, the exact store keys,
 * the treatment of stray stored values, and the change event for music. Tests work from both
 * sides, writing through `GameData` or `UtilGame` and reading the raw store, or planting a raw
 * value and reading it through the accessors. Keys join a name, a child and the application
 * identifier with underscores, so changing any of these makes existing saves read as defaults.
 * Most tests use the shared store fixture, while the durability test opens a database file of its
 * own.
 */
#include "game/shell/GameData.h"
#include "engine/log/Log.h"
#include "game/shell/GameDataTable.h"
#include "game/shell/UtilGame.h"

#include "tests/unit/game_shell/ShellTestStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using GameDataTest = ShellStoreTest;

TEST_F(GameDataTest, FirstLaunchValues)
{
    // Properties whose first-launch text is listed outright. Those not found here are expected to
    // read "false" if they are one of the switches named below, and "0" otherwise.
    const std::map<std::string, std::string> nonZero = {
        {"Coin", "100"},
        {"Rank", "900"},
        {"ForceData", "5000"},
        {"CoinUp", "5"},
        {"Music", "true"},
        {"Sound", "true"},
        {"Vibrate", "true"},
        {"ReduceMotion", "false"},
        {"Character_Gym", "1"},
    };
    const std::vector<std::string> names = {"Music", "Sound", "Vibrate", "ReduceMotion", "SlowMeter", "ColorBlind",
        "LargeText", "Tutorial", "HighestQuiz", "Coin", "UnlockVideoMap4", "UnlockVideoMap5", "UnlockVideoMap6",
        "UnlockVideoMap7", "UnlockVideoSoccer", "UnlockVideoClown", "UnlockVideoSuit", "UnlockVideoNormal", "ValueFar",
        "Character", "Character_Soccer", "Character_Clown", "Character_Gym", "Character_Suit", "Character_Normal",
        "Rank", "NumberBone", "TimeCollap", "TimeInterAds", "Map_4", "Map_5", "Map_6", "Map_7", "ForceData",
        "CoinPowerData", "CoinMoneyData", "CoinUp", "ScorceData"};
    std::vector<std::string> listed;
    for (const GameDataTable::Property& property : GameDataTable::All()) {
        listed.emplace_back(property.name);
    }
    // Compares order as well as content, so a property added to the table needs its name at the
    // same place in this list.
    EXPECT_EQ(listed, names);
    for (const std::string& name : names) {
        const auto expected = nonZero.find(name);
        const bool isSwitch
            = name == "ReduceMotion" || name == "SlowMeter" || name == "ColorBlind" || name == "LargeText";
        // For example, `Coin` is found in the map and reads "100", `SlowMeter` is not found but is
        // a switch and reads "false", and `Tutorial` is neither and reads "0".
        EXPECT_EQ(GameDataTable::Read(name),
            expected != nonZero.end() ? expected->second
                : isSwitch            ? "false"
                                      : "0")
            << name;
    }
    // An unknown name gives no value at all, which a caller can tell from a property that reads
    // "0".
    EXPECT_EQ(GameDataTable::Read("NoSuchProperty"), std::nullopt);
    EXPECT_EQ(GameData::Character(), 0);
    EXPECT_EQ(GameData::ValueFar(), 0.0f);
    EXPECT_FALSE(store->HasKey("Coin_none_" + std::string(kIdentifier))) << "reading must not write defaults";
}

TEST_F(GameDataTest, ANegativeStoredBalanceReadsAsZeroWithAWarning)
{
    // The lowest int shows that a negative balance is replaced by zero and not negated, which
    // would overflow. Zero itself is a valid balance and brings no warning.
    const struct {
        int stored;
        int reads;
        bool warns;
    } cases[] = {{-1, 0, true}, {INT_MIN, 0, true}, {0, 0, false}, {INT_MAX, INT_MAX, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store->SetInt("Coin_none_" + std::string(kIdentifier), c.stored);
        // Taken after the value is planted and just before the read, so only lines logged from
        // here on are searched for the warning.
        const std::uint64_t mark = engine::Debug::LastSequence();
        EXPECT_EQ(GameData::Coin(), c.reads);
        bool warned = false;
        for (const engine::LogEntry& entry : engine::Debug::EntriesSince(mark)) {
            warned
                = warned || (entry.level == engine::LogLevel::Warning && entry.text.find("Coin") != std::string::npos);
        }
        EXPECT_EQ(warned, c.warns);
    }
}

TEST_F(GameDataTest, KeysAreNameChildAndIdentifier)
{
    GameData::Coin(250);
    EXPECT_EQ(store->GetInt("Coin_none_org.tumbledown.test", -1), 250);
    GameData::ValueFar(0.25f);
    EXPECT_EQ(store->GetFloat("ValueFar_none_org.tumbledown.test", -1.0f), 0.25f);
    // The child comes last in the call but in the middle of the key, where it replaces the "none"
    // used when there is no child.
    UtilGame::SetDataInt("Level", 3, "map2");
    EXPECT_EQ(store->GetInt("Level_map2_org.tumbledown.test", -1), 3);

    // Another identifier is another installation: it starts from the defaults.
    engine::Application::SetIdentifier("org.tumbledown.other");
    EXPECT_EQ(GameData::Coin(), 100);
    // Going back to the first identifier finds its 250 again, so the switch only selected other
    // keys and erased nothing.
    engine::Application::SetIdentifier(kIdentifier);
    EXPECT_EQ(GameData::Coin(), 250);
}

// The stored name differs from the property name: lower case and without "Data". Making them match
// would leave scores already saved unread.
TEST_F(GameDataTest, ScorceDataIsStoredUnderScorceOnly)
{
    GameData::ScorceData(17);
    EXPECT_EQ(store->GetInt("scorce_none_org.tumbledown.test", -1), 17);
    EXPECT_FALSE(store->HasKey("ScorceData_none_org.tumbledown.test"));
    EXPECT_EQ(GameData::ScorceData(), 17);
}

TEST_F(GameDataTest, SwitchesStoreOneOrZeroAndReadTrueOnlyForOne)
{
    const std::string key = "Music_none_org.tumbledown.test";
    GameData::Music(false);
    // The fallback of -9 tells a stored 0 from a missing entry.
    EXPECT_EQ(store->GetInt(key, -9), 0);
    GameData::Music(true);
    EXPECT_EQ(store->GetInt(key, -9), 1);

    // Only exactly 1 counts as on. 2 and -1 read as off, unlike the usual conversion of an int to
    // bool.
    const struct {
        int stored;
        bool reads;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        store->SetInt(key, c.stored);
        EXPECT_EQ(GameData::Music(), c.reads) << "stored " << c.stored;
        store->SetInt("Sound_none_org.tumbledown.test", c.stored);
        EXPECT_EQ(GameData::Sound(), c.reads) << "stored " << c.stored;
    }
}

TEST_F(GameDataTest, WritingMusicRaisesOnMusicChangedEvenWithoutChange)
{
    int raised = 0;
    const auto token = GameData::OnMusicChanged.Add([&raised] {
        ++raised;
        // Subscribers see the new value already stored.
        EXPECT_TRUE(GameData::Music());
    });
    // Music already reads true on a first launch, so neither write changes what is read, yet each
    // must raise the event.
    GameData::Music(true);
    GameData::Music(true);
    GameData::Sound(false);
    // The handler holds a reference to the local counter, so it has to be removed before the test
    // returns. The write to `Sound` above must not have counted, which leaves two.
    GameData::OnMusicChanged.Remove(token);
    EXPECT_EQ(raised, 2);
}

TEST_F(GameDataTest, GetBoolAndGetDataBoolReadTheSameEntry)
{
    // Nothing is stored yet, so each call returns its own fallback, one true and one false. Once
    // an entry exists it wins over the fallback, which is why the later calls pass the opposite of
    // what they expect.
    EXPECT_TRUE(UtilGame::GetBool("KEY_NEWVERSION", true));
    EXPECT_FALSE(UtilGame::GetDataBool("KEY_NEWVERSION", false, "none"));
    store->SetInt("KEY_NEWVERSION_none_org.tumbledown.test", 1);
    EXPECT_TRUE(UtilGame::GetBool("KEY_NEWVERSION", false));
    EXPECT_TRUE(UtilGame::GetDataBool("KEY_NEWVERSION", false, "none"));
    store->SetInt("KEY_NEWVERSION_none_org.tumbledown.test", 0);
    EXPECT_FALSE(UtilGame::GetBool("KEY_NEWVERSION", true));
    EXPECT_FALSE(UtilGame::GetDataBool("KEY_NEWVERSION", true, "none"));
}

TEST_F(GameDataTest, CharacterGymReadsWhatTheStoreHolds)
{
    // The first-launch value is 1, so a stored 0 must be returned as it is and not taken for a
    // missing entry.
    store->SetInt("Character_Gym_none_org.tumbledown.test", 0);
    EXPECT_EQ(GameData::Character_Gym(), 0);
}

TEST_F(GameDataTest, ConnectionFollowsReachability)
{
    using engine::NetworkReachability;
    // Mobile data counts as a connection just as a local network does; only the unreachable state
    // reads as offline.
    const struct {
        NetworkReachability reachability;
        bool connected;
    } cases[]
        = {{NetworkReachability::NotReachable, false}, {NetworkReachability::ReachableViaCarrierDataNetwork, true},
            {NetworkReachability::ReachableViaLocalAreaNetwork, true}};
    for (const auto& c : cases) {
        engine::Application::OverrideReachability(c.reachability);
        EXPECT_EQ(UtilGame::IsConnectionNetwork(), c.connected) << static_cast<int>(c.reachability);
    }
}

// Uses no fixture, because it needs a store in a real file that a second connection can open. It
// therefore sets the identifier and attaches the store itself.
TEST(GameDataDurability, EachWriteIsOnDiskBeforeItReturns)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("td-game-data-" + std::to_string(::getpid()));
    // Removes what an interrupted run with the same process id may have left, so the values read
    // below come from this run.
    std::filesystem::remove_all(folder);
    engine::Application::SetIdentifier("org.tumbledown.test");
    {
        auto writer = engine::KeyValueStore::Open({folder / "store.db"}, nullptr);
        ASSERT_NE(writer, nullptr);
        engine::PlayerPrefs::Attach(writer.get());
        GameData::Coin(4321);
        GameData::Map_5(1);
        // A second connection sees the values while the writer is still open: nothing waits in a cache.
        auto reader = engine::KeyValueStore::Open({folder / "store.db"}, nullptr);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->GetInt("Coin_none_org.tumbledown.test", -1), 4321);
        EXPECT_EQ(reader->GetInt("Map_5_none_org.tumbledown.test", -1), 1);
        // Detached while the writer still exists, because `PlayerPrefs` was given a plain pointer
        // that the end of this block would leave dangling. The block also closes both connections
        // before the folder is deleted.
        engine::PlayerPrefs::Attach(nullptr);
    }
    std::filesystem::remove_all(folder);
}

} // namespace

namespace {

TEST_F(GameDataTest, TheAccessibilitySwitchesStartOffAndReadOnOnlyFromAStoredOne)
{
    // Reader and writer share one overloaded name, so each is wrapped in a lambda without
    // captures, which converts to the plain function pointer held here.
    const struct {
        const char* key;
        bool (*read)();
        void (*write)(bool);
    } switches[] = {
        {"SlowMeter", [] { return GameData::SlowMeter(); }, [](bool v) { GameData::SlowMeter(v); }},
        {"ColorBlind", [] { return GameData::ColorBlind(); }, [](bool v) { GameData::ColorBlind(v); }},
        {"LargeText", [] { return GameData::LargeText(); }, [](bool v) { GameData::LargeText(v); }},
        {"ReduceMotion", [] { return GameData::ReduceMotion(); }, [](bool v) { GameData::ReduceMotion(v); }},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.key);
        const std::string key = std::string(s.key) + "_none_" + kIdentifier;
        // Checked before the first write, so it shows the value read when the key has no entry.
        EXPECT_FALSE(s.read());
        s.write(true);
        EXPECT_EQ(store->GetInt(key, -1), 1);
        EXPECT_TRUE(s.read());
        // The table reports the same switch as text, so it has to agree with the accessor.
        EXPECT_EQ(GameDataTable::Read(s.key), "true");
        s.write(false);
        EXPECT_EQ(store->GetInt(key, -1), 0);
        store->SetInt(key, 2);
        EXPECT_FALSE(s.read()) << "a stray value reads off";
    }
}

} // namespace
