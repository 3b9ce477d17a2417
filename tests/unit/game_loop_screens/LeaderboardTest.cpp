/*
 * Checks the leaderboard popup from its name helpers up to the whole showing. The first tests call
 * the static helpers directly; the fixture then builds the screens, seeds the random generator so
 * that the climb is known beforehand, shows the panel and steps simulated time. A showing
 * subtracts the climb from the stored rank, scrolls for about a second behind a floating player
 * row, then settles with the player in row 3, or in row 0 when the climb lands on rank one.
 * Expected texts are worked out from the shown rank, the impacts and the row number.
 */
#include "LoopScreensFixture.h"

#include "engine/core/Random.h"
#include "engine/ui/ScrollRect.h"
#include "game/screens/Item_Cus2.h"
#include "game/screens/Popup_cus2.h"
#include "game/shell/GameData.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The line is the rank modulo the count, taken so that it is never negative. C++'s % keeps the
// sign of the dividend, so a plain rank % count would give a negative index for ranks below zero.
TEST(LeaderboardNames, ARankWithoutALineOfItsOwnWrapsRoundTheList)
{
    struct Case {
        int rank;
        std::size_t count;
        std::size_t line;
    };
    // With 1500 names, rank 1503 leaves 3, and -1 counts back to 1499. INT_MIN is 2 below a
    // multiple of 7, so it gives 5; negating it first would overflow.
    const Case cases[] = {{0, 1500, 0}, {5, 1500, 5}, {1499, 1500, 1499}, {1500, 1500, 0}, {1503, 1500, 3},
        {-1, 1500, 1499}, {-1501, 1500, 1499}, {-3, 2, 1}, {INT_MIN, 7, 5}, {INT_MAX, 7, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Item_Cus2::NameLine(c.rank, c.count), c.line) << "rank " << c.rank << " of " << c.count;
    }
}

// An empty line between two names is kept, so the names after it hold their line numbers. Only the
// empty piece after a final line feed is dropped, and empty text gives no names at all.
TEST(LeaderboardNames, NamesAreSplitAtLineFeedsWithoutATrailingEmptyName)
{
    EXPECT_EQ(Item_Cus2::SplitNames("Ana\nBo"), (std::vector<std::string>{"Ana", "Bo"}));
    EXPECT_EQ(Item_Cus2::SplitNames("Ana\nBo\n"), (std::vector<std::string>{"Ana", "Bo"}));
    EXPECT_EQ(Item_Cus2::SplitNames("Ana\n\nBo"), (std::vector<std::string>{"Ana", "", "Bo"}));
    EXPECT_TRUE(Item_Cus2::SplitNames("").empty());
}

class LeaderboardTest : public LoopScreensTest {
protected:
    void SetUp() override
    {
        BuildScreens();
        world.Frames(1);
        popup = Find("PaneLeaderBoard")->GetComponent<Popup_cus2>();
        names = Item_Cus2::SplitNames(engine::AssetDatabase::Instance().Load<engine::TextAsset>("names")->Contents());
        // Ranks just below 900 then each have a line of their own. A fatal failure here also keeps
        // the test body from running.
        ASSERT_GE(names.size(), 1000u);
    }
    /// The climb the next showing will draw, without using it up.
    static int NextClimb(std::uint32_t seed)
    {
        // Seeding again after the draw rewinds the generator, so the showing draws the same
        // number. This holds only while nothing else draws between this call and the showing, and
        // while the range matches the popup's.
        engine::Random::InitState(seed);
        const int climb = engine::Random::Range(2, 5);
        engine::Random::InitState(seed);
        return climb;
    }
    void Show() { ui->Show(&UIController::panelLeader); }
    std::string Row(int row, const char* field) const
    {
        return TextAt("PaneLeaderBoard/items[" + std::to_string(row) + "]/" + field);
    }
    // The rank is used as a zero-based line, so rank 1 reads the second name in the list.
    std::string NameOf(int rank) const { return names[Item_Cus2::NameLine(rank, names.size())]; }
    int Rows() const { return static_cast<int>(popup->items.size()); }

    Popup_cus2* popup = nullptr;
    std::vector<std::string> names;
};

// With no stored rank the climb starts from 900. A climb of 2, for instance, shows 898 and stores
// 895, which is the rank that row 0 holds once the list has settled.
TEST_F(LeaderboardTest, AFreshInstallClimbsFromNineHundredAndSettlesThePlayerFourth)
{
    ASSERT_GE(Rows(), 8);
    const int climb = NextClimb(7);
    game->scorce = 5;
    Show();
    const int shown = 900 - climb;
    EXPECT_EQ(popup->valueRank, shown);
    EXPECT_EQ(GameData::Rank(), shown - 3);
    EXPECT_EQ(GameData::NumberBone(), 5);
    EXPECT_TRUE(Visible("PaneLeaderBoard/playerItemContainer"));
    EXPECT_EQ(TextAt("PaneLeaderBoard/playerItemContainer/username"), "YOU");
    EXPECT_EQ(TextAt("PaneLeaderBoard/playerItemContainer/rankname"), std::to_string(shown));

    world.Step(1.1);
    EXPECT_FALSE(Visible("PaneLeaderBoard/playerItemContainer"));
    EXPECT_FLOAT_EQ(popup->scrollView->VerticalNormalizedPosition(), 1.0f);
    EXPECT_FALSE(popup->scrollView->Enabled());
    // The last row keeps the climb's layout, which is ordered as the final one.
    for (int row = 0; row < Rows(); ++row) {
        // Row 3 is the player's, so ranks count up and values count down from there: with 5
        // impacts row 0 has 8, row 3 has 5, and from row 8 on the value stays at 0.
        const int rank = shown + row - 3;
        const int value = std::max(0, 5 - (row - 3));
        if (row == 3) {
            EXPECT_EQ(Row(row, "username"), "YOU");
        } else {
            EXPECT_EQ(Row(row, "username"), NameOf(rank)) << "row " << row;
        }
        EXPECT_EQ(Row(row, "rankname"), std::to_string(rank)) << "row " << row;
        EXPECT_EQ(Row(row, "valuename"), std::to_string(value)) << "row " << row;
    }
}

// Rank and value at the ends of the int range: the climb, the stored step and every row's
// rank and value stop at the limit instead of wrapping round to the other end.
TEST_F(LeaderboardTest, RanksAndValuesAtTheLimitsHoldThereInsteadOfWrapping)
{
    struct Case {
        int rank;
        int scorce;
        int storedAfter; ///< GameData.Rank after the showing
    };
    const Case cases[] = {
        {INT_MIN, INT_MIN, 1},
        {INT_MIN + 2, INT_MAX, 1},
        {INT_MAX, INT_MAX, 0}, // 0: INT_MAX − climb − 3
        {INT_MAX, INT_MIN, 0},
    };
    // The panel is still open from the previous case, so it is hidden before each Show to start a
    // new showing.
    for (const Case& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.rank) + ", value " + std::to_string(c.scorce));
        const int climb = NextClimb(11);
        GameData::Rank(c.rank);
        game->scorce = c.scorce;
        ui->Hide(&UIController::panelLeader);
        Show();
        world.Step(1.1);
        // Worked out in 64 bits, since INT_MIN minus the climb does not fit an int. INT_MIN + 2 is
        // there for a subtraction that starts inside the range and can still run past its end.
        const long long shown = std::max<long long>(INT_MIN, static_cast<long long>(c.rank) - climb);
        EXPECT_EQ(popup->valueRank, shown);
        EXPECT_EQ(GameData::Rank(), c.storedAfter != 0 ? c.storedAfter : INT_MAX - climb - 3);
        // The last row is left out because it keeps the climb's layout.
        for (int row = 0; row < Rows() - 1; ++row) {
            const long long offset = row - 3;
            const long long rank = std::clamp<long long>(shown + offset, INT_MIN, INT_MAX);
            const long long value = std::clamp<long long>(static_cast<long long>(c.scorce) - offset, INT_MIN, INT_MAX);
            // Two limits apply in turn: the sum is held inside the int range, then the text is
            // raised to at least 1. From a shown INT_MAX - 2, row 6 would be INT_MAX + 1 and reads
            // INT_MAX.
            EXPECT_EQ(Row(row, "rankname"), std::to_string(std::max<long long>(1, rank))) << "row " << row;
            // The floor at zero is for the other rows; the player's own row shows its value even
            // when it is negative.
            EXPECT_EQ(Row(row, "valuename"), std::to_string(row == 3 ? value : std::max<long long>(0, value)))
                << "row " << row;
        }
    }
}

// While the list climbs it reads as the final list does: ranks rising and impacts falling down
// the rows, the player only on the floating row. The second showing starts from rows that the
// first one left with the player's look.
TEST_F(LeaderboardTest, TheClimbIsOrderedAsTheFinalListWithTheFloatingRowTheOnlyPlayer)
{
    // Ranks must rise strictly from row to row, while neighbouring values may be equal.
    const auto expectOrdered = [this](const char* when) {
        for (int row = 1; row < Rows(); ++row) {
            EXPECT_LT(std::stoi(Row(row - 1, "rankname")), std::stoi(Row(row, "rankname"))) << when << ", row " << row;
            EXPECT_GE(std::stoi(Row(row - 1, "valuename")), std::stoi(Row(row, "valuename")))
                << when << ", row " << row;
        }
    };
    for (const int scorce : {53, 60}) {
        SCOPED_TRACE("showing with " + std::to_string(scorce) + " impacts");
        game->scorce = scorce;
        ui->Hide(&UIController::panelLeader);
        Show();
        world.Step(0.5);
        ASSERT_TRUE(Visible("PaneLeaderBoard/playerItemContainer"));
        EXPECT_EQ(TextAt("PaneLeaderBoard/playerItemContainer/username"), "YOU");
        expectOrdered("climbing");
        for (int row = 0; row < Rows(); ++row) {
            const Item_Cus2& item = *popup->items[static_cast<std::size_t>(row)];
            EXPECT_NE(Row(row, "username"), "YOU") << "row " << row;
            EXPECT_NE(item.sprite->sprite, item.s1) << "row " << row << " is starred as the player's";
            EXPECT_EQ(item.username->color, popup->items[0]->username->color) << "row " << row;
        }
        world.Step(0.6);
        ASSERT_FALSE(Visible("PaneLeaderBoard/playerItemContainer"));
        expectOrdered("settled");
        int players = 0;
        for (int row = 0; row < Rows(); ++row) {
            players += Row(row, "username") == "YOU" ? 1 : 0;
        }
        EXPECT_EQ(players, 1);
    }
}

// The position moves evenly from 0.5 to 1, so half a second in it is 0.5 + 0.5 × 0.5 = 0.75; the
// tolerance covers the length of a frame.
TEST_F(LeaderboardTest, TheListScrollsFromTheMiddleToTheTopInOneSecond)
{
    Show();
    world.Frames(1);
    EXPECT_FLOAT_EQ(popup->scrollView->VerticalNormalizedPosition(), 0.5f);
    world.Step(0.5);
    EXPECT_NEAR(popup->scrollView->VerticalNormalizedPosition(), 0.75f, 0.02f);
    EXPECT_TRUE(Visible("PaneLeaderBoard/playerItemContainer"));
    world.Step(0.55);
    EXPECT_FALSE(Visible("PaneLeaderBoard/playerItemContainer"));
}

TEST_F(LeaderboardTest, WithNoImpactsTheRowsShowZeroInsteadOfNegativeValues)
{
    game->scorce = 0;
    Show();
    world.Frames(1);
    // Rows below the player's would count down from zero: row 4 would be 0 - 1 = -1 without the
    // floor.
    for (int row = 4; row < Rows(); ++row) {
        EXPECT_EQ(Row(row, "valuename"), "0") << "climb, row " << row;
    }
    world.Step(1.1);
    for (int row = 4; row < Rows() - 1; ++row) {
        EXPECT_EQ(Row(row, "valuename"), "0") << "final layout, row " << row;
    }
}

TEST_F(LeaderboardTest, LandingOnRankOneShowsTheTopTableWithoutScrolling)
{
    game->scorce = 20;
    // Storing one more than the coming climb makes the shown rank exactly 1. NextClimb leaves the
    // generator seeded, so Show must follow without another draw.
    GameData::Rank(1 + NextClimb(3));
    Show();
    EXPECT_TRUE(popup->isTop);
    EXPECT_EQ(GameData::Rank(), 1);
    EXPECT_FALSE(Visible("PaneLeaderBoard/playerItemContainer"));
    world.Step(1.1);
    EXPECT_EQ(Row(0, "username"), "YOU");
    EXPECT_EQ(Row(0, "rankname"), "1");
    // In this table the player is in row 0, so row 1 has rank 2 and value 19, and each later row
    // goes one further.
    for (int row = 1; row < Rows(); ++row) {
        EXPECT_EQ(Row(row, "rankname"), std::to_string(row + 1));
        EXPECT_EQ(Row(row, "valuename"), std::to_string(20 - row));
        EXPECT_EQ(Row(row, "username"), NameOf(row + 1));
    }
    EXPECT_FLOAT_EQ(popup->scrollView->VerticalNormalizedPosition(), 1.0f);
}

// The number shown is raised to 1, but the name still follows the raw rank: -1 wraps to the last
// name and 0 reads the first.
TEST_F(LeaderboardTest, RanksAboveTheTopShowRankOneAndAWrappedName)
{
    // Shown rank 2: row 0 is ranked -1 in both layouts.
    GameData::Rank(2 + NextClimb(11));
    Show();
    world.Step(1.1);
    EXPECT_EQ(popup->valueRank, 2);
    EXPECT_EQ(Row(0, "rankname"), "1");
    EXPECT_EQ(Row(0, "username"), names.back());
    EXPECT_EQ(Row(1, "rankname"), "1");
    EXPECT_EQ(Row(1, "username"), names.front());
}

// The two steps check the button on either side of the one-second mark, at 0.9 and 1.1 seconds.
TEST_F(LeaderboardTest, NextShowsAfterOneSecondAndOpensTheWinScreen)
{
    Show();
    world.Step(0.9);
    EXPECT_FALSE(Visible("PaneLeaderBoard/btnNext"));
    world.Step(0.2);
    ASSERT_TRUE(Visible("PaneLeaderBoard/btnNext"));
    Find("PaneLeaderBoard/btnNext")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(Visible("PaneLeaderBoard"));
    EXPECT_TRUE(Visible("PaneWin"));
}

} // namespace
