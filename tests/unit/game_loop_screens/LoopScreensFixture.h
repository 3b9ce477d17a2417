#pragma once

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Application.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scenario/ScenarioPath.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/play/GameManager.h"
#include "game/play/RegisterPlay.h"
#include "game/screens/RegisterLoopScreens.h"
#include "game/screens/ScreenLayouts.h"
#include "game/shell/AudioManager.h"
#include "game/shell/RegisterShell.h"
#include "game/shell/UIController.h"
#include "tests/support/TestWorld.h"
#include "tests/support_game/GameSceneWorld.h"
#include "tests/support_game/SceneQueries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

/// The main scene's panels in miniature: a fresh in-memory store, the shipped assets, animation,
/// a canvas with the hub, a game manager without levels, and the real layouts of the level-loop
/// screens. Every other hub panel is a plain hidden object, so a handler's switch can be seen.
class LoopScreensTest : public ::testing::Test, public testing_support::SceneQueries {
public:
    LoopScreensTest()
    {
        static const bool registered = [] {
            RegisterLoopScreensComponents();
            return true;
        }();
        (void)registered;
    }

    /// Builds the hub, the game manager and the four level-loop panels, all hidden, before any
    /// of them wakes.
    void BuildScreens()
    {
        world.Engine().BuildDeferred([&] {
            m_scene.CreateHub();
            camera = m_scene.camera;
            canvas = m_scene.canvas;
            ui = m_scene.ui;
            audio = m_scene.CreateAudioManager();
            game = m_scene.CreateGameManager();
            game->colorWhite = engine::Color::White();
            game->colorRed = engine::Color::Red();
            game->colorGreen = engine::Color::Green();
            m_scene.AddPlaceholderPanels({&UIController::panelSetting, &UIController::panelRateUs,
                &UIController::panelShopPlayer, &UIController::panelShopMap, &UIController::panelShopCoin,
                &UIController::panelUnlock, &UIController::panelInternet});
            m_scene.BuildPanels({"PaneHome", "PanelGamePlay", "PaneWin", "PaneLeaderBoard"});
        });
    }

    testing_support::TestWorld world;
    engine::GameObject* camera = nullptr;
    engine::GameObject* canvas = nullptr;
    UIController* ui = nullptr;
    AudioManager* audio = nullptr;
    GameManager* game = nullptr;

private:
    testing_support::GameSceneWorld m_scene{world.Engine()};
};
