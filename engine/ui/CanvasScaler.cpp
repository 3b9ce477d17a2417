/*
 * Registers the scaler's settings and blends the width and height ratios into one scale.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/Fields.h"

#include <cmath>

namespace engine {

void CanvasScaler::Fields(FieldVisitor& visitor)
{
    visitor.Field("referenceResolution", referenceResolution);
    visitor.Field("matchWidthOrHeight", matchWidthOrHeight);
}

float CanvasScaler::ScaleFactorFor(Vector2 screenSize, Vector2 referenceResolution, float match)
{
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f || referenceResolution.x <= 0.0f
        || referenceResolution.y <= 0.0f) {
        return 1.0f;
    }
    const float t = Mathf::Clamp01(match);
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // Mixing logarithms lets opposite ratios cancel: ratios 2 and 0.5 have logs 1 and -1, which
    // match 0.5 mixes to 0, a scale of 1.
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, t));
}

} // namespace engine
