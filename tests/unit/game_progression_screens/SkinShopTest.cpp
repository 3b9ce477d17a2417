/*
 * Checks the skin shop by tapping its real buttons and comparing what the panel shows with what
 * GameData stores. A skin is first unlocked through its buy button, one video credit per press,
 * and then selected through its free button, which closes the shop and spawns the current map. The
 * panel picks up stored data when it opens, so tests that write to GameData directly reopen the
 * shop before they look.
 */
#include "ProgressionFixture.h"

#include "game/screens/PanelShopPlayer.h"
#include "game/shell/GameData.h"

namespace {

class SkinShopTest : public ProgressionTest {
protected:
    void SetUp() override
    {
        BuildScreens();
        shop = Find("PanelShopPlayer")->GetComponent<PanelShopPlayer>();
    }
    // Hiding first makes this a fresh opening even when the shop is already up, so the panel reads
    // the stored data again.
    void OpenShop()
    {
        ui->Hide(&UIController::panelShopPlayer);
        ui->Show(&UIController::panelShopPlayer);
    }
    static std::string At(const std::string& name) { return "PanelShopPlayer/" + name; }

    PanelShopPlayer* shop = nullptr;
};

// Listed in the order of the stored index: Gym is 0 and Soccer 2, as the selection test confirms.
constexpr const char* kSkins[] = {"Gym", "Clown", "Soccer", "Suit", "Normal"};

TEST_F(SkinShopTest, AFreshInstallOwnsAndMarksGymOnly)
{
    OpenShop();
    EXPECT_TRUE(Visible(At("btnFreeGym")));
    EXPECT_FALSE(Visible(At("btnBuyGym")));
    EXPECT_EQ(SpriteAt(At("btnFreeGym")), shop->freeOn);
    const char* progress[] = {"0/2", "0/2", "0/2", "0/1"};
    for (int index = 1; index < 5; ++index) {
        const std::string skin = kSkins[index];
        SCOPED_TRACE(skin);
        EXPECT_FALSE(Visible(At("btnFree" + skin)));
        EXPECT_TRUE(Visible(At("btnBuy" + skin)));
        EXPECT_EQ(TextAt(At("txtVideo" + skin)), progress[index - 1]);
        EXPECT_EQ(SpriteAt(At("btnFree" + skin)), shop->freeOff);
    }
}

// Normal needs one video and the others two. Free and buy buttons swap only on the last press, and
// unlocking neither selects the skin nor closes the shop.
TEST_F(SkinShopTest, VideoPressesWithAdsOffUnlockAtTheNeedAndKeepTheSelection)
{
    struct Case {
        const char* skin;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"Normal", {"1/1"}},
        {"Clown", {"1/2", "2/2"}},
        {"Suit", {"1/2", "2/2"}},
        {"Soccer", {"1/2", "2/2"}},
    };
    OpenShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        const std::string skin = c.skin;
        for (std::size_t press = 0; press < c.texts.size(); ++press) {
            ASSERT_TRUE(Tap(At("btnBuy" + skin)));
            EXPECT_EQ(TextAt(At("txtVideo" + skin)), c.texts[press]);
            const bool last = press + 1 == c.texts.size();
            EXPECT_EQ(Visible(At("btnFree" + skin)), last);
            EXPECT_EQ(Visible(At("btnBuy" + skin)), !last);
        }
    }
    EXPECT_EQ(GameData::Character_Clown(), 1);
    EXPECT_EQ(GameData::Character_Soccer(), 1);
    EXPECT_EQ(GameData::Character_Suit(), 1);
    EXPECT_EQ(GameData::Character_Normal(), 1);
    EXPECT_EQ(GameData::Character(), 0);
    EXPECT_TRUE(Visible("PanelShopPlayer"));
    EXPECT_TRUE(SpawnedLayouts().empty());
}

// HighestQuiz counts from 0, so 1 spawns Layout2. Gym is tapped twice because choosing the skin
// already in use must still close the shop and spawn.
TEST_F(SkinShopTest, SelectingStoresTheShopIndexAndSpawnsTheCurrentMap)
{
    GameData::Character_Soccer(1);
    GameData::HighestQuiz(1);
    struct Case {
        const char* control;
        int stored;
    };
    for (const Case c : {Case{"btnFreeSoccer", 2}, Case{"btnFreeGym", 0}, Case{"btnFreeGym", 0}}) {
        SCOPED_TRACE(c.control);
        OpenShop();
        ASSERT_TRUE(Tap(At(c.control)));
        EXPECT_EQ(GameData::Character(), c.stored);
        EXPECT_FALSE(Visible("PanelShopPlayer"));
        EXPECT_TRUE(Visible("panelHome"));
        EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Layout2"});
        game->RemoveLevelObjects();
    }
    GameData::Character(2);
    OpenShop();
    EXPECT_EQ(SpriteAt(At("btnFreeSoccer")), shop->freeOn);
    EXPECT_EQ(SpriteAt(At("btnFreeGym")), shop->freeOff);
}

// Index 7 is past the five skins, so the mark drawn by the first opening stays on Gym.
TEST_F(SkinShopTest, AStoredSkinOutsideTheListLeavesTheMarksAlone)
{
    OpenShop();
    GameData::Character(7);
    OpenShop();
    EXPECT_EQ(SpriteAt(At("btnFreeGym")), shop->freeOn);
}

} // namespace
