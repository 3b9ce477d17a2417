/*
 * Scrolls by shifting the content's anchoredPosition; the scroll position is not stored but
 * measured each time from the canvas rectangles of content and viewport. Setters and drags both
 * end in MoveContent, which takes canvas units and converts them to the space of the content's
 * parent. A drag moves the content first and pulls it back through SetNormalizedOnAxis if it
 * overshot. Listeners are called after the content has moved.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kFits = 0.001f; ///< canvas units: content no larger than the viewport than this does not scroll
float AxisOf(Vector2 v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

void ScrollRect::Fields(FieldVisitor& visitor)
{
    visitor.Field("content", content);
    visitor.Field("viewport", viewport);
    visitor.Field("horizontal", horizontal);
    visitor.Field("vertical", vertical);
}

Rect ScrollRect::ViewportRect() const
{
    if (const RectTransform* view = viewport.Get()) {
        return view->WorldRect();
    }
    return ui_layout::WorldRectOf(gameObject());
}

// Negative when the content is smaller than the viewport, zero when there is no content.
float ScrollRect::HiddenLength(int axis) const
{
    const RectTransform* moving = content.Get();
    if (moving == nullptr) {
        return 0.0f;
    }
    return AxisOf(moving->WorldRect().Size(), axis) - AxisOf(ViewportRect().Size(), axis);
}

float ScrollRect::NormalizedOnAxis(int axis) const
{
    const RectTransform* moving = content.Get();
    if (moving == nullptr) {
        return 0.0f;
    }
    const Rect view = ViewportRect();
    const Rect bounds = moving->WorldRect();
    const float hidden = HiddenLength(axis);
    // Keeps the division below away from a zero or negative length; content that fits reports
    // either 0 or 1.
    if (hidden <= kFits) {
        return AxisOf(view.Min(), axis) > AxisOf(bounds.Min(), axis) ? 1.0f : 0.0f;
    }
    // Left unclamped, because OnDrag detects overshoot by values outside 0..1. With the viewport
    // starting at 0, the content at -50 and 200 hidden, the result is 0.25.
    return (AxisOf(view.Min(), axis) - AxisOf(bounds.Min(), axis)) / hidden;
}

void ScrollRect::SetNormalizedOnAxis(int axis, float position)
{
    const RectTransform* moving = content.Get();
    if (moving == nullptr) {
        return;
    }
    const float clamped = Mathf::Clamp01(position);
    // Content smaller than the viewport lines up with its bottom (0) or top (1) edge.
    const float wantedMin = AxisOf(ViewportRect().Min(), axis) - clamped * HiddenLength(axis);
    const float shift = wantedMin - AxisOf(moving->WorldRect().Min(), axis);
    MoveContent(axis == 0 ? Vector2{shift, 0.0f} : Vector2{0.0f, shift});
}

void ScrollRect::SetNormalizedPosition(Vector2 position)
{
    // Both axes move before the single callback, which gets the position as measured, not the
    // argument.
    SetNormalizedOnAxis(0, position.x);
    SetNormalizedOnAxis(1, position.y);
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::SetHorizontalNormalizedPosition(float position)
{
    SetNormalizedOnAxis(0, position);
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::SetVerticalNormalizedPosition(float position)
{
    SetNormalizedOnAxis(1, position);
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::MoveContent(Vector2 canvasDelta)
{
    RectTransform* moving = content.Get();
    if (moving == nullptr || (canvasDelta.x == 0.0f && canvasDelta.y == 0.0f)) {
        return;
    }
    // anchoredPosition is in the parent's space, which may be scaled or turned on the canvas.
    Vector2 localDelta = canvasDelta;
    if (const GameObject* parent = moving->gameObject().ParentObject()) {
        // A direction is converted, not a point, so translation stays out: under a parent scaled
        // by 2, a canvas delta of 10 becomes 5.
        localDelta = ui_layout::Compute(*parent).localToCanvas.Inverse().ApplyVector(canvasDelta);
    }
    moving->anchoredPosition += localDelta;
}

void ScrollRect::OnDrag(const PointerEvent& event)
{
    if (!IsActiveAndEnabled() || !content) {
        return;
    }
    bool moved = false;
    for (int axis = 0; axis < 2; ++axis) {
        const bool allowed = axis == 0 ? horizontal : vertical;
        if (!allowed || HiddenLength(axis) <= kFits) {
            continue;
        }
        const float delta = AxisOf(event.delta, axis);
        MoveContent(axis == 0 ? Vector2{delta, 0.0f} : Vector2{0.0f, delta});
        const float position = NormalizedOnAxis(axis);
        // With the viewport at 0, the content at -190 and 200 hidden, a delta of -30 gives 220 /
        // 200 = 1.1, which is set back to 1.
        if (position < 0.0f || position > 1.0f) {
            SetNormalizedOnAxis(axis, position);
        }
        // Counts pointer movement, so a drag against an end still notifies.
        moved = moved || delta != 0.0f;
    }
    if (moved) {
        onValueChanged.Invoke(NormalizedPosition());
    }
}

} // namespace engine
