/*
 * Gives a graphic its draw colour, rectangle and pointer test, with the geometry left to
 * ui_layout.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Fields(FieldVisitor& visitor)
{
    // The tint is not registered: it is run-time state set through SetTint.
    visitor.Field("color", color);
    visitor.Field("raycastTarget", raycastTarget);
}

Color Graphic::DrawColor() const
{
    return Multiply(color, m_tint);
}

Rect Graphic::WorldRect() const
{
    return ui_layout::WorldRectOf(gameObject());
}

bool Graphic::Raycast(Vector2 canvasPoint) const
{
    return raycastTarget && Enabled() && ui_layout::Contains(gameObject(), canvasPoint);
}

} // namespace engine
