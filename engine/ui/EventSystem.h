#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/ui/PointerTarget.h"

#include <map>
#include <vector>

namespace engine {

class Component;
class Engine;
class GameObject;

/// Delivers pointer input to the UI. The window (or a test) queues pointer events in canvas
/// units between frames; at the start of the next frame (BeginFrame) they are delivered in order:
///
/// - The pointer hits the top-most graphic under it that is a raycast target: canvases from the
///   highest sorting order down, and in each the hierarchy from the last drawn object back
///   (children over their parent, later siblings over earlier ones). Inactive objects, disabled
///   graphics and whatever lies outside a RectMask2D above it are skipped.
/// - The event goes to the nearest enabled control (`IPointerTarget`) on the hit object or its
///   ancestors. A hit with no control above it is simply swallowed: a panel's background blocks
///   what is behind the panel. So does a control that is not interactable.
/// - Down goes to that control; up goes to the control that got the down; click follows when the
///   up lands on that same control. Drags go to the nearest slider or scroll view above the
///   press; once a scroll view starts dragging (the pointer moved `dragThreshold`), the press no
///   longer clicks.
class EventSystem final : public EngineSystem {
public:
    static constexpr float kDefaultDragThreshold = 10.0f; ///< canvas units

    /// The current engine's event system, or nullptr when it has none.
    static EventSystem* Current();

    float dragThreshold = kDefaultDragThreshold; ///< canvas units the pointer moves before a drag starts

    // Queued until the next BeginFrame. Positions in canvas units, origin bottom left.
    void PointerDown(Vector2 canvasPosition, int pointerId = 0);
    void PointerMove(Vector2 canvasPosition, int pointerId = 0);
    void PointerUp(Vector2 canvasPosition, int pointerId = 0);
    std::size_t QueuedCount() const { return m_queue.size(); }

    /// Delivers every queued event now (BeginFrame does this).
    void ProcessQueue();
    /// First of all systems: clicks act on the state the previous frame left.
    SystemOrder Order() const override { return SystemOrder::Input; }
    void BeginFrame() override { ProcessQueue(); }

    /// True while the pointer is down.
    bool IsPointerDown(int pointerId = 0) const;
    /// The control that took the current press, or nullptr.
    Component* PressedControl(int pointerId = 0) const;

    /// The object of the top-most raycast-target graphic at `canvasPosition`, or nullptr.
    static GameObject* Raycast(Vector2 canvasPosition);
    /// True when some UI graphic takes the pointer at `canvasPosition` (world input should not).
    static bool IsOverUi(Vector2 canvasPosition) { return Raycast(canvasPosition) != nullptr; }
    /// The control that a hit on `hit` goes to: the nearest enabled `IPointerTarget` component on
    /// it or an ancestor; nullptr when none.
    static Component* ControlFor(GameObject* hit);

private:
    enum class Kind { Down, Move, Up };
    struct Queued {
        Kind kind;
        Vector2 position;
        int pointerId;
    };
    struct Pointer {
        bool down = false;
        Ref<Component> pressed;
        Ref<Component> dragged;
        Vector2 pressPosition;
        Vector2 lastPosition;
        bool dragging = false;
        bool mayClick = true;
    };

    void HandleDown(Vector2 position, int pointerId);
    void HandleMove(Vector2 position, int pointerId);
    void HandleUp(Vector2 position, int pointerId);

    std::vector<Queued> m_queue;
    std::map<int, Pointer> m_pointers;
};

/// Adds the UI event system to `engine` (once; a second call returns the first).
EventSystem* AddUi(Engine& engine);

} // namespace engine
