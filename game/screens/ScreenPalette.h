#pragma once

#include "engine/core/Math.h"

#include <array>

/// The colours that carry meaning on the level-loop screens, in one place so that a screen never
/// names one of them itself: the damage diagrams' zones and the win screen's multiplier bands.
/// Switching the palette (`Use`) before the main scene is built recolours every screen built
/// afterwards.
struct ScreenPalette {
    engine::Color diagramUnhurt; ///< a body zone not hit yet, on both damage diagrams
    engine::Color diagramHurt; ///< a body zone hit this level, on both damage diagrams
    std::array<engine::Color, 5> bands; ///< the multiplier bands, left to right (x6 to x2)
    engine::Color bandFlash; ///< the colour a band flashes to when its offer is taken

    /// The game's own palette.
    static const ScreenPalette& Standard();
    /// The palette screens are built with; `Standard` until `Use` names another.
    static const ScreenPalette& Current();
    /// Builds the following screens with `palette`, which must outlive them.
    static void Use(const ScreenPalette& palette);
};
