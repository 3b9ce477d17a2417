#pragma once

#include <string>

namespace engine {
class Engine;
}

/// Registers every sandbox scene with `engine`, each under `SandboxDirector::EngineSceneName`.
/// Loading one builds a fresh scene: a camera, the floor, the ragdoll and what the scene studies.
void RegisterSandboxScenes(engine::Engine& engine);

/// The scenario commands of the sandbox (install once, before a script runs):
///   `sandbox set NAME VALUE`  a tuning value, applied at once to the tuning scene's ragdoll
///   `sandbox reset`           every tuning value back to its default
///   `print tuning [NAME]`     the tuning values as one JSON object, or the one named
void InstallSandboxScenarioHooks();
