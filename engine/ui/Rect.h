#pragma once

#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

/// An axis-aligned rectangle: `x`, `y` is its bottom-left corner. In canvas units (origin bottom
/// left, y up) unless said otherwise.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float left, float bottom, float w, float h)
        : x(left)
        , y(bottom)
        , width(w)
        , height(h)
    {
    }
    /// The rectangle spanning two corners, in any order.
    static constexpr Rect FromCorners(Vector2 a, Vector2 b)
    {
        const float left = std::min(a.x, b.x);
        const float bottom = std::min(a.y, b.y);
        return {left, bottom, std::max(a.x, b.x) - left, std::max(a.y, b.y) - bottom};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    /// Edges count as inside, so rectangles that share an edge both contain points on it.
    constexpr bool Contains(Vector2 point) const
    {
        return width >= 0.0f && height >= 0.0f && point.x >= x && point.x <= x + width && point.y >= y
            && point.y <= y + height;
    }
    /// The overlap of two rectangles; an empty (zero-sized) rectangle when they do not meet.
    static constexpr Rect Intersect(const Rect& a, const Rect& b)
    {
        const float left = std::max(a.x, b.x);
        const float bottom = std::max(a.y, b.y);
        const float right = std::min(a.XMax(), b.XMax());
        const float top = std::min(a.YMax(), b.YMax());
        if (right < left || top < bottom) {
            return {left, bottom, 0.0f, 0.0f};
        }
        return {left, bottom, right - left, top - bottom};
    }
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace engine
