#include "game/scenes/MainScene.h"
#include "game/screens/ScreenLayouts.h"

// The gameplay's part of the main scene: the game manager and what it spawns levels with go on
// `scene.gameManager`. Until the gameplay fills this in, the object only carries its name.
void BuildGameManager(MainSceneParts& /*scene*/) {}
