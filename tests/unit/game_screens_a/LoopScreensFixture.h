/*
 * Sets up and tears down the world that the level-loop screen tests run in, and gives them small
 * helpers to read the result. The constructor prepares process-wide services (log buffer,
 * preferences, reachability, component registration) and the destructor puts back those that would
 * leak into the next test. A test calls BuildScreens first, which fills the public pointers, then
 * acts on the screens and checks them by scenario path through the static helpers or by reading
 * the log.
 */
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
#include "engine/core/Time.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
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

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

/// The main scene's panels in miniature: a fresh in-memory store, the shipped assets, animation,
/// a canvas with the hub, a game manager without levels, and the real layouts of the level-loop
/// screens. Every other hub panel is a plain hidden object, so a handler's switch can be seen.
class LoopScreensTest : public ::testing::Test {
public:
    // The members, the store among them, are constructed before this body runs, so the preferences
    // are attached to a live store.
    LoopScreensTest()
    {
        // The log buffer is shared by the whole process; without this, LogHas could match an entry
        // left by an earlier test.
        engine::Debug::ClearBuffer();
        engine::Debug::SetConsoleEnabled(false);
        engine::PlayerPrefs::Attach(m_store.get());
        // Fixes the network answer, so the results do not depend on the machine that runs the
        // tests.
        engine::Application::OverrideReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        // A function-local static is initialised once per process, so the loaders and components
        // are registered for the first test and skipped for later ones.
        static const bool registered = [] {
            engine::Template::RegisterLoader();
            engine::TextAsset::RegisterLoader();
            engine::RegisterAudioComponents();
            engine::RegisterAnimComponents();
            engine::RegisterUiComponents();
            RegisterShellComponents();
            RegisterPlayComponents();
            RegisterLoopScreensComponents();
            return true;
        }();
        (void)registered;
        // CTest sets TD_ASSETS; a run by hand from the repository finds assets/ in the working folder.
        if (std::getenv("TD_ASSETS") == nullptr) {
            // A variable set to an empty text still counts as set, and the root is then left as it
            // is.
            engine::AssetDatabase::Instance().SetRoot("assets");
        }
        // Unlike the registration above, these act on this fixture's own engine and have to run
        // again for each test.
        engine::AddAnimation(world.Engine());
        engine::AddAudio(world.Engine(), false);
    }
    // The body runs before any member is destroyed. The store is declared last and so dies before
    // the world; detaching it here keeps the preferences from pointing at a freed store while the
    // world is torn down.
    ~LoopScreensTest() override
    {
        engine::Debug::SetConsoleEnabled(true);
        engine::PlayerPrefs::Attach(nullptr);
        engine::Application::OverrideReachability(std::nullopt);
    }

    /// Builds the hub, the game manager and the four level-loop panels, all hidden, before any
    /// of them wakes.
    void BuildScreens()
    {
        world.Engine().BuildDeferred([&] {
            camera = engine::GameObject::Create("MainCamera");
            canvas = &engine::UiFactory::CreateCanvas("Canvas")->gameObject();
            ui = engine::GameObject::Create("UIController")->AddComponent<UIController>();
            // Assigned by hand because nothing in this block has woken yet, so the controller can
            // be reached through the singleton while the panels are being built.
            SingletonMonoBehavior<UIController>::instance = ui;
            engine::GameObject* audioObject = engine::GameObject::Create("AudioManager");
            audio = audioObject->AddComponent<AudioManager>();
            engine::GameObject* managerObject = engine::GameObject::Create("GameManager");
            game = managerObject->AddComponent<GameManager>();
            game->colorWhite = engine::Color::White();
            game->colorRed = engine::Color::Red();
            game->colorGreen = engine::Color::Green();
            // One pointer to member gives both the object's name, through FieldName, and the field
            // that receives it, so the two cannot drift apart. A panel added to this list needs no
            // other line here.
            for (auto field : {&UIController::panelSetting, &UIController::panelRateUs, &UIController::panelShopPlayer,
                               &UIController::panelShopMap, &UIController::panelShopCoin, &UIController::panelUnlock,
                               &UIController::panelInternet}) {
                engine::GameObject* panel = engine::GameObject::Create(std::string(UIController::FieldName(field)), &canvas->transform());
                panel->SetActive(false);
                ui->*field = panel;
            }
            // The pointers are dereferenced here, so the camera, canvas, controller, audio and
            // manager objects must all exist by this point.
            MainSceneParts parts{*camera, *canvas, *ui, *audio, *managerObject};
            // Each builder returns its panel's root, which is switched off inside the same
            // deferred block so that the panel starts hidden.
            for (auto build : {BuildPaneHome, BuildPanelGamePlay, BuildPaneWin, BuildPaneLeaderBoard}) {
                build(parts)->SetActive(false);
            }
        });
    }

    static engine::GameObject* Find(const std::string& path) { return engine::ScenarioPath::Find(path); }
    // A missing object or label gives a marker text instead of a null access; for the path "A/B"
    // it is "<no label at A/B>", so a failed comparison names the path.
    static std::string TextAt(const std::string& path)
    {
        engine::GameObject* object = Find(path);
        const engine::Text* label = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
        return label != nullptr ? label->text : "<no label at " + path + ">";
    }
    // A path that leads nowhere also gives false, so a false result alone does not prove that the
    // object exists.
    static bool Visible(const std::string& path)
    {
        const engine::GameObject* object = Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    // Scans the buffer from its start for an entry of exactly this level whose text contains the
    // fragment, case included.
    static bool LogHas(engine::LogLevel level, const std::string& fragment)
    {
        for (const engine::LogEntry& entry : engine::Debug::EntriesSince(0)) {
            if (entry.level == level && entry.text.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    testing_support::TestWorld world;
    // These pointers do not own their objects and stay null until BuildScreens has run.
    engine::GameObject* camera = nullptr;
    engine::GameObject* canvas = nullptr;
    UIController* ui = nullptr;
    AudioManager* audio = nullptr;
    GameManager* game = nullptr;

private:
    std::unique_ptr<engine::KeyValueStore> m_store = engine::KeyValueStore::OpenInMemory();
};
