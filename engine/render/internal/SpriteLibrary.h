#pragma once

#include "engine/core/Math.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Rect.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Reusable `Shape` slots, so building sprites every frame does not allocate once warm.
class ShapeList {
public:
    void Clear() { m_used = 0; }
    /// A default shape (its point buffer kept from earlier use).
    Shape& Add();
    std::span<const Shape> Shapes() const { return {m_shapes.data(), m_used}; }

private:
    std::vector<Shape> m_shapes;
    std::size_t m_used = 0;
};

/// The UI's procedural sprites: every `Image::sprite` name the game uses is drawn here as shapes,
/// no image files. Each sprite fills the rectangle it is given and takes its colours from the
/// image's colour (shades of it for edges and highlights), so one sprite serves every colour.
///
/// Shapes: "" (a plain rectangle), "rounded" (rounded corners), "circle" (an ellipse in the
/// rectangle), "pill" (round ends), "panel" (a rounded card with a soft shadow and a light rim),
/// "button" (a rounded key with a darker lower lip; pressed, it sinks), "gradient" (lighter at
/// the top), "ring" (a circle outline), "frame" (a rounded outline).
/// Icons, drawn square in the middle of the rectangle, are the game's data: every icon of the
/// `IconSet` (assets/ui/look.icons.json) is a sprite of its name.
class SpriteLibrary {
public:
    /// Adds the shapes of sprite `name` fitted to `rect` (the image's own space) to `out`.
    /// `pressed` sinks a "button". False, adding nothing, when the name is unknown.
    static bool Build(std::string_view name, const Rect& rect, Color color, bool pressed, ShapeList& out);
    /// True for sprites whose one shape is convex, so a filled image can cut it cleanly.
    static bool IsSimple(std::string_view name);

    static std::span<const std::string_view> ShapeNames();
    /// The icons of the current `IconSet`, in its order; none without one. The names live in the
    /// set, as long as the asset database keeps it.
    static std::span<const std::string> IconNames();
};

} // namespace engine
