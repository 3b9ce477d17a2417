// Cost of the screens: opening a panel (showing it and its set-up) and laying out the
// leaderboard, each within 1 ms; and what the screens add to a frame while the body tumbles.
// Run from a Release build: td_bench_screens --benchmark_counters_tabular=true

#include "bench/BenchMain.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/play/GameManager.h"
#include "game/scenes/RankPopupDemoScene.h"
#include "game/screens/Leaderboard_Custom.h"
#include "game/screens/Popup_Custom.h"
#include "game/screens/Popup_cus2.h"
#include "game/screens/RegisterLoopScreens.h"
#include "game/screens/RegisterProgressionScreens.h"
#include "game/screens/ScreenLayouts.h"
#include "game/shell/GameData.h"
#include "game/shell/UIController.h"
#include "tests/support_game/GameSceneWorld.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace {

/// Panels of the main scene in a headless engine with an in-memory store, as the main scene
/// builds them; the hub's other panels are plain hidden objects.
class Screens {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    using PanelField = testing_support::GameSceneWorld::PanelField;

    Screens(void (*registerScreens)(), std::initializer_list<PanelField> placeholders,
        std::initializer_list<std::string_view> panels)
    {
        static std::set<void (*)()> registered;
        if (registered.insert(registerScreens).second) {
            registerScreens();
        }
        m_engine->BuildDeferred([&] {
            m_scene.CreateHub();
            m_scene.CreateAudioManager();
            m_scene.CreateGameManager();
            m_scene.AddPlaceholderPanels(placeholders);
            m_scene.BuildPanels(panels);
        });
        ui = m_scene.ui;
        game = m_scene.game;
        Frame();
    }

    void Frame() { m_engine->Frame(kFrame); }
    engine::Engine& Engine() { return *m_engine; }

    UIController* ui = nullptr;
    GameManager* game = nullptr;

private:
    std::unique_ptr<engine::Engine> m_engine = std::make_unique<engine::Engine>();
    testing_support::GameSceneWorld m_scene{*m_engine, testing_support::GameSceneWorld::ConsoleAfter::Quiet};
};

using PanelField = Screens::PanelField;

// ---- Level-loop screens: home, HUD, win, leaderboard ----

/// The four level-loop panels.
class LoopScreens : public Screens {
public:
    LoopScreens()
        : Screens(RegisterLoopScreensComponents,
            {&UIController::panelSetting, &UIController::panelRateUs, &UIController::panelShopPlayer,
                &UIController::panelShopMap, &UIController::panelShopCoin, &UIController::panelUnlock,
                &UIController::panelInternet},
            {"PaneHome", "PanelGamePlay", "PaneWin", "PaneLeaderBoard"})
    {
    }
};

/// Showing a panel runs its whole set-up (and hiding it, its tear-down); one iteration does both.
void OpenPanel(benchmark::State& state, PanelField panel)
{
    LoopScreens screens;
    for (auto _ : state) {
        screens.ui->Show(panel);
        screens.ui->Hide(panel);
    }
    state.SetLabel(std::string(UIController::FieldName(panel)));
}

void BM_OpenPaneHome(benchmark::State& state)
{
    OpenPanel(state, &UIController::panelHome);
}
void BM_OpenPanelGamePlay(benchmark::State& state)
{
    OpenPanel(state, &UIController::panelGamePlay);
}
void BM_OpenPaneWin(benchmark::State& state)
{
    OpenPanel(state, &UIController::panelWin);
}
void BM_OpenPaneLeaderBoard(benchmark::State& state)
{
    // Every showing climbs; keep the stored rank far from the top so each one lays out the list.
    LoopScreens screens;
    for (auto _ : state) {
        GameData::Rank(900);
        screens.ui->Show(&UIController::panelLeader);
        screens.ui->Hide(&UIController::panelLeader);
    }
}
BENCHMARK(BM_OpenPaneHome)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPanelGamePlay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPaneWin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPaneLeaderBoard)->Unit(benchmark::kMicrosecond);

/// The leaderboard's final layout: every row set up from the player's rank and value.
void BM_LeaderboardLayout(benchmark::State& state)
{
    LoopScreens screens;
    screens.ui->Show(&UIController::panelLeader);
    auto* popup = engine::GameObject::Find("PaneLeaderBoard")->GetComponent<Popup_cus2>();
    for (auto _ : state) {
        popup->x = 4;
        popup->y = 0;
        popup->SetUp_Player();
    }
    state.counters["rows"] = static_cast<double>(popup->items.size());
}
BENCHMARK(BM_LeaderboardLayout)->Unit(benchmark::kMicrosecond);

/// A frame while the body tumbles: the HUD up over an empty level, nothing drawn. The screens'
/// share is what this costs beyond the bare frame below.
void BM_FrameWithHud(benchmark::State& state)
{
    LoopScreens screens;
    screens.ui->Show(&UIController::panelGamePlay);
    for (auto _ : state) {
        screens.Frame();
    }
}
void BM_FrameBare(benchmark::State& state)
{
    LoopScreens screens;
    for (auto _ : state) {
        screens.Frame();
    }
}
BENCHMARK(BM_FrameWithHud)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameBare)->Unit(benchmark::kMicrosecond);

// ---- Progression screens: shops, map unlock, settings, rating, no connection, rank pop-up ----

/// The shops and small panels (home and the loop's panels are plain hidden objects).
class ProgressionScreens : public Screens {
public:
    ProgressionScreens()
        : Screens(RegisterProgressionScreensComponents,
            {&UIController::panelHome, &UIController::panelGamePlay, &UIController::panelWin,
                &UIController::panelLeader},
            {"PanelShopMap", "PanelUnlockMap", "PanelShopPlayer", "PanelShopCoin", "PanelSetting", "PanelRate",
                "PanelNoInternet"})
    {
    }
};

void OpenProgressionPanel(benchmark::State& state, PanelField panel)
{
    ProgressionScreens screens;
    for (auto _ : state) {
        screens.ui->Show(panel);
        screens.ui->Hide(panel);
    }
    state.SetLabel(std::string(UIController::FieldName(panel)));
}

void BM_OpenPanelShopMap(benchmark::State& state)
{
    OpenProgressionPanel(state, &UIController::panelShopMap);
}
void BM_OpenPanelShopPlayer(benchmark::State& state)
{
    OpenProgressionPanel(state, &UIController::panelShopPlayer);
}
void BM_OpenPanelShopCoin(benchmark::State& state)
{
    OpenProgressionPanel(state, &UIController::panelShopCoin);
}
void BM_OpenPanelSetting(benchmark::State& state)
{
    OpenProgressionPanel(state, &UIController::panelSetting);
}
void BM_OpenPanelRate(benchmark::State& state)
{
    OpenProgressionPanel(state, &UIController::panelRateUs);
}
void BM_OpenPanelNoInternet(benchmark::State& state)
{
    OpenProgressionPanel(state, &UIController::panelInternet);
}
void BM_OpenPanelUnlockMap(benchmark::State& state)
{
    // The offer of map 4: the level is cleared and its group set up.
    GameData::HighestQuiz(3);
    OpenProgressionPanel(state, &UIController::panelUnlock);
}
BENCHMARK(BM_OpenPanelShopMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPanelUnlockMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPanelShopPlayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPanelShopCoin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPanelSetting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPanelRate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPanelNoInternet)->Unit(benchmark::kMicrosecond);

/// A showing of the rank pop-up up to its first animation step: the template's step, a fresh
/// copy of the pop-up (its whole layout), its reset, and the rows laid out round the new rank.
void BM_RankPopupShow(benchmark::State& state)
{
    ProgressionScreens screens;
    screens.Engine().RegisterScene(kRankPopupDemoSceneName, kRankPopupDemoBuildIndex, BuildRankPopupDemoScene);
    screens.Engine().LoadSceneNow(kRankPopupDemoSceneName);
    screens.Frame();
    Leaderboard_Custom* board = Leaderboard_Custom::Instance();
    for (auto _ : state) {
        const int step = board->leaderBoardPopup->GetRankPlayer(board->i, board->Sort, board->Y);
        board->InitializeComponents();
        board->_popup->Reset();
        board->_popup->Show(900, 900 - step, {});
        state.PauseTiming();
        screens.Frame(); // the previous copy goes at the end of the frame
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(board->leaderBoardPopup->allLeaders.size());
}
BENCHMARK(BM_RankPopupShow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Everything the program reaches through the engine lives in this context, for its whole run.
    engine::Context context;
    const engine::ScopedContext makeCurrent(context);
    return bench_main::RunBenchmarks(argc, argv) ? 0 : 1;
}
