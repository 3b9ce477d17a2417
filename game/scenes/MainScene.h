#pragma once

struct MainSceneParts;

/// Builds the main scene "MainGame": the camera, the canvas with every panel, the panel hub, the
/// screen fitter, the audio manager with its clips and the game manager.
void BuildMainScene();

/// Puts the gameplay on the scene's "GameManager" object (game/scenes/GameManagerLayout.cpp).
/// Runs after the camera, canvas, hub and audio manager exist and before any panel is laid out,
/// so the panels can wire themselves to it.
void BuildGameManager(MainSceneParts& scene);
