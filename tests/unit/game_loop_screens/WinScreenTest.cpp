/*
 * Checks the win screen: the multiplier needle and its bands, the heat map of the figure, the
 * progress bar, and how the coins are paid. Pure functions are tested first. One fixture then
 * switches the needle's animation off and places the needle by hand, without ads; the other leaves
 * it swinging and plays a rewarded video through a local mediation SDK. Both read results from the
 * screen's texts and colours and from the stored game data, after advancing enough frames or
 * seconds for the screen to react.
 */
#include "LoopScreensFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/play/BodyZones.h"
#include "game/screens/HeatMap.h"
#include "game/screens/MultiplierBar.h"
#include "game/screens/NeedleBands.h"
#include "game/screens/PaneWin.h"
#include "game/services/AdsManager.h"
#include "game/services/RootManager.h"
#include "game/shell/GameData.h"
#include "game/shell/Palette.h"
#include "platform/FullScreenAdPresenter.h"
#include "platform/LocalMediationSdk.h"
#include "platform/ServiceSettings.h"
#include "platform/Services.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// An empty multiplier means that no band holds the needle there.
struct BandCase {
    float needle;
    std::optional<int> multiplier;
};

// The bands are open intervals with edges at 0, 0.07, 0.25, 0.47, 0.74 and 1. A value exactly on
// an edge belongs to neither neighbour, and values outside 0 to 1 pay nothing.
TEST(NeedleBands, EachBandPaysItsMultiplierAndEdgesPayNothing)
{
    const BandCase cases[] = {
        {-0.1f, std::nullopt},
        {0.0f, std::nullopt},
        {0.01f, 6},
        {0.069f, 6},
        {0.07f, std::nullopt},
        {0.071f, 5},
        {0.2f, 5},
        {0.25f, std::nullopt},
        {0.3f, 4},
        {0.47f, std::nullopt},
        {0.5f, 3},
        {0.739f, 3},
        {0.74f, std::nullopt},
        {0.9f, 2},
        {0.999f, 2},
        {1.0f, std::nullopt},
        {1.5f, std::nullopt},
    };
    for (const BandCase& c : cases) {
        EXPECT_EQ(PaneWin::Multiplier(c.needle), c.multiplier) << "needle " << c.needle;
    }
}

// The bar draws every band wide enough for its label, and the needle drawn over the band whose
// values it holds, moving on as the value does.
TEST(NeedleBands, TheNeedleIsDrawnOverTheBandThatPays)
{
    // The sweep takes 1001 needle values from 0 to 1 and requires that the drawn position never
    // steps back. Positions where no band holds skip the band check.
    float previous = 0.0f;
    for (int step = 0; step <= 1000; ++step) {
        const float needle = static_cast<float>(step) / 1000.0f;
        const float drawn = NeedleDrawnAt(needle);
        EXPECT_GE(drawn, previous) << "needle " << needle;
        previous = drawn;
        if (const std::optional<NeedleBand> band = NeedleBandAt(needle)) {
            EXPECT_GT(drawn, band->drawnFrom) << "needle " << needle;
            EXPECT_LT(drawn, band->drawnTo) << "needle " << needle;
        }
    }
    // Needle values outside the range are drawn at the nearer end of the bar.
    EXPECT_EQ(NeedleDrawnAt(-1.0f), 0.0f);
    EXPECT_EQ(NeedleDrawnAt(2.0f), 1.0f);
    // The drawn widths differ from the value widths: x6 holds only 0.07 of the needle's range, yet
    // it must be drawn at least 0.13 wide.
    for (const NeedleBand& band : kNeedleBands) {
        EXPECT_GE(band.drawnTo - band.drawnFrom, 0.13f) << "x" << band.multiplier << " is too narrow for its label";
    }
    EXPECT_EQ(kNeedleBands.back().drawnTo, 1.0f);
}

// The text is the tally, the multiplier and the product passed in, here 216 × 4 = 864, joined by a
// multiplication sign and an arrow.
TEST(NeedleBands, TheCollectButtonWorksTheOfferOut)
{
    EXPECT_EQ(MultiplierBar::OfferText(216, 4, 864), "216 \u00D74 \u2192 864");
}

class WinScreenTest : public LoopScreensTest {
protected:
    void SetUp() override
    {
        // The panels must exist and have run a frame before the test looks them up. With the
        // slider's animation disabled, nothing swings the needle away from the value that a test
        // sets.
        BuildScreens();
        world.Frames(1);
        win = Find("PaneWin")->GetComponent<PaneWin>();
        // The test moves the needle itself.
        Find("PaneWin/sliderCoin")->GetComponent<engine::Animation>()->SetEnabled(false);
    }
    void Open() { ui->Show(&UIController::panelWin); }
    void Close() { ui->Hide(&UIController::panelWin); }
    float Fill() const { return win->fillMask->FillAmount(); }
    // The offer is read from the slider while frames run, so a new value reaches the texts only
    // after the frame stepped here.
    void SetNeedle(float value)
    {
        win->sliderCoin->SetValue(value);
        world.Frames(1);
    }

    PaneWin* win = nullptr;
};

// The level is linear in the logarithm of the energy, so the geometric mean of the two thresholds
// gives 0.5. Energies beyond either threshold are held at 0 or 1, and NaN counts as cold.
TEST(HeatMapLevel, ColdAtTheThresholdHotAtTheTopAndEvenStepsPerDoublingBetween)
{
    const struct {
        float energy;
        float level;
    } cases[] = {
        {0.0f, 0.0f},
        {HeatMap::kColdEnergy, 0.0f},
        {HeatMap::kHotEnergy, 1.0f},
        {HeatMap::kHotEnergy * 10.0f, 1.0f},
        {std::sqrt(HeatMap::kColdEnergy * HeatMap::kHotEnergy), 0.5f}, // halfway on the logarithm
        {std::numeric_limits<float>::infinity(), 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(HeatMap::Level(c.energy), c.level, 1e-4f) << c.energy;
    }
}

// The energies must be in place before the screen opens. A part exactly at the cold threshold
// already takes the ramp's first colour, while a part with no energy keeps the separate untouched
// colour.
TEST_F(WinScreenTest, TheFigureIsColouredByTheEnergyEachPartTookAndTheHudDiagramIsNot)
{
    game->ResetImageBody();
    game->impactEnergy[static_cast<std::size_t>(BodyPlayer::Head)] = HeatMap::kHotEnergy * 2.0f;
    game->impactEnergy[static_cast<std::size_t>(BodyPlayer::LowerHandLeft)] = HeatMap::kColdEnergy;
    // The lower torso piece shows both lower torso parts: together they are as hot as the head.
    game->impactEnergy[static_cast<std::size_t>(BodyPlayer::Body2)] = HeatMap::kHotEnergy * 0.5f;
    // Each half alone would stay below the top of the ramp; only their sum, 0.5 + 0.5 of the hot
    // energy, gives the level 1 expected of body2_1.
    game->impactEnergy[static_cast<std::size_t>(BodyPlayer::Body3)] = HeatMap::kHotEnergy * 0.5f;
    game->impactEnergy[static_cast<std::size_t>(BodyPlayer::UpLegRight)]
        = std::sqrt(HeatMap::kColdEnergy * HeatMap::kHotEnergy);
    Open();
    world.Frames(1);
    auto colour = [](const char* path) { return Find(path)->GetComponent<engine::Image>()->color; };
    const struct {
        const char* piece;
        engine::Color expected;
    } cases[] = {
        {"PaneWin/head_1", Palette::Heat(1.0f)},
        {"PaneWin/body2_1", Palette::Heat(1.0f)},
        {"PaneWin/LowHandLeft_1", Palette::Heat(0.0f)},
        {"PaneWin/handleft_1", Palette::Heat(0.0f)}, // the hand shows its forearm's energy
        {"PaneWin/UpLegRight_1", Palette::Heat(0.5f)},
        {"PaneWin/UpLegLeft_1", Palette::Untouched()},
        {"PaneWin/body1_1", Palette::Untouched()},
    };
    for (const auto& c : cases) {
        // Channels are compared with a tolerance because the level behind the halfway colour comes
        // from a square root and a logarithm.
        const engine::Color got = colour(c.piece);
        EXPECT_NEAR(got.r, c.expected.r, 1e-3f) << c.piece;
        EXPECT_NEAR(got.g, c.expected.g, 1e-3f) << c.piece;
        EXPECT_NEAR(got.b, c.expected.b, 1e-3f) << c.piece;
        EXPECT_NEAR(got.a, c.expected.a, 1e-3f) << c.piece;
    }
    // If both ends of the ramp had the same colour, the checks above could not tell a hot part
    // from a cold one.
    EXPECT_NE(Palette::Heat(0.0f), Palette::Heat(1.0f));
    // The legend runs from the ramp's cold end to its hot end.
    EXPECT_EQ(colour("PaneWin/HeatLegend/Step0"), Palette::Heat(0.0f));
    EXPECT_EQ(colour("PaneWin/HeatLegend/Step9"), Palette::Heat(1.0f));
    // The HUD's diagram is the zone tallies' alone.
    EXPECT_EQ(colour("PanelGamePlay/head"), engine::Color::White());
}

// The colours are recorded under the normal palette, compared after switching to the colour-blind
// one, and compared again after switching back. The screen is closed around each switch, so every
// comparison is made on a new showing.
TEST_F(WinScreenTest, TheColourBlindPaletteReachesTheHeatMapTheBandsAndTheDiagrams)
{
    auto colour = [](const char* path) { return Find(path)->GetComponent<engine::Image>()->color; };
    game->ResetImageBody();
    // This energy is already at the top of the ramp, so the head's colour depends on the palette
    // alone.
    game->impactEnergy[static_cast<std::size_t>(BodyPlayer::Head)] = HeatMap::kHotEnergy;
    Open();
    world.Frames(1);
    const engine::Color normalHead = colour("PaneWin/head_1");
    const engine::Color normalBand = colour("PaneWin/Bands/x6");
    const engine::Color normalLegend = colour("PaneWin/HeatLegend/Step0");
    Close();

    GameData::ColorBlind(true);
    game->DameHead();
    // The HUD does not show the game manager's red as it is; the palette maps it to the colour of
    // a hit.
    EXPECT_EQ(colour("PanelGamePlay/head"), Palette::DiagramHit(game->colorRed));
    EXPECT_NE(colour("PanelGamePlay/head"), game->colorRed);
    Open();
    world.Frames(1);
    EXPECT_NE(colour("PaneWin/head_1"), normalHead);
    EXPECT_EQ(colour("PaneWin/head_1"), Palette::Heat(1.0f));
    EXPECT_NE(colour("PaneWin/HeatLegend/Step0"), normalLegend);
    EXPECT_NE(colour("PaneWin/Bands/x6"), normalBand);
    // The bands stay in order of lightness under the safe palette, best (x6) the lightest.
    auto lightness = [](engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    const char* bands[]
        = {"PaneWin/Bands/x6", "PaneWin/Bands/x5", "PaneWin/Bands/x4", "PaneWin/Bands/x3", "PaneWin/Bands/x2"};
    for (int i = 0; i + 1 < 5; ++i) {
        EXPECT_GT(lightness(colour(bands[i])), lightness(colour(bands[i + 1]))) << bands[i];
    }
    Close();

    GameData::ColorBlind(false);
    Open();
    world.Frames(1);
    EXPECT_EQ(colour("PaneWin/Bands/x6"), normalBand) << "switching back restores the normal palette";
    EXPECT_EQ(colour("PaneWin/head_1"), normalHead);
}

// Each showing raises the stored target by a tenth, and the fill has reached it after 1.1 seconds.
// The fill stops at 1 even where the target goes beyond.
TEST_F(WinScreenTest, BarStepsATenthPerWinAndEmptiesAfterTheTenthFills)
{
    float expected = 0.0f;
    for (int screen = 1; screen <= 10; ++screen) {
        Open();
        world.Step(1.1);
        // Added up step by step on purpose: ten float additions of 0.1 end just above 1, whereas
        // 10 × 0.1f rounds to exactly 1. The stored value grows by the same additions.
        expected += 0.1f;
        EXPECT_FLOAT_EQ(GameData::ValueFar(), expected) << "screen " << screen;
        EXPECT_NEAR(Fill(), std::min(expected, 1.0f), 1e-6f) << "screen " << screen;
        EXPECT_FLOAT_EQ(win->sliderMask->Value(), Fill());
        Close();
    }
    // The tenth target lies just above 1: the bar showed full, and leaving it empties it.
    EXPECT_GT(expected, 1.0f);
    EXPECT_EQ(GameData::ValueFar(), 0.0f);
    EXPECT_EQ(Fill(), 0.0f);

    Open();
    world.Step(1.1);
    EXPECT_FLOAT_EQ(GameData::ValueFar(), 0.1f);
    EXPECT_NEAR(Fill(), 0.1f, 1e-6f);
}

// The tenth showing is left after half a second, with the target already stored but the fill still
// below 1. The emptying is therefore left to the next showing, which starts full, clears the
// stored value at once and drains to 0 rather than filling to 0.1.
TEST_F(WinScreenTest, LeavingTheTenthEarlyOpensTheNextFullAndDrainsIt)
{
    for (int screen = 1; screen <= 10; ++screen) {
        Open();
        world.Step(screen < 10 ? 1.1 : 0.5);
        Close();
    }
    EXPECT_GT(GameData::ValueFar(), 1.0f);
    EXPECT_LT(Fill(), 1.0f);

    Open();
    EXPECT_EQ(Fill(), 1.0f);
    EXPECT_EQ(GameData::ValueFar(), 0.0f);
    world.Step(1.1);
    EXPECT_EQ(Fill(), 0.0f);
}

// With 12 coins the bands offer 72, 60, 48, 36 and 24. On an edge the last offer stays: 0.07 keeps
// the 72 of x6, and 0.47 keeps the 60 of x5 because the needle came there from 0.1.
TEST_F(WinScreenTest, TheOfferFollowsTheNeedleAndEdgesKeepThePreviousOffer)
{
    game->coinInGame = 12;
    Open();
    world.Frames(1);
    // At 0 (where the needle starts) no band holds: the scene's text stays.
    EXPECT_EQ(TextAt("PaneWin/txtCoin"), "0");
    struct Step {
        float needle;
        const char* offer;
    };
    const Step steps[]
        = {{0.03f, "72"}, {0.07f, "72"}, {0.1f, "60"}, {0.47f, "60"}, {0.6f, "36"}, {0.8f, "24"}, {1.0f, "24"}};
    for (const Step& step : steps) {
        SetNeedle(step.needle);
        EXPECT_EQ(TextAt("PaneWin/txtCoin"), step.offer) << "needle " << step.needle;
    }
    EXPECT_EQ(win->value, 24);
}

// Declining ignores the needle: 100 + 37 = 137, although at 0.5 the x3 band is offering 111. It
// also advances the level and returns to the home screen, whose coin text must show the new total.
TEST_F(WinScreenTest, DeclineShowsAfterTwoSecondsAndPaysThePlainTally)
{
    GameData::Coin(100);
    game->coinInGame = 37;
    game->aHead = 1;
    game->aHand = 3;
    Open();
    EXPECT_EQ(TextAt("PaneWin/txtHead"), "1");
    EXPECT_EQ(TextAt("PaneWin/txtHand"), "3");
    EXPECT_EQ(TextAt("PaneWin/txtLeg"), "0");
    SetNeedle(0.5f);
    // The frame run by SetNeedle adds to these 1.9 seconds, and the total must still be under the
    // two-second mark.
    world.Step(1.9);
    EXPECT_FALSE(Visible("PaneWin/enought"));
    world.Step(0.2);
    EXPECT_TRUE(Visible("PaneWin/BtnNext"));
    EXPECT_EQ(TextAt("PaneWin/txtEnought"), "No, thanks");

    win->BtnNext();
    EXPECT_EQ(GameData::Coin(), 137);
    EXPECT_EQ(GameData::HighestQuiz(), 1);
    EXPECT_FALSE(Visible("PaneWin"));
    EXPECT_TRUE(Visible("PaneHome"));
    EXPECT_EQ(TextAt("PaneHome/txtCoin[0]"), "137");
}

// This fixture creates no ads manager, so the reward comes within the call: 10 × 3 = 30 on top of
// 100. The repeating needle check must be cancelled as well, or a closed screen would go on
// changing its offer.
TEST_F(WinScreenTest, CollectWithoutAdsPaysTheOfferAtOnceAndStopsReadingTheNeedle)
{
    GameData::Coin(100);
    game->coinInGame = 10;
    Open();
    SetNeedle(0.5f);
    win->BtnCollect();
    EXPECT_EQ(GameData::Coin(), 130);
    EXPECT_TRUE(Visible("PaneHome"));
    EXPECT_FALSE(Visible("PaneWin"));
    EXPECT_FALSE(win->IsInvoking(&PaneWin::CheckSliderCoin));
}

// Both `from` and `to` are stored level numbers counted from 0, so 6 is the seventh map.
struct AdvanceCase {
    int from;
    bool map4Owned;
    int to;
    bool unlockPanel;
};

// A locked next map does not hold the number back: from 2 it becomes 3 either way, and the unlock
// panel opens only if Map_4 is not owned. From 6 it wraps to 0.
TEST_F(WinScreenTest, LevelAdvanceWrapsAfterMapSevenAndStopsAtALockedMap)
{
    const AdvanceCase cases[]
        = {{0, false, 1, false}, {2, false, 3, true}, {2, true, 3, false}, {5, false, 6, true}, {6, false, 0, false}};
    for (const AdvanceCase& c : cases) {
        GameData::HighestQuiz(c.from);
        GameData::Map_4(c.map4Owned ? 1 : 0);
        // Hidden again for each case, so that a panel opened by the previous one is not counted.
        ui->Hide(&UIController::panelUnlock);
        Open();
        win->BtnNext();
        EXPECT_EQ(GameData::HighestQuiz(), c.to) << "from " << c.from;
        EXPECT_EQ(ui->panelUnlock->ActiveSelf(), c.unlockPanel) << "from " << c.from;
    }
}

/// The win screen with its needle swinging as authored, and ads on through the local mediation
/// stand-in: a rewarded video is loaded and plays for `adLength` seconds of pump time.
class WinScreenVideoTest : public LoopScreensTest {
protected:
    // The delays are set before the SDK is built from them, and the SDK is installed before the
    // managers are created. The half second at the end outlasts the 0.2 second load, so a video is
    // ready when a test taps Collect.
    void SetUp() override
    {
        platform::Services::AddPump(world.Engine());
        settings.adLoadDelay = 0.2f;
        settings.adLength = 5.0f;
        platform::MediationSdk::SetInstance(std::make_shared<platform::LocalMediationSdk>(settings));
        BuildScreens();
        world.Engine().BuildDeferred([] {
            engine::GameObject::Create("RootManager")->AddComponent<RootManager>()->isShowAds = true;
            engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        });
        world.Step(0.5); // initialised, and the first rewarded video loaded
        win = Find("PaneWin")->GetComponent<PaneWin>();
    }
    /// Shows the win screen for 10 coins and lets the needle swing until it offers x5 (50); the
    /// screen's multiplier bar, or nullptr when the screen has none (a failed assertion then).
    MultiplierBar* ShowUntilItOffersFifty()
    {
        game->coinInGame = 10;
        ui->Show(&UIController::panelWin);
        // The frame limit ends the loop if the offer never appears. The sweep passes x6, offering
        // 60, before it reaches x5.
        for (int frame = 0; frame < 60 && TextAt("PaneWin/txtCoin") != "50"; ++frame) {
            world.Frames(1);
        }
        // ASSERT macros need a function that returns void, so this helper records failures and
        // carries on. Callers must therefore check the bar and the offer again before they use
        // them.
        EXPECT_EQ(TextAt("PaneWin/txtCoin"), "50");
        auto* bar = win->sliderCoin->GetComponent<MultiplierBar>();
        EXPECT_NE(bar, nullptr);
        return bar;
    }
    platform::ServiceSettings settings;
    PaneWin* win = nullptr;
};

// With 24 coins the x6 band offers 144, so the total goes from 100 to 244. The payment must come
// from the offer at the tap, not from wherever the needle is when the reward arrives.
TEST_F(WinScreenVideoTest, CollectPaysTheOfferShownAtTheTapAndTheNeedleStaysStoppedUnderTheVideo)
{
    GameData::Coin(100);
    game->coinInGame = 24;
    ui->Show(&UIController::panelWin);
    // The needle sweeps up from 0 through the x6 band first.
    for (int frame = 0; frame < 30 && TextAt("PaneWin/txtCoin") != "144"; ++frame) {
        world.Frames(1);
    }
    ASSERT_EQ(TextAt("PaneWin/txtCoin"), "144");
    // Taken before the tap, so the later comparison also catches a needle that moves while Collect
    // is handled.
    const float needle = win->sliderCoin->Value();
    win->BtnCollect();
    world.Frames(1);
    ASSERT_TRUE(platform::FullScreenAdPresenter::Instance().IsShowing()) << "the video plays over the win screen";

    world.Step(2.5); // longer than a sweep: a swinging needle would have left its place
    EXPECT_EQ(win->sliderCoin->Value(), needle) << "the needle keeps swinging behind the ad";
    EXPECT_EQ(TextAt("PaneWin/txtCoin"), "144");
    EXPECT_EQ(win->value, 144);

    // With the 2.5 seconds before, this makes 5.5, which is past the 5 second video.
    world.Step(3.0); // the video plays to its end and its reward arrives
    EXPECT_FALSE(platform::FullScreenAdPresenter::Instance().IsShowing());
    EXPECT_EQ(GameData::Coin(), 244) << "pays what the screen showed at the tap";
    EXPECT_EQ(GameData::HighestQuiz(), 1);
    EXPECT_FALSE(Visible("PaneWin"));

    // The next win screen's needle swings again.
    ui->Show(&UIController::panelWin);
    world.Step(0.3);
    EXPECT_GT(win->sliderCoin->Value(), 0.0f);
}

// Collect stops the needle where the player saw it and flashes the band of the offer taken,
// under the video and after it is closed early; the next showing starts unlit.
TEST_F(WinScreenVideoTest, CollectStopsTheDrawnNeedleAndFlashesTheTakenBand)
{
    MultiplierBar* bar = ShowUntilItOffersFifty();
    ASSERT_TRUE(bar != nullptr && TextAt("PaneWin/txtCoin") == "50");
    EXPECT_EQ(TextAt("PaneWin/BtnCollect/txtResult"), "10 \u00D75 \u2192 50");
    // -1 means that no band is flashing; otherwise the number is the band's index, where 0 is x6
    // and 1 is x5.
    EXPECT_EQ(bar->Flashing(), -1);

    win->BtnCollect();
    world.Frames(1);
    // This anchor is the position drawn on the bar, which differs from the slider's value, so it
    // is compared with the band's drawn edges.
    const float drawn = bar->needle->anchorMin.x;
    const NeedleBand& x5 = kNeedleBands[1];
    EXPECT_GT(drawn, x5.drawnFrom);
    EXPECT_LT(drawn, x5.drawnTo);
    ASSERT_EQ(bar->Flashing(), 1);
    bool lit = false;
    bool unlit = false;
    // Forty frames are enough to see both phases of the flash. Both colours must turn up at some
    // point, while the neighbouring x4 band keeps its own colour in each frame.
    for (int frame = 0; frame < 40; ++frame) {
        world.Frames(1);
        EXPECT_EQ(bar->needle->anchorMin.x, drawn) << "the drawn needle moved";
        lit = lit || bar->segments[1]->color == Palette::BandFlash();
        unlit = unlit || bar->segments[1]->color == Palette::Band(1);
        EXPECT_EQ(bar->segments[2]->color, Palette::Band(2));
    }
    EXPECT_TRUE(lit && unlit) << "the x5 band does not flash";

    // Closing the video before its end leaves the win screen open with the offer and the flash
    // unchanged.
    platform::FullScreenAdPresenter::Instance().Close();
    world.Step(0.5);
    ASSERT_TRUE(Visible("PaneWin"));
    EXPECT_EQ(bar->Flashing(), 1) << "closed early: the taken band still flashes";
    EXPECT_EQ(TextAt("PaneWin/BtnCollect/txtResult"), "10 \u00D75 \u2192 50");

    // The flash is cleared by a new showing, not by the end of the video.
    ui->Hide(&UIController::panelWin);
    ui->Show(&UIController::panelWin);
    world.Frames(1);
    EXPECT_EQ(bar->Flashing(), -1);
    EXPECT_EQ(bar->segments[1]->color, Palette::Band(1));
}

// The colour-blind palette holds through the flash: the taken band goes between white and its own
// colour-blind colour, and is in that colour again when the screen next shows.
TEST_F(WinScreenVideoTest, UnderTheColourBlindPaletteTheFlashingBandKeepsItsColour)
{
    GameData::ColorBlind(true);
    MultiplierBar* bar = ShowUntilItOffersFifty();
    ASSERT_TRUE(bar != nullptr && TextAt("PaneWin/txtCoin") == "50");
    // Read after the switch, so this is the band's colour in the colour-blind palette.
    const engine::Color safe = Palette::Band(1);
    ASSERT_EQ(bar->segments[1]->color, safe);

    win->BtnCollect();
    bool unlit = false;
    for (int frame = 0; frame < 40; ++frame) {
        world.Frames(1);
        const engine::Color now = bar->segments[1]->color;
        EXPECT_TRUE(now == safe || now == Palette::BandFlash()) << "frame " << frame;
        // Frame 0 does not count, because the band may still have its own colour there before the
        // flash has begun.
        unlit = unlit || (now == safe && frame > 0);
    }
    EXPECT_TRUE(unlit) << "the band never flashed back to its colour";

    platform::FullScreenAdPresenter::Instance().Close();
    world.Step(0.5);
    ui->Hide(&UIController::panelWin);
    ui->Show(&UIController::panelWin);
    // The band must be back in its plain colour one frame after reopening, even though the screen
    // was hidden in the middle of a flash.
    world.Frames(1);
    EXPECT_EQ(bar->segments[1]->color, safe);
    GameData::ColorBlind(false);
}

} // namespace
