/*
 * Builds a capsule as two end circles joined by a polygon, centred on the offset. `BuildShapes`
 * splits the size into a part along the direction and a part across it, and both setters go
 * through `Rebuild`, so an enabled collider follows the change.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include <algorithm>

namespace engine {

void CapsuleCollider2D::Fields(FieldVisitor& visitor)
{
    Collider2D::Fields(visitor);
    visitor.Field("size", m_size);
    visitor.Field("direction", m_direction);
}

void CapsuleCollider2D::BuildShapes(ShapeSink& sink) const
{
    if (!ShapeProblem().empty()) {
        return;
    }
    const bool vertical = m_direction == CapsuleDirection2D::Vertical;
    const float across = vertical ? m_size.x : m_size.y;
    const float along = vertical ? m_size.y : m_size.x;
    const float radius = std::min(across, along) * 0.5f;
    // Distance from the centre to each circle's centre. The default 0.5 by 1.0, vertical, gives
    // radius 0.25 and 0.5 - 0.25 = 0.25; turned horizontal, `along` is 0.5 and the result 0, so a
    // single circle is sent.
    const float halfSpine = along * 0.5f - radius;
    if (halfSpine <= 0.0f) {
        sink.Circle(m_offset, radius);
        return;
    }
    const Vector2 axis = vertical ? Vector2{0.0f, 1.0f} : Vector2{1.0f, 0.0f};
    const Vector2 side = vertical ? Vector2{1.0f, 0.0f} : Vector2{0.0f, 1.0f};
    sink.Circle(m_offset + axis * halfSpine, radius);
    sink.Circle(m_offset - axis * halfSpine, radius);
    const Vector2 box[] = {m_offset - axis * halfSpine - side * radius, m_offset + axis * halfSpine - side * radius,
        m_offset + axis * halfSpine + side * radius, m_offset - axis * halfSpine + side * radius};
    sink.Polygon(box);
}

std::string CapsuleCollider2D::ShapeProblem() const
{
    return m_size.x > 0.0f && m_size.y > 0.0f ? std::string() : "size must be above 0 on both axes";
}

void CapsuleCollider2D::SetSize(Vector2 size)
{
    m_size = size;
    Rebuild();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction)
{
    m_direction = direction;
    Rebuild();
}

} // namespace engine
