/*
 * Hands each public field of a world label to a visitor under a string key, in the order the
 * header declares them, so a field added there needs a line here too.
 */
#include "engine/render/WorldText.h"

namespace engine {

void WorldText::Fields(FieldVisitor& visitor)
{
    visitor.Field("text", text);
    visitor.Field("fontSize", fontSize);
    visitor.Field("color", color);
    visitor.Field("bold", bold);
    visitor.Field("anchor", anchor);
    visitor.Field("outlineColor", outlineColor);
    visitor.Field("outlineWidth", outlineWidth);
    visitor.Field("shadowOffset", shadowOffset);
    visitor.Field("shadowColor", shadowColor);
    visitor.Field("alpha", alpha);
    visitor.Field("sortingLayer", sortingLayer);
    visitor.Field("sortingOrder", sortingOrder);
}

} // namespace engine
