/*
 * Runs the screen between two levels: it shows the tallies, fills the progress bar, offers coins
 * and then moves the game on. Init stores the next bar target in GameData and Update eases the bar
 * towards it, while a repeating CheckSliderCoin turns the needle's position into value. Collect
 * pays value, after a rewarded video when ads are on, and the decline button pays the plain tally.
 * Both ways out end in LevelAdvance, so the coins are credited before the next level starts.
 */
#include "game/screens/PaneWin.h"

#include "engine/anim/Animation.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/screens/MultiplierBar.h"
#include "game/screens/NeedleBands.h"
#include "game/screens/PanelReplay.h"
#include "game/screens/ScreenSupport.h"
#include "game/shell/GameData.h"
#include "game/shell/UIController.h"
#include "game/shell/UtilGame.h"

#include <array>
#include <string>

namespace {

constexpr int kLastMap = 6;
constexpr int kFirstLockedMap = 3;

} // namespace

void PaneWin::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("fillMask", fillMask);
    visitor.Field("sliderMask", sliderMask);
    visitor.Field("sliderCoin", sliderCoin);
    visitor.Field("txtEnought", txtEnought);
    visitor.Field("txtCoin", txtCoin);
    visitor.Field("enought", enought);
    visitor.Field("txtHead", txtHead);
    visitor.Field("txtBody", txtBody);
    visitor.Field("txtHand", txtHand);
    visitor.Field("txtLeg", txtLeg);
    visitor.Field("value", value);
    visitor.Field("timer", timer);
    visitor.Field("displayValue", displayValue);
}

std::optional<int> PaneWin::Multiplier(float needle)
{
    if (const std::optional<NeedleBand> band = NeedleBandAt(needle)) {
        return band->multiplier;
    }
    return std::nullopt;
}

// From 0.3 the target is 0.4, and from a full 1 it is 0. OnDisable empties a bar seen full, so the
// second case serves, for example, one closed before its fill reached 1.
float PaneWin::NextBarTarget(float previous)
{
    return previous < 1.0f ? previous + 0.1f : 0.0f;
}

// Indexes run from 0 to 6: 5 gives 6, 6 wraps to 0, and so does anything larger.
int PaneWin::NextMap(int highestQuiz)
{
    // A damaged negative index starts over at the first map too.
    return highestQuiz >= 0 && highestQuiz <= kLastMap - 1 ? highestQuiz + 1 : 0;
}

// Index and flag name differ by one: index 3 reads Map_4. An index below 3 needs no flag, and one
// above 6 counts as locked.
bool PaneWin::MapUnlocked(int map)
{
    switch (map) {
    case 3:
        return GameData::Map_4() != 0;
    case 4:
        return GameData::Map_5() != 0;
    case 5:
        return GameData::Map_6() != 0;
    case 6:
        return GameData::Map_7() != 0;
    default:
        return map < kFirstLockedMap;
    }
}

void PaneWin::OnEnable()
{
    // The bar advances by DeltaTime, so a time scale left slowed by the level would slow it too.
    engine::Time::SetTimeScale(1.0f);
    if (enought) {
        enought->SetActive(false);
    }
    if (const GameManager* game = ScreenSupport::Game()) {
        const std::pair<engine::Ref<engine::Text>*, int> tallies[]
            = {{&txtHead, game->aHead}, {&txtBody, game->aBody}, {&txtHand, game->aHand}, {&txtLeg, game->aLeg}};
        for (const auto& [label, count] : tallies) {
            if (*label) {
                (*label)->text = std::to_string(count);
            }
        }
    }
    Invoke(&PaneWin::OnText, kDeclineDelay);
    Init();
    ScreenSupport::ShowBanner();
}

void PaneWin::Init()
{
    // Read before the new target is stored below, so the bar opens at the old level and Update has
    // a distance to cover.
    const float previous = GameData::ValueFar();
    if (fillMask) {
        fillMask->SetFillAmount(previous);
    }
    if (sliderMask) {
        sliderMask->SetValue(previous);
    }
    if (sliderCoin) {
        sliderCoin->SetValue(0.0f);
        // A needle stopped by the last Collect swings again; one the scene keeps still stays still.
        if (engine::Animation* needle = sliderCoin->GetComponent<engine::Animation>();
            needle != nullptr && m_needleFrozen) {
            needle->SetEnabled(true);
        }
    }
    m_needleFrozen = false;
    timer = 0.0f;
    displayValue = 0.0f;
    // The step is stored on opening, so it counts whichever button the player leaves by.
    GameData::ValueFar(NextBarTarget(previous));
    // A second opening must not leave two checks running.
    CancelInvoke(&PaneWin::CheckSliderCoin);
    InvokeRepeating(&PaneWin::CheckSliderCoin, 0.0f, kNeedleCheckSeconds);
}

void PaneWin::Update()
{
    timer += engine::Time::DeltaTime();
    const float shown = fillMask ? fillMask->FillAmount() : displayValue;
    // Each frame starts from the level now shown and covers a share that grows with timer: shown
    // 0.3, target 0.4 and timer 0.5 give 0.35. Clamping turns a target that summed tenths push
    // just past 1 into exactly 1, the value OnDisable compares with.
    displayValue = engine::Mathf::Clamp01(engine::Mathf::Lerp(shown, GameData::ValueFar(), timer));
    if (fillMask) {
        fillMask->SetFillAmount(displayValue);
    }
    if (sliderMask) {
        sliderMask->SetValue(displayValue);
    }
}

void PaneWin::OnDisable()
{
    // The needle is read only while the screen is up; a hidden screen costs a level nothing.
    CancelInvoke(&PaneWin::CheckSliderCoin);
    // Emptying the stored and the shown level together makes the next win start from 0 and aim at
    // 0.1.
    if (fillMask && fillMask->FillAmount() == 1.0f) {
        GameData::ValueFar(0.0f);
        fillMask->SetFillAmount(0.0f);
        if (sliderMask) {
            sliderMask->SetValue(0.0f);
        }
    }
}

void PaneWin::OnText()
{
    if (enought) {
        enought->SetActive(true);
    }
    if (txtEnought) {
        txtEnought->text = kDeclineText;
    }
}

void PaneWin::CheckSliderCoin()
{
    if (!sliderCoin) {
        return;
    }
    const std::optional<int> multiplier = Multiplier(sliderCoin->Value());
    if (!multiplier) {
        // Off the bands the last offer stands, so value and its text do not drop to 0.
        return;
    }
    const GameManager* game = ScreenSupport::Game();
    const int plain = game != nullptr ? game->coinInGame : 0;
    // A tally of 216 in the x4 band offers 864; without a GameManager the offer is 0.
    value = UtilGame::SaturatingMultiply(plain, *multiplier);
    if (txtCoin) {
        txtCoin->text = std::to_string(value);
    }
    if (MultiplierBar* bar = sliderCoin->GetComponent<MultiplierBar>()) {
        bar->ShowOffer(plain, *multiplier, value);
    }
}

void PaneWin::BtnCollect()
{
    ScreenSupport::Click();
    if (ScreenSupport::AdsOn()) {
        // The video takes seconds; a needle still swinging behind it would change the amount
        // paid from the one the player tapped for. Offline nothing is asked, and nothing stops.
        if (UtilGame::IsConnectionNetwork()) {
            FreezeOffer();
        }
        const engine::Ref<PaneWin> self(this);
        ScreenSupport::ShowVideoReward(
            [self](bool rewarded) {
                // The screen may have gone with its scene while the video played.
                if (self) {
                    self->OnVideoResult(rewarded);
                }
            },
            kPlacement);
        // Payment waits for the callback; going on from here would credit the coins before the
        // video's result is known.
        return;
    }
    CreditAndGoHome();
}

void PaneWin::FreezeOffer()
{
    CancelInvoke(&PaneWin::CheckSliderCoin);
    if (!sliderCoin) {
        return;
    }
    // Disabling the player keeps the pose it last sampled: the needle stays where it was seen.
    if (engine::Animation* needle = sliderCoin->GetComponent<engine::Animation>();
        needle != nullptr && needle->Enabled()) {
        needle->SetEnabled(false);
        m_needleFrozen = true;
    }
    // The band the offer was read in flashes: that is what the player takes.
    if (const std::optional<int> taken = Multiplier(sliderCoin->Value())) {
        if (MultiplierBar* bar = sliderCoin->GetComponent<MultiplierBar>()) {
            bar->Flash(*taken);
        }
    }
}

void PaneWin::CreditAndGoHome()
{
    // Written before UpdateCoin is called, so that call finds the new total.
    GameData::Coin(UtilGame::SaturatingAdd(GameData::Coin(), value));
    if (GameManager* game = ScreenSupport::Game()) {
        game->UpdateCoin();
    }
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Show(&UIController::panelHome);
        ui->Hide(&UIController::panelWin);
    }
    LevelAdvance();
    // OnDisable cancels this too, but with no UIController the panel is not hidden here and the
    // check would go on.
    CancelInvoke(&PaneWin::CheckSliderCoin);
}

void PaneWin::OnVideoResult(bool rewarded)
{
    // Without the reward nothing is paid and the screen stays open, so Collect can be tried again
    // or the plain coins taken.
    if (!rewarded) {
        return;
    }
    ScreenSupport::LoadRewardedAd();
    CreditAndGoHome();
    ScreenSupport::LogEvent(std::string("ads_reward_show_") + kPlacement);
}

void PaneWin::BtnNext()
{
    ScreenSupport::ShowInterstitial();
    ScreenSupport::Click();
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Hide(&UIController::panelWin);
        ui->Show(&UIController::panelHome);
    }
    GameManager* game = ScreenSupport::Game();
    // Pays the plain tally and not value: with 216 coins and 864 on offer, 216 are added.
    GameData::Coin(UtilGame::SaturatingAdd(GameData::Coin(), game != nullptr ? game->coinInGame : 0));
    if (game != nullptr) {
        game->UpdateCoin();
    }
    LevelAdvance();
}

void PaneWin::LevelAdvance()
{
    // The new index is stored before the unlock test, so a locked map stays the current one: after
    // 2 comes 3, and if Map_4 is 0 the unlock panel opens with 3 already saved.
    const int map = NextMap(GameData::HighestQuiz());
    GameData::HighestQuiz(map);
    if (MapUnlocked(map)) {
        if (GameManager* game = ScreenSupport::Game()) {
            game->startGame(map);
        }
        return;
    }
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Show(&UIController::panelUnlock);
    }
}

void PaneWin::BtnReplay()
{
    ScreenSupport::Click();
    // Nothing of this screen changes: the replay covers it and stops its time until it closes.
    if (PanelReplay* replay = PanelReplay::Current()) {
        replay->OpenLast();
    } else {
        engine::Debug::LogWarning("PaneWin: the scene has no replay panel; REPLAY does nothing");
    }
}
