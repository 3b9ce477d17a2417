/*
 * Gives the gameplay tests a small world to run in, along with builders for the manager, panels,
 * labels and sounds they need, and readers for spawned layouts, playing sources and log entries.
 * The constructor points process-wide services such as the log, preferences, network state and
 * asset root at test values, and the destructor detaches the preferences again. Builders that must
 * wire fields before components wake do so inside BuildDeferred. A test normally creates the
 * manager first, since that also makes the "Levels" object that other helpers look up by name.
 */
#pragma once

#include "game/play/LevelRun.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Application.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RegisterRender.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/play/RegisterPlay.h"
#include "game/play/SpawnLevel.h"
#include "game/shell/AudioManager.h"
#include "game/shell/RegisterShell.h"
#include "game/shell/UIController.h"
#include "tests/support/TestAssets.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

/// A headless main scene in miniature: physics, animation and silent audio, a fresh in-memory
/// store, the shipped assets, and a game manager with its spawner. Objects are made awake; a
/// test that must wire fields first builds inside `Deferred`.
class PlayTest : public ::testing::Test {
public:
    // The members are already built when this body runs, so the world, its physics and the store
    // can be used at once. Types are registered before a test loads assets that may name them.
    PlayTest()
    {
        // The log buffer is shared by the whole process. Without clearing it, entries from an
        // earlier test would be counted by LogCount and LogHasError.
        engine::Debug::ClearBuffer();
        engine::PlayerPrefs::Attach(m_store.get());
        // A fixed answer keeps the tests independent of the network of the machine they run on.
        engine::Application::OverrideReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        LevelRun::RegisterTypes();
        engine::AssetDatabase::Instance().SetRoot(testing_support::TestAssetDir());
        engine::AddAnimation(world.Engine());
        engine::AddAudio(world.Engine(), false);
    }
    // The preferences hold a plain pointer to the fixture's store. This body runs before the
    // members are destroyed, so the pointer is dropped while the store still exists.
    ~PlayTest() override { engine::PlayerPrefs::Attach(nullptr); }

    /// A game manager on "GameManager" with a spawner over `layouts` (none: no table), built
    /// before either wakes.
    GameManager& CreateGameManager(std::vector<engine::Template*> layouts = {})
    {
        // Filled in by the builder, which has run by the time BuildDeferred returns, so the
        // dereference at the end is valid.
        GameManager* manager = nullptr;
        world.Engine().BuildDeferred([&] {
            engine::GameObject* object = engine::GameObject::Create("GameManager");
            manager = object->AddComponent<GameManager>();
            manager->colorRed = engine::Color::Red();
            manager->colorGreen = engine::Color::Green();
            manager->colorWhite = engine::Color::White();
            engine::GameObject* spawnerObject = engine::GameObject::Create("SpawnLevel");
            auto* spawner = spawnerObject->AddComponent<SpawnLevel>();
            // The table belongs to the fixture and the spawner keeps its address. A second call in
            // the same test therefore also replaces the list seen by the first spawner.
            m_table.entitys = std::move(layouts);
            spawner->dataLevel = &m_table;
            spawner->gameController = manager;
            spawner->parent = engine::GameObject::Create("Levels");
            manager->spawner = spawner;
        });
        return *manager;
    }

    /// A tiny layout template named `name`: an empty root.
    engine::Template& MakeLayout(const std::string& name)
    {
        // Each template sits in its own allocation, so references returned earlier stay valid when
        // the vector grows.
        m_layouts.push_back(
            std::make_unique<engine::Template>(nlohmann::json{{"name", name}}, "test/" + name + ".json"));
        return *m_layouts.back();
    }

    /// Names of the live (not being destroyed) layouts under "Levels", in order.
    static std::vector<std::string> SpawnedLayouts()
    {
        std::vector<std::string> names;
        engine::GameObject* levels = engine::GameObject::Find("Levels");
        if (levels == nullptr) {
            return names;
        }
        for (const auto& child : levels->Children()) {
            // A destroyed object stays among its parent's children until the end of the frame, so
            // without this check a level cleared this frame would still be listed.
            if (!child->IsDestroying()) {
                names.push_back(child->Name());
            }
        }
        return names;
    }

    /// A label under a fresh object; the game manager's widget fields point at these.
    static engine::Text* CreateLabel(const std::string& name)
    {
        return engine::GameObject::Create(name)->AddComponent<engine::Text>();
    }

    /// The panel hub with two plain panels, both hidden.
    static UIController& CreateHub()
    {
        UIController* ui = SingletonMonoBehavior<UIController>::Instance();
        // Pointers to members let one loop create each panel, name it after its field, hide it and
        // store it in the hub.
        for (auto field : {&UIController::panelGamePlay, &UIController::panelLeader, &UIController::panelInternet}) {
            engine::GameObject* panel = engine::GameObject::Create(std::string(UIController::FieldName(field)));
            panel->SetActive(false);
            ui->*field = panel;
        }
        return *ui;
    }

    /// An audio manager whose clips are the shipped sounds, with `sources` effect sources.
    static AudioManager& CreateAudio(int sources = 4)
    {
        AudioManager* audio = nullptr;
        engine::Engine::Current().BuildDeferred([&] {
            engine::GameObject* object = engine::GameObject::Create("AudioManager");
            audio = object->AddComponent<AudioManager>();
            for (int i = 0; i < sources; ++i) {
                auto* source
                    = engine::GameObject::Create("fx", &object->transform())->AddComponent<engine::AudioSource>();
                // Set before the source wakes, so that it does not start by itself and get counted
                // by PlayingSources.
                source->playOnAwake = false;
                audio->listFxSound.emplace_back(source);
            }
            auto& assets = engine::AssetDatabase::Instance();
            // Pairs each clip field with its file name, so "manCol1" loads "sounds/manCol1" into
            // the field of that name. The odd spellings are the asset names and must match them
            // exactly.
            for (auto [field, name] :
                std::initializer_list<std::pair<engine::AudioClip * AudioManager::*, const char*>>{
                    {&AudioManager::manCol1, "manCol1"}, {&AudioManager::manCol2, "manCol2"},
                    {&AudioManager::manCol3, "manCol3"}, {&AudioManager::manCol4, "manCol4"},
                    {&AudioManager::malCol5, "malCol5"}, {&AudioManager::gound1, "gound1"},
                    {&AudioManager::ground2, "ground2"}, {&AudioManager::manPush1, "manPush1"},
                    {&AudioManager::manPush2, "manPush2"}, {&AudioManager::manPush3, "manPush3"}}) {
                audio->*field = assets.Load<engine::AudioClip>(std::string("sounds/") + name);
            }
        });
        return *audio;
    }

    /// Effect sources of `audio` playing now.
    static int PlayingSources(const AudioManager& audio)
    {
        int playing = 0;
        for (const auto& source : audio.listFxSound) {
            // An entry whose source is gone tests false and counts as silent.
            playing += source && source->IsPlaying() ? 1 : 0;
        }
        return playing;
    }

    // Counts entries whose whole text equals the argument, at any level. A longer message that
    // merely contains it is not counted.
    static int LogCount(const std::string& text)
    {
        int count = 0;
        for (const engine::LogEntry& entry : engine::Debug::EntriesSince(0)) {
            count += entry.text == text ? 1 : 0;
        }
        return count;
    }
    // Matches part of the text, but only in entries logged as errors, so a warning with the same
    // words does not satisfy it.
    static bool LogHasError(const std::string& fragment)
    {
        for (const engine::LogEntry& entry : engine::Debug::EntriesSince(0)) {
            if (entry.level == engine::LogLevel::Error && entry.text.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Must stay above the physics member, whose initialiser uses this world's engine. Members are
    // initialised in the order they are declared.
    testing_support::TestWorld world;
    engine::PhysicsWorld& physics = engine::AddPhysics(world.Engine());

private:
    std::unique_ptr<engine::KeyValueStore> m_store = engine::KeyValueStore::OpenInMemory();
    // Stands in for the loaded level table, so a test can spawn its own list of layouts or none.
    DataLevel m_table;
    std::vector<std::unique_ptr<engine::Template>> m_layouts;
};
