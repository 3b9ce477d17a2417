#pragma once

#include "engine/core/Math.h"

namespace engine {

/// A 2D affine map: p' = (m00 p.x + m01 p.y + tx, m10 p.x + m11 p.y + ty). UI objects use it to go
/// from their own local space (origin at the pivot) to canvas units.
struct Affine2 {
    float m00 = 1.0f, m01 = 0.0f;
    float m10 = 0.0f, m11 = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static constexpr Affine2 Identity() { return {}; }
    /// Scale, then rotate (degrees, anticlockwise), then translate: the order `Transform` uses.
    static Affine2 TranslateRotateScale(Vector2 translation, float degrees, Vector2 scale)
    {
        const float radians = degrees * Mathf::kDeg2Rad;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        return {c * scale.x, -s * scale.y, s * scale.x, c * scale.y, translation.x, translation.y};
    }

    constexpr Vector2 Apply(Vector2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    /// Applies the linear part only (directions and offsets, no translation).
    constexpr Vector2 ApplyVector(Vector2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
    constexpr float Determinant() const { return m00 * m11 - m01 * m10; }
    /// The inverse map; a collapsed map (zero scale) inverts to one that sends every point to the
    /// origin's preimage, so hit tests against it simply fail.
    Affine2 Inverse() const
    {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) {
            return {0.0f, 0.0f, 0.0f, 0.0f, 1e30f, 1e30f};
        }
        const float inv = 1.0f / det;
        const float a = m11 * inv;
        const float b = -m01 * inv;
        const float c = -m10 * inv;
        const float d = m00 * inv;
        return {a, b, c, d, -(a * tx + b * ty), -(c * tx + d * ty)};
    }
    /// `this` after `inner`: (A * B).Apply(p) == A.Apply(B.Apply(p)).
    constexpr Affine2 operator*(const Affine2& inner) const
    {
        return {m00 * inner.m00 + m01 * inner.m10, m00 * inner.m01 + m01 * inner.m11, m10 * inner.m00 + m11 * inner.m10,
            m10 * inner.m01 + m11 * inner.m11, m00 * inner.tx + m01 * inner.ty + tx,
            m10 * inner.tx + m11 * inner.ty + ty};
    }
};

} // namespace engine
