#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

/// A position with depth, for the few authored fields that carry one: x and y are world units,
/// z is the drawing depth (a transform's local z).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue)
        : x(xValue)
        , y(yValue)
        , z(zValue)
    {
    }
    constexpr Vector3(engine::Vector2 xy, float zValue)
        : x(xy.x)
        , y(xy.y)
        , z(zValue)
    {
    }

    constexpr engine::Vector2 XY() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3&) const = default;

    void Fields(engine::FieldVisitor& visitor)
    {
        visitor.Field("x", x);
        visitor.Field("y", y);
        visitor.Field("z", z);
    }
};
