#pragma once

#include "engine/core/Math.h"

#include <string_view>
#include <vector>

/// The colours that carry meaning on the screens, named once: the damage diagrams' zones, the heat
/// map's cold-to-hot ramp, the win screen's multiplier bands and the replay's zone markers. Their
/// authored values are named colours of the style sheet (assets/ui/look.sheet.json), the same
/// names the templates use. With the colour-blind setting (`GameData::ColorBlind`) the hits, the
/// ramp and the bands come from a palette that stays apart under the common colour-vision
/// deficiencies: the hits in blue and vermilion, the ramp and the bands as one ramp from dark blue
/// to yellow whose lightness alone tells the order. Otherwise the authored colours stand, and the
/// ramp runs from blue through gold to red.
class Palette {
public:
    static constexpr int kBandCount = 5; ///< multiplier bands, x6 (0) to x2 (4)
    static constexpr int kZoneGroups = 4; ///< replay marker colours: head, body, hands, legs

    /// True under the colour-blind setting.
    static bool ColorBlind();
    /// The sheet's colour `name`; white, with an error line, when the sheet has no such colour.
    static engine::Color Named(std::string_view name);
    /// Every sheet colour the palette reads (what the asset check asks the sheet for).
    static std::vector<std::string_view> SheetNames();

    /// A body zone not hit yet, on both damage diagrams (the game manager's `colorWhite`).
    static engine::Color DiagramUnhurt();
    /// A body zone hit this level, on both damage diagrams, as authored (`colorRed`, `colorGreen`).
    static engine::Color DiagramHurt();
    /// A first-diagram piece of a zone that was hit; `authored` is the diagram's own hit colour.
    static engine::Color DiagramHit(engine::Color authored);
    /// The same piece on the second diagram.
    static engine::Color DiagramHitSecond(engine::Color authored);

    /// Multiplier band `index` (0 the x6 band at the far left .. 4 the x2 band), in the palette in
    /// use. An index outside the bands gives white.
    static engine::Color Band(int index);
    /// The colour a band flashes to when its offer is taken.
    static engine::Color BandFlash();

    /// The heat ramp at `t`, 0 the coldest .. 1 the hottest (clamped).
    static engine::Color Heat(float t);
    /// A heat-map part that took no hard impact.
    static engine::Color Untouched();

    /// The replay's marker colour of zone group `group` (0 head .. 3 legs), as its legend shows
    /// it; the same under both palettes. A group outside them gives white.
    static engine::Color ZoneGroup(int group);
};
