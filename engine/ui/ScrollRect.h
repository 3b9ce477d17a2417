#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

/// A scroll view: `content` moves behind `viewport` (which should carry a RectMask2D, so what
/// lies outside it neither shows nor takes the pointer). The normalised position runs from 0
/// (content's left or bottom edge at the viewport's) to 1 (right or top edge at the viewport's).
/// Dragging moves the content with the pointer on the enabled axes, held inside 0..1 (no
/// elastic overshoot, no inertia). A disabled scroll view ignores drags; setting its position
/// from code still works.
class ScrollRect final : public Component, public IPointerTarget, public IValueReadable {
    TD_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport; ///< empty: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;

    /// Called with the new normalised position whenever it is set or dragged.
    CallbackList<Vector2> onValueChanged;

    void Fields(FieldVisitor& visitor) override;

    Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    /// Each axis clamped to 0..1, then the content moved so it shows that position.
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
    void SetHorizontalNormalizedPosition(float position);
    float VerticalNormalizedPosition() const { return NormalizedOnAxis(1); }
    void SetVerticalNormalizedPosition(float position);

    /// The viewport's rectangle in canvas units: where content shows.
    Rect ViewportRect() const;
    /// The clip rectangle of the scroll view, in canvas units (the viewport).
    Rect ClipRect() const { return ViewportRect(); }

    bool IsInteractable() const override { return IsActiveAndEnabled(); }
    void OnPointerDown(const PointerEvent& /*event*/) override { }
    void OnPointerUp(const PointerEvent& /*event*/) override { }
    void OnPointerClick(const PointerEvent& /*event*/) override { }
    /// Moves the content by the event's delta (canvas units) on the enabled axes.
    void OnDrag(const PointerEvent& event) override;

    /// The vertical position when vertical scrolling is on, else the horizontal one.
    float ReadValue() const override
    {
        return vertical ? VerticalNormalizedPosition() : HorizontalNormalizedPosition();
    }

private:
    float NormalizedOnAxis(int axis) const;
    void SetNormalizedOnAxis(int axis, float position);
    float HiddenLength(int axis) const;
    void MoveContent(Vector2 canvasDelta);
};

} // namespace engine
