/*
 * Checks the rank pop-up from two sides: the whole demo scene driven by its on-screen buttons, and
 * its row, name, counter and building code called directly. In the scene, a showing stores the
 * climbed rank at once and the animation catches up until its completion is logged, so tests read
 * the store straight away but wait on the log before reading rows. The tests share a process-wide
 * log buffer and asset database, which is why some of them clear or restore these.
 */
#include "ProgressionFixture.h"

#include "engine/core/TextAsset.h"
#include "engine/ui/ScrollRect.h"
#include "game/scenes/RankPopupDemoScene.h"
#include "game/screens/Counter_Custom.h"
#include "game/screens/Item_Custom.h"
#include "game/screens/LeaderBoardData_Custom.h"
#include "game/screens/Leaderboard_Custom.h"
#include "game/screens/Popup_Custom.h"
#include "game/screens/RankPopupLayout.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace {

constexpr const char* kFinished = "Rank popup animation is finished!";

// The fallback of -1 is no rank a climb can give, so a key never written cannot pass for one.
int StoredRank()
{
    return engine::PlayerPrefs::GetInt(Leaderboard_Custom::PlayerRankKey, -1);
}

// Counts exact matches over the entries the buffer holds, old and new, so after a second showing
// the completion line counts 2.
int LogCount(const std::string& text)
{
    int count = 0;
    for (const engine::LogEntry& entry : engine::Debug::EntriesSince(0)) {
        count += entry.text == text ? 1 : 0;
    }
    return count;
}

std::vector<std::string> Column(const std::string& label)
{
    std::vector<std::string> texts;
    for (int row = 0; row < 5; ++row) {
        texts.push_back(ProgressionTest::TextAt("Popup_Custom/allLeaders[" + std::to_string(row) + "]/" + label));
    }
    return texts;
}

/// The demo scene, started as `tumbledown --scene RankPopupDemo` starts it.
class RankPopupDemoTest : public ProgressionTest {
protected:
    // A rank the first showing should start from must be stored before this call, because that
    // showing runs inside it. A failed ASSERT here leaves only this helper, not the test.
    void Start()
    {
        world.Engine().RegisterScene(kRankPopupDemoSceneName, kRankPopupDemoBuildIndex, BuildRankPopupDemoScene);
        ASSERT_TRUE(world.Engine().LoadSceneNow(kRankPopupDemoSceneName));
        // The trigger shows the pop-up from its Start, in the first frame.
        world.Frames(1);
    }
    /// Frames until the showing's completion has been logged `times` times in all.
    void UntilFinished(int times)
    {
        // The cap turns a pop-up that never completes into a failed count instead of an endless
        // loop.
        for (int frame = 0; frame < 600 && LogCount(kFinished) < times; ++frame) {
            world.Frames(1);
        }
        ASSERT_EQ(LogCount(kFinished), times);
        world.Frames(1);
    }
    // A replaced pop-up may still be listed while its destruction is pending, so those are left
    // out.
    static int LivePopups()
    {
        int live = 0;
        for (engine::GameObject* object : engine::ScenarioPath::SearchOrder()) {
            live += object->Name() == "Popup_Custom" && !object->IsDestroying() ? 1 : 0;
        }
        return live;
    }
};

// The rank goes from 25 to 20 to 15, five per showing. The player lands in row 2 of 5, so 20 has
// 18 and 19 above it and 21 and 22 below. The values start from 400 and gain 10 per showing: 410
// down to 406, except that the player's own row shows 0 where 408 would be.
TEST_F(RankPopupDemoTest, TheFirstTwoShowingsClimbFiveAndRelabelTheBones)
{
    Start();
    // The first showing stores the new rank at once; the pop-up then grows, counts and scrolls.
    EXPECT_EQ(StoredRank(), 20);
    world.Step(0.6);
    EXPECT_TRUE(Visible("Popup_Custom/playerItemContainer"));
    const int shown = std::stoi(TextAt("Popup_Custom/playerItem/label"));
    EXPECT_LE(shown, 25);
    EXPECT_GE(shown, 20);
    UntilFinished(1);
    EXPECT_FALSE(Visible("Popup_Custom/playerItemContainer"));
    EXPECT_EQ(Column("valueBone"), (std::vector<std::string>{"410", "409", "0", "407", "406"}));
    EXPECT_EQ(Column("label"), (std::vector<std::string>{"18", "19", "20", "21", "22"}));
    EXPECT_EQ(TextAt("Popup_Custom/allLeaders[2]/username"), "YOU");
    EXPECT_TRUE(LogHas(engine::LogLevel::Info, "400"));

    ASSERT_TRUE(Tap("OnClickShow"));
    EXPECT_EQ(StoredRank(), 15);
    UntilFinished(2);
    EXPECT_EQ(LivePopups(), 1);
    EXPECT_EQ(Column("valueBone"), (std::vector<std::string>{"420", "419", "0", "417", "416"}));
    EXPECT_EQ(Column("label"), (std::vector<std::string>{"13", "14", "15", "16", "17"}));
}

// Rank 1 cannot climb, so there is nothing to count. The floating row must stay hidden on each
// frame, hence the check inside the loop, yet the completion is still logged once.
TEST_F(RankPopupDemoTest, AtRankOneTheRankStaysWithoutCountingAndStillCompletes)
{
    engine::PlayerPrefs::SetInt(Leaderboard_Custom::PlayerRankKey, 1);
    Start();
    EXPECT_EQ(StoredRank(), 1);
    for (int frame = 0; frame < 120 && LogCount(kFinished) == 0; ++frame) {
        world.Frames(1);
        ASSERT_FALSE(Visible("Popup_Custom/playerItemContainer")) << "frame " << frame;
    }
    EXPECT_EQ(LogCount(kFinished), 1);
    EXPECT_EQ(TextAt("Popup_Custom/allLeaders[0]/username"), "YOU");
    EXPECT_EQ(TextAt("Popup_Custom/allLeaders[0]/label"), "1");
    const engine::GameObject* scroll = Find("Popup_Custom/scrollView");
    ASSERT_NE(scroll, nullptr);
    EXPECT_FLOAT_EQ(scroll->GetComponent<engine::ScrollRect>()->VerticalNormalizedPosition(), 1.0f);
}

TEST_F(RankPopupDemoTest, HideShrinksTheCurrentPopupOnceAndResetStores25)
{
    Start();
    UntilFinished(1);
    ASSERT_TRUE(Tap("OnClickHide"));
    world.Step(1.0);
    EXPECT_FALSE(Visible("Popup_Custom"));
    EXPECT_EQ(LogCount("Rank is hidden"), 1);
    // A pop-up that is not up does not call the completion again.
    ASSERT_TRUE(Tap("OnClickHide"));
    world.Step(1.0);
    EXPECT_EQ(LogCount("Rank is hidden"), 1);
    ASSERT_TRUE(Tap("OnClickReset"));
    EXPECT_EQ(StoredRank(), 25);
}

TEST_F(RankPopupDemoTest, ASecondControllerRemovesItself)
{
    Start();
    Leaderboard_Custom* first = Leaderboard_Custom::Instance();
    engine::GameObject* extra = engine::GameObject::Create("Leaderboard_Custom");
    extra->AddComponent<Leaderboard_Custom>();
    const auto extraId = extra->GetId();
    world.Frames(1);
    EXPECT_EQ(Leaderboard_Custom::Instance(), first);
    // Liveness first: once destroyed, `extra` must not be touched.
    EXPECT_TRUE(!engine::Object::IsAlive(extraId) || extra->IsDestroying());
}

// From rank 3 on, a climb puts the player in row 2 of 5. Nearer the top the row is newRank - 1, as
// no rank lies above 1, so rank 2 gives row 1. A drop from 5 to 9 gives the third row from the
// bottom: row 2 of 5, but row 5 of 8.
TEST(RankPopupRows, TheTargetRowTable)
{
    struct Case {
        int oldRank, newRank, rows, target;
    };
    const Case cases[] = {
        {6, 1, 5, 0},
        {7, 2, 5, 1},
        {8, 3, 5, 2},
        {25, 20, 5, 2},
        {1, 1, 5, 0},
        {20, 20, 5, 2},
        {5, 9, 5, 2},
        {5, 9, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldRank << " -> " << c.newRank << " of " << c.rows);
        const int target = Popup_Custom::TargetRow(c.oldRank, c.newRank, c.rows);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(Popup_Custom::RowRank(c.newRank, target, target), c.newRank);
    }
    // A climb subtracts and stops at 1: 25 - 5 = 20, while 3 - 5 = -2 becomes 1.
    EXPECT_EQ(Leaderboard_Custom::ClimbedRank(25, 5), 20);
    EXPECT_EQ(Leaderboard_Custom::ClimbedRank(3, 5), 1);
    EXPECT_EQ(Leaderboard_Custom::ClimbedRank(1, 5), 1);
    EXPECT_EQ(Leaderboard_Custom::ClimbedRank(10, 0), 10);
}

class RankPopupPartsTest : public ProgressionTest {
protected:
    /// A pop-up built asleep under an inactive holder, as the demo keeps its template.
    Popup_Custom* Template(int rows)
    {
        Popup_Custom* popup = nullptr;
        world.Engine().BuildDeferred([&] {
            engine::GameObject* holder = engine::GameObject::Create("Templates");
            // Under an inactive holder the pop-up does not wake, so its fields keep what a test
            // writes.
            holder->SetActive(false);
            popup = BuildRankPopup(holder, &data, rows);
        });
        return popup;
    }
    LeaderBoardData_Custom data;
};

// A call adds 10 to X, then numbers the rows downwards from X - i: with i = 3, 410 - 3 = 407, then
// 406 to 403. It returns Sort plus the number of rows whose value is at least valuePlayer: with i
// = -5, Sort 1 and 413, the rows 415, 414 and 413 count, so 1 + 3 = 4.
TEST_F(RankPopupPartsTest, GetRankPlayerRaisesXAndCountsTheRowsAtOrAboveThePlayer)
{
    struct Case {
        int i, sort, valuePlayer, step;
        std::vector<int> bones;
    };
    const Case cases[] = {
        {0, 0, 0, 5, {410, 409, 408, 407, 406}},
        {0, 2, 0, 7, {410, 409, 408, 407, 406}},
        {3, 0, 406, 2, {407, 406, 405, 404, 403}},
        {0, 0, 1000, 0, {410, 409, 408, 407, 406}},
        {-5, 1, 413, 4, {415, 414, 413, 412, 411}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "i " << c.i << " Sort " << c.sort << " valuePlayer " << c.valuePlayer);
        Popup_Custom* popup = Template(5);
        popup->X = 400;
        popup->valuePlayer = c.valuePlayer;
        EXPECT_EQ(popup->GetRankPlayer(c.i, c.sort, 99), c.step);
        EXPECT_EQ(popup->X, 410);
        for (std::size_t row = 0; row < c.bones.size(); ++row) {
            EXPECT_EQ(popup->allLeaders[row]->placeCounter->_value_Bone, c.bones[row]) << "row " << row;
        }
    }
}

// The call on the source raises its X to 410 and numbers its rows 410 to 407. The copy keeps those
// row values, so row 3 holds 407, but waking under an active parent sets its own X afresh.
TEST_F(RankPopupPartsTest, ACopyTakesTheTemplatesValuesAndWakesWithX400)
{
    Popup_Custom* source = Template(4);
    source->X = 400;
    source->GetRankPlayer(0, 0, 0);
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    Popup_Custom* copy = SpawnRankPopup(*source, parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->gameObject().ActiveInHierarchy());
    EXPECT_EQ(copy->X, Popup_Custom::kActivatedX);
    ASSERT_EQ(copy->allLeaders.size(), 4u);
    EXPECT_EQ(copy->allLeaders[3]->placeCounter->_value_Bone, 407);
    EXPECT_EQ(copy->data, &data);
    EXPECT_EQ(source->X, 410);
}

// With a duration of 0 the completion runs inside Hide itself, so the count is checked without
// stepping a frame.
TEST_F(RankPopupPartsTest, HideDoesNothingWhenDownAndAtOnceWithoutADuration)
{
    data.popupDisappearDuration = 0.0f;
    Popup_Custom* popup = nullptr;
    world.Engine().BuildDeferred([&] { popup = BuildRankPopup(nullptr, &data, 3); });
    int hidden = 0;
    popup->Hide([&hidden] { ++hidden; });
    EXPECT_FALSE(popup->gameObject().ActiveSelf());
    EXPECT_EQ(hidden, 1);
    popup->Hide([&hidden] { ++hidden; });
    EXPECT_EQ(hidden, 1);
}

TEST_F(RankPopupPartsTest, APopupWhoseTemplateDoesNotBuildIsNotBuiltAndSaysWhy)
{
    // Each case: an assets folder with the shipped sheet and pop-up, one template replaced. The
    // floating player row nests the row template, so a bad row stops the pop-up's own template.
    struct Case {
        const char* name;
        const char* file; ///< under panels/; nullptr: removed
        const char* contents;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"no pop-up template", "RankPopup.json", nullptr,
            {"rank pop-up: the template panels/RankPopup does not load; no pop-up is built"}},
        {"a row with an unknown field", "RankPopupRow.json",
            R"({"name": "RankPopupRow", "components": [{"type": "RectTransform"}, {"type": "Item_Custom", "usrname": "x"}]})",
            {"RankPopupRow.json: Popup_Custom/popup/playerItemContainer/RankPopupRow: Item_Custom.usrname: unknown "
             "field",
                "RankPopup.json has errors; no pop-up is built"}},
        {"a row that is no row", "RankPopupRow.json",
            R"({"name": "RankPopupRow", "components": [{"type": "RectTransform"}]})",
            {"Popup_Custom.playerItem: object \"popup/playerItemContainer/playerItem\" has no Item_Custom",
                "RankPopup.json has errors; no pop-up is built"}},
        {"a pop-up without its component", "RankPopup.json",
            R"({"name": "Popup_Custom", "components": [{"type": "RectTransform"}]})",
            {"the template panels/RankPopup has no Popup_Custom with a contentRect"}},
    };
    engine::AssetDatabase& assets = engine::AssetDatabase::Instance();
    const std::filesystem::path shipped = assets.Root();
    const std::filesystem::path dir
        = std::filesystem::temp_directory_path() / ("td-rank-popup-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "panels");
        std::filesystem::create_directories(dir / "ui");
        std::filesystem::copy_file(shipped / "ui/look.sheet.json", dir / "ui/look.sheet.json");
        for (const char* file : {"RankPopup.json", "RankPopupRow.json"}) {
            std::filesystem::copy_file(shipped / "panels" / file, dir / "panels" / file);
        }
        std::filesystem::remove(dir / "panels" / c.file);
        if (c.contents != nullptr) {
            std::ofstream(dir / "panels" / c.file) << c.contents;
        }
        // Templates cached by the previous case must go before the new folder is read, and so must
        // its log lines, or they could satisfy this case.
        assets.Clear();
        assets.SetRoot(dir);
        engine::Debug::ClearBuffer();

        Popup_Custom* popup = Template(3);
        EXPECT_EQ(popup, nullptr);
        EXPECT_EQ(Find("Popup_Custom"), nullptr);
        for (const std::string& line : c.logged) {
            EXPECT_TRUE(LogHas(engine::LogLevel::Error, line)) << line;
        }
    }
    // The database outlives this test, so it returns to the shipped folder before the temporary
    // one is deleted.
    assets.Clear();
    assets.SetRoot(shipped);
    std::filesystem::remove_all(dir);
    // With the shipped templates the same call builds the pop-up.
    ASSERT_NE(Template(3), nullptr);
}

// A trailing line feed adds an empty last line, and empty text still gives one line. A carriage
// return stays on the name.
TEST(RankPopupNames, LinesSplitAtLineFeedsKeepingEmptyOnes)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Ann\nBob", {"Ann", "Bob"}},
        {"Ann\nBob\n", {"Ann", "Bob", ""}},
        {"", {""}},
        {"Ann\r\nBob", {"Ann\r", "Bob"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeaderBoardData_Custom::SplitLines(c.text), c.lines);
    }
}

// The final line feed makes the empty string a third name. If the three are equally likely, 200
// draws miss a given one with a chance of (2/3)^200, about 6e-36. Without names, two draws log one
// error between them.
TEST(RankPopupNames, PlayersDrawFromTheNamesAndNoNamesGiveAnEmptyName)
{
    // No fixture prepares the log here, and the error count below covers the whole buffer.
    engine::Debug::ClearBuffer();
    const auto names = engine::TextAsset::Create("test names", "Ann\nBob\n");
    LeaderBoardData_Custom data;
    data.usernamesText = names.get();
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) {
        const PlayerInfo player = data.CreatePlayerInfo();
        EXPECT_EQ(player.valueBone, 0);
        drawn.insert(player.Username);
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"Ann", "Bob", ""}));

    LeaderBoardData_Custom empty;
    EXPECT_EQ(empty.CreatePlayerInfo().Username, "");
    EXPECT_EQ(empty.CreatePlayerInfo().Username, "");
    int errors = 0;
    for (const engine::LogEntry& entry : engine::Debug::EntriesSince(0)) {
        errors += entry.level == engine::LogLevel::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
}

TEST(RankPopupCounter, FormatsReplaceEverySlot)
{
    EXPECT_EQ(Counter_Custom::Format("{0}", 25), "25");
    EXPECT_EQ(Counter_Custom::Format("#{0}", -3), "#-3");
    EXPECT_EQ(Counter_Custom::Format("{0} of {0}", 7), "7 of 7");
    EXPECT_EQ(Counter_Custom::Format("none", 7), "none");
    EXPECT_EQ(Counter_Custom::Format("{1}", 7), "{1}");
}

// GetCount answers with the target at once while the label travels there over the duration.
// Starting a bone count ends a rank count under way: the one towards 10 is stopped before its
// first frame, so the label stays at 20.
TEST_F(RankPopupPartsTest, ACountRunsDownShowingWholeNumbersAndTheBoneCountStopsIt)
{
    Popup_Custom* popup = nullptr;
    world.Engine().BuildDeferred([&] { popup = BuildRankPopup(nullptr, &data, 3); });
    Counter_Custom& counter = *popup->playerRankCounter;
    counter.SetCountQuiet(25);
    counter.SetDuration(1.0f);
    counter.SetCount(20);
    EXPECT_EQ(counter.GetCount(), 20);
    std::vector<int> shown;
    for (int frame = 0; frame < 70; ++frame) {
        world.Frames(1);
        shown.push_back(std::stoi(counter.label->text));
    }
    EXPECT_EQ(shown.front(), 25);
    EXPECT_EQ(shown.back(), 20);
    // Ascending when read backwards means the label never rose on its way down.
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));

    counter.SetCount(10);
    counter.SetCount_Bone(5);
    world.Step(1.5);
    EXPECT_EQ(counter.label->text, "20");
    EXPECT_EQ(counter.valueBone->text, "5");
    // SetPlayer changes the text alone; the stored value keeps the 5 from the bone count.
    counter.SetPlayer(77);
    EXPECT_EQ(counter.valueBone->text, "77");
    EXPECT_EQ(counter._value_Bone, 5);
}

} // namespace
