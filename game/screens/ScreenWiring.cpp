/*
 * Finds the scene's game manager and fills its `txtCoin` list; the pointer from `GameManagerOf`
 * must be checked for nullptr before `SetCoinLabel`, which takes a reference.
 */
#include "game/screens/ScreenWiring.h"

#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/screens/ScreenLayouts.h"

#include <string>

GameManager* ScreenWiring::GameManagerOf(MainSceneParts& scene, std::string_view panel)
{
    GameManager* game = scene.gameManager.GetComponent<GameManager>();
    if (game == nullptr) {
        engine::Debug::LogError("main scene: the GameManager object has no GameManager yet; the labels of "
            + std::string(panel) + " are not wired to it");
    }
    return game;
}

void ScreenWiring::SetCoinLabel(GameManager& game, std::size_t index, engine::Text* label)
{
    // Index 2 on an empty list makes three slots; 0 and 1 hold default values until set.
    if (game.txtCoin.size() <= index) {
        game.txtCoin.resize(index + 1);
    }
    game.txtCoin[index] = label;
}
