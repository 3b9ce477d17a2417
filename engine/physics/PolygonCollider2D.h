#pragma once

#include "engine/physics/Collider2D.h"

#include <vector>

namespace engine {

/// A solid convex polygon through `points` (local units, either winding, offset added).
/// Outlines with more than Box2D's 8 vertices are split into convex pieces; concave or
/// self-crossing outlines make no shape and log an error: build them from convex pieces.
class PolygonCollider2D final : public Collider2D {
    TD_COMPONENT(PolygonCollider2D)

public:
    void Fields(FieldVisitor& visitor) override;
    void BuildShapes(ShapeSink& sink) const override;
    std::string ShapeProblem() const override;

    const std::vector<Vector2>& Points() const { return m_points; }
    void SetPoints(std::vector<Vector2> points);

private:
    std::vector<Vector2> m_points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

} // namespace engine
