/*
 * Hands the fields of shapes and their renderer to a visitor by name, generates star and regular
 * polygon outlines, and bounds what a renderer draws. The renderer is itself a shape, so its field
 * pass starts with the inherited fields, and its radius takes in the main shape and the details
 * alike.
 */
#include "engine/render/ShapeRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Shape::Fields(FieldVisitor& visitor)
{
    visitor.Field("kind", kind);
    visitor.Field("size", size);
    visitor.Field("offset", offset);
    visitor.Field("rotation", rotation);
    visitor.Field("cornerRadius", cornerRadius);
    visitor.Field("points", points);
    visitor.Field("lineWidth", lineWidth);
    visitor.Field("closed", closed);
    visitor.Field("color", color);
    visitor.Field("outlineColor", outlineColor);
    visitor.Field("outlineWidth", outlineWidth);
    visitor.Field("behind", behind);
}

std::vector<Vector2> Shape::StarPoints(int tips, float outerRadius, float innerRadius, float degrees)
{
    std::vector<Vector2> points;
    tips = std::max(2, tips);
    points.reserve(static_cast<std::size_t>(tips) * 2);
    for (int i = 0; i < tips * 2; ++i) {
        const float radius = (i % 2 == 0) ? outerRadius : innerRadius;
        // Tips and notches alternate in equal steps: 5 tips give 10 points 36 degrees apart, the
        // even ones on the outer radius.
        const float angle = degrees + 180.0f * static_cast<float>(i) / static_cast<float>(tips);
        points.push_back(Vector2::Rotate({radius, 0.0f}, angle));
    }
    return points;
}

std::vector<Vector2> Shape::RegularPolygon(int sides, float radius, float degrees)
{
    std::vector<Vector2> points;
    sides = std::max(3, sides);
    points.reserve(static_cast<std::size_t>(sides));
    for (int i = 0; i < sides; ++i) {
        points.push_back(
            Vector2::Rotate({radius, 0.0f}, degrees + 360.0f * static_cast<float>(i) / static_cast<float>(sides)));
    }
    return points;
}

void ShapeRenderer::Fields(FieldVisitor& visitor)
{
    Shape::Fields(visitor);
    visitor.Field("alpha", alpha);
    visitor.Field("sortingLayer", sortingLayer);
    visitor.Field("sortingOrder", sortingOrder);
    visitor.Field("drawMain", drawMain);
    visitor.Field("details", details);
}

namespace {
// Rotation turns about the offset, so it cannot change the farthest distance and is left out. A 3
// by 4 box at offset (1, 0) gives 2.5 + 1 = 3.5.
float ShapeExtent(const Shape& shape)
{
    float extent = 0.0f;
    if (shape.kind == ShapeKind::Polygon || shape.kind == ShapeKind::Line) {
        for (const Vector2 point : shape.points) {
            extent = std::max(extent, point.Magnitude());
        }
        if (shape.kind == ShapeKind::Line) {
            extent += shape.lineWidth * 0.5f;
        }
    } else {
        extent = 0.5f * std::hypot(shape.size.x, shape.size.y);
    }
    return extent + shape.offset.Magnitude();
}
} // namespace

float ShapeRenderer::LocalBoundingRadius() const
{
    // A hidden main shape adds nothing, so without details the radius is 0.
    float radius = drawMain ? ShapeExtent(*this) : 0.0f;
    for (const Shape& detail : details) {
        radius = std::max(radius, ShapeExtent(detail));
    }
    return radius;
}

} // namespace engine
