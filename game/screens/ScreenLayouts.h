#pragma once

#include "engine/core/GameObject.h"

class AudioManager;
class UIController;

/// The objects of the main scene that every panel hangs from or refers to. The main scene makes
/// them first, then builds the panels (PanelAssets.h); everything is built before any of it
/// wakes, so the code that finishes a panel can set fields and references freely.
struct MainSceneParts {
    engine::GameObject& camera; ///< "MainCamera"
    engine::GameObject& canvas; ///< "Canvas": the parent of every panel
    UIController& ui; ///< the panel hub; each panel's root goes into its field
    AudioManager& audio; ///< "AudioManager"
    engine::GameObject& gameManager; ///< "GameManager"
};

// What the templates of some panels leave to code, run on the panel's root just after its
// template is built (game/screens/<Panel>Layout.cpp): the parts built from game data or shared
// builders, the references into other objects (the game manager's fields) and the callbacks a
// handler name cannot carry (the replay's scrub bar). A part missing from the template is left
// out with an error line naming it.
void FinishPanelGamePlay(MainSceneParts& scene, engine::GameObject& root);
void FinishPaneHome(MainSceneParts& scene, engine::GameObject& root);
void FinishPaneWin(MainSceneParts& scene, engine::GameObject& root);
void FinishPanelReplay(MainSceneParts& scene, engine::GameObject& root);
