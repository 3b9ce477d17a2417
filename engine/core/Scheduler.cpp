/*
 * Runs delayed calls and coroutines against a clock that RunDue sets once per frame. Calls live in
 * a map by id, while a queue ordered by due time says which to look at next. Awaiters stamp a wait
 * with the current clock, and RunDue compares that stamp with later clocks to decide which
 * routines to resume. Stopping a routine only marks it; its frame is destroyed at the end of
 * RunDue, or with the scheduler.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

void Routine::promise_type::unhandled_exception()
{
    // Rethrows the exception in flight to learn its type. Returning normally lets the coroutine
    // reach its final suspend, so ResumeRoutine sees it as done and the other routines carry on.
    try {
        throw;
    } catch (const std::exception& error) {
        Debug::LogError(std::string("routine stopped by an exception: ") + error.what());
    } catch (...) {
        Debug::LogError("routine stopped by an unknown exception");
    }
}

detail::RoutineAwaiter WaitForSeconds(float seconds)
{
    const Scheduler& scheduler = Scheduler::Current();
    RoutineWait wait;
    if (seconds <= 0.0f) {
        wait.kind = RoutineWait::Kind::NextFrame;
        wait.afterFrame = scheduler.Frame();
    } else {
        wait.kind = RoutineWait::Kind::GameSeconds;
        // An absolute time, fixed when the wait is made: at game time 10, a wait of 0.5 ends in
        // the first later frame whose time is at least 10.5.
        wait.until = scheduler.GameTime() + seconds;
        wait.afterFrame = scheduler.Frame();
    }
    return detail::RoutineAwaiter{std::move(wait)};
}

detail::RoutineAwaiter WaitForSecondsRealtime(float seconds)
{
    const Scheduler& scheduler = Scheduler::Current();
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::RealSeconds;
    wait.until = scheduler.RealTime() + std::max(0.0f, seconds);
    wait.afterFrame = scheduler.Frame();
    return detail::RoutineAwaiter{std::move(wait)};
}

detail::RoutineAwaiter NextFrame()
{
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::NextFrame;
    wait.afterFrame = Scheduler::Current().Frame();
    return detail::RoutineAwaiter{std::move(wait)};
}

detail::RoutineAwaiter WaitUntil(std::function<bool()> predicate)
{
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Until;
    wait.afterFrame = Scheduler::Current().Frame();
    wait.predicate = std::move(predicate);
    return detail::RoutineAwaiter{std::move(wait)};
}

Scheduler& Scheduler::Current()
{
    return Engine::Current().GetScheduler();
}

Scheduler::~Scheduler()
{
    // Routines still suspended hold frames that nothing else owns, since Start released them from
    // their Routine.
    for (RunningRoutine& routine : m_routines) {
        if (routine.handle) {
            routine.handle.destroy();
        }
    }
}

void Scheduler::Schedule(
    ObjectId owner, InvokeKey key, std::function<void()> call, float delaySeconds, float repeatSeconds)
{
    // Ids rise from 1 and break ties in the queue, so calls due at the same time run in the order
    // they were scheduled. A negative repeatSeconds means the call fires once; zero already counts
    // as repeating.
    const std::uint64_t id = ++m_lastCallId;
    const double due = m_gameTime + std::max(0.0f, delaySeconds);
    m_calls.emplace(id, Call{owner, key, std::move(call), due, repeatSeconds});
    m_queue.push(QueueEntry{due, id});
}

void Scheduler::Cancel(ObjectId owner, InvokeKey key)
{
    // Only the map entry goes. The queue cannot be searched, so its entry stays until it falls due
    // and RunDue finds no call for its id.
    std::erase_if(m_calls, [&](const auto& entry) { return entry.second.owner == owner && entry.second.key == key; });
}

void Scheduler::CancelAll(ObjectId owner)
{
    std::erase_if(m_calls, [&](const auto& entry) { return entry.second.owner == owner; });
}

bool Scheduler::IsPending(ObjectId owner, InvokeKey key) const
{
    return std::any_of(m_calls.begin(), m_calls.end(),
        [&](const auto& entry) { return entry.second.owner == owner && entry.second.key == key; });
}

bool Scheduler::IsPending(ObjectId owner) const
{
    return std::any_of(m_calls.begin(), m_calls.end(), [&](const auto& entry) { return entry.second.owner == owner; });
}

// Runs the routine at once, up to its first wait, before returning. One that ends in that stretch
// still yields a non-zero handle and stays in the list until the next RunDue clears it. An empty
// routine gives the zero handle.
RoutineHandle Scheduler::Start(ObjectId owner, Routine routine)
{
    if (!routine.Valid()) {
        return {};
    }
    const std::uint64_t id = ++m_lastRoutineId;
    m_routines.push_back(RunningRoutine{id, owner, routine.Release()});
    ResumeRoutine(m_routines.size() - 1);
    return RoutineHandle{id};
}

void Scheduler::Stop(RoutineHandle handle)
{
    // Marked rather than destroyed, because a routine may stop itself, and destroying a coroutine
    // that is executing is undefined. It then runs on to its next suspension and is not resumed
    // again.
    for (RunningRoutine& routine : m_routines) {
        if (routine.id == handle.id) {
            routine.stopRequested = true;
        }
    }
}

void Scheduler::StopAll(ObjectId owner)
{
    for (RunningRoutine& routine : m_routines) {
        if (routine.owner == owner) {
            routine.stopRequested = true;
        }
    }
}

void Scheduler::ResumeRoutine(std::size_t index)
{
    Routine::Handle handle = m_routines[index].handle;
    m_routines[index].running = true;
    // Clears the finished wait, predicate included, before the body runs and an awaiter stores the
    // next one.
    handle.promise().wait = RoutineWait{};
    handle.resume();
    // The vector may have grown while the routine ran (it can start others).
    RunningRoutine& routine = m_routines[index];
    routine.running = false;
    // The final suspend keeps a finished frame alive, so it is handed to the same clean-up as a
    // stopped routine.
    if (handle.done()) {
        routine.stopRequested = true;
    }
}

bool Scheduler::WaitOver(const RoutineWait& wait) const
{
    if (m_frame <= wait.afterFrame) {
        return false; // never twice in the frame that suspended it
    }
    switch (wait.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame:
        return true;
    case RoutineWait::Kind::GameSeconds:
        return m_gameTime >= wait.until;
    case RoutineWait::Kind::RealSeconds:
        return m_realTime >= wait.until;
    case RoutineWait::Kind::Until:
        // An empty predicate counts as fulfilled, as calling an empty std::function would throw.
        return !wait.predicate || wait.predicate();
    }
    return true;
}

void Scheduler::RunDue(double gameTime, double realTime, std::uint64_t frame)
{
    SetClock(gameTime, realTime, frame);

    // Collect first, so a repeating call rescheduled into the past still waits for the next frame.
    std::vector<std::uint64_t> due;
    // Entries come off in due order, ties by id. Those whose call was cancelled are dropped here.
    while (!m_queue.empty() && m_queue.top().due <= gameTime) {
        const QueueEntry entry = m_queue.top();
        m_queue.pop();
        const auto found = m_calls.find(entry.id);
        if (found != m_calls.end() && found->second.due == entry.due) {
            due.push_back(entry.id);
        }
    }
    for (const std::uint64_t id : due) {
        const auto found = m_calls.find(id);
        if (found == m_calls.end()) {
            continue; // cancelled by an earlier call of this frame
        }
        Call& call = found->second;
        if (!Object::IsAlive(call.owner)) {
            m_calls.erase(found);
            continue;
        }
        // A copy, since the call may cancel itself or schedule others, which can erase its map
        // entry while it runs. For the same reason the map and queue are brought up to date before
        // it is invoked.
        std::function<void()> function = call.call;
        if (call.repeat >= 0.0f) {
            // Counts from the previous due time, not from now, so the rhythm does not drift: due
            // at 1.0 with a repeat of 0.5, a frame at 2.2 fires it once and sets 1.5, which fires
            // in the next frame. The minimum step keeps a zero repeat moving forward.
            call.due += std::max(call.repeat, 1e-4f);
            m_queue.push(QueueEntry{call.due, id});
        } else {
            m_calls.erase(found);
        }
        function();
    }

    // By index, because a resumed routine can start others and so move the vector. Those new ones
    // are reached by this loop too, but their waits carry the current frame number, so they stay
    // suspended until a later frame.
    for (std::size_t i = 0; i < m_routines.size(); ++i) {
        RunningRoutine& routine = m_routines[i];
        if (routine.stopRequested) {
            continue;
        }
        if (!Object::IsAlive(routine.owner)) {
            routine.stopRequested = true;
            continue;
        }
        if (WaitOver(routine.handle.promise().wait)) {
            ResumeRoutine(i);
        }
    }
    // Frames are destroyed only after the resuming loop, so indices stay valid throughout it; the
    // emptied handle then marks the entry for removal.
    for (RunningRoutine& routine : m_routines) {
        if (routine.stopRequested && !routine.running) {
            routine.handle.destroy();
            routine.handle = {};
        }
    }
    std::erase_if(m_routines, [](const RunningRoutine& routine) { return !routine.handle; });
}

} // namespace engine
