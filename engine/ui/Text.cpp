/*
 * Holds the arithmetic behind placing and enlarging a label. The display scale lives in the
 * current context's services, so its setter and getter work on whichever context is current.
 * FittedScale does not read it: the caller passes the scale it wants.
 */
#include "engine/ui/Text.h"

#include "engine/core/Context.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// How many device pixels a canvas pixel takes, for the current context's window.
struct DisplayScale {
    float scale = 1.0f;
};
float& Scale()
{
    return Context::Current().Services().Get<DisplayScale>().scale;
}
} // namespace

void Text::SetDisplayScale(float scale)
{
    Scale() = std::isfinite(scale) && scale > 1.0f ? scale : 1.0f;
}

float Text::DisplayScale()
{
    return Scale();
}

float Text::FittedScale(float wanted, Vector2 measured, Vector2 box)
{
    // Negated so that NaN also lands here; past this point the clamp's bounds are in order.
    if (!(wanted > 1.0f)) {
        return 1.0f;
    }
    float fit = wanted;
    if (measured.x > 0.0f) {
        fit = std::min(fit, box.x / measured.x);
    }
    if (measured.y > 0.0f) {
        fit = std::min(fit, box.y / measured.y);
    }
    // Wanted 2, text 200 by 50, box 300 by 60: the ratios 1.5 and 1.2 give 1.2.
    return std::clamp(fit, 1.0f, wanted);
}

void Text::Fields(FieldVisitor& visitor)
{
    Graphic::Fields(visitor);
    visitor.Field("text", text);
    visitor.Field("fontSize", fontSize);
    visitor.Field("alignment", alignment);
    visitor.Field("bold", bold);
    visitor.Field("font", font);
    visitor.Field("lineSpacing", lineSpacing);
    visitor.Field("wrap", wrap);
    visitor.Field("outline", outline);
    visitor.Field("outlineColor", outlineColor);
    visitor.Field("outlineWidth", outlineWidth);
    visitor.Field("shadow", shadow);
    visitor.Field("shadowColor", shadowColor);
    visitor.Field("shadowOffset", shadowOffset);
    visitor.Field("bestFit", bestFit);
}

Vector2 Text::AlignmentFraction(TextAnchor alignment)
{
    const int index = static_cast<int>(alignment);
    // Relies on TextAnchor's order, three per row from the top: MiddleRight is 5, giving column 1
    // and row 0.5.
    const float column = static_cast<float>(index % 3) * 0.5f;
    const int rowIndex = index / 3;
    const float row = 1.0f - static_cast<float>(rowIndex) * 0.5f;
    return {column, row};
}

} // namespace engine
