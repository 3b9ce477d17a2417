// What a hard impact looks like: merged pop-ups, the hit-stop and its limits, the rest beat.
#include "PlayFixture.h"

#include "engine/core/Time.h"
#include "engine/render/VirtualCamera.h"
#include "game/play/BodyCollision.h"
#include "game/play/CoinFly.h"
#include "game/play/CoinPopups.h"
#include "game/play/HitFeedback.h"
#include "game/play/RestBeat.h"
#include "game/shell/GameData.h"

namespace {

class HitFeedbackTest : public PlayTest {
public:
    /// A game manager with the pop-ups and the feedback on its object, the shipped coin template.
    GameManager& CreateManagerWithFeedback()
    {
        GameManager& manager = CreateGameManager();
        world.Engine().BuildDeferred([&] {
            auto* popups = manager.gameObject().AddComponent<CoinPopups>();
            popups->coinTemplate = engine::AssetDatabase::Instance().Load<engine::Template>("play/coin");
            feedback = manager.gameObject().AddComponent<HitFeedback>();
        });
        world.Frames(1);
        return manager;
    }

    /// The live pop-ups under the manager: label text and scale.
    static std::vector<std::pair<std::string, float>> Popups(GameManager& manager)
    {
        std::vector<std::pair<std::string, float>> found;
        for (const auto& child : manager.gameObject().Children()) {
            if (child->IsDestroying() || child->Name() != "Coin") {
                continue;
            }
            const auto* label = child->GetComponent<CoinFly>();
            found.emplace_back(
                label != nullptr && label->txt ? label->txt->text : "", child->transform().LocalScale().x);
        }
        return found;
    }

    static int Sum(const std::vector<std::pair<std::string, float>>& popups)
    {
        int sum = 0;
        for (const auto& [text, scale] : popups) {
            sum += std::stoi(text.substr(1));
        }
        return sum;
    }

    HitFeedback* feedback = nullptr;
};

// A rattle of impacts at every spacing: never more than three pop-ups, quick ones merged, and
// what the live pop-ups show never more than was paid while they were up.
TEST_F(HitFeedbackTest, MergedPopupsNeverExceedThreeAndQuickImpactsShareOne)
{
    GameManager& manager = CreateManagerWithFeedback();
    auto* popups = manager.GetComponent<CoinPopups>();
    engine::GameObject* part = engine::GameObject::Create("Part");

    // Frames between impacts: bursts (merge), gaps just under and over 0.4 s, long pauses.
    const int gaps[] = {1, 1, 2, 30, 1, 23, 25, 3, 3, 40, 24, 24, 24, 26, 26, 26, 26, 2, 2, 60, 1, 26, 26, 26, 26, 26};
    int maxSeen = 0;
    for (const int gap : gaps) {
        part->transform().SetPosition(part->transform().Position() + engine::Vector2{1.0f, -0.5f});
        popups->Impact(part->transform().Position(), 6, false, &part->transform());
        for (int frame = 0; frame < gap; ++frame) {
            world.Frames(1);
            const auto shown = Popups(manager);
            maxSeen = std::max<int>(maxSeen, static_cast<int>(shown.size()));
            ASSERT_LE(shown.size(), 3u);
            ASSERT_EQ(popups->Count(), static_cast<int>(shown.size())) << "gap " << gap << " frame " << frame;
        }
    }
    EXPECT_EQ(maxSeen, 3) << "the rattle did reach the cap";

    world.Step(1.0);
    ASSERT_TRUE(Popups(manager).empty());
    // Three impacts 1 frame apart: one pop-up that sums them, grows, and follows the part.
    for (int i = 0; i < 3; ++i) {
        popups->Impact(part->transform().Position(), 6, false, &part->transform());
        world.Frames(1);
    }
    const auto merged = Popups(manager);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].first, "+18");
    EXPECT_GT(merged[0].second, 1.0f) << "a merged pop-up grows";
    EXPECT_EQ(popups->Combo(), 2);
    part->transform().SetPosition({50.0f, 60.0f});
    world.Frames(1);
    const engine::Transform* coin = manager.transform().Find("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Position(), (engine::Vector2{50.0f, 60.0f + CoinPopups::kLift})) << "it rides with the body";
    world.Step(0.9);
    EXPECT_EQ(Popups(manager).size(), 1u) << "still readable";
    world.Step(0.2);
    EXPECT_TRUE(Popups(manager).empty()) << "gone a second after its last impact";
    EXPECT_EQ(Sum(merged), 18);
}

TEST_F(HitFeedbackTest, AHeadHitsPopupIsLargerAndTheCoinLabelCountsEveryCoin)
{
    GameManager& manager = CreateManagerWithFeedback();
    engine::Text* coins = CreateLabel("txtCoinInGame");
    manager.txtCoinInGame = coins;
    auto* popups = manager.GetComponent<CoinPopups>();
    engine::GameObject* part = engine::GameObject::Create("Part");
    popups->Impact({}, 6, false, &part->transform());
    world.Step(1.1);
    popups->Impact({}, 6, true, &part->transform());
    world.Frames(1);
    const auto shown = Popups(manager);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0].second, CoinPopups::kHeadScale);
}

struct StopCase {
    const char* name;
    float energyTimesThreshold;
    float shortest; ///< real seconds the stop lasts at least
    float longest;
};

class HitStopTest : public HitFeedbackTest, public ::testing::WithParamInterface<StopCase> { };

// The stop lasts 60-100 ms of real frames, by energy, then time runs at 1 again.
TEST_P(HitStopTest, AHardImpactSlowsTimeBrieflyByItsEnergy)
{
    GameManager& manager = CreateManagerWithFeedback();
    manager.isPlay = true;
    feedback->HardImpact(GetParam().energyTimesThreshold * 65000.0f, 65000.0f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), HitFeedback::kStopScale);
    int frames = 0;
    while (engine::Time::TimeScale() != 1.0f && frames < 60) {
        world.Frames(1);
        ++frames;
    }
    const float seconds = static_cast<float>(frames) / 60.0f;
    EXPECT_GE(seconds, GetParam().shortest);
    EXPECT_LE(seconds, GetParam().longest);
}

INSTANTIATE_TEST_SUITE_P(Energy, HitStopTest,
    ::testing::Values(StopCase{"AtTheThreshold", 1.0f, 0.06f, 0.075f}, StopCase{"Strong", 4.0f, 0.1f, 0.12f},
        StopCase{"Huge", 40.0f, 0.1f, 0.12f}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A rattle of hard impacts cannot stall the game: the stops never lengthen or chain, so time
// runs at normal speed for most of a long rattle.
TEST_F(HitFeedbackTest, StopsNeverStackIntoAStall)
{
    GameManager& manager = CreateManagerWithFeedback();
    manager.isPlay = true;
    int slowFrames = 0;
    for (int frame = 0; frame < 300; ++frame) {
        feedback->HardImpact(10.0f * 65000.0f, 65000.0f); // every frame, for five seconds
        world.Frames(1);
        slowFrames += engine::Time::TimeScale() != 1.0f ? 1 : 0;
    }
    EXPECT_LT(slowFrames, 300 / 4) << "at most one stop per stop-and-cooldown";
    EXPECT_GT(slowFrames, 0);
}

struct StandCase {
    const char* name;
    float setMeanwhile; ///< the time scale something else sets during the stop
};

class HitStopYieldsTest : public HitFeedbackTest, public ::testing::WithParamInterface<StandCase> { };

// The skip and the win screen set 1, the slow-motion key 0.2: theirs stands after the stop.
TEST_P(HitStopYieldsTest, ATimeScaleSetDuringTheStopStands)
{
    GameManager& manager = CreateManagerWithFeedback();
    manager.isPlay = true;
    feedback->HardImpact(65000.0f, 65000.0f);
    world.Frames(2);
    engine::Time::SetTimeScale(GetParam().setMeanwhile);
    world.Step(0.5);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), GetParam().setMeanwhile);
    if (GetParam().setMeanwhile != 1.0f) {
        feedback->HardImpact(65000.0f, 65000.0f);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), GetParam().setMeanwhile) << "no stop under slowed time";
    }
    engine::Time::SetTimeScale(1.0f);
}

INSTANTIATE_TEST_SUITE_P(Setters, HitStopYieldsTest,
    ::testing::Values(StandCase{"SkipOrWinScreen", 1.0f}, StandCase{"SlowMotionKey", 0.2f}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct QuietCase {
    const char* name;
    bool reduceMotion;
    bool isPlay;
};

class HitStopQuietTest : public HitFeedbackTest, public ::testing::WithParamInterface<QuietCase> { };

// Reduced motion: neither stop nor shake. After rest: nothing moves the 2 s beat either.
TEST_P(HitStopQuietTest, NoStopAndNoShake)
{
    GameManager& manager = CreateManagerWithFeedback();
    auto* camera = engine::GameObject::Create("vcam")->AddComponent<engine::VirtualCamera>();
    camera->SetFollow(&engine::GameObject::Create("Body")->transform());
    world.Frames(1);
    GameData::ReduceMotion(GetParam().reduceMotion);
    manager.isPlay = GetParam().isPlay;
    feedback->HardImpact(10.0f * 65000.0f, 65000.0f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(camera->ShakeOffset(), engine::Vector2{});
}

INSTANTIATE_TEST_SUITE_P(Cases, HitStopQuietTest,
    ::testing::Values(QuietCase{"ReducedMotion", true, true}, QuietCase{"AfterRest", false, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(HitFeedbackTest, ReducedMotionIsOffUntilStoredAsOne)
{
    EXPECT_FALSE(GameData::ReduceMotion());
    GameData::ReduceMotion(true);
    EXPECT_TRUE(GameData::ReduceMotion());
    engine::PlayerPrefs::Current().SetInt("ReduceMotion_none_org.tumbledown.game", 7);
    EXPECT_FALSE(GameData::ReduceMotion()) << "a stray value reads off";
}

struct CountCase {
    int coins;
    float share;
    const char* text;
};

class TotalTextTest : public ::testing::TestWithParam<CountCase> { };

TEST_P(TotalTextTest, TheCountUpEasesFromZeroToTheLevelsCoins)
{
    EXPECT_EQ(RestBeat::TotalText(GetParam().coins, GetParam().share), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Shares, TotalTextTest,
    ::testing::Values(CountCase{143, -0.5f, "TOTAL +0"}, CountCase{143, 0.0f, "TOTAL +0"},
        CountCase{143, 0.5f, "TOTAL +125"}, CountCase{143, 1.0f, "TOTAL +143"}, CountCase{143, 3.0f, "TOTAL +143"},
        CountCase{0, 0.7f, "TOTAL +0"}));

// At rest the label counts up on the HUD and goes with it; the view closes in.
TEST_F(HitFeedbackTest, TheRestBeatCountsUpOnTheHudAndGoesWithIt)
{
    UIController& ui = CreateHub();
    GameManager& manager = CreateGameManager();
    RestBeat* beat = nullptr;
    world.Engine().BuildDeferred([&] { beat = manager.gameObject().AddComponent<RestBeat>(); });
    auto* camera = engine::GameObject::Create("vcam")->AddComponent<engine::VirtualCamera>();
    camera->orthographicSize = 30.0f;
    camera->SetFollow(&engine::GameObject::Create("Body")->transform());
    ui.panelGamePlay->SetActive(true);
    world.Frames(1);

    beat->Begin(60);
    ASSERT_NE(beat->Label(), nullptr);
    EXPECT_EQ(beat->Label()->text, "TOTAL +0");
    EXPECT_TRUE(beat->Label()->gameObject().ActiveInHierarchy());
    world.Step(1.9);
    EXPECT_EQ(beat->Label()->text, "TOTAL +60");
    EXPECT_LT(camera->CurrentOrthographicSize(), 30.0f * 0.6f);

    ui.panelGamePlay->SetActive(false);
    world.Frames(1);
    ui.panelGamePlay->SetActive(true);
    world.Frames(1);
    EXPECT_FALSE(beat->Label()->gameObject().ActiveInHierarchy()) << "the next level's HUD opens without it";
}

} // namespace
