#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <queue>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

/// Names a member function for cancellation: its type and the bytes of its pointer.
struct InvokeKey {
    const std::type_info* type = nullptr;
    std::array<unsigned char, 16> bytes{};

    template <class T> static InvokeKey Of(void (T::*method)())
    {
        static_assert(sizeof(method) <= 16, "member function pointer larger than expected");
        InvokeKey key;
        key.type = &typeid(method);
        std::memcpy(key.bytes.data(), &method, sizeof(method));
        return key;
    }
    bool operator==(const InvokeKey& other) const { return *type == *other.type && bytes == other.bytes; }
};

/// The delayed calls and routines of one engine. Calls are bound to their owner's id and dropped
/// when the owner is gone; times are game time (scaled) unless said otherwise.
class Scheduler {
public:
    /// The scheduler of the current engine.
    static Scheduler& Current();

    void Schedule(ObjectId owner, InvokeKey key, std::function<void()> call, float delaySeconds, float repeatSeconds);
    void Cancel(ObjectId owner, InvokeKey key);
    void CancelAll(ObjectId owner);
    bool IsPending(ObjectId owner, InvokeKey key) const;
    bool IsPending(ObjectId owner) const;
    std::size_t PendingCount() const { return m_calls.size(); }

    RoutineHandle Start(ObjectId owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(ObjectId owner);
    std::size_t RoutineCount() const { return m_routines.size(); }

    /// Runs the delayed calls due at `gameTime`, in due order; a repeating call fires at most
    /// once per call of this function. Then resumes the routines whose wait is over.
    void RunDue(double gameTime, double realTime, std::uint64_t frame);

    double GameTime() const { return m_gameTime; }
    double RealTime() const { return m_realTime; }
    std::uint64_t Frame() const { return m_frame; }
    /// Clock the awaiters read while a routine suspends.
    void SetClock(double gameTime, double realTime, std::uint64_t frame)
    {
        m_gameTime = gameTime;
        m_realTime = realTime;
        m_frame = frame;
    }

    ~Scheduler();

private:
    struct Call {
        ObjectId owner;
        InvokeKey key;
        std::function<void()> call;
        double due = 0.0;
        float repeat = -1.0f;
    };
    struct QueueEntry {
        double due;
        std::uint64_t id;
        bool operator>(const QueueEntry& other) const { return due != other.due ? due > other.due : id > other.id; }
    };
    struct RunningRoutine {
        std::uint64_t id = 0;
        ObjectId owner;
        Routine::Handle handle;
        bool stopRequested = false;
        bool running = false;
    };

    void ResumeRoutine(std::size_t index);
    bool WaitOver(const RoutineWait& wait) const;

    std::unordered_map<std::uint64_t, Call> m_calls;
    std::priority_queue<QueueEntry, std::vector<QueueEntry>, std::greater<>> m_queue;
    std::uint64_t m_lastCallId = 0;
    std::vector<RunningRoutine> m_routines;
    std::uint64_t m_lastRoutineId = 0;
    double m_gameTime = 0.0;
    double m_realTime = 0.0;
    std::uint64_t m_frame = 0;
};

} // namespace engine
