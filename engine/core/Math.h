/*
 * Value types and float helpers for 2D positions, colours and angles, all defined inline and
 * without shared state. Angles are in degrees at the interface and become radians only inside
 * TurnOf. The Lerp functions clamp their fraction to 0..1, except LerpUnclamped, which may run
 * past either end. Rotation is split in two, so that code turning many vectors by one angle can
 * call TurnOf once and reuse the result.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

/// A 2D vector in world units (or canvas units for UI).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue)
        : x(xValue)
        , y(yValue)
    {
    }

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing lengths: being within 5 units means a value of at
    // most 25.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    /// Unit vector in the same direction; the zero vector stays zero.
    Vector2 Normalized() const
    {
        const float length = Magnitude();
        // Below this length the direction is mostly rounding noise and the division could blow up,
        // so the result is zero. Callers cannot assume a length of 1.
        return length > 1e-5f ? Vector2{x / length, y / length} : Vector2{};
    }

    constexpr Vector2 operator+(Vector2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vector2 operator-(Vector2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares exactly, without tolerance; results computed in different ways may differ in the
    // last bit.
    constexpr bool operator==(const Vector2&) const = default;

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t)
    {
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    /// The cosine and sine of a turn by `degrees`, as `Rotate` works them out.
    struct Turn {
        // The defaults describe no turn at all: cosine 1, sine 0.
        float cos = 1.0f;
        float sin = 0.0f;
    };
    static Turn TurnOf(float degrees)
    {
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        return {std::cos(radians), std::sin(radians)};
    }
    /// `v` turned anticlockwise by `degrees`.
    static Vector2 Rotate(Vector2 v, float degrees)
    {
        // Most transforms are unrotated; world poses walk every parent, so skip the sine there.
        if (degrees == 0.0f) {
            return v;
        }
        return Rotate(v, TurnOf(degrees));
    }
    /// `v` turned by `turn` (from `TurnOf`): the same bits as `Rotate` by its angle, when that
    /// angle is not zero.
    static Vector2 Rotate(Vector2 v, Turn turn)
    {
        // The standard rotation matrix, with y pointing up. A quarter turn has cosine 0 and sine
        // 1, so (1, 0) becomes (0, 1), apart from rounding.
        return {v.x * turn.cos - v.y * turn.sin, v.x * turn.sin + v.y * turn.cos};
    }
};

constexpr Vector2 operator*(float s, Vector2 v)
{
    return v * s;
}

/// An RGBA colour, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    /// From 0xRRGGBB and an alpha.
    static constexpr Color Hex(unsigned rgb, float alpha = 1.0f)
    {
        // Each mask keeps one byte, so bits above the lowest 24 are ignored. 0xFF8000 gives red 1,
        // green 128 / 255 (about 0.502) and blue 0. Alpha is stored as passed.
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
    }
    static constexpr Color Lerp(Color a, Color b, float t)
    {
        // Alpha is blended like the other channels, and t outside 0..1 gives one of the end
        // colours.
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

/// Float helpers with the usual game-engine meanings.
struct Mathf {
    static constexpr float kPi = std::numbers::pi_v<float>;
    static constexpr float kDeg2Rad = kPi / 180.0f;
    static constexpr float kRad2Deg = 180.0f / kPi;

    // lo must not be greater than hi; std::clamp is undefined otherwise.
    static constexpr float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
    static constexpr float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // The equality test avoids dividing by zero. A descending range works too: from 10 to 0, the
    // value 7.5 gives -2.5 / -10 = 0.25.
    static constexpr float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
    static float MoveTowards(float current, float target, float maxDelta)
    {
        // Returning the target itself prevents overshoot and lets repeated steps arrive exactly:
        // from 0 to 1 in steps of 0.4 gives 0.4, 0.8, then 1.
        if (std::fabs(target - current) <= maxDelta) {
            return target;
        }
        return current + (target > current ? maxDelta : -maxDelta);
    }
    /// Shortest signed difference between two angles, in degrees (-180, 180].
    static float DeltaAngle(float current, float target)
    {
        // fmod keeps the sign of its input and leaves a value between -360 and 360, so one
        // correction is enough. From 10 to 350 the difference is 340, which becomes -20; exactly
        // -180 becomes 180.
        float delta = std::fmod(target - current, 360.0f);
        if (delta > 180.0f) {
            delta -= 360.0f;
        } else if (delta <= -180.0f) {
            delta += 360.0f;
        }
        return delta;
    }
    // Takes the short way round but does not wrap the result: halfway from 350 to 10 is 360, not
    // 0.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static bool Approximately(float a, float b)
    {
        // The tolerance grows with the larger operand but stays at least 1e-6, so that values near
        // zero can still match. Around 1000 it is about 0.001.
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
    }
    // Zero counts as positive, so the result is never 0.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
};

} // namespace engine
