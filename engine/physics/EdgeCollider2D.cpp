/*
 * Sends one segment for each pair of neighbouring points, so n points make n - 1 edges and the
 * default two make one. Writing the bound as `i + 1 < size` keeps an empty list from wrapping
 * around.
 */
#include "engine/physics/EdgeCollider2D.h"

#include "engine/core/Fields.h"

namespace engine {

void EdgeCollider2D::Fields(FieldVisitor& visitor)
{
    Collider2D::Fields(visitor);
    visitor.Field("points", m_points);
}

void EdgeCollider2D::BuildShapes(ShapeSink& sink) const
{
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
        sink.Edge(m_points[i] + m_offset, m_points[i + 1] + m_offset);
    }
}

std::string EdgeCollider2D::ShapeProblem() const
{
    return m_points.size() >= 2 ? std::string() : "needs at least 2 points";
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points)
{
    m_points = std::move(points);
    Rebuild();
}

} // namespace engine
