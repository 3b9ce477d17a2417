#pragma once

namespace engine {
class Engine;
}

namespace app {

struct AppOptions;

/// Registers the engine's components and asset loaders, then the game's (`RegisterGame`), and
/// installs the app's own scenario hooks (`screenshot`, `print bodies`, `print screen`). Safe to
/// call more than once.
void RegisterModules();

/// Adds the engine's subsystems (physics, UI events, animation, audio, rendering) to `engine`,
/// then the game's (`AddGameSystems`), in frame order.
void AddEngineSystems(engine::Engine& engine, const AppOptions& options);

} // namespace app
