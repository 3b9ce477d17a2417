#pragma once

/// Registers the hazard components (blasts, saw, push box, launchers and their projectiles)
/// under their authored names.
void RegisterHazardsComponents();
