#pragma once

namespace engine {
class Engine;
}

/// The scenes of the game, by build index: the launch scene first, then the main scene.
inline constexpr const char* kLaunchSceneName = "Launch"; ///< build index 0
inline constexpr const char* kMainSceneName = "MainGame"; ///< build index 1

/// Registers both scenes with `engine`, so they load by name or build index.
void RegisterGameScenes(engine::Engine& engine);
