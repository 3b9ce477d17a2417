/*
 * Passes a component's requests on to the engine and the scheduler. Delayed calls and routines are
 * filed under the component's id, so the cancel and stop-all methods reach only its own.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/log/Log.h"

namespace engine {

Component::~Component() = default;

void Component::Fields(FieldVisitor& /*visitor*/)
{
}

void Component::SetEnabled(bool enabled)
{
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    // The flag is already updated when the engine is told. With no object or no engine, only the
    // flag changes.
    if (m_gameObject != nullptr && Engine::HasCurrent()) {
        Engine::Current().OnComponentEnabledChanged(*this);
    }
}

bool Component::IsActiveAndEnabled() const
{
    return m_enabled && m_gameObject->ActiveInHierarchy();
}

void Component::CancelInvoke()
{
    Scheduler::Current().CancelAll(GetId());
}

bool Component::IsInvoking() const
{
    return Scheduler::Current().IsPending(GetId());
}

RoutineHandle Component::StartCoroutine(Routine routine)
{
    // Checked before the routine reaches the scheduler, so none of its body is run by this call;
    // the caller gets a default handle.
    if (!m_gameObject->ActiveInHierarchy()) {
        Debug::LogError(std::string("routine of ") + TypeName() + " on '" + m_gameObject->Name()
            + "' not started: the object is inactive");
        return {};
    }
    return Scheduler::Current().Start(GetId(), std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle)
{
    Scheduler::Current().Stop(handle);
}

void Component::StopAllCoroutines()
{
    Scheduler::Current().StopAll(GetId());
}

} // namespace engine
