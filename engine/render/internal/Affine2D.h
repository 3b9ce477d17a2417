#pragma once

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

/// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty. Composes like the transform
/// hierarchy (parent * translate * rotate * scale), so one map takes a shape's local points
/// straight to output pixels.
struct Affine2D {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    /// translate(position) * rotate(degrees) * scale(scale).
    static Affine2D TRS(Vector2 position, float degrees, Vector2 scale)
    {
        const float radians = degrees * Mathf::kDeg2Rad;
        const float cosine = std::cos(radians);
        const float sine = std::sin(radians);
        return {cosine * scale.x, sine * scale.x, -sine * scale.y, cosine * scale.y, position.x, position.y};
    }

    Affine2D operator*(const Affine2D& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
            b * o.tx + d * o.ty + ty};
    }

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Vector2 Origin() const { return {tx, ty}; }
    /// Largest stretch of a unit length (for segment counts and culling radii).
    float MaxScale() const { return std::max(std::hypot(a, b), std::hypot(c, d)); }
    /// Negative when the map mirrors (flips winding).
    float Determinant() const { return a * d - b * c; }
};

} // namespace engine
