/*
 * Turns pointer events into a held flag, a tint and handler calls. Press, release and disable each
 * change m_pressed first, then reapply the tint, which is worked out afresh from that flag and
 * IsInteractable().
 */
#include "engine/ui/Button.h"

#include "engine/core/Fields.h"

namespace engine {

void Button::Fields(FieldVisitor& visitor)
{
    visitor.Field("interactable", interactable);
    visitor.Field("targetGraphic", targetGraphic);
    visitor.Field("normalColor", normalColor);
    visitor.Field("pressedColor", pressedColor);
    visitor.Field("disabledColor", disabledColor);
    visitor.Handlers("onClick", onClick, onClickHandlers);
    visitor.Handlers("onPointerDown", onPointerDown, onPointerDownHandlers);
    visitor.Handlers("onPointerUp", onPointerUp, onPointerUpHandlers);
}

Color Button::CurrentTint() const
{
    // Tested before m_pressed, so a button made non-interactable during a hold gets disabledColor,
    // not pressedColor.
    if (!IsInteractable()) {
        return disabledColor;
    }
    return m_pressed ? pressedColor : normalColor;
}

Graphic* Button::TargetGraphic() const
{
    // With no target set, falls back to GetComponent; ApplyTint skips a null result.
    if (Graphic* target = targetGraphic.Get()) {
        return target;
    }
    return GetComponent<Graphic>();
}

bool Button::IsInteractable() const
{
    return interactable && IsActiveAndEnabled();
}

void Button::OnPointerDown(const PointerEvent& /*event*/)
{
    if (!IsInteractable()) {
        return;
    }
    // Set before ApplyTint, which reads it through CurrentTint.
    m_pressed = true;
    ApplyTint();
    onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEvent& /*event*/)
{
    // Saved before the reset, because the test below must know whether this release ends a hold.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    ApplyTint();
    // A release ends a hold even when the button was switched off in between.
    if (wasPressed || IsInteractable()) {
        onPointerUp.Invoke();
    }
}

void Button::OnPointerClick(const PointerEvent& /*event*/)
{
    if (IsInteractable()) {
        onClick.Invoke();
    }
}

void Button::OnDisable()
{
    m_pressed = false;
    ApplyTint();
}

void Button::ApplyTint()
{
    if (Graphic* target = TargetGraphic()) {
        target->SetTint(CurrentTint());
    }
}

} // namespace engine
