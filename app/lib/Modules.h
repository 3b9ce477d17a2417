#pragma once

namespace engine {
class Engine;
}

namespace app {

struct AppOptions;

/// Registers every module's components, data types and asset loaders, and installs the scenario
/// hooks of the game and of the app itself (`screenshot`). Safe to call more than once.
void RegisterModules();

/// Adds the engine's subsystems (physics, UI events, animation, audio, rendering) to `engine`,
/// in frame order.
void AddEngineSystems(engine::Engine& engine, const AppOptions& options);

} // namespace app
