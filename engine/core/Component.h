#pragma once

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"

#include <cstring>
#include <string_view>

namespace engine {

class FieldVisitor;

/// Declares the type name a component is registered and authored under.
#define TD_COMPONENT(TypeName)                                                                  \
public:                                                                                         \
    static constexpr const char* kTypeName = #TypeName;                                         \
    const char* TypeName_() const override { return kTypeName; }                                \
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
    virtual const char* TypeName_() const = 0;

    /// Declares the component's authored fields, in order. The same declaration loads asset JSON,
    /// checks assets and lets tools name fields.
    virtual void Fields(FieldVisitor& visitor);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const
    {
        return m_gameObject->GetComponent<T>();
    }

    // Lifecycle; all optional.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

    // Delayed calls to this component's own member functions, on game time.
    /// Calls `method` once after `delaySeconds`.
    template <class T>
    void Invoke(void (T::*method)(), float delaySeconds)
    {
        ScheduleInvoke(method, delaySeconds, -1.0f);
    }
    /// Calls `method` after `delaySeconds`, then every `repeatSeconds`; at most once per frame.
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delaySeconds, float repeatSeconds)
    {
        ScheduleInvoke(method, delaySeconds, repeatSeconds);
    }
    /// Cancels every pending delayed call of this component.
    void CancelInvoke();
    template <class T>
    void CancelInvoke(void (T::*method)())
    {
        Scheduler::Current().Cancel(GetId(), InvokeKey::Of(method));
    }
    bool IsInvoking() const;
    template <class T>
    bool IsInvoking(void (T::*method)()) const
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

    template <class T>
    void ScheduleInvoke(void (T::*method)(), float delaySeconds, float repeatSeconds)
    {
        static_assert(std::is_base_of_v<Component, T>);
        T* self = static_cast<T*>(this);
        Scheduler::Current().Schedule(GetId(), InvokeKey::Of(method), [self, method] { (self->*method)(); },
                                      delaySeconds, repeatSeconds);
    }

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_onEnableCalled = false; ///< OnEnable ran and OnDisable has not yet
    int m_behaviourSlot = -1;      ///< index in the engine's list of running behaviours
};

} // namespace engine
