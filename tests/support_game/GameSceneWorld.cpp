/*
 * Sets up the engine's shared services for a miniature main scene, then builds its objects on
 * demand. The constructor swaps in its own prefs, fakes the network state, registers loaders and
 * component types, and adds animation and audio; the destructor detaches the prefs and may turn
 * the console back on. The create steps fill public pointers that later steps dereference, so the
 * hub comes before placeholder panels, and the hub, audio manager and game manager all come before
 * real panels.
 */
#include "tests/support_game/GameSceneWorld.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Application.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/log/Log.h"
#include "engine/render/RegisterRender.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/UiFactory.h"
#include "game/play/GameManager.h"
#include "game/play/RegisterPlay.h"
#include "game/screens/PanelAssets.h"
#include "game/screens/ScreenLayouts.h"
#include "game/shell/AudioManager.h"
#include "game/shell/RegisterShell.h"
#include "game/shell/UIController.h"
#include "tests/support/TestAssets.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

GameSceneWorld::GameSceneWorld(engine::Engine& engine, ConsoleAfter consoleAfter)
    : m_consoleAfter(consoleAfter)
{
    engine::Debug::ClearBuffer();
    engine::Debug::SetConsoleEnabled(false);
    engine::PlayerPrefs::Attach(m_store.get());
    engine::Application::OverrideReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The initialiser of a local static runs once per process, so a second world does not register
    // the same loaders and components again.
    static const bool registered = [] {
        engine::Template::RegisterLoader();
        engine::TextAsset::RegisterLoader();
        engine::RegisterAudioComponents();
        engine::RegisterAnimComponents();
        // The HUD's template holds its close-up camera.
        engine::RegisterRenderComponents();
        engine::RegisterUiComponents();
        RegisterShellComponents();
        RegisterPlayComponents();
        return true;
    }();
    (void)registered;
    engine::AssetDatabase::Instance().SetRoot(testing_support::TestAssetDir());
    engine::AddAnimation(engine);
    engine::AddAudio(engine, false);
}

GameSceneWorld::~GameSceneWorld()
{
    if (m_consoleAfter == ConsoleAfter::On) {
        engine::Debug::SetConsoleEnabled(true);
    }
    // The store is a member and is destroyed right after this body, so the prefs have to let go of
    // its raw pointer here.
    engine::PlayerPrefs::Attach(nullptr);
}

void GameSceneWorld::CreateHub()
{
    camera = engine::GameObject::Create("MainCamera");
    canvas = &engine::UiFactory::CreateCanvas("Canvas")->gameObject();
    ui = engine::GameObject::Create("UIController")->AddComponent<UIController>();
    SingletonMonoBehavior<UIController>::instance = ui;
}

AudioManager* GameSceneWorld::CreateAudioManager()
{
    audioObject = engine::GameObject::Create("AudioManager");
    audio = audioObject->AddComponent<AudioManager>();
    return audio;
}

GameManager* GameSceneWorld::CreateGameManager()
{
    managerObject = engine::GameObject::Create("GameManager");
    game = managerObject->AddComponent<GameManager>();
    return game;
}

void GameSceneWorld::AddPlaceholderPanels(std::initializer_list<PanelField> fields)
{
    for (PanelField field : fields) {
        engine::GameObject* panel
            = engine::GameObject::Create(std::string(UIController::FieldName(field)), &canvas->transform());
        panel->SetActive(false);
        // The field is a pointer to a member of UIController: one value gives the object its name
        // and picks the slot it is stored in.
        ui->*field = panel;
    }
}

void GameSceneWorld::BuildPanels(std::initializer_list<std::string_view> names)
{
    MainSceneParts parts{*camera, *canvas, *ui, *audio, *managerObject};
    for (const std::string_view name : names) {
        // A null result is skipped without a report, so a name that builds nothing shows only when
        // a test looks for its panel.
        if (engine::GameObject* panel = BuildPanel(parts, name)) {
            panel->SetActive(false);
        }
    }
}

} // namespace testing_support
