/*
 * Turns a list of corner points into a convex polygon for a shape sink. BuildShapes asks
 * ShapeProblem first and adds nothing when it returns text, so a bad outline leaves the collider
 * without a shape; an empty result means the outline is usable. SetPoints replaces the outline and
 * calls Rebuild.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Fields.h"

#include <cmath>

namespace engine {

void PolygonCollider2D::Fields(FieldVisitor& visitor)
{
    Collider2D::Fields(visitor);
    visitor.Field("points", m_points);
}

void PolygonCollider2D::BuildShapes(ShapeSink& sink) const
{
    if (!ShapeProblem().empty()) {
        return;
    }
    std::vector<Vector2> shifted;
    shifted.reserve(m_points.size());
    for (const Vector2 point : m_points) {
        shifted.push_back(point + m_offset);
    }
    sink.Polygon(shifted);
}

std::string PolygonCollider2D::ShapeProblem() const
{
    const std::size_t count = m_points.size();
    if (count < 3) {
        return "needs at least 3 points, has " + std::to_string(count);
    }
    // Convex and simple: every corner turns the same way and the turns add up to one full turn
    // (a star turns the same way at each corner but twice round).
    float turning = 0.0f;
    // Stays 0 until a corner really turns; straight corners leave it alone, so a point midway
    // along an edge is accepted.
    int sign = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2 a = m_points[i];
        const Vector2 b = m_points[(i + 1) % count];
        const Vector2 c = m_points[(i + 2) % count];
        const Vector2 in = b - a;
        const Vector2 out = c - b;
        const float cross = in.x * out.y - in.y * out.x;
        const float scale = in.Magnitude() * out.Magnitude();
        if (scale <= 0.0f) {
            return "has repeated points (corner " + std::to_string((i + 1) % count) + ")";
        }
        // cross / scale is the sine of the turn, so the tolerance is the same for tiny and huge
        // outlines.
        if (std::fabs(cross) > 1e-6f * scale) {
            const int turn = cross > 0.0f ? 1 : -1;
            if (sign != 0 && turn != sign) {
                return "the outline is concave at point " + std::to_string((i + 1) % count)
                    + "; build it from convex pieces";
            }
            sign = turn;
        }
        turning += std::atan2(cross, Vector2::Dot(in, out));
    }
    if (sign == 0) {
        return "the points are in a line";
    }
    // A square sums four quarter turns to 2 pi, or -2 pi when clockwise, hence the inner fabs; a
    // five-pointed star gives 4 pi.
    if (std::fabs(std::fabs(turning) - 2.0f * Mathf::kPi) > 0.1f) {
        return "the outline crosses itself; build it from convex pieces";
    }
    return {};
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points)
{
    m_points = std::move(points);
    Rebuild();
}

} // namespace engine
