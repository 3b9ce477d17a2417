#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerTarget.h"

#include <array>

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <> struct EnumNames<SliderDirection> {
    static constexpr std::array kNames{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

/// A value between `minValue` and `maxValue`, shown by a fill rectangle that grows from one end
/// and a handle that sits at the value. The slider moves both by setting their anchors (the fill
/// spans 0..value of its parent, the handle sits at the value); their parents are the track.
/// Pressing or dragging on the slider sets the value from the pointer when interactable.
class Slider final : public Component, public IPointerTarget, public IValueReadable {
    TD_COMPONENT(Slider)
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false; ///< values are rounded to integers
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect; ///< optional; its anchors follow the value
    Ref<RectTransform> handleRect; ///< optional; its anchors follow the value

    /// Called with the new value whenever `SetValue` (or the pointer) changes it.
    CallbackList<float> onValueChanged;

    void Fields(FieldVisitor& visitor) override;

    /// The value, within the range (and whole when `wholeNumbers`).
    float Value() const { return Clamp(m_value); }
    /// Clamps (and rounds) `value`; when that changes the value, updates the fill and handle and
    /// calls `onValueChanged`.
    void SetValue(float value);
    /// As `SetValue`, without calling `onValueChanged`.
    void SetValueWithoutNotify(float value);
    /// 0..1 between `minValue` and `maxValue` (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    /// Puts the fill and handle anchors where the value is (done on every change and each frame).
    void UpdateVisuals();

    bool IsInteractable() const override { return interactable && IsActiveAndEnabled(); }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& /*event*/) override { }
    void OnPointerClick(const PointerEvent& /*event*/) override { }
    void OnDrag(const PointerEvent& event) override;

    float ReadValue() const override { return Value(); }

    void OnEnable() override { UpdateVisuals(); }
    void LateUpdate() override { UpdateVisuals(); }

private:
    float Clamp(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer(Vector2 canvasPoint);
    bool Reversed() const
    {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    int Axis() const
    {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    }

    float m_value = 0.0f;
};

} // namespace engine
