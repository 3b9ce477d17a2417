#pragma once

#include "engine/render/ShapeRenderer.h"
#include "engine/render/internal/Affine2D.h"

#include <span>
#include <vector>

namespace engine {

/// Turns `Shape`s into outlines in output pixels, with as many segments on curves as their
/// size on screen needs, and triangulates concave outlines. Scratch buffers are kept, so warm
/// calls do not allocate.
class ShapeTessellator {
public:
    /// The closed outline of `shape` (not Line), shrunk by `inset` local units on every side,
    /// mapped by `toPixels`. Outlines of the same shape at two insets match point for point, so
    /// the band between them is an outline ring.
    void Contour(const Shape& shape, float inset, const Affine2D& toPixels, std::vector<Vector2>& out);
    /// The points of a Line shape, mapped by `toPixels`.
    void LinePoints(const Shape& shape, const Affine2D& toPixels, std::vector<Vector2>& out);

    /// Triangles (index triples) covering a simple polygon of either winding; empty output for
    /// a convex one, which is drawn as a fan. Degenerate input falls back to a fan.
    void Triangulate(std::span<const Vector2> contour, std::vector<int>& out);

    /// Points on a full circle of `pixelRadius` for a curve within half a pixel, 6 to 64.
    static int CircleSegments(float pixelRadius);

private:
    std::vector<int> m_remaining;
    std::vector<Vector2> m_local;
};

} // namespace engine
