#pragma once

#include "engine/core/Math.h"

/// The colours that carry meaning on the screens, named once: the damage diagrams' hit colours,
/// the heat map's cold-to-hot ramp and the win screen's multiplier bands. With the colour-blind
/// setting (`GameData::ColorBlind`) every one of them comes from a palette that stays apart under
/// the common colour-vision deficiencies: the hits in blue and vermilion, the ramp and the bands
/// as one ramp from dark blue to yellow whose lightness alone tells the order. Otherwise the
/// authored colours stand, and the ramp runs from blue through gold to red.
class Palette {
public:
    static constexpr int kBandCount = 5; ///< multiplier bands, x6 (0) to x2 (4)

    /// True under the colour-blind setting.
    static bool ColorBlind();
    /// A first-diagram piece of a zone that was hit; `authored` is the diagram's own hit colour.
    static engine::Color DiagramHit(engine::Color authored);
    /// The same piece on the second diagram.
    static engine::Color DiagramHitSecond(engine::Color authored);
    /// Multiplier band `index` (0 the x6 band at the far left .. 4 the x2 band); `authored` is its
    /// colour in the normal palette. An index outside the bands gives `authored`.
    static engine::Color Band(int index, engine::Color authored);
    /// The heat ramp at `t`, 0 the coldest .. 1 the hottest (clamped).
    static engine::Color Heat(float t);
    /// A heat-map part that took no hard impact.
    static engine::Color Untouched();
};
