#pragma once

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace engine {

class FieldVisitor;

class Component;

/// The per-frame callbacks of a component. The engine walks a component in a phase only when its
/// type overrides that phase's callback, so a component that only reacts (to contacts, delayed
/// calls, clicks) costs nothing per frame.
enum class FramePhase : unsigned char {
    FixedUpdate, ///< each physics step
    Update, ///< each frame
    LateUpdate, ///< each frame, after the delayed calls and routines
};
inline constexpr std::size_t kFramePhaseCount = 3;
/// A set of `FramePhase`s, one bit each.
inline constexpr unsigned kAllFramePhases = (1u << kFramePhaseCount) - 1u;

namespace component_detail {
/// The phases whose callbacks a component type overrides, from the types of `&T::FixedUpdate`,
/// `&T::Update` and `&T::LateUpdate`: a callback a type does not override is still the one
/// `Component` declares, so its member pointer's class is `Component`. (Comparing the pointers'
/// values would not tell: a virtual member pointer holds a table slot, the same in every override.)
template <class FixedUpdate, class Update, class LateUpdate> constexpr unsigned FramePhasesOf()
{
    using Base = void (Component::*)();
    constexpr unsigned kFixedUpdate
        = std::is_same_v<FixedUpdate, Base> ? 0u : 1u << static_cast<unsigned>(FramePhase::FixedUpdate);
    constexpr unsigned kUpdate = std::is_same_v<Update, Base> ? 0u : 1u << static_cast<unsigned>(FramePhase::Update);
    constexpr unsigned kLateUpdate
        = std::is_same_v<LateUpdate, Base> ? 0u : 1u << static_cast<unsigned>(FramePhase::LateUpdate);
    return kFixedUpdate | kUpdate | kLateUpdate;
}

/// Whether a component type overrides any of the four contact callbacks, told the same way as
/// `FramePhasesOf` tells the frame callbacks: by the class of each callback's member pointer.
template <class CollisionEnter, class CollisionExit, class TriggerEnter, class TriggerExit>
constexpr bool HandlesContactsOf()
{
    using Collision = void (Component::*)(const Collision2D&);
    using Trigger = void (Component::*)(Collider2D*);
    return !std::is_same_v<CollisionEnter,
               Collision> || !std::is_same_v<CollisionExit, Collision> || !std::is_same_v<TriggerEnter, Trigger> || !std::is_same_v<TriggerExit, Trigger>;
}
} // namespace component_detail

/// Declares the type name a component is registered and authored under, and the frame phases its
/// type takes part in (found from which of FixedUpdate, Update and LateUpdate it overrides).
#define TD_COMPONENT(Type)                                                                                             \
public:                                                                                                                \
    static constexpr const char* kTypeName = #Type;                                                                    \
    const char* TypeName() const override                                                                              \
    {                                                                                                                  \
        return kTypeName;                                                                                              \
    }                                                                                                                  \
    unsigned FramePhases() const override                                                                              \
    {                                                                                                                  \
        return ::engine::component_detail::FramePhasesOf<decltype(&Type::FixedUpdate), decltype(&Type::Update),        \
            decltype(&Type::LateUpdate)>();                                                                            \
    }                                                                                                                  \
    bool HandlesContacts() const override                                                                              \
    {                                                                                                                  \
        return ::engine::component_detail::HandlesContactsOf<decltype(&Type::OnCollisionEnter2D),                      \
            decltype(&Type::OnCollisionExit2D), decltype(&Type::OnTriggerEnter2D),                                     \
            decltype(&Type::OnTriggerExit2D)>();                                                                       \
    }                                                                                                                  \
                                                                                                                       \
private:

/// A behaviour attached to a game object. The engine calls the lifecycle steps:
/// Awake (once, when the object is first active in the hierarchy), OnEnable/OnDisable (each time
/// it becomes enabled and active, or stops being so), Start (once, before its first Update),
/// FixedUpdate (each physics step), Update and LateUpdate (each frame), the collision steps
/// (after the physics step), the application pause and focus steps, and OnDestroy.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const { return m_gameObject->transform(); }

    /// Registered type name (`TD_COMPONENT`); used by templates and error messages.
    virtual const char* TypeName() const = 0;
    /// The frame phases this component's type takes part in (`1u << FramePhase`), read once when
    /// it starts running. `TD_COMPONENT` declares it from the type's overrides; a type declared
    /// without it is walked in every phase.
    virtual unsigned FramePhases() const { return kAllFramePhases; }
    /// Whether this component's type overrides a contact callback; contact delivery passes over
    /// one that does not. `TD_COMPONENT` declares it; a type declared without it gets every contact.
    virtual bool HandlesContacts() const { return true; }

    /// Declares the component's authored fields, in order. The same declaration loads asset JSON,
    /// checks assets and lets tools name fields.
    virtual void Fields(FieldVisitor& visitor);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const { return m_gameObject->GetComponent<T>(); }

    // Lifecycle; all optional.
    virtual void Awake() { }
    virtual void OnEnable() { }
    virtual void Start() { }
    virtual void FixedUpdate() { }
    virtual void Update() { }
    virtual void LateUpdate() { }
    virtual void OnDisable() { }
    virtual void OnDestroy() { }
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) { }
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) { }
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) { }
    virtual void OnTriggerExit2D(Collider2D* /*other*/) { }
    virtual void OnApplicationPause(bool /*paused*/) { }
    virtual void OnApplicationFocus(bool /*focused*/) { }

    // Delayed calls to this component's own member functions, on game time.
    /// Calls `method` once after `delaySeconds`.
    template <class T> void Invoke(void (T::*method)(), float delaySeconds)
    {
        ScheduleInvoke(method, delaySeconds, -1.0f);
    }
    /// Calls `method` after `delaySeconds`, then every `repeatSeconds`; at most once per frame.
    template <class T> void InvokeRepeating(void (T::*method)(), float delaySeconds, float repeatSeconds)
    {
        ScheduleInvoke(method, delaySeconds, repeatSeconds);
    }
    /// Cancels every pending delayed call of this component.
    void CancelInvoke();
    template <class T> void CancelInvoke(void (T::*method)())
    {
        Scheduler::Current().Cancel(GetId(), InvokeKey::Of(method));
    }
    bool IsInvoking() const;
    template <class T> bool IsInvoking(void (T::*method)()) const
    {
        return Scheduler::Current().IsPending(GetId(), InvokeKey::Of(method));
    }

    // Timed routines, stopped when this component's object is destroyed or deactivated.
    /// Runs `routine` up to its first wait now; the engine resumes it after each frame's Update.
    /// On an inactive object the routine is not started and an error is logged.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class Engine;

    template <class T> void ScheduleInvoke(void (T::*method)(), float delaySeconds, float repeatSeconds)
    {
        static_assert(std::is_base_of_v<Component, T>);
        T* self = static_cast<T*>(this);
        Scheduler::Current().Schedule(
            GetId(), InvokeKey::Of(method), [self, method] { (self->*method)(); }, delaySeconds, repeatSeconds);
    }

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_onEnableCalled = false; ///< OnEnable ran and OnDisable has not yet
    int m_behaviourSlot = -1; ///< index in the engine's list of running behaviours
    unsigned m_framePhases = 0; ///< `FramePhases()`, read when it started running
    std::array<int, kFramePhaseCount> m_phaseSlot{-1, -1, -1}; ///< index in each phase's walk list
};

namespace component_detail {

/// A final component type is known by its type_info alone: the game is one program (no component
/// type comes from a shared library), where each type's type_info is one object, so comparing
/// addresses is exact. A failed dynamic_cast walks the object's bases comparing type names as text.
template <class T> constexpr bool kKnownByTypeInfo = std::is_final_v<T>&& std::is_base_of_v<Component, T>;

} // namespace component_detail

template <class T> T* ComponentAs(Component* component)
{
    if constexpr (component_detail::kKnownByTypeInfo<T>) {
        return component != nullptr && &typeid(*component) == &typeid(T) ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component);
    }
}

template <class T> const T* ComponentAs(const Component* component)
{
    return ComponentAs<T>(const_cast<Component*>(component));
}

} // namespace engine
