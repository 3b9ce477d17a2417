#pragma once

#include "engine/physics/Collider2D.h"

#include <vector>

namespace engine {

/// A line through `points` (local units, offset added). Each segment collides on both sides,
/// whichever way the points run: Box2D 2.4's chains collide only on one side (the right of the
/// direction of travel), so a ground line authored left to right would let bodies fall through
/// it. The price is that a body sliding along the line can catch slightly on inner corners.
/// Edges have no area: as the only shapes of a body they give it no inertia from its mass.
class EdgeCollider2D final : public Collider2D {
    TD_COMPONENT(EdgeCollider2D)

public:
    void Fields(FieldVisitor& visitor) override;
    void BuildShapes(ShapeSink& sink) const override;
    std::string ShapeProblem() const override;

    const std::vector<Vector2>& Points() const { return m_points; }
    void SetPoints(std::vector<Vector2> points);

private:
    std::vector<Vector2> m_points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

} // namespace engine
