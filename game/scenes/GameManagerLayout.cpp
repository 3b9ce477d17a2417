#include "engine/core/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/render/Camera2D.h"
#include "game/play/CoinPopups.h"
#include "game/play/GameManager.h"
#include "game/play/HitFeedback.h"
#include "game/play/RestBeat.h"
#include "game/play/SlowTime.h"
#include "game/play/SpawnLevel.h"
#include "game/scenes/MainScene.h"
#include "game/screens/ScreenLayouts.h"
#include "game/shell/Palette.h"

namespace {

constexpr float kMainViewHalfHeight = 32.0f; ///< world units, until a level's camera says otherwise

} // namespace

// The gameplay's part of the main scene: the game manager and what it spawns levels with go on
// `scene.gameManager`; the main camera follows the level's virtual camera; the slow-motion keys.
void BuildGameManager(MainSceneParts& scene)
{
    auto& assets = engine::AssetDatabase::Instance();

    auto* manager = scene.gameManager.AddComponent<GameManager>();
    manager->coinTemplate = assets.Load<engine::Template>("play/coin");
    // Pop-ups that merge and ride with the body, and the hit-stop and shake of hard impacts.
    scene.gameManager.AddComponent<CoinPopups>()->coinTemplate = manager->coinTemplate;
    scene.gameManager.AddComponent<HitFeedback>();
    scene.gameManager.AddComponent<RestBeat>(); // the zoom and the "TOTAL +N" between rest and leaderboard
    // Both damage diagrams, the HUD's (`colorRed`) and the win screen's (`colorGreen`), show a hit
    // zone in the same colour, so the player reads the same figure twice.
    manager->colorRed = Palette::DiagramHurt();
    manager->colorWhite = Palette::DiagramUnhurt();
    manager->colorGreen = Palette::DiagramHurt();

    // Layouts go to the scene root: every world pose the physics reads walks one parent fewer.
    auto* spawner = engine::GameObject::Create("SpawnLevel")->AddComponent<SpawnLevel>();
    spawner->LoadTable("data/levels");
    spawner->gameController = manager;
    manager->spawner = spawner;

    if (auto* view = scene.camera.GetComponent<engine::Camera2D>()) {
        view->followVirtualCameras = true;
        view->extendToWindow = true;
        view->orthographicSize = kMainViewHalfHeight;
    }

    engine::GameObject::Create("SlowTime")->AddComponent<SlowTime>();
}
