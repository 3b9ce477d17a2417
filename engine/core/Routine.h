#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until };
    Kind kind = Kind::None;
    double until = 0.0; ///< game or real time at which to resume
    std::uint64_t afterFrame = 0; ///< frame count after which to resume
    std::function<bool()> predicate; ///< for Kind::Until
};

/// A timed routine: a C++20 coroutine owned by a component (`Component::StartCoroutine`).
/// It `co_await`s `WaitForSeconds(s)`, `WaitForSecondsRealtime(s)`, `NextFrame()` or
/// `WaitUntil(predicate)`; it ends at `co_return` or when its object is destroyed or deactivated.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle)
        : m_handle(handle)
    {
    }
    Routine(Routine&& other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    {
    }
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(m_handle, {}); }
    bool Valid() const { return static_cast<bool>(m_handle); }

private:
    void Reset()
    {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }
    Handle m_handle;
};

/// Identifies a started routine, for `StopCoroutine`. Zero means none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) noexcept { handle.promise().wait = std::move(wait); }
    void await_resume() const noexcept { }
};
} // namespace detail

/// Resumes after `seconds` of game time (scaled by the time scale); 0 resumes next frame.
detail::RoutineAwaiter WaitForSeconds(float seconds);
/// Resumes after `seconds` of unscaled time.
detail::RoutineAwaiter WaitForSecondsRealtime(float seconds);
/// Resumes in the next frame.
detail::RoutineAwaiter NextFrame();
/// Resumes in the first frame (from the next one on) in which `predicate` holds.
detail::RoutineAwaiter WaitUntil(std::function<bool()> predicate);

} // namespace engine
