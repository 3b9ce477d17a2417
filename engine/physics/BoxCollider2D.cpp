/*
 * Turns a size and an offset into one four-corner polygon in local units. `SetSize` stores any
 * value and remakes the shape, but a size that is not above 0 on both axes sends nothing.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Fields.h"

namespace engine {

void BoxCollider2D::Fields(FieldVisitor& visitor)
{
    Collider2D::Fields(visitor);
    visitor.Field("size", m_size);
}

void BoxCollider2D::BuildShapes(ShapeSink& sink) const
{
    if (!ShapeProblem().empty()) {
        return;
    }
    const Vector2 half = m_size * 0.5f;
    const Vector2 corners[] = {m_offset + Vector2{-half.x, -half.y}, m_offset + Vector2{half.x, -half.y},
        m_offset + Vector2{half.x, half.y}, m_offset + Vector2{-half.x, half.y}};
    sink.Polygon(corners);
}

std::string BoxCollider2D::ShapeProblem() const
{
    // NaN fails these comparisons too, so it is reported like a zero size.
    return m_size.x > 0.0f && m_size.y > 0.0f ? std::string() : "size must be above 0 on both axes";
}

void BoxCollider2D::SetSize(Vector2 size)
{
    m_size = size;
    Rebuild();
}

} // namespace engine
