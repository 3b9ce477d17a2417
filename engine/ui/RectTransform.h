#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/Rect.h"

#include <array>

namespace engine {

/// Places a UI object inside its parent's rectangle, the way the usual engines do:
///
/// - The anchors (`anchorMin`, `anchorMax`, each 0..1 of the parent's rectangle) mark a region of
///   the parent. Equal anchors pin the object to a point; different anchors stretch it.
/// - The object's size is the anchor region's size plus `sizeDelta` (canvas units), so with
///   equal anchors `sizeDelta` is simply the size.
/// - `pivot` (0..1 of the object's own rectangle) is the point that is placed, and the point that
///   rotation and scale turn around. The pivot sits at `anchoredPosition` (canvas units) from the
///   anchor region's point at the same fraction (`Lerp(anchorMin, anchorMax, pivot)`).
/// - The game object's `Transform` local rotation and local scale apply around the pivot and
///   carry down to the children; its local position is not used (the anchors place UI objects).
///
/// The canvas object's own rectangle is the canvas (0, 0) to its size, whatever its fields say.
/// An object under a canvas that has no RectTransform fills its parent (anchors 0..1, no offsets).
/// Everything is computed on demand from the fields, so a change shows at once.
class RectTransform final : public Component {
    TD_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition; ///< canvas units, pivot from the anchor reference point
    Vector2 sizeDelta{100.0f, 100.0f}; ///< canvas units added to the anchor region's size

    void Fields(FieldVisitor& visitor) override;

    /// The rectangle in the object's own space: origin at the pivot, unrotated, unscaled.
    Rect LocalRect() const;
    Vector2 Size() const { return LocalRect().Size(); } ///< canvas units, before scale
    /// Maps the object's own space (`LocalRect`) to canvas units, through every parent.
    Affine2 LocalToCanvas() const;
    /// The four corners in canvas units: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> WorldCorners() const;
    /// The rectangle in canvas units (origin bottom-left). With a rotation on the way it is the
    /// bounding box of `WorldCorners`.
    Rect WorldRect() const;
    /// The pivot in canvas units.
    Vector2 CanvasPosition() const { return LocalToCanvas().Apply({}); }
    /// A canvas point in the object's own space (the space of `LocalRect`).
    Vector2 CanvasToLocal(Vector2 canvasPoint) const;
    /// True when the canvas point lies on the object's (possibly rotated) rectangle.
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;

    // Helpers for building layouts in code.
    void SetAnchors(Vector2 min, Vector2 max)
    {
        anchorMin = min;
        anchorMax = max;
    }
    /// Stretches over the parent with margins (canvas units) from its left, bottom, right, top.
    void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
    /// Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsets(Vector2 offsetMin, Vector2 offsetMax);
};

namespace ui_layout {

/// Layout of any object under a canvas, with or without a RectTransform.
struct Node {
    Affine2 localToCanvas; ///< own space (origin at the pivot) to canvas units
    Rect localRect; ///< own rectangle in own space
};

/// Computes the layout of `object` through its parents.
Node Compute(const GameObject& object);
/// Bounding box in canvas units of `object`'s rectangle.
Rect WorldRectOf(const GameObject& object);
/// True when the canvas point lies on `object`'s rectangle.
bool Contains(const GameObject& object, Vector2 canvasPoint);

} // namespace ui_layout

} // namespace engine
