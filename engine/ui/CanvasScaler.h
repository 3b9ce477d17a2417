#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Says how big the canvas is (`referenceResolution`, canvas units) and how it would scale to a
/// screen: matching the width (0), the height (1) or a blend in between.
class CanvasScaler final : public Component {
    TD_COMPONENT(CanvasScaler)
public:
    Vector2 referenceResolution{1080.0f, 1920.0f}; ///< canvas units
    float matchWidthOrHeight = 0.0f; ///< 0 match width .. 1 match height

    void Fields(FieldVisitor& visitor) override;

    /// Screen pixels per canvas unit on a screen of `screenSize` pixels (see `ScaleFactorFor`).
    float ScaleFactor(Vector2 screenSize) const
    {
        return ScaleFactorFor(screenSize, referenceResolution, matchWidthOrHeight);
    }

    /// The usual blend: the logarithms of the width ratio and the height ratio are mixed by
    /// `match` (clamped to 0..1), so 0 gives screen width / reference width, 1 gives screen
    /// height / reference height, and 0.5 their geometric mean. Degenerate sizes give 1.
    static float ScaleFactorFor(Vector2 screenSize, Vector2 referenceResolution, float match);
};

} // namespace engine
