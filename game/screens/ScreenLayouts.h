#pragma once

#include "engine/core/GameObject.h"

#include <string_view>

class AudioManager;
class UIController;

/// The objects of the main scene that every panel layout hangs from or refers to. The main scene
/// makes them first, then calls one layout function per panel; everything is built before any of
/// it wakes, so a layout can set fields and references freely.
struct MainSceneParts {
    engine::GameObject& camera; ///< "MainCamera"
    engine::GameObject& canvas; ///< "Canvas": the parent of every panel
    UIController& ui; ///< the panel hub; each layout stores its root in its field
    AudioManager& audio; ///< "AudioManager"
    engine::GameObject& gameManager; ///< "GameManager"
};

/// Makes a panel's root object named `name` under the canvas: it fills the canvas and blocks the
/// pointer, with a transparent background. Layouts start with this.
engine::GameObject* CreatePanelRoot(MainSceneParts& scene, std::string_view name);

// What the templates of some panels leave to code, run on the panel's root just after its
// template is built (game/screens/<Panel>Layout.cpp): the parts built from game data or shared
// builders, the references into other objects (the game manager's fields) and the callbacks a
// handler name cannot carry (the replay's scrub bar). A part missing from the template is left
// out with an error line naming it.
void FinishPanelGamePlay(MainSceneParts& scene, engine::GameObject& root);
void FinishPaneHome(MainSceneParts& scene, engine::GameObject& root);
void FinishPaneWin(MainSceneParts& scene, engine::GameObject& root);
void FinishPanelReplay(MainSceneParts& scene, engine::GameObject& root);
