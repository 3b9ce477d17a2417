/*
 * Drives the home screen as a player would: buying power and income upgrades, holding and
 * releasing the push button, and reading the swinging force meter. Stored values go in through
 * GameData, reopening the panel makes the screen take them up, and results are read back from
 * captions, panel visibility and the game object. Prices come from the tables the screen itself
 * holds, while forces come from a table owned by the fixture. The meter tests depend on elapsed
 * time, since game->valueForce follows the needle as the world is stepped.
 */
#include "LoopScreensFixture.h"

#include "engine/anim/Animation.h"
#include "game/data/DataForce.h"
#include "game/play/CheckFocre.h"
#include "game/screens/DataCoinMoney.h"
#include "game/screens/DataCoinPower.h"
#include "game/screens/PaneHome.h"
#include "game/shell/Accessibility.h"
#include "game/shell/GameData.h"

#include <set>
#include <string>

namespace {

class HomeUpgradeTest : public LoopScreensTest {
protected:
    void SetUp() override
    {
        BuildScreens();
        ui->Show(&UIController::panelHome);
        world.Frames(1);
        home = Find("PaneHome")->GetComponent<PaneHome>();
        ASSERT_NE(home->dataCoinPower, nullptr);
        ASSERT_NE(home->dataCoinMoney, nullptr);
        power = home->dataCoinPower->entitys;
        money = home->dataCoinMoney->entitys;
        // The force table is the gameplay's; a stand-in keeps these tests about the screen.
        force.entitys.resize(22);
        for (int level = 0; level < 22; ++level) {
            // Level 1 gives 5250 and the last level, 21, gives 5000 + 250 x 21 = 10250, so each
            // level has its own value and a wrong index shows.
            force.entitys[static_cast<std::size_t>(level)] = 5000 + 250 * level;
        }
        home->dataForce = &force;
    }
    /// Shows the home screen again, as the game does between levels.
    void Reopen()
    {
        // Hiding first makes the next Show a real opening, which is when the screen takes up
        // values stored since.
        ui->Hide(&UIController::panelHome);
        ui->Show(&UIController::panelHome);
    }

    PaneHome* home = nullptr;
    std::vector<int> power;
    std::vector<int> money;
    DataForce force;
};

using UpgradeTables = LoopScreensTest;

// Twenty-two entries serve levels 0 to 21. The prices have to rise strictly, so two equal
// neighbours fail too.
TEST_F(UpgradeTables, HoldTwentyTwoRisingPrices)
{
    for (const char* name : {"data/DataCoinPower", "data/DataCoinMoney"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> errors;
        auto* asset = engine::AssetDatabase::Instance().LoadAny(typeid(engine::DataAsset), name, &errors);
        ASSERT_NE(asset, nullptr) << (errors.empty() ? "" : errors.front());
        const std::vector<int>& prices = std::string(name).ends_with("Power")
            ? dynamic_cast<DataCoinPower*>(asset)->entitys
            : dynamic_cast<DataCoinMoney*>(asset)->entitys;
        ASSERT_EQ(prices.size(), 22u);
        for (std::size_t i = 1; i < prices.size(); ++i) {
            EXPECT_GT(prices[i], prices[i - 1]) << "entry " << i;
        }
    }
}

TEST_F(HomeUpgradeTest, AFreshInstallShowsTheFirstPrices)
{
    EXPECT_EQ(TextAt("PaneHome/txtCoin[0]"), "100");
    EXPECT_EQ(TextAt("PaneHome/txtCoinPower"), std::to_string(power[0]));
    EXPECT_EQ(TextAt("PaneHome/txtCoinMoney"), std::to_string(money[0]));
    EXPECT_EQ(game->ForceData, 5000);
}

// One tap on the power upgrade: the stored state before it, and the balance, level, open panel and
// caption expected after it.
struct PowerCase {
    int coins;
    int level; ///< stored before the tap
    int coinsAfter; ///< -1: the price is taken off `coins`
    int levelAfter;
    bool coinShop;
    const char* label; ///< nullptr: the price of `levelAfter`
};

TEST_F(HomeUpgradeTest, PowerPurchasesTable)
{
    const PowerCase cases[] = {
        {power[0] + 1, 0, 1, 1, false, nullptr}, // strictly more than the price buys
        {power[0], 0, power[0], 0, true, nullptr}, // the balance equal to the price is not enough
        {10, 3, 10, 3, true, nullptr}, {100000, 20, 100000 - power[20], 21, false, "MAX"}, // the last level
        {100000, 21, 100000, 21, false, "MAX"}, // nothing left to buy: only a click
        {100000, 30, 100000, 30, false, "MAX"}, // a damaged store: clamped, no charge
        {100000, -4, 100000 - power[0], 1, false, nullptr}, // clamped to 0, bought from there
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE("coins " + std::to_string(c.coins) + ", level " + std::to_string(c.level));
        GameData::Coin(c.coins);
        GameData::CoinPowerData(c.level);
        // A refused purchase leaves the coin shop open and the home screen hidden, so the shop is
        // closed before the next case reopens the home screen.
        ui->Hide(&UIController::panelShopCoin);
        Reopen();
        home->BtnUpdatePower();
        EXPECT_EQ(GameData::Coin(), c.coinsAfter);
        EXPECT_EQ(GameData::CoinPowerData(), c.levelAfter);
        EXPECT_EQ(ui->panelShopCoin->ActiveSelf(), c.coinShop);
        EXPECT_EQ(Visible("PaneHome"), !c.coinShop);
        if (!c.coinShop) {
            // The price list is indexed only when no caption is given, so the stored level 30
            // never reaches the 22-entry vector.
            const std::string label
                = c.label != nullptr ? c.label : std::to_string(power[static_cast<std::size_t>(c.levelAfter)]);
            EXPECT_EQ(TextAt("PaneHome/txtCoinPower"), label);
        }
        // Force is checked only where a purchase changed the level: from -4 the level becomes 1,
        // which gives 5250.
        if (!c.coinShop && c.levelAfter != c.level && c.levelAfter >= 0 && c.levelAfter <= 21) {
            EXPECT_EQ(GameData::ForceData(), force.entitys[static_cast<std::size_t>(c.levelAfter)]);
            EXPECT_EQ(game->ForceData, GameData::ForceData());
        }
    }
    EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "CoinPowerData 30 is outside 0..21"));
    EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "CoinPowerData -4 is outside 0..21"));
}

TEST_F(HomeUpgradeTest, IncomeAtTheTopStillSellsACoinPerImpact)
{
    GameData::Coin(100000);
    GameData::CoinMoneyData(21);
    GameData::CoinUp(30);
    Reopen();
    // Unlike power, income shows a price and not MAX at level 21, because a further purchase still
    // adds 1 to CoinUp at that same price.
    EXPECT_EQ(TextAt("PaneHome/txtCoinMoney"), std::to_string(money[21]));
    home->BtnUpdateCoin();
    EXPECT_EQ(GameData::Coin(), 100000 - money[21]);
    EXPECT_EQ(GameData::CoinMoneyData(), 21);
    EXPECT_EQ(GameData::CoinUp(), 31);
    EXPECT_EQ(TextAt("PaneHome/txtCoinMoney"), std::to_string(money[21]));
}

TEST_F(HomeUpgradeTest, IncomePurchaseRaisesLevelAndCoinUpAndCelebratesForOnePointTwoSeconds)
{
    // Five more than the price leaves exactly 5, and the screen is not reopened, so the purchase
    // itself has to refresh the balance caption.
    GameData::Coin(money[0] + 5);
    home->BtnUpdateCoin();
    EXPECT_EQ(GameData::Coin(), 5);
    EXPECT_EQ(GameData::CoinMoneyData(), 1);
    EXPECT_EQ(GameData::CoinUp(), 6);
    EXPECT_EQ(TextAt("PaneHome/txtCoinMoney"), std::to_string(money[1]));
    EXPECT_EQ(TextAt("PaneHome/txtCoin[0]"), "5");
    EXPECT_TRUE(Visible("PaneHome/effectPrize"));
    world.Step(1.1);
    EXPECT_TRUE(Visible("PaneHome/effectPrize"));
    world.Step(0.2);
    EXPECT_FALSE(Visible("PaneHome/effectPrize"));
}

TEST_F(HomeUpgradeTest, PressHidesTheDecorationsAndReleaseLaunchesIntoTheHud)
{
    int downs = 0;
    int ups = 0;
    game->m_DownAction.Add([&downs] { ++downs; });
    game->m_UpAction.Add([&ups] { ++ups; });
    home->BtnPushDown();
    EXPECT_EQ(downs, 1);
    EXPECT_FALSE(Visible("PaneHome/Upgrades"));
    EXPECT_FALSE(Visible("PaneHome/TopBar"));
    EXPECT_TRUE(Visible("PaneHome/Push"));
    home->BtnPushUp();
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(game->isPlay);
    EXPECT_TRUE(game->isPlayFall);
    EXPECT_FALSE(Visible("PaneHome"));
    EXPECT_TRUE(Visible("PanelGamePlay"));
}

TEST_F(HomeUpgradeTest, TheMeterSwingsThroughItsFourZonesAndTheLastOneCounts)
{
    // Rightwards the needle passes +400, +500, +1500 and +1600; back again in reverse.
    const std::pair<double, int> samples[]
        = {{0.1, 400}, {0.45, 500}, {0.75, 1500}, {1.1, 1600}, {1.6, 1500}, {1.9, 500}, {2.3, 400}};
    double at = 0.0;
    for (const auto& [seconds, bonus] : samples) {
        // Sample times count from the start, so each step covers only the difference: 0.1 s, then
        // 0.45 - 0.1 = 0.35 s.
        world.Step(seconds - at);
        at = seconds;
        EXPECT_EQ(game->valueForce, bonus) << "at " << seconds << " s";
    }
}

TEST_F(HomeUpgradeTest, TheSlowerMeterSwingsAtItsSpeedThroughTheSameZones)
{
    // The same needle positions as at full speed, each reached 1 / kSlowMeterSpeed times later:
    // the zones keep their angles, only the swing is slower.
    GameData::SlowMeter(true);
    Reopen();
    auto* dial = Find("PaneHome/Push/Dial/Needle");
    ASSERT_NE(dial, nullptr);
    const float stretch = 1.0f / Accessibility::kSlowMeterSpeed;
    const std::pair<double, int> samples[]
        = {{0.1, 400}, {0.45, 500}, {0.75, 1500}, {1.1, 1600}, {1.6, 1500}, {1.9, 500}, {2.3, 400}};
    double at = 0.0;
    for (const auto& [seconds, bonus] : samples) {
        // At half speed the stretch is 2, so the 0.45 s sample is read at 0.9 s and must give the
        // same +500.
        world.Step(seconds * stretch - at);
        at = seconds * stretch;
        EXPECT_EQ(game->valueForce, bonus) << "at " << at << " s";
    }
    // Against a full-speed meter: half the angle covered in the same time.
    GameData::SlowMeter(false);
    // Reopening starts the swing afresh, so 0.5 s at full speed and 1 s at half speed should end
    // at the same angle.
    Reopen();
    world.Step(0.5);
    const float fullAngle = dial->transform().LocalRotation();
    GameData::SlowMeter(true);
    Reopen();
    world.Step(1.0);
    EXPECT_NEAR(dial->transform().LocalRotation(), fullAngle, 2.5f) << "within a frame of the full-speed swing";
}

TEST_F(HomeUpgradeTest, TheMeterTakesTheNewSpeedAtOnceAndAFrozenMeterStaysFrozen)
{
    home->ApplyMeterSpeed();
    EXPECT_FLOAT_EQ((*home->animPush)["Rotation"].speed, 1.0f);
    GameData::SlowMeter(true);
    home->ApplyMeterSpeed();
    EXPECT_FLOAT_EQ((*home->animPush)["Rotation"].speed, Accessibility::kSlowMeterSpeed);
    // The release stops the needle at speed 0; applying the setting again must not set it going,
    // or the needle would move on after the launch.
    home->BtnPushUp();
    home->ApplyMeterSpeed();
    EXPECT_FLOAT_EQ((*home->animPush)["Rotation"].speed, 0.0f);
}

TEST_F(HomeUpgradeTest, WhereverTheNeedlePointsTheBonusIsTheOneItsZoneIsCaptionedWith)
{
    const engine::GameObject* needle = Find("PaneHome/Push/Dial/Needle");
    ASSERT_NE(needle, nullptr);
    // Collects the zones actually seen. Without it, a needle that never entered a zone would pass,
    // as the caption check would just not run.
    std::set<std::size_t> reached;
    // One whole swing, right and back, frame by frame.
    for (int frame = 0; frame < 150; ++frame) {
        world.Frames(1);
        const float angle = needle->transform().LocalRotation();
        for (std::size_t i = 0; i < kMeterZones.size(); ++i) {
            // Angles fall from zone.from to zone.to, so from is the larger; with 5 degrees cut off
            // at both ends, a zone must be wider than 10 degrees to be sampled at all.
            const MeterZone& zone = kMeterZones[i];
            // Clear of the edges by more than the needle turns in a frame (about 2 degrees).
            if (angle < zone.from - 5.0f && angle > zone.to + 5.0f) {
                reached.insert(i);
                EXPECT_EQ(
                    "+" + std::to_string(game->valueForce), TextAt("PaneHome/Push/Dial/Label" + std::to_string(i)))
                    << "needle at " << angle << " degrees";
            }
        }
    }
    EXPECT_EQ(reached.size(), kMeterZones.size()) << "the needle crossed every zone";
}

TEST_F(HomeUpgradeTest, SpaceIsThePushButton)
{
    int ups = 0;
    game->m_UpAction.Add([&ups] { ++ups; });
    engine::Input::SetKey(engine::KeyCode::Space, true);
    // Several frames with the key held show that holding counts only as the press; the launch
    // waits for the release.
    world.Frames(3);
    EXPECT_FALSE(Visible("PaneHome/Upgrades"));
    EXPECT_EQ(ups, 0);
    engine::Input::SetKey(engine::KeyCode::Space, false);
    world.Frames(1);
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(Visible("PanelGamePlay"));
    engine::Input::ReleaseAll();
}

TEST_F(HomeUpgradeTest, SpaceDoesNotPushThroughTheSettingsPanel)
{
    ui->Show(&UIController::panelSetting);
    engine::Input::TapKey(engine::KeyCode::Space);
    world.Frames(2);
    // Both halves of the tap are ignored: the decorations stay, so no press got through, and the
    // HUD stays closed, so no release did.
    EXPECT_TRUE(Visible("PaneHome/Upgrades"));
    EXPECT_FALSE(Visible("PanelGamePlay"));
    engine::Input::ReleaseAll();
}

} // namespace
