/*
 * Sends one circle at the offset while the radius is above 0 and nothing otherwise; a new radius
 * is stored even when unusable, and an enabled collider then remakes its shape.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Fields.h"

namespace engine {

void CircleCollider2D::Fields(FieldVisitor& visitor)
{
    Collider2D::Fields(visitor);
    visitor.Field("radius", m_radius);
}

void CircleCollider2D::BuildShapes(ShapeSink& sink) const
{
    if (ShapeProblem().empty()) {
        sink.Circle(m_offset, m_radius);
    }
}

std::string CircleCollider2D::ShapeProblem() const
{
    return m_radius > 0.0f ? std::string() : "radius must be above 0";
}

void CircleCollider2D::SetRadius(float radius)
{
    m_radius = radius;
    Rebuild();
}

} // namespace engine
