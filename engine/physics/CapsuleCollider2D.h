#pragma once

#include "engine/core/Fields.h"
#include "engine/physics/Collider2D.h"

#include <array>

namespace engine {

enum class CapsuleDirection2D { Vertical, Horizontal };

template <> struct EnumNames<CapsuleDirection2D> {
    static constexpr std::array kNames{"Vertical", "Horizontal"};
};

/// A rectangle with round ends that fits `size`: the ends are half circles as wide as the short
/// side, along `direction`. Made of two circles and a box, so its mass and inertia are close to a
/// true capsule's, not exact. A size whose long side is not the direction's becomes a circle.
class CapsuleCollider2D final : public Collider2D {
    TD_COMPONENT(CapsuleCollider2D)

public:
    void Fields(FieldVisitor& visitor) override;
    void BuildShapes(ShapeSink& sink) const override;
    std::string ShapeProblem() const override;

    Vector2 Size() const { return m_size; } ///< local units
    void SetSize(Vector2 size);
    CapsuleDirection2D Direction() const { return m_direction; }
    void SetDirection(CapsuleDirection2D direction);

private:
    Vector2 m_size{0.5f, 1.0f};
    CapsuleDirection2D m_direction = CapsuleDirection2D::Vertical;
};

} // namespace engine
