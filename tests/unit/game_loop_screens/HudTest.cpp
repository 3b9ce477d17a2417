/*
 * Checks the in-play HUD: its map caption, the one-time movement hint, the tallies it clears on
 * opening, and the state it must clean up when it closes or the level is skipped. The fixture
 * tests open the panel through OpenHud and then act through the UI controller, the panel or its
 * buttons. The game object carries the shared tallies and nudge flags, so leftovers there would
 * reach the next level.
 */
#include "LoopScreensFixture.h"

#include "engine/ui/Button.h"
#include "game/screens/PanelGamePlay.h"
#include "game/shell/GameData.h"

#include <climits>

namespace {

TEST(HudCaption, NamesTheMapByItsNumber)
{
    EXPECT_EQ(PanelGamePlay::MapCaption(0), "MAP 1");
    EXPECT_EQ(PanelGamePlay::MapCaption(6), "MAP 7");
    // The caption shows the stored index plus one, and adding 1 to INT_MAX would overflow, so the
    // top value is shown as it is.
    EXPECT_EQ(PanelGamePlay::MapCaption(INT_MAX), "MAP 2147483647") << "a damaged stored map holds at the top";
}

class HudTest : public LoopScreensTest {
public:
    void SetUp() override
    {
        BuildScreens();
        world.Frames(1);
    }
    void OpenHud()
    {
        // The panel is hidden first so that Show opens it anew even when it was already up.
        ui->Hide(&UIController::panelGamePlay);
        ui->Show(&UIController::panelGamePlay);
    }
};

TEST_F(HudTest, TheHintShowsForThreeSecondsOnTheFirstHudOnly)
{
    OpenHud();
    EXPECT_EQ(GameData::Tutorial(), 1);
    EXPECT_TRUE(Visible("PanelGamePlay/tapToMove"));
    world.Step(2.9);
    EXPECT_TRUE(Visible("PanelGamePlay/tapToMove"));
    world.Step(0.2);
    EXPECT_FALSE(Visible("PanelGamePlay/tapToMove"));
    OpenHud();
    EXPECT_FALSE(Visible("PanelGamePlay/tapToMove"));
}

TEST_F(HudTest, OpeningClearsTheTalliesAndShowsTheMap)
{
    GameData::HighestQuiz(4);
    game->coinInGame = 55;
    game->aLeg = 3;
    OpenHud();
    EXPECT_EQ(TextAt("PanelGamePlay/txtMap"), "MAP 5");
    EXPECT_EQ(game->coinInGame, 0);
    EXPECT_EQ(game->aLeg, 0);
    EXPECT_EQ(TextAt("PanelGamePlay/txtCoinInGame"), "0");
    EXPECT_EQ(TextAt("PanelGamePlay/txtPercent"), "0%");
    EXPECT_TRUE(Visible("PanelGamePlay/bot"));
    ui->Hide(&UIController::panelGamePlay);
    // ActiveSelf reads the object's own flag; Visible would be no proof here, as the parent panel
    // is hidden anyway.
    EXPECT_FALSE(Find("PanelGamePlay/bot")->ActiveSelf());
}

// A held nudge button that hides never hears its release; the HUD lets go of the nudges
// itself, or the next level's body is pushed with no finger down.
TEST_F(HudTest, NudgesHeldWhenTheButtonsHideAreLetGo)
{
    struct Case {
        const char* name;
        void (*hide)(HudTest&);
    };
    const Case cases[] = {
        {"the HUD hides", [](HudTest& t) { t.ui->Hide(&UIController::panelGamePlay); }},
        {"skip", [](HudTest& t) { t.Find("PanelGamePlay")->GetComponent<PanelGamePlay>()->BtnSkip(); }},
        {"the HUD opens with a press left over",
            [](HudTest& t) {
                t.ui->Hide(&UIController::panelGamePlay);
                // Set after the hide, which would itself have let go, so only the opening can
                // clear them.
                t.game->isPressLeft = true;
                t.game->isPressRight = true;
                t.ui->Show(&UIController::panelGamePlay);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenHud();
        for (const char* button : {"PanelGamePlay/btnLeft", "PanelGamePlay/BtnRight"}) {
            // Only the press is sent and no release follows, as when a button vanishes under a
            // finger.
            Find(button)->GetComponent<engine::Button>()->OnPointerDown(engine::PointerEvent{});
        }
        ASSERT_TRUE(game->isPressLeft && game->isPressRight);
        c.hide(*this);
        EXPECT_FALSE(game->isPressLeft);
        EXPECT_FALSE(game->isPressRight);
    }
}

TEST_F(HudTest, SkipClearsTheLevelAndGoesStraightToTheLeaderboard)
{
    engine::GameObject* level = engine::GameObject::Create("Layout");
    game->listLevelObject.emplace_back(level);
    OpenHud();
    // A slowed clock gives skip something to restore; at a scale of 1 the check below would prove
    // nothing.
    engine::Time::SetTimeScale(0.2f);
    Find("PanelGamePlay/BtnSkip")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Visible("PanelGamePlay"));
    EXPECT_TRUE(Visible("PaneLeaderBoard"));
    world.Frames(1);
    EXPECT_TRUE(game->listLevelObject.empty());
}

} // namespace
