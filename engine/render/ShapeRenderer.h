#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

#include <array>
#include <vector>

namespace engine {

/// What a `Shape` draws.
enum class ShapeKind { Box, Circle, Capsule, Polygon, RoundedBox, Line };

template <> struct EnumNames<ShapeKind> {
    static constexpr std::array kNames{"Box", "Circle", "Capsule", "Polygon", "RoundedBox", "Line"};
};

/// One filled (or stroked) shape in its object's local space. All lengths are local units, so
/// the object's transform scales, turns and places them.
struct Shape {
    ShapeKind kind = ShapeKind::Box;
    /// Box and rounded box: width x height. Circle: the two diameters (unequal: an ellipse).
    /// Capsule: width x height; the round ends are on the longer axis.
    Vector2 size{1.0f, 1.0f};
    Vector2 offset; ///< centre of the shape, local units
    float rotation = 0.0f; ///< degrees anticlockwise about `offset`
    float cornerRadius = 0.2f; ///< rounded box only; clamped to half the shorter side
    /// Polygon: the outline, any simple polygon (concave is fine: stars, hats, bow ties), relative
    /// to `offset`. Line: the vertices of the stroke.
    std::vector<Vector2> points;
    float lineWidth = 0.1f; ///< Line: thickness, local units
    bool closed = false; ///< Line: also joins the last point to the first
    Color color = Color::White();
    Color outlineColor = Color::Black();
    float outlineWidth = 0.0f; ///< inside the edge, local units; 0: no outline
    bool behind = false; ///< a detail drawn before the renderer's own shape (a hat's back brim)

    void Fields(FieldVisitor& visitor);

    /// The outline of a star with `tips` points (a saw blade), first tip on +x turned by `degrees`.
    static std::vector<Vector2> StarPoints(int tips, float outerRadius, float innerRadius, float degrees = 0.0f);
    /// A regular polygon with `sides` corners on a circle of `radius`.
    static std::vector<Vector2> RegularPolygon(int sides, float radius, float degrees = 0.0f);
};

/// Draws its object as coloured shapes: a main `Shape` (the fields inherited from it) plus
/// `details` over (or, with `behind`, under) it — a head with eyes and a mouth, a crate with
/// stripes, a saw with teeth. Draw order among renderers: `sortingLayer`, then `sortingOrder`,
/// then depth (z, farther first), then hierarchy order.
class ShapeRenderer : public Component, public Shape {
    TD_COMPONENT(ShapeRenderer)
public:
    float alpha = 1.0f; ///< multiplies the alpha of every colour here (a part fading out)
    int sortingLayer = 0;
    int sortingOrder = 0;
    bool drawMain = true; ///< false: only the details are drawn
    std::vector<Shape> details;

    void Fields(FieldVisitor& visitor) override;

    /// Radius around the object's origin, in local units, that holds every shape (for culling).
    float LocalBoundingRadius() const;
};

} // namespace engine
