/*
 * Checks the two screens where maps are opened by watching videos: the shop, which lists the maps,
 * and the offer, which shows one locked map. Both draw on the progress kept in GameData, so a
 * video credited on one is seen on the other. The tests press buttons by their path, then read
 * texts, sprites, stored values and the names of the spawned layouts. Stored map indices start at
 * 0, while control and layout names start at 1, so index 3 belongs to map 4.
 */
#include "ProgressionFixture.h"

#include "game/screens/PanelShopMap.h"
#include "game/screens/PanelUnlockMap.h"
#include "game/screens/VideoUnlocks.h"
#include "game/services/RootManager.h"
#include "game/shell/GameData.h"

namespace {

class MapShopTest : public ProgressionTest {
protected:
    void SetUp() override
    {
        BuildScreens();
        shop = Find("PanelShopMap")->GetComponent<PanelShopMap>();
        unlock = Find("PanelUnlockMap")->GetComponent<PanelUnlockMap>();
    }
    // Hiding first makes the following Show a real opening even if the shop is already up, so that
    // the marks are worked out again from the stored map.
    void OpenShop()
    {
        ui->Hide(&UIController::panelShopMap);
        ui->Show(&UIController::panelShopMap);
    }
    // The index is the stored one, so 3 brings up item4. It must be stored before the panel is
    // shown, because the panel picks its group from it.
    void OpenOffer(int index)
    {
        GameData::HighestQuiz(index);
        ui->Hide(&UIController::panelUnlock);
        ui->Show(&UIController::panelUnlock);
    }
    // Builds the path of a numbered control: "btnBuyMap" and 4 give "PanelShopMap/btnBuyMap4".
    static std::string Map(const char* control, int map)
    {
        return "PanelShopMap/" + std::string(control) + std::to_string(map);
    }

    PanelShopMap* shop = nullptr;
    PanelUnlockMap* unlock = nullptr;
};

// Pins the table itself, without building any screen. A changed need or event name fails here
// first, with the row's name in the trace.
TEST(VideoUnlocksTable, PlacementsEventsAndNeeds)
{
    struct Row {
        const VideoUnlock& unlock;
        int index;
        int needed;
        const char* suffix;
        const char* event;
    };
    const auto& maps = VideoUnlocks::Maps();
    const auto& skins = VideoUnlocks::Skins();
    const Row rows[] = {
        {maps[0], 3, 1, "/1", "ads_reward_show_Reward_Map_4_Shop"},
        {maps[1], 4, 2, "/2", "ads_reward_show_Reward_Map_5_Shop"},
        {maps[2], 5, 3, "/3", "ads_reward_show_Reward_Map_6_Shop"},
        {maps[3], 6, 3, "/3", "ads_reward_show_Reward_Map_7_Shop"},
        {skins[0], 1, 2, "/2", "ads_reward_show_Reward_Character_Clown_Shop"},
        {skins[1], 2, 2, "/2", "ads_reward_show_Reward_Character_Doll_Shop"},
        {skins[2], 3, 2, "/2", "ads_reward_show_Reward_Character_Zombie_Shop"},
        {skins[3], 4, 1, "/1", "ads_reward_show_Reward_Character_Stickman_Shop"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.unlock.name);
        EXPECT_EQ(row.unlock.index, row.index);
        EXPECT_EQ(row.unlock.videosNeeded, row.needed);
        EXPECT_STREQ(row.unlock.suffix, row.suffix);
        EXPECT_EQ(VideoUnlocks::RewardEvent(row.unlock), row.event);
    }
    // MapAt looks up by map index, not by position in the table: 5 finds the third entry. Indices
    // on either side of 3 to 6 give null, so callers must expect that for the maps without videos.
    EXPECT_EQ(VideoUnlocks::MapAt(2), nullptr);
    EXPECT_EQ(VideoUnlocks::MapAt(7), nullptr);
    EXPECT_EQ(VideoUnlocks::MapAt(5), &maps[2]);
}

TEST_F(MapShopTest, AFreshInstallShowsThreeOpenMapsAndFourVideoButtons)
{
    OpenShop();
    for (int map = 1; map <= 3; ++map) {
        SCOPED_TRACE(map);
        EXPECT_TRUE(Visible(Map("btnFreeMap", map)));
        EXPECT_FALSE(Visible(Map("btnBuyMap", map)));
    }
    // One text for each of maps 4 to 7, hence the offset of 4 when it is read.
    const char* progress[] = {"0/1", "0/2", "0/3", "0/3"};
    for (int map = 4; map <= 7; ++map) {
        SCOPED_TRACE(map);
        EXPECT_FALSE(Visible(Map("btnFreeMap", map)));
        EXPECT_TRUE(Visible(Map("btnBuyMap", map)));
        EXPECT_EQ(TextAt(Map("txtVideo", map)), progress[map - 4]);
    }
    // Nothing has been chosen yet, so the stored index is 0 and only map 1 carries the mark.
    EXPECT_EQ(SpriteAt("PanelShopMap/imgFreeMap1"), shop->freeOn);
    for (int map = 2; map <= 7; ++map) {
        EXPECT_EQ(SpriteAt(Map("imgFreeMap", map)), shop->freeOff) << map;
    }
}

struct VideoCase {
    int map;
    std::vector<std::string> texts; ///< the progress text after each press
    int pressesToUnlock;
};

// With ads off a press credits a video at once. Map 5, for example, goes to 1/2 and stays locked,
// then to 2/2, where the free button takes the place of the buy button.
TEST_F(MapShopTest, VideoPressesWithAdsOffCountAndUnlockExactlyAtTheNeed)
{
    const VideoCase cases[] = {
        {4, {"1/1"}, 1},
        {5, {"1/2", "2/2"}, 2},
        {6, {"1/3", "2/3", "3/3"}, 3},
        {7, {"1/3", "2/3", "3/3"}, 3},
    };
    // Opened once for all the cases, so the texts and buttons have to refresh on the press itself,
    // not on the next opening.
    OpenShop();
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.map);
        for (std::size_t press = 0; press < c.texts.size(); ++press) {
            ASSERT_TRUE(Tap(Map("btnBuyMap", c.map)));
            EXPECT_EQ(TextAt(Map("txtVideo", c.map)), c.texts[press]);
            // The loop counts from 0, so the press just made is number press + 1.
            const bool unlocked = static_cast<int>(press) + 1 == c.pressesToUnlock;
            EXPECT_EQ(Visible(Map("btnFreeMap", c.map)), unlocked);
            EXPECT_EQ(Visible(Map("btnBuyMap", c.map)), !unlocked);
        }
        EXPECT_EQ(VideoUnlocks::MapAt(c.map - 1)->owned(), 1);
        EXPECT_EQ(VideoUnlocks::MapAt(c.map - 1)->count(), c.pressesToUnlock);
    }
    // Unlocking keeps the shop up, the current map and its mark, and starts no level.
    EXPECT_TRUE(Visible("PanelShopMap"));
    EXPECT_EQ(GameData::HighestQuiz(), 0);
    EXPECT_EQ(SpriteAt("PanelShopMap/imgFreeMap1"), shop->freeOn);
    EXPECT_EQ(SpriteAt("PanelShopMap/imgFreeMap4"), shop->freeOff);
    EXPECT_TRUE(SpawnedLayouts().empty());
}

TEST_F(MapShopTest, SelectingAMapStoresItClosesTheShopAndSpawnsItsLevel)
{
    // Marks map 6 as owned; without this the shop would offer its video button instead of the free
    // one.
    GameData::Map_6(1);
    OpenShop();
    ASSERT_TRUE(Tap("PanelShopMap/btnFreeMap6"));
    EXPECT_EQ(GameData::HighestQuiz(), 5);
    EXPECT_FALSE(Visible("PanelShopMap"));
    EXPECT_TRUE(Visible("panelHome"));
    EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Layout6"});

    // The next opening marks map 6; choosing it again still closes the shop and spawns it.
    game->RemoveLevelObjects();
    OpenShop();
    EXPECT_EQ(SpriteAt("PanelShopMap/imgFreeMap6"), shop->freeOn);
    EXPECT_EQ(SpriteAt("PanelShopMap/imgFreeMap1"), shop->freeOff);
    ASSERT_TRUE(Tap("PanelShopMap/btnFreeMap6"));
    EXPECT_FALSE(Visible("PanelShopMap"));
    EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Layout6"});
}

// Leaving by the back button brings back the level of the stored map, index 2 and so Layout3.
// Going on to the coin shop closes this one without spawning anything.
TEST_F(MapShopTest, BackSpawnsTheCurrentLevelAndTheCoinButtonDoesNot)
{
    GameData::HighestQuiz(2);
    OpenShop();
    ASSERT_TRUE(Tap("PanelShopMap/BtnShopCoin"));
    EXPECT_TRUE(Visible("PanelShopCoin"));
    EXPECT_FALSE(Visible("PanelShopMap"));
    EXPECT_TRUE(SpawnedLayouts().empty());

    ui->Hide(&UIController::panelShopCoin);
    OpenShop();
    ASSERT_TRUE(Tap("PanelShopMap/BtnBack"));
    EXPECT_FALSE(Visible("PanelShopMap"));
    EXPECT_TRUE(Visible("panelHome"));
    EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Layout3"});
}

TEST_F(MapShopTest, AStoredMapOutsideTheCycleLeavesTheMarksAlone)
{
    // This first opening puts the mark on map 1. The second one meets index 9, which matches none
    // of the seven maps, and must leave that mark where it was.
    OpenShop();
    GameData::HighestQuiz(9);
    OpenShop();
    EXPECT_EQ(SpriteAt("PanelShopMap/imgFreeMap1"), shop->freeOn);
    EXPECT_EQ(SpriteAt("PanelShopMap/imgFreeMap2"), shop->freeOff);
}

TEST_F(MapShopTest, WithAdsOnAVideoThatNeverCompletesCreditsNothing)
{
    // Ads are on but no video comes back (no ad manager here): the button only clicks.
    auto* root = engine::GameObject::Create("RootManager")->AddComponent<RootManager>();
    root->isShowAds = true;
    world.Frames(1);
    OpenShop();
    ASSERT_TRUE(Tap("PanelShopMap/btnBuyMap4"));
    // A few more frames give a late credit the chance to show up before the progress is read.
    world.Frames(3);
    EXPECT_EQ(TextAt("PanelShopMap/txtVideo4"), "0/1");
    // Both stored values are checked: the flag that the map is open and the number of videos
    // watched.
    EXPECT_EQ(GameData::Map_4(), 0);
    EXPECT_EQ(GameData::UnlockVideoMap4(), 0);
}

TEST_F(MapShopTest, TheOfferOfMap4ClearsTheLevelAndOneVideoStartsMap4)
{
    // Starts a level first, so that the empty list after the offer opens shows that the offer
    // removed it.
    game->startGame(0);
    ASSERT_EQ(SpawnedLayouts().size(), 1u);
    OpenOffer(3);
    EXPECT_TRUE(SpawnedLayouts().empty());
    EXPECT_TRUE(Visible("PanelUnlockMap/item4"));
    for (const char* other : {"item5", "item6", "item7"}) {
        EXPECT_FALSE(Visible(std::string("PanelUnlockMap/") + other)) << other;
    }
    EXPECT_EQ(TextAt("PanelUnlockMap/txtVideo4"), "0/1");

    // Map 4 needs a single video, so this press unlocks it, stores it as the current map, closes
    // the offer and spawns Layout4. Its button has no number, unlike those of the other groups.
    ASSERT_TRUE(Tap("PanelUnlockMap/item4/BtnCoin"));
    EXPECT_EQ(GameData::Map_4(), 1);
    EXPECT_EQ(GameData::UnlockVideoMap4(), 1);
    EXPECT_EQ(GameData::HighestQuiz(), 3);
    EXPECT_FALSE(Visible("PanelUnlockMap"));
    EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Layout4"});
}

TEST_F(MapShopTest, AnOfferStaysUpUntilTheLastVideoAndTheCountIsTheShops)
{
    OpenOffer(5);
    // Two of the three videos for map 6: the count rises, but the offer stays, the map stays
    // locked and no level starts.
    ASSERT_TRUE(Tap("PanelUnlockMap/item6/BtnCoin6"));
    ASSERT_TRUE(Tap("PanelUnlockMap/item6/BtnCoin6"));
    EXPECT_EQ(TextAt("PanelUnlockMap/txtVideo6"), "2/3");
    EXPECT_TRUE(Visible("PanelUnlockMap"));
    EXPECT_EQ(GameData::Map_6(), 0);
    EXPECT_TRUE(SpawnedLayouts().empty());

    // One video for map 5 on the offer, one in the shop: map 5 is open in the shop.
    ui->Hide(&UIController::panelUnlock);
    OpenOffer(4);
    ASSERT_TRUE(Tap("PanelUnlockMap/item5/BtnCoin5"));
    ui->Hide(&UIController::panelUnlock);
    OpenShop();
    // The shop shows the counts gathered on the offers, so the next press on map 5 is its second
    // video and opens it.
    EXPECT_EQ(TextAt("PanelShopMap/txtVideo5"), "1/2");
    EXPECT_EQ(TextAt("PanelShopMap/txtVideo6"), "2/3");
    ASSERT_TRUE(Tap("PanelShopMap/btnBuyMap5"));
    EXPECT_TRUE(Visible("PanelShopMap/btnFreeMap5"));
    EXPECT_EQ(GameData::Map_5(), 1);
}

// Leaving the offer falls back to index 0 and spawns Layout1, but the video already watched stays
// credited at 1/3.
TEST_F(MapShopTest, GivingUpMap7StartsMap1AndKeepsTheVideoCredited)
{
    OpenOffer(6);
    ASSERT_TRUE(Tap("PanelUnlockMap/item7/BtnCoin7"));
    ASSERT_TRUE(Tap("PanelUnlockMap/BtnExit"));
    EXPECT_EQ(GameData::HighestQuiz(), 0);
    EXPECT_FALSE(Visible("PanelUnlockMap"));
    EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Layout1"});
    OpenShop();
    EXPECT_EQ(TextAt("PanelShopMap/txtVideo7"), "1/3");
}

// Index 1 is map 2, which has no entry among the video unlocks, so none of the four groups may
// appear.
TEST_F(MapShopTest, AnOfferOnAnOpenMapShowsNoGroup)
{
    OpenOffer(1);
    for (const char* item : {"item4", "item5", "item6", "item7"}) {
        EXPECT_FALSE(Visible(std::string("PanelUnlockMap/") + item)) << item;
    }
}

} // namespace
