#pragma once

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Application.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/log/Log.h"
#include "engine/scenario/ScenarioPath.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/data/DataLevel.h"
#include "game/play/GameManager.h"
#include "game/play/RegisterPlay.h"
#include "game/play/SpawnLevel.h"
#include "game/screens/RegisterProgressionScreens.h"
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
#include <vector>

/// The main scene's progression panels in miniature: a fresh in-memory store, the shipped assets,
/// a canvas with the hub, an audio manager with the real clips, a game manager whose spawner
/// makes one empty object "Layout<N>" per map, and the real layouts of the shops and small
/// panels. The home screen and the loop's panels are plain hidden objects, so a switch can be
/// seen. No ad manager: video buttons credit at once (ads off) unless a test says otherwise.
class ProgressionTest : public ::testing::Test, public testing_support::SceneQueries {
public:
    static constexpr int kLayouts = 7;

    ProgressionTest()
    {
        static const bool registered = [] {
            RegisterProgressionScreensComponents();
            return true;
        }();
        (void)registered;
        for (int map = 1; map <= kLayouts; ++map) {
            m_layouts.push_back(std::make_unique<engine::Template>(
                nlohmann::json{{"name", "Layout" + std::to_string(map)}}, "test layout " + std::to_string(map)));
            m_levels.entitys.push_back(m_layouts.back().get());
        }
    }

    /// Builds everything, all panels hidden, before any of it wakes; then one frame.
    void BuildScreens()
    {
        world.Engine().BuildDeferred([&] {
            m_scene.CreateHub();
            canvas = m_scene.canvas;
            ui = m_scene.ui;

            audio = m_scene.CreateAudioManager();
            engine::GameObject* audioObject = m_scene.audioObject;
            music = engine::GameObject::Create("musicSources_Home", &audioObject->transform())
                        ->AddComponent<engine::AudioSource>();
            music->playOnAwake = false;
            audio->musicSources_Home = music;
            for (int i = 0; i < 2; ++i) {
                auto* source
                    = engine::GameObject::Create("fx", &audioObject->transform())->AddComponent<engine::AudioSource>();
                source->playOnAwake = false;
                audio->listFxSound.emplace_back(source);
                effects.push_back(source);
            }
            audio->bg = engine::AssetDatabase::Instance().Load<engine::AudioClip>("sounds/bg");
            audio->btn = engine::AssetDatabase::Instance().Load<engine::AudioClip>("sounds/btn");

            game = m_scene.CreateGameManager();
            auto* spawner = m_scene.managerObject->AddComponent<SpawnLevel>();
            spawner->dataLevel = &m_levels;
            spawner->gameController = game;
            game->spawner = spawner;

            m_scene.AddPlaceholderPanels({&UIController::panelHome, &UIController::panelGamePlay,
                &UIController::panelWin, &UIController::panelLeader});
            m_scene.BuildPanels({"PanelShopMap", "PanelUnlockMap", "PanelShopPlayer", "PanelShopCoin", "PanelSetting",
                "PanelRate", "PanelNoInternet"});
        });
        world.Frames(1);
        // The game manager's own start spawns map 1; tests begin from an empty level.
        game->RemoveLevelObjects();
        world.Frames(1);
    }

    static std::string SpriteAt(const std::string& path)
    {
        engine::GameObject* object = Find(path);
        const engine::Image* image = object != nullptr ? object->GetComponent<engine::Image>() : nullptr;
        return image != nullptr ? image->sprite : "<no image at " + path + ">";
    }
    /// A press and release on the control at `path`, as a player's tap; false when it cannot be
    /// tapped (missing, hidden, not interactable).
    static bool Tap(const std::string& path)
    {
        engine::GameObject* object = Find(path);
        engine::Button* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
        if (button == nullptr || !button->IsInteractable()) {
            return false;
        }
        const engine::PointerEvent event{};
        button->OnPointerDown(event);
        button->OnPointerUp(event);
        button->OnPointerClick(event);
        return true;
    }
    /// The names of the spawned layouts, after destructions have gone through.
    std::vector<std::string> SpawnedLayouts()
    {
        world.Frames(1);
        std::vector<std::string> names;
        for (const auto& layout : game->listLevelObject) {
            if (layout) {
                names.push_back(layout->Name());
            }
        }
        return names;
    }
    /// True while an effect source plays the click.
    bool Clicking() const
    {
        for (const engine::AudioSource* source : effects) {
            if (source->IsPlaying()) {
                return true;
            }
        }
        return false;
    }
    void StopEffects()
    {
        for (engine::AudioSource* source : effects) {
            source->Stop();
        }
    }

    testing_support::TestWorld world;
    engine::GameObject* canvas = nullptr;
    UIController* ui = nullptr;
    AudioManager* audio = nullptr;
    engine::AudioSource* music = nullptr;
    std::vector<engine::AudioSource*> effects;
    GameManager* game = nullptr;

private:
    testing_support::GameSceneWorld m_scene{world.Engine()};
    std::vector<std::unique_ptr<engine::Template>> m_layouts;
    DataLevel m_levels;
};
