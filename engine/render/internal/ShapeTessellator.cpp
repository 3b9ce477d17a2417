/*
 * Shapes become outlines in output pixels here, and outlines that are not convex become index
 * triples. An outline is first built in the shape's own units in a scratch list and then mapped to
 * pixels, while triangulation works on points already mapped. An empty triangulation means that a
 * plain fan will do, which is how `GeometryBatch::Fill` reads it. The scratch lists belong to the
 * object, so calls on one tessellator must not overlap.
 */
#include "engine/render/internal/ShapeTessellator.h"

#include "engine/render/internal/GeometryBatch.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Appends both ends, so `segments` steps give one point more: 0 to 90 degrees in 2 steps gives 0,
// 45 and 90. `segments` must be at least 1, as it is divided by.
void Arc(Vector2 centre, float radiusX, float radiusY, float fromDegrees, float toDegrees, int segments,
    std::vector<Vector2>& out)
{
    for (int i = 0; i <= segments; ++i) {
        const float angle
            = (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / static_cast<float>(segments))
            * Mathf::kDeg2Rad;
        out.push_back({centre.x + radiusX * std::cos(angle), centre.y + radiusY * std::sin(angle)});
    }
}

// Moves each corner of a closed polygon `distance` towards its inside, keeping edges parallel.
void InsetPolygon(std::span<const Vector2> points, float distance, std::vector<Vector2>& out)
{
    const std::size_t count = points.size();
    const float sign = SignedArea(points) >= 0.0f ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2 previous = points[(i + count - 1) % count];
        const Vector2 current = points[i];
        const Vector2 next = points[(i + 1) % count];
        // Left normal of a counter-clockwise edge points inside.
        const Vector2 before = Vector2{-(current - previous).y, (current - previous).x}.Normalized() * sign;
        const Vector2 after = Vector2{-(next - current).y, (next - current).x}.Normalized() * sign;
        Vector2 normal = (before + after).Normalized();
        const float along = Vector2::Dot(normal, after);
        // `along` is the cosine of half the turn, so a square corner moves 1.41 times `distance`.
        // Below 0.2 the move is held at five times, the value the division reaches there, so a
        // sharp tip does not fly across the shape.
        const float length = along > 0.2f ? distance / along : distance * 5.0f;
        // Edges that double back have opposite normals that cancel; the next edge's normal stands
        // in.
        if (normal.SqrMagnitude() == 0.0f) {
            normal = after;
        }
        out.push_back(current + normal * length);
    }
}

// True when the point is not on different sides of different edges. This works for either winding,
// and a point on an edge counts as inside.
bool InsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c)
{
    const auto cross
        = [](Vector2 o, Vector2 u, Vector2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
    const float d1 = cross(a, b, p);
    const float d2 = cross(b, c, p);
    const float d3 = cross(c, a, p);
    const bool negative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool positive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    return !(negative && positive);
}

} // namespace

int ShapeTessellator::CircleSegments(float pixelRadius)
{
    // As few as keep the polygon within half a pixel of the true circle: every triangle costs,
    // on the software renderer and on software GL alike.
    constexpr float kTolerance = 0.5f; // pixels
    // Radii up to one pixel, and values that are not numbers, stop here, before the division.
    if (!(pixelRadius > kTolerance * 2.0f)) {
        return 6;
    }
    // Half the angle of one side, where its middle lies exactly the tolerance inside the circle. A
    // radius of 50 gives acos(0.99) = 0.1415, and pi / 0.1415 rounds up to 23 sides.
    const float step = std::acos(1.0f - kTolerance / pixelRadius);
    return std::clamp(static_cast<int>(std::ceil(Mathf::kPi / step)), 6, 64);
}

// `inset` is in the shape's units and pulls each side in. The number of points does not depend on
// it, so an outline and its inset match one to one, as `GeometryBatch::Ring` requires.
void ShapeTessellator::Contour(const Shape& shape, float inset, const Affine2D& toPixels, std::vector<Vector2>& out)
{
    out.clear();
    m_local.clear();
    const Affine2D map = toPixels * Affine2D::TRS(shape.offset, shape.rotation, {1.0f, 1.0f});
    const float stretch = map.MaxScale();
    // A size of 10 with inset 3 leaves 4; with inset 6 it stops at 0 instead of turning inside
    // out. Negative sizes count by their magnitude.
    const float width = std::max(0.0f, std::fabs(shape.size.x) - 2.0f * inset);
    const float height = std::max(0.0f, std::fabs(shape.size.y) - 2.0f * inset);
    const float outerRadius = 0.5f * std::max(std::fabs(shape.size.x), std::fabs(shape.size.y));
    // Taken from the full size, not the inset one, to keep the point count the same for both.
    const int segments = CircleSegments(outerRadius * stretch);

    switch (shape.kind) {
    case ShapeKind::Box:
        m_local.insert(m_local.end(),
            {{-width * 0.5f, -height * 0.5f}, {width * 0.5f, -height * 0.5f}, {width * 0.5f, height * 0.5f},
                {-width * 0.5f, height * 0.5f}});
        break;
    case ShapeKind::Circle:
        // Stops one step short of the full turn so that the first point is not repeated: 12
        // segments run to 330 degrees in 11 steps, which is 12 points.
        Arc({}, width * 0.5f, height * 0.5f, 0.0f, 360.0f * (1.0f - 1.0f / static_cast<float>(segments)), segments - 1,
            m_local);
        break;
    case ShapeKind::Capsule: {
        // The longer side decides where the caps go, again by the full size. A 4 by 10 capsule has
        // caps of radius 2 centred 3 above and below the middle; the straight sides are the edges
        // between the two arcs.
        const int half = std::max(4, segments / 2);
        if (std::fabs(shape.size.y) >= std::fabs(shape.size.x)) {
            const float radius = width * 0.5f;
            const float reach = std::max(0.0f, height * 0.5f - radius);
            Arc({0.0f, reach}, radius, radius, 0.0f, 180.0f, half, m_local);
            Arc({0.0f, -reach}, radius, radius, 180.0f, 360.0f, half, m_local);
        } else {
            const float radius = height * 0.5f;
            const float reach = std::max(0.0f, width * 0.5f - radius);
            Arc({reach, 0.0f}, radius, radius, -90.0f, 90.0f, half, m_local);
            Arc({-reach, 0.0f}, radius, radius, 90.0f, 270.0f, half, m_local);
        }
        break;
    }
    case ShapeKind::RoundedBox: {
        const float outerCorner
            = std::clamp(shape.cornerRadius, 0.0f, 0.5f * std::min(std::fabs(shape.size.x), std::fabs(shape.size.y)));
        // Shrinking the radius with the inset keeps the arc centres in place: width 40 with corner
        // 8 puts them at 12, and inset 3 gives 17 - 5 = 12. The band between the two outlines is
        // then equally wide round the corner.
        const float radius = std::clamp(outerCorner - inset, 0.0f, 0.5f * std::min(width, height));
        const int quarter = std::max(2, CircleSegments(outerCorner * stretch) / 4);
        const float x = width * 0.5f - radius;
        const float y = height * 0.5f - radius;
        Arc({x, y}, radius, radius, 0.0f, 90.0f, quarter, m_local);
        Arc({-x, y}, radius, radius, 90.0f, 180.0f, quarter, m_local);
        Arc({-x, -y}, radius, radius, 180.0f, 270.0f, quarter, m_local);
        Arc({x, -y}, radius, radius, 270.0f, 360.0f, quarter, m_local);
        break;
    }
    case ShapeKind::Polygon:
        if (inset > 0.0f) {
            InsetPolygon(shape.points, inset, m_local);
        } else {
            m_local.insert(m_local.end(), shape.points.begin(), shape.points.end());
        }
        break;
    // A line encloses nothing, so `out` stays empty; `LinePoints` gives its points.
    case ShapeKind::Line:
        break;
    }
    out.reserve(m_local.size());
    for (const Vector2 point : m_local) {
        out.push_back(map.Apply(point));
    }
}

void ShapeTessellator::LinePoints(const Shape& shape, const Affine2D& toPixels, std::vector<Vector2>& out)
{
    out.clear();
    const Affine2D map = toPixels * Affine2D::TRS(shape.offset, shape.rotation, {1.0f, 1.0f});
    for (const Vector2 point : shape.points) {
        out.push_back(map.Apply(point));
    }
}

// For n points it yields nothing when the contour is convex or has fewer than four, and n - 2
// triples otherwise.
void ShapeTessellator::Triangulate(std::span<const Vector2> contour, std::vector<int>& out)
{
    out.clear();
    const int count = static_cast<int>(contour.size());
    if (count < 4 || IsConvex(contour)) {
        return;
    }
    // Ear clipping on a counter-clockwise walk.
    m_remaining.resize(static_cast<std::size_t>(count));
    const bool counterClockwise = SignedArea(contour) >= 0.0f;
    for (int i = 0; i < count; ++i) {
        // A clockwise contour is walked backwards, so that a positive cross product marks a convex
        // corner below. The stored numbers still refer to the contour as given.
        m_remaining[static_cast<std::size_t>(i)] = counterClockwise ? i : count - 1 - i;
    }
    const auto at
        = [&](int slot) { return contour[static_cast<std::size_t>(m_remaining[static_cast<std::size_t>(slot)])]; };
    while (m_remaining.size() > 3) {
        const int size = static_cast<int>(m_remaining.size());
        bool clipped = false;
        for (int i = 0; i < size && !clipped; ++i) {
            const int previous = (i + size - 1) % size;
            const int next = (i + 1) % size;
            const Vector2 a = at(previous);
            const Vector2 b = at(i);
            const Vector2 c = at(next);
            const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (cross <= 1e-7f) {
                continue; // reflex or flat corner: not an ear
            }
            bool empty = true;
            for (int j = 0; j < size && empty; ++j) {
                // A point touching the candidate's edge also rules it out.
                if (j != previous && j != i && j != next && InsideTriangle(at(j), a, b, c)) {
                    empty = false;
                }
            }
            if (!empty) {
                continue;
            }
            out.insert(out.end(),
                {m_remaining[static_cast<std::size_t>(previous)], m_remaining[static_cast<std::size_t>(i)],
                    m_remaining[static_cast<std::size_t>(next)]});
            // Cutting the tip makes its two neighbours adjacent, which can turn either into an
            // ear, so the search starts over on the shorter walk.
            m_remaining.erase(m_remaining.begin() + i);
            clipped = true;
        }
        if (!clipped) {
            // Self-crossing or degenerate outline: cover what is left with a fan rather than nothing.
            for (int i = 1; i + 1 < static_cast<int>(m_remaining.size()); ++i) {
                out.insert(out.end(),
                    {m_remaining[0], m_remaining[static_cast<std::size_t>(i)],
                        m_remaining[static_cast<std::size_t>(i) + 1]});
            }
            // Ends the loop and keeps the last step below from adding a triangle twice.
            m_remaining.clear();
        }
    }
    if (m_remaining.size() == 3) {
        out.insert(out.end(), {m_remaining[0], m_remaining[1], m_remaining[2]});
    }
}

} // namespace engine
