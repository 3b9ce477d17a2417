#pragma once

#include "engine/core/Math.h"

#include <string>

namespace engine {

/// A pointer event in canvas units (the canvas's reference resolution, origin bottom left).
struct PointerEvent {
    Vector2 position;
    Vector2 delta; ///< movement since the last event of this pointer (drags)
    int pointerId = 0;
};

/// Implemented by the widgets that react to the pointer (buttons, sliders, scroll views).
/// The event system sends press, release and click to the top-most active target under the
/// pointer; the scenario driver sends them straight to the control it names.
class IPointerTarget {
public:
    virtual ~IPointerTarget() = default;
    /// False when the control cannot be touched now (a disabled button).
    virtual bool IsInteractable() const = 0;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
    virtual void OnDrag(const PointerEvent& /*event*/) { }
    /// True for a control that takes the drags of a press that begins on it or under it, as a
    /// slider and a scroll view do (a view panned by dragging).
    virtual bool TakesDrags() const { return false; }
};

/// Implemented by widgets that show a number (slider value, image fill amount, scroll position),
/// so tools and the scenario driver can read it.
class IValueReadable {
public:
    virtual ~IValueReadable() = default;
    virtual float ReadValue() const = 0;
};

/// Implemented by widgets that show text.
class ITextReadable {
public:
    virtual ~ITextReadable() = default;
    virtual std::string ReadText() const = 0;
};

} // namespace engine
