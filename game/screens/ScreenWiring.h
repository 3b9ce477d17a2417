#pragma once

#include "engine/core/Ref.h"

#include <string_view>
#include <vector>

class GameManager;
struct MainSceneParts;

namespace engine {
class Text;
}

/// Hooks the labels and images that the game manager writes (coin balances, the in-level coins,
/// damage diagrams) into its fields while the main scene is built.
class ScreenWiring {
public:
    /// The game manager on the scene's "GameManager" object, or nullptr after one error line
    /// naming `panel`, whose labels then stay unwired.
    static GameManager* GameManagerOf(MainSceneParts& scene, std::string_view panel);
    /// Puts `label` into `GameManager.txtCoin[index]`, growing the list as needed.
    static void SetCoinLabel(GameManager& game, std::size_t index, engine::Text* label);
};
