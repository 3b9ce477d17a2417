#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

/// A circle around the offset. Under a non-uniform scale the radius follows the larger axis.
class CircleCollider2D final : public Collider2D {
    TD_COMPONENT(CircleCollider2D)

public:
    void Fields(FieldVisitor& visitor) override;
    void BuildShapes(ShapeSink& sink) const override;
    std::string ShapeProblem() const override;

    float Radius() const { return m_radius; } ///< local units
    void SetRadius(float radius);

private:
    float m_radius = 0.5f;
};

} // namespace engine
