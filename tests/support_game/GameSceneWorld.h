#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/store/KeyValueStore.h"
#include "game/shell/UIController.h"

#include <initializer_list>
#include <memory>
#include <string_view>

namespace engine {
class Engine;
}
class AudioManager;
class GameManager;
struct MainSceneParts;

namespace testing_support {

/// The main scene's hub in miniature, for the screens' tests and benchmarks: while alive, a fresh
/// in-memory store is the player's prefs, the network reads as reachable and the console is quiet;
/// the game's loaders and shell/play components are registered and the engine has animation and
/// (silent) audio. The scene itself is built step by step inside the caller's BuildDeferred, so
/// each fixture can add its own objects between the steps in the main scene's order.
class GameSceneWorld {
public:
    using PanelField = UIController::PanelField;

    /// What the console does once the world is gone: a test turns it back on for the next one; a
    /// benchmark keeps it quiet for the whole run, so its table is not broken up by log lines.
    enum class ConsoleAfter { On, Quiet };

    explicit GameSceneWorld(engine::Engine& engine, ConsoleAfter consoleAfter = ConsoleAfter::On);
    ~GameSceneWorld();
    GameSceneWorld(const GameSceneWorld&) = delete;
    GameSceneWorld& operator=(const GameSceneWorld&) = delete;

    /// "MainCamera", "Canvas" and the "UIController" hub (made the hub singleton).
    void CreateHub();
    /// The "AudioManager" object and its manager, without sources or clips.
    AudioManager* CreateAudioManager();
    /// The "GameManager" object and its manager, without levels.
    GameManager* CreateGameManager();
    /// One plain hidden object under the canvas per hub field, named after the field, so a
    /// handler's switch to a panel not built here can be seen.
    void AddPlaceholderPanels(std::initializer_list<PanelField> fields);
    /// Builds the real panels by name (`BuildPanel`), each left hidden. Needs the hub, audio and
    /// game manager.
    void BuildPanels(std::initializer_list<std::string_view> names);

    engine::GameObject* camera = nullptr;
    engine::GameObject* canvas = nullptr;
    UIController* ui = nullptr;
    engine::GameObject* audioObject = nullptr;
    AudioManager* audio = nullptr;
    engine::GameObject* managerObject = nullptr;
    GameManager* game = nullptr;

private:
    ConsoleAfter m_consoleAfter;
    std::unique_ptr<engine::KeyValueStore> m_store = engine::KeyValueStore::OpenInMemory();
};

} // namespace testing_support
