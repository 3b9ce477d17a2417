#pragma once

/// Registers the shell's components (panel hub, screen fitter, audio manager, sound effect)
/// under their authored names.
void RegisterShellComponents();

/// Lets scenario scripts read the persistent game properties: `print pref Coin`,
/// `expect pref Map_4 = 1`.
void InstallShellScenarioHooks();
