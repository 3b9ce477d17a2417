#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

/// A rectangle centred on the offset, in its object's local space.
class BoxCollider2D final : public Collider2D {
    TD_COMPONENT(BoxCollider2D)

public:
    void Fields(FieldVisitor& visitor) override;
    void BuildShapes(ShapeSink& sink) const override;
    std::string ShapeProblem() const override;

    Vector2 Size() const { return m_size; } ///< local units
    void SetSize(Vector2 size);

private:
    Vector2 m_size{1.0f, 1.0f};
};

} // namespace engine
