#pragma once

/// Registers the level loop's screens (home, HUD, win, leaderboard) and the two upgrade price
/// tables under their authored names.
void RegisterLoopScreensComponents();
