#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

/// Something a canvas draws: a rectangle (its object's RectTransform) with a colour. With
/// `raycastTarget` it also stops the pointer, whether or not anything handles it, so a panel's
/// background blocks what lies behind the panel. A fully transparent graphic still blocks.
class Graphic : public Component {
public:
    static constexpr const char* kTypeName = "Graphic";

    Color color = Color::White();
    bool raycastTarget = true;

    void Fields(FieldVisitor& visitor) override;

    /// The colour to draw with: `color` times the tint a control puts on it (a pressed button).
    Color DrawColor() const;
    /// Set by the control that uses this graphic as its target (Button); white when none does.
    void SetTint(Color tint) { m_tint = tint; }
    Color Tint() const { return m_tint; }

    /// The rectangle in canvas units (bounding box when rotated).
    Rect WorldRect() const;
    /// True when this graphic takes the pointer at `canvasPoint`: a raycast target, enabled, and
    /// the point on its (possibly rotated) rectangle. Clipping by masks is the caller's business.
    virtual bool Raycast(Vector2 canvasPoint) const;

    /// Component-wise product of two colours.
    static constexpr Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

private:
    Color m_tint = Color::White();
};

} // namespace engine
