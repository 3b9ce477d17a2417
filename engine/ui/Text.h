#pragma once

#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerTarget.h"

#include <array>
#include <string>

namespace engine {

/// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <> struct EnumNames<TextAnchor> {
    static constexpr std::array kNames{"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};

/// A text label. The renderer lays the text out inside the object's rectangle with `alignment`,
/// at `fontSize` canvas units, wrapping at the rectangle's width; text that does not fit runs
/// over (no best fit). Labels do not take the pointer unless `raycastTarget` is set.
class Text final : public Graphic, public ITextReadable {
    TD_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 40; ///< canvas units (line height before spacing)
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    std::string font; ///< font name; empty: the game's default font
    float lineSpacing = 1.0f; ///< multiple of the font's line height
    bool wrap = true; ///< false: one line per line break, never wrapped
    bool outline = false; ///< draw an outline around the glyphs
    Color outlineColor = Color::Black();
    float outlineWidth = 2.0f; ///< canvas units
    bool shadow = false; ///< draw a drop shadow under the glyphs
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 shadowOffset{2.0f, -2.0f}; ///< canvas units
    bool bestFit = false; ///< kept for authoring; the renderer never shrinks text

    void Fields(FieldVisitor& visitor) override;

    std::string ReadText() const override { return text; }

    /// 0, 0.5 or 1 along each axis: where `alignment` puts the text in the rectangle.
    static Vector2 AlignmentFraction(TextAnchor alignment);

    /// Multiple of every label's `fontSize` as drawn (a player's larger-text setting); 1 unless
    /// set. A label grows only as far as its rectangle still holds it, and never draws smaller
    /// than its `fontSize`: a label that already runs over at 1 stays as it was. Values below 1
    /// or not finite are taken as 1.
    static void SetDisplayScale(float scale);
    static float DisplayScale();
    /// The scale to draw a label at: `wanted` (at least 1), or less where the label, which
    /// measures `measured` at its own `fontSize`, would no longer fit `box` (both canvas units,
    /// width and height). Text grows in proportion with the scale; never below 1.
    static float FittedScale(float wanted, Vector2 measured, Vector2 box);
};

} // namespace engine
