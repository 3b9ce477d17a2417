/*
 * Tells the engine each scene's name, build index and builder function; nothing is built here,
 * since the builders are passed on uncalled.
 */
#include "game/scenes/GameScenes.h"

#include "engine/core/Engine.h"
#include "game/scenes/LaunchScene.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/RankPopupDemoScene.h"

void RegisterGameScenes(engine::Engine& engine)
{
    engine.RegisterScene(kLaunchSceneName, 0, BuildLaunchScene);
    engine.RegisterScene(kMainSceneName, 1, BuildMainScene);
    engine.RegisterScene(kRankPopupDemoSceneName, kRankPopupDemoBuildIndex, BuildRankPopupDemoScene);
}
