/*
 * Queues pointer events and later turns them into press, drag, release and click calls on UI
 * controls. A raycast finds the top-most object, then two separate climbs through its ancestors
 * pick the control for the press and the one for drags. Both choices are made at the down and kept
 * per pointer id in m_pointers, so later moves and the up reach the same controls wherever the
 * pointer has gone. A move or an up for an id with no recorded press does nothing.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

// Searches in the reverse of drawing order: last sibling first, and children before the object's
// own graphics. The first hit is therefore the one drawn on top, and nullptr lets the caller go on
// to the next sibling or canvas.
GameObject* RaycastNode(GameObject& object, Vector2 position)
{
    if (const auto* mask = object.GetComponent<RectMask2D>(); mask != nullptr && mask->Enabled()) {
        if (!mask->ClipRect().Contains(position)) {
            // Children outside the mask are hidden; the object's own graphic is not masked by it.
            for (const auto& component : object.Components()) {
                if (const auto* graphic = dynamic_cast<const Graphic*>(component.get());
                    graphic != nullptr && graphic->Raycast(position)) {
                    return &object;
                }
            }
            return nullptr;
        }
    }
    const auto& children = object.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->ActiveInHierarchy()) {
            if (GameObject* hit = RaycastNode(**it, position)) {
                return hit;
            }
        }
    }
    for (const auto& component : object.Components()) {
        if (const auto* graphic = dynamic_cast<const Graphic*>(component.get());
            graphic != nullptr && graphic->Raycast(position)) {
            return &object;
        }
    }
    return nullptr;
}

// A null component gives nullptr too, so callers can pass the result of a Ref's Get() straight in
// and test once.
IPointerTarget* AsTarget(Component* component)
{
    return dynamic_cast<IPointerTarget*>(component);
}

// Climbs past controls that take no drags, so a button inside a scroll view can hold the press
// while the scroll view gets the drag. Sliders and scroll views match by type, whatever
// TakesDrags() returns.
Component* DragControlFor(GameObject* hit)
{
    for (GameObject* node = hit; node != nullptr; node = node->ParentObject()) {
        for (const auto& component : node->Components()) {
            const IPointerTarget* target = AsTarget(component.get());
            const bool drags = dynamic_cast<Slider*>(component.get()) != nullptr
                || dynamic_cast<ScrollRect*>(component.get()) != nullptr || (target != nullptr && target->TakesDrags());
            if (drags && component->IsActiveAndEnabled()) {
                return component.get();
            }
        }
    }
    return nullptr;
}

PointerEvent MakeEvent(Vector2 position, Vector2 delta, int pointerId)
{
    PointerEvent event;
    event.position = position;
    event.delta = delta;
    event.pointerId = pointerId;
    return event;
}

} // namespace

EventSystem* EventSystem::Current()
{
    return Engine::HasCurrent() ? Engine::Current().GetSystem<EventSystem>() : nullptr;
}

void EventSystem::PointerDown(Vector2 canvasPosition, int pointerId)
{
    m_queue.push_back({Kind::Down, canvasPosition, pointerId});
}
void EventSystem::PointerMove(Vector2 canvasPosition, int pointerId)
{
    m_queue.push_back({Kind::Move, canvasPosition, pointerId});
}
void EventSystem::PointerUp(Vector2 canvasPosition, int pointerId)
{
    m_queue.push_back({Kind::Up, canvasPosition, pointerId});
}

void EventSystem::ProcessQueue()
{
    // Handlers may queue further events (a test helper, a replay); those wait for the next frame.
    std::vector<Queued> events;
    // The loop runs over a local vector, so a handler that appends to m_queue cannot invalidate
    // the iteration.
    events.swap(m_queue);
    for (const Queued& event : events) {
        switch (event.kind) {
        case Kind::Down:
            HandleDown(event.position, event.pointerId);
            break;
        case Kind::Move:
            HandleMove(event.position, event.pointerId);
            break;
        case Kind::Up:
            HandleUp(event.position, event.pointerId);
            break;
        }
    }
}

bool EventSystem::IsPointerDown(int pointerId) const
{
    const auto found = m_pointers.find(pointerId);
    return found != m_pointers.end() && found->second.down;
}

Component* EventSystem::PressedControl(int pointerId) const
{
    const auto found = m_pointers.find(pointerId);
    return found != m_pointers.end() && found->second.down ? found->second.pressed.Get() : nullptr;
}

GameObject* EventSystem::Raycast(Vector2 canvasPosition)
{
    if (!Engine::HasCurrent()) {
        return nullptr;
    }
    const std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
    // ActiveCanvases is ordered bottom first, so walking it backwards tries the top canvas first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (GameObject* hit = RaycastNode((*it)->gameObject(), canvasPosition)) {
            return hit;
        }
    }
    return nullptr;
}

Component* EventSystem::ControlFor(GameObject* hit)
{
    for (GameObject* node = hit; node != nullptr; node = node->ParentObject()) {
        for (const auto& component : node->Components()) {
            // Only being active and enabled is tested here. A button with interactable off still
            // matches, so the press stops at it instead of climbing to a control above.
            if (AsTarget(component.get()) != nullptr && component->IsActiveAndEnabled()) {
                return component.get();
            }
        }
    }
    return nullptr;
}

void EventSystem::HandleDown(Vector2 position, int pointerId)
{
    // The old press gets a full HandleUp, so its control receives the up, and also a click if it
    // may still click and is still under that last position.
    if (IsPointerDown(pointerId)) {
        // A lost release (the window missed it): end the old press where it was last seen.
        HandleUp(m_pointers[pointerId].lastPosition, pointerId);
    }
    GameObject* hit = Raycast(position);
    Pointer pointer;
    pointer.down = true;
    pointer.pressed = ControlFor(hit);
    pointer.dragged = DragControlFor(hit);
    pointer.pressPosition = position;
    pointer.lastPosition = position;
    // Stored before the callback, so a handler that asks IsPointerDown or PressedControl already
    // sees this press.
    m_pointers[pointerId] = pointer;
    if (IPointerTarget* target = AsTarget(pointer.pressed.Get())) {
        target->OnPointerDown(MakeEvent(position, {}, pointerId));
    }
}

void EventSystem::HandleMove(Vector2 position, int pointerId)
{
    const auto found = m_pointers.find(pointerId);
    if (found == m_pointers.end() || !found->second.down) {
        return;
    }
    Pointer& pointer = found->second;
    Vector2 delta = position - pointer.lastPosition;
    // With a threshold of 10, a press at x 100 and moves to 106, 112 and 115: the first move sends
    // nothing, the second starts the drag with a delta of 12, and the third sends 3.
    if (!pointer.dragging && Vector2::Distance(position, pointer.pressPosition) >= dragThreshold) {
        pointer.dragging = true;
        // The first drag carries everything moved since the press, so a scroll loses nothing.
        delta = position - pointer.pressPosition;
        // Only a scroll view cancels the click. A press whose drags go to another control can
        // still click when released on the control that took it.
        if (dynamic_cast<ScrollRect*>(pointer.dragged.Get()) != nullptr) {
            pointer.mayClick = false;
        }
    }
    // Updated before the drag starts as well, because HandleDown and HandleUp rely on it as the
    // place the pointer was last seen.
    pointer.lastPosition = position;
    if (pointer.dragging) {
        if (IPointerTarget* target = AsTarget(pointer.dragged.Get())) {
            target->OnDrag(MakeEvent(position, delta, pointerId));
        }
    }
}

void EventSystem::HandleUp(Vector2 position, int pointerId)
{
    if (!IsPointerDown(pointerId)) {
        return;
    }
    // The up may come at a position that no move reported. Handling it as a move first delivers
    // the last stretch of a drag, and may cross the threshold and so cancel the click of a scroll.
    if (!(m_pointers[pointerId].lastPosition == position)) {
        HandleMove(position, pointerId);
    }
    // Copied and erased before any handler runs, so inside OnPointerUp and OnPointerClick the
    // pointer already counts as up and the values used below cannot change with the map.
    const Pointer pointer = m_pointers[pointerId];
    m_pointers.erase(pointerId);
    const PointerEvent event = MakeEvent(position, {}, pointerId);
    if (IPointerTarget* target = AsTarget(pointer.pressed.Get())) {
        target->OnPointerUp(event);
    }
    // The up handler may have hidden or destroyed things; look again at what is under the pointer.
    Component* released = ControlFor(Raycast(position));
    // The null test matters: a press and a release that both found no control would otherwise
    // compare equal. Leaving the control and coming back still clicks, as only the release
    // position is compared.
    if (pointer.mayClick && released != nullptr && released == pointer.pressed.Get()) {
        if (IPointerTarget* target = AsTarget(released)) {
            target->OnPointerClick(event);
        }
    }
}

EventSystem* AddUi(Engine& engine)
{
    if (EventSystem* existing = engine.GetSystem<EventSystem>()) {
        return existing;
    }
    return engine.AddSystem(std::make_unique<EventSystem>());
}

} // namespace engine
