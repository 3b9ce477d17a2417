#pragma once

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerTarget.h"

#include <string>
#include <vector>

namespace engine {

/// A control that calls `onClick` when it is pressed and released on it, and `onPointerDown` /
/// `onPointerUp` as the press starts and ends (a hold button). A button that is not interactable
/// still takes the pointer (nothing behind it is reached) but calls nothing. It tints its target
/// graphic (its own Graphic when none is set) with the colour of its state.
class Button final : public Component, public IPointerTarget {
    TD_COMPONENT(Button)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic; ///< empty: the Graphic on the button's own object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    Action onClick;
    Action onPointerDown;
    Action onPointerUp;
    /// The registered handlers wired into each list by name ("PanelRate.BtnRate", authored as
    /// the lists "onClick", "onPointerDown", "onPointerUp"), in order. Callbacks added in code
    /// are not listed; changing these afterwards rewires nothing.
    std::vector<std::string> onClickHandlers;
    std::vector<std::string> onPointerDownHandlers;
    std::vector<std::string> onPointerUpHandlers;

    void Fields(FieldVisitor& visitor) override;

    /// Between a pointer down on the button and the matching pointer up.
    bool IsPressed() const { return m_pressed; }
    /// The tint of the current state: disabled, pressed or normal.
    Color CurrentTint() const;
    /// The graphic that shows the state (see `targetGraphic`), or nullptr.
    Graphic* TargetGraphic() const;

    /// `interactable`, enabled, and on an object active in the hierarchy.
    bool IsInteractable() const override;
    /// Press: when interactable, marks the button pressed and invokes `onPointerDown`.
    void OnPointerDown(const PointerEvent& event) override;
    /// Release: invokes `onPointerUp` when the button was pressed or is interactable.
    void OnPointerUp(const PointerEvent& event) override;
    /// Invokes `onClick` when interactable.
    void OnPointerClick(const PointerEvent& event) override;

    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }

private:
    void ApplyTint();

    bool m_pressed = false;
};

} // namespace engine
