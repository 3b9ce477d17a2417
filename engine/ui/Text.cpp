#include "engine/ui/Text.h"

namespace engine {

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
    const float column = static_cast<float>(index % 3) * 0.5f;
    const int rowIndex = index / 3;
    const float row = 1.0f - static_cast<float>(rowIndex) * 0.5f;
    return {column, row};
}

} // namespace engine
