/*
 * Maps a number to anchors, and pointer positions back to the number. A press or drag goes through
 * SetFromPointer, SetNormalizedValue and SetValue to Set, which clamps, stores, moves the visuals
 * and then notifies. The stored m_value may lie outside the limits, so reads go through Value(),
 * which clamps again.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

namespace {
float& AxisOf(Vector2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
float AxisOf(const Vector2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

void Slider::Fields(FieldVisitor& visitor)
{
    visitor.Field("minValue", minValue);
    visitor.Field("maxValue", maxValue);
    visitor.Field("wholeNumbers", wholeNumbers);
    // Bound directly, so a value written by the visitor skips Clamp and the callback.
    visitor.Field("value", m_value);
    visitor.Field("interactable", interactable);
    visitor.Field("direction", direction);
    visitor.Field("fillRect", fillRect);
    visitor.Field("handleRect", handleRect);
}

float Slider::Clamp(float value) const
{
    // std::clamp needs low <= high, while minValue may exceed maxValue.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float clamped = std::clamp(value, low, high);
    if (wholeNumbers) {
        // Rounding can leave the range: in 0.2..3.8, the value 3.8 rounds to 4 and is brought back
        // to 3.
        clamped = std::clamp(std::round(clamped), std::ceil(low), std::floor(high));
    }
    return clamped;
}

void Slider::SetValue(float value)
{
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value)
{
    Set(value, false);
}

void Slider::Set(float value, bool notify)
{
    const float clamped = Clamp(value);
    const bool changed = clamped != Value();
    // Stored even when the visible value is unchanged, so an old out-of-range number cannot
    // resurface if the limits widen later.
    m_value = clamped;
    if (!changed) {
        return;
    }
    UpdateVisuals();
    if (notify) {
        onValueChanged.Invoke(m_value);
    }
}

float Slider::NormalizedValue() const
{
    return minValue == maxValue ? 0.0f : Mathf::InverseLerp(minValue, maxValue, Value());
}

void Slider::SetNormalizedValue(float normalized)
{
    SetValue(Mathf::Lerp(minValue, maxValue, normalized));
}

void Slider::UpdateVisuals()
{
    const int axis = Axis();
    const float amount = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // Just the anchors along the slider's axis change. At 0.3 from right to left, the fill
        // spans 0.7..1 and the handle sits at 0.7.
        AxisOf(fill->anchorMin, axis) = Reversed() ? 1.0f - amount : 0.0f;
        AxisOf(fill->anchorMax, axis) = Reversed() ? 1.0f : amount;
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float at = Reversed() ? 1.0f - amount : amount;
        AxisOf(handle->anchorMin, axis) = at;
        AxisOf(handle->anchorMax, axis) = at;
    }
}

void Slider::OnPointerDown(const PointerEvent& event)
{
    if (IsInteractable()) {
        SetFromPointer(event.position);
    }
}

void Slider::OnDrag(const PointerEvent& event)
{
    if (IsInteractable()) {
        SetFromPointer(event.position);
    }
}

void Slider::SetFromPointer(Vector2 canvasPoint)
{
    // The track is the handle's (or fill's) parent: the area the value maps across.
    const GameObject* track = &gameObject();
    // The handle's parent wins over the fill's; with neither, the slider's own rectangle serves.
    if (RectTransform* handle = handleRect.Get(); handle != nullptr && handle->gameObject().ParentObject() != nullptr) {
        track = handle->gameObject().ParentObject();
    } else if (RectTransform* fill = fillRect.Get(); fill != nullptr && fill->gameObject().ParentObject() != nullptr) {
        track = fill->gameObject().ParentObject();
    }
    const ui_layout::Node node = ui_layout::Compute(*track);
    const Vector2 local = node.localToCanvas.Inverse().Apply(canvasPoint);
    const int axis = Axis();
    const float length = AxisOf(node.localRect.Size(), axis);
    // A track without length leaves the value as it is and avoids dividing by zero.
    if (length <= 0.0f) {
        return;
    }
    // On a track 200 long with a centred pivot, Min is -100, so local 50 gives 150 / 200 = 0.75,
    // or 0.25 when reversed.
    float along = Mathf::Clamp01((AxisOf(local, axis) - AxisOf(node.localRect.Min(), axis)) / length);
    if (Reversed()) {
        along = 1.0f - along;
    }
    SetNormalizedValue(along);
}

} // namespace engine
