#pragma once

#include <array>
#include <optional>

/// One band of the win screen's multiplier needle: the needle values it holds (both bounds
/// excluded), what it pays, and the share of the bar it is drawn on.
struct NeedleBand {
    float low; ///< exclusive
    float high; ///< exclusive
    int multiplier;
    float drawnFrom; ///< 0..1 of the bar's width where the band is drawn from
    float drawnTo;
};

/// The needle's bands, from the far left of the bar: the narrow x6 to the wide x2. The needle
/// moves evenly through the values, so each band holds it for its share of the values; the bar
/// draws the narrow bands wider than that share (half the share plus a tenth) so that every
/// band can carry its label, and the needle is drawn over the band that pays.
inline constexpr std::array<NeedleBand, 5> kNeedleBands{{
    {0.0f, 0.07f, 6, 0.0f, 0.135f},
    {0.07f, 0.25f, 5, 0.135f, 0.325f},
    {0.25f, 0.47f, 4, 0.325f, 0.535f},
    {0.47f, 0.74f, 3, 0.535f, 0.77f},
    {0.74f, 1.0f, 2, 0.77f, 1.0f},
}};

/// The band that `needle` lies strictly inside; nothing on a band edge or outside 0..1.
inline std::optional<NeedleBand> NeedleBandAt(float needle)
{
    for (const NeedleBand& band : kNeedleBands) {
        if (needle > band.low && needle < band.high) {
            return band;
        }
    }
    return std::nullopt;
}

/// Where on the bar (0..1 of its width) the needle value `needle` is drawn: inside its band's
/// drawn part, at the same fraction as inside the band's values. Clamped to 0..1.
inline float NeedleDrawnAt(float needle)
{
    if (!(needle > 0.0f)) {
        return 0.0f;
    }
    for (const NeedleBand& band : kNeedleBands) {
        if (needle <= band.high) {
            const float t = (needle - band.low) / (band.high - band.low);
            return band.drawnFrom + t * (band.drawnTo - band.drawnFrom);
        }
    }
    return 1.0f;
}
