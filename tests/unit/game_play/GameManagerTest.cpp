/*
 * Checks the game manager's level flow: which map it spawns at start, on next level, start and
 * restart, what it reads from remote config, and how winning, coins, scene changes and a duplicate
 * manager behave. Stored values and remote settings go in before the manager's first frame,
 * because its start reads them and spawns a layout. The later fixture writes level tables and
 * layouts to a temporary folder, to check loading errors and the gravity a table sets. Spawning
 * depends on both the index passed in and the map stored in GameData, a state the tests share with
 * the manager.
 */
#include "PlayFixture.h"

#include "game/shell/GameData.h"
#include "game/shell/UtilGame.h"
#include "platform/RemoteConfig.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

/// Seven one-object layouts named Map1 ... Map7.
class LevelFlowTest : public PlayTest {
public:
    // Index i holds "Map" followed by i + 1, so valid indexes run from 0 to 6 and a test that asks
    // for index 2 expects Map3.
    LevelFlowTest()
    {
        for (int i = 1; i <= 7; ++i) {
            layouts.push_back(&MakeLayout("Map" + std::to_string(i)));
        }
    }
    std::vector<engine::Template*> layouts;
};

// Ownership flags for the four lockable maps, the map index stored before the start, and the index
// expected to be stored after it.
struct MapStartCase {
    int map4, map5, map6, map7;
    int storedMap;
    int expectedMap;
};

class MapStartTest : public LevelFlowTest, public ::testing::WithParamInterface<MapStartCase> { };

TEST_P(MapStartTest, StartKeepsTheStoredMapOnlyWhenEveryLockableMapIsOwned)
{
    const MapStartCase& c = GetParam();
    GameData::Map_4(c.map4);
    GameData::Map_5(c.map5);
    GameData::Map_6(c.map6);
    GameData::Map_7(c.map7);
    // Must be stored before the first frame, since the manager's start checks it against the flags
    // and may write it back as 0.
    GameData::HighestQuiz(c.storedMap);
    CreateGameManager(layouts);
    world.Frames(1);

    EXPECT_EQ(GameData::HighestQuiz(), c.expectedMap);
    EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Map" + std::to_string(c.expectedMap + 1)});
}

// One missing map is enough to lose the stored index: flags 1, 1, 1, 0 turn a stored 4 into 0 and
// spawn Map1, while four owned maps keep 5 and spawn Map6.
INSTANTIATE_TEST_SUITE_P(Maps, MapStartTest,
    ::testing::Values(MapStartCase{1, 1, 1, 0, 4, 0}, MapStartCase{1, 1, 1, 1, 5, 5}, MapStartCase{0, 0, 0, 0, 0, 0},
        MapStartCase{0, 1, 1, 1, 3, 0}));

// The two remote strings, the values expected from them, and the log line each should leave
// exactly once.
struct PacingCase {
    std::string inter;
    std::string collapsible;
    int timeInterAds;
    int timeCollap;
    std::string interLog;
    std::string collapsibleLog;
};

class PacingTest : public LevelFlowTest, public ::testing::WithParamInterface<PacingCase> {
public:
    // The in-memory config becomes the default instance before any manager exists, so the start
    // reads the test's values. The fixture keeps its own pointer to it for setting them.
    PacingTest() { platform::RemoteConfig::SetDefaultInstance(remote); }
    std::shared_ptr<platform::MemoryRemoteConfig> remote = std::make_shared<platform::MemoryRemoteConfig>();
};

TEST_P(PacingTest, StartReadsBothPacingValuesWithTheirFallbacks)
{
    const PacingCase& c = GetParam();
    remote->SetActivatedValue("inter_capping", c.inter);
    remote->SetActivatedValue("collapsible_capping", c.collapsible);
    CreateGameManager(layouts);
    world.Frames(1);

    EXPECT_EQ(GameData::TimeInterAds(), c.timeInterAds);
    EXPECT_EQ(GameData::TimeCollap(), c.timeCollap);
    EXPECT_EQ(LogCount(c.interLog), 1);
    EXPECT_EQ(LogCount(c.collapsibleLog), 1);
}

// Text that parses is logged with "A" and used even when negative or zero: " -7 " gives -7 and
// "+0" gives 0, not the fallback. Text that does not parse is logged with "B" and leaves the
// fallbacks, 30 for inter and 10 for collapsible. That covers empty text, "4.5", trailing letters
// and 2147483648, which is one above the largest int.
INSTANTIATE_TEST_SUITE_P(Remote, PacingTest,
    ::testing::Values(PacingCase{"45", "20", 45, 20, "A = 45", "A222 = 20"},
        PacingCase{"", "", 30, 10, "B = 0", "B222 = 0"}, PacingCase{"4.5", "ten", 30, 10, "B = 0", "B222 = 0"},
        PacingCase{" -7 ", "+0", -7, 0, "A = -7", "A222 = 0"},
        PacingCase{"2147483648", "12abc", 30, 10, "B = 0", "B222 = 0"}));

TEST(ParseInt, AcceptsWhatADecimalIntegerParserAccepts)
{
    EXPECT_EQ(GameManager::ParseInt("2147483647"), 2147483647);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    EXPECT_EQ(GameManager::ParseInt("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(GameManager::ParseInt("\t 8\n"), 8);
    // A sign needs digits after it, only one sign is taken, and white space may surround the
    // number but not split it.
    EXPECT_EQ(GameManager::ParseInt("+"), std::nullopt);
    EXPECT_EQ(GameManager::ParseInt("+-3"), std::nullopt);
    EXPECT_EQ(GameManager::ParseInt("3 4"), std::nullopt);
}

TEST_F(LevelFlowTest, StartOfflineShowsTheNoConnectionPanelAndStillSpawns)
{
    UIController& ui = CreateHub();
    // Set before the manager is created, because its start is what looks at the connection. Being
    // offline opens the panel but does not hold back the spawn.
    engine::Application::OverrideReachability(engine::NetworkReachability::NotReachable);
    CreateGameManager(layouts);
    world.Frames(1);

    EXPECT_TRUE(ui.panelInternet->ActiveSelf());
    EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Map1"});
}

TEST_F(LevelFlowTest, NextLevelPastTheLastLayoutStartsOverOnTheSecondMap)
{
    GameManager& manager = CreateGameManager(layouts);
    world.Frames(1);

    // Index 7 is one past the last layout. It wraps to index 1, not 0, and unlike an index in
    // range it is also written to the store.
    manager.nextLevel(7);
    world.Frames(1);

    EXPECT_EQ(GameData::HighestQuiz(), 1);
    EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Map2"});
    ASSERT_EQ(manager.listLevelObject.size(), 1u);
    EXPECT_EQ(manager.listLevelObject[0]->Name(), "Map2");
}

TEST_F(LevelFlowTest, NextLevelDoesNotStoreTheMap)
{
    GameManager& manager = CreateGameManager(layouts);
    world.Frames(1);

    manager.nextLevel(2);
    world.Frames(1);

    EXPECT_EQ(GameData::HighestQuiz(), 0);
    EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Map3"});
}

TEST_F(LevelFlowTest, ClearingDestroysLayoutsAndProjectilesAndIsHarmlessTwice)
{
    GameManager& manager = CreateGameManager(layouts);
    world.Frames(1);
    engine::GameObject* bolt = engine::GameObject::Create("Bolt");
    // A projectile is cleared through this list, so it has to be registered here to go along with
    // the layouts. The Ref turns false once the object is gone, which shows that it was destroyed
    // and not merely dropped from the list.
    manager.listObsObject.emplace_back(bolt);
    const engine::Ref<engine::GameObject> boltRef(bolt);

    manager.RemoveLevelObjects();
    // The second call comes before a frame has run and finds both lists already empty. The one at
    // the end repeats this after the objects themselves are gone.
    manager.RemoveLevelObjects();
    EXPECT_TRUE(manager.listLevelObject.empty());
    EXPECT_TRUE(manager.listObsObject.empty());
    world.Frames(1);

    EXPECT_TRUE(SpawnedLayouts().empty());
    EXPECT_FALSE(boltRef);
    manager.RemoveLevelObjects();
    world.Frames(1);
}

TEST_F(LevelFlowTest, StartGameNeverClearsAndRestartDoes)
{
    GameManager& manager = CreateGameManager(layouts);
    world.Frames(1);

    // The manager's start has already spawned Map1, so startGame adds a second copy beside it. A
    // caller that wants a single layout must clear first, as restartGame does.
    manager.startGame(0);
    world.Frames(1);
    EXPECT_EQ(SpawnedLayouts(), (std::vector<std::string>{"Map1", "Map1"}));

    manager.restartGame(0);
    world.Frames(1);
    EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Map1"});
}

TEST_F(LevelFlowTest, SpawnNeedsBothTheStoredMapAndTheIndexInRange)
{
    GameManager& manager = CreateGameManager(layouts);
    world.Frames(1);
    manager.RemoveLevelObjects();
    world.Frames(1);

    // The stored map is 0 here, so these calls fail on the index alone: -1 lies below the range, 7
    // just past its end. Below it is the other way round, with a good index and a stored map of 7.
    for (int index : {-1, 7, 12}) {
        EXPECT_EQ(manager.spawner->SpawnEntities(index), nullptr) << index;
    }
    GameData::HighestQuiz(7);
    EXPECT_EQ(manager.spawner->SpawnEntities(0), nullptr);
    world.Frames(1);
    EXPECT_TRUE(SpawnedLayouts().empty());
}

TEST_F(LevelFlowTest, WinLogsOnceAndWinGameCancelsTheManagersDelayedCalls)
{
    GameManager& manager = CreateGameManager(layouts);
    world.Frames(1);

    manager.Win();
    // The win flag is already set by the first call, so the repeat adds no second log line.
    manager.Win();
    EXPECT_EQ(LogCount("Win"), 1);
    EXPECT_TRUE(manager.win);

    manager.WinGame();
    EXPECT_TRUE(manager.IsInvoking(&GameManager::ShowWinPanel));
    // The panel call is still pending after 0.2 s, and by 0.35 s the manager has no delayed call
    // left of any kind.
    world.Step(0.2);
    EXPECT_TRUE(manager.IsInvoking(&GameManager::ShowWinPanel));
    world.Step(0.15);
    EXPECT_FALSE(manager.IsInvoking());
}

TEST_F(LevelFlowTest, UpdateCoinWritesEveryWiredLabel)
{
    GameManager& manager = CreateGameManager(layouts);
    engine::Text* home = CreateLabel("txtCoin[0]");
    engine::Text* shop = CreateLabel("txtCoin[1]");
    // The empty middle slot must be skipped without stopping the loop, so that the label after it
    // is still written.
    manager.txtCoin = {home, nullptr, shop};
    GameData::Coin(1234);

    manager.UpdateCoin();

    EXPECT_EQ(home->text, "1234");
    EXPECT_EQ(shop->text, "1234");
}

TEST_F(LevelFlowTest, NudgeButtonsSetAndClearTheirFlags)
{
    GameManager& manager = CreateGameManager(layouts);
    manager.OnClickLeft();
    manager.OnClickRight();
    // Each side has its own flag, so both can be held at once and releasing one leaves the other
    // to its own button.
    EXPECT_TRUE(manager.isPressLeft && manager.isPressRight);
    manager.OffClickLeft();
    EXPECT_FALSE(manager.isPressLeft);
    manager.OffClickRight();
    EXPECT_FALSE(manager.isPressRight);
}

TEST_F(LevelFlowTest, SceneOperationsLoadByBuildIndexAndHomeErasesTheStore)
{
    int launches = 0;
    int mains = 0;
    world.Engine().RegisterScene("Launch", 0, [&] { ++launches; });
    world.Engine().RegisterScene("MainGame", 1, [&] { ++mains; });
    world.Engine().LoadSceneNow("MainGame");
    GameManager& manager = CreateGameManager(layouts);
    world.Frames(1);

    // Loading MainGame above ran its builder once, so the reload brings the count to 2. The reload
    // replaces the scene, which is why the steps below create a new manager instead of using the
    // old reference.
    manager.Reload();
    world.Frames(1);
    EXPECT_EQ(mains, 2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneBuildIndex(), 1);

    GameData::Coin(7);
    GameData::ScorceData(3);
    GameManager& again = CreateGameManager(layouts);
    again.Home();
    world.Frames(1);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneBuildIndex(), 0);
    // The 100 is what Coin returns when nothing is stored, not a saved amount: the 7 written above
    // is gone, and the key check below confirms that no entry remains.
    EXPECT_EQ(GameData::Coin(), 100);
    EXPECT_EQ(GameData::ScorceData(), 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(UtilGame::StorageKey("Coin", "none")));
}

TEST_F(LevelFlowTest, ASecondGameManagerRemovesItself)
{
    GameManager& first = CreateGameManager(layouts);
    world.Frames(1);
    engine::GameObject* duplicate = engine::GameObject::Create("Duplicate");
    // The duplicate takes its whole object with it, and Instance still points to the manager that
    // came first.
    duplicate->AddComponent<GameManager>();
    world.Frames(1);

    EXPECT_EQ(GameManager::Instance.Get(), &first);
    EXPECT_EQ(engine::GameObject::Find("Duplicate"), nullptr);
}

} // namespace

namespace {

/// A level table of three maps in a folder of its own, the second map's file cut short.
class BrokenLayoutTest : public PlayTest {
public:
    // The process id in the folder name keeps test processes running at the same time apart, and
    // the removal clears what an earlier process with the same id may have left. The files are
    // written before the asset root is pointed at them.
    BrokenLayoutTest()
    {
        auto& assets = engine::AssetDatabase::Instance();
        m_root = std::filesystem::temp_directory_path() / ("td-levels-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        Write("data/levels.json", R"({"type": "DataLevel", "entitys": ["levels/a", "levels/b", "levels/c"]})");
        Write("levels/a.json", R"({"name": "A"})");
        Write("levels/b.json", R"({"name": )");
        Write("levels/c.json", R"({"name": "C"})");
        assets.SetRoot(m_root);
    }
    ~BrokenLayoutTest() override { std::filesystem::remove_all(m_root); }

    // Creates missing folders and replaces a file that is already there. The stream is a
    // temporary, so the file is closed and complete when the call returns.
    void Write(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories((m_root / name).parent_path());
        std::ofstream(m_root / name) << text;
    }

private:
    std::filesystem::path m_root;
};

TEST_F(BrokenLayoutTest, ALayoutThatDoesNotLoadCostsOnlyItsOwnMap)
{
    GameManager& manager = CreateGameManager();
    ASSERT_TRUE(manager.spawner->LoadTable("data/levels"));
    // The unreadable layout keeps its place in the table, so the third map stays at index 2
    // instead of moving up. The log counts maps from 1, hence "map 2" for index 1.
    ASSERT_EQ(manager.spawner->LayoutCount(), 3);
    EXPECT_TRUE(LogHasError("levels/b.json"));
    EXPECT_TRUE(LogHasError("map 2 has no layout and will not spawn"));
    world.Frames(1); // the manager's start spawns the stored map

    const struct {
        int map;
        std::vector<std::string> spawned;
    } cases[] = {{0, {"A"}}, {1, {}}, {2, {"C"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("map index " + std::to_string(c.map));
        manager.RemoveLevelObjects();
        world.Frames(1);
        // The stored map has to be in range as well as the index for a spawn, so both are set to
        // the same map. The frame before it lets the previous layout go, so that only this spawn
        // is listed.
        GameData::HighestQuiz(c.map);
        manager.startGame(c.map);
        EXPECT_EQ(SpawnedLayouts(), c.spawned);
    }
}

TEST_F(BrokenLayoutTest, ATableThatCannotBeReadSpawnsNothingAndSaysSo)
{
    // Replaces the good table from the constructor with one whose list is never closed. The load
    // must then return false and leave dataLevel null, with one message about the file and one
    // about the outcome.
    Write("data/levels.json", R"({"type": "DataLevel", "entitys": [)");
    GameManager& manager = CreateGameManager();
    EXPECT_FALSE(manager.spawner->LoadTable("data/levels"));
    EXPECT_EQ(manager.spawner->dataLevel, nullptr);
    EXPECT_TRUE(LogHasError("levels.json"));
    EXPECT_TRUE(LogHasError("the level table data/levels does not load; no level will spawn"));
}

TEST_F(BrokenLayoutTest, ALevelPlaysInTheGravityOfTheLevelTable)
{
    // The table states gravity as a positive downward amount, so 90 becomes -90 on the y axis.
    // Without an entry the world keeps its -10, and so it does for -5, which is refused with an
    // error.
    const struct {
        const char* gravity; // the table's "gravity" entry, "" for none
        float expected; // world gravity after the spawn, units/s²
        bool complains;
    } cases[] = {{"", -10.0f, false}, {R"("gravity": 90,)", -90.0f, false}, {R"("gravity": -5,)", -10.0f, true}};
    GameManager& manager = CreateGameManager();
    world.Frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gravity);
        manager.RemoveLevelObjects();
        world.Frames(1);
        Write(
            "data/levels.json", std::string(R"({"type": "DataLevel", )") + c.gravity + R"( "entitys": ["levels/a"]})");
        // The table is rewritten under the same name in each round, so loaded assets are dropped
        // to have it read from disk again.
        engine::AssetDatabase::Instance().Clear();
        ASSERT_TRUE(manager.spawner->LoadTable("data/levels"));
        // Gravity goes back to -10 after the load and before the spawn, so a change seen below
        // comes from startGame. Clearing the log at this point likewise ties the complaint to the
        // spawn and keeps earlier rounds out of the count.
        physics.SetGravity({0.0f, -10.0f});
        engine::Debug::ClearBuffer();
        manager.startGame(0);
        EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"A"});
        EXPECT_NEAR(physics.Gravity().y, c.expected, 1e-3f);
        EXPECT_NEAR(physics.Gravity().x, 0.0f, 1e-6f);
        EXPECT_EQ(LogHasError("is not a downward acceleration"), c.complains);
    }
}

TEST_F(PlayTest, TheShippedLevelTableStatesTheGravityTheRagdollIsTunedFor)
{
    // The value is the positive amount as the table states it; by the sign rule checked above it
    // would act as -150 on the y axis.
    EXPECT_EQ(SpawnLevel::GameGravity(), 150.0f);
}

} // namespace
