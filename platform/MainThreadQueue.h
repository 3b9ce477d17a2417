#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

/// The services' event pump: how the stand-ins deliver their results and events on the main
/// thread, the way the real SDKs marshal theirs. Posting is safe from any thread; delivery
/// happens only in `Advance`, which the main thread calls once per frame (the `ServicePump`
/// engine system does), outside the queue's lock so a callback may post again.
///
/// Delays count the pump's own clock, which advances by the frame's unscaled time: a service's
/// loads and a shown ad go on at the same pace while the game's time scale is changed.
class MainThreadQueue {
public:
    using Owner = std::uint64_t;

    /// The current context's queue (made on first use). A service reaches it when made, so the
    /// queue is registered before the service and outlives it when the context goes.
    static MainThreadQueue& Instance();

    /// A fresh owner token; a service cancels its own pending posts with it when it goes away.
    Owner NewOwner();
    /// Runs `call` on the main thread once `delaySeconds` of pump time have passed (0: at the
    /// next `Advance`). Calls due at the same moment run in the order they were posted.
    void Post(Owner owner, std::function<void()> call, double delaySeconds = 0.0);
    /// Drops every pending call of `owner`.
    void CancelAll(Owner owner);
    /// Drops every pending call (tests; a fresh engine).
    void Clear();
    std::size_t PendingCount() const;

    /// Main thread: moves the clock on by `seconds` and runs every call that is due, oldest due
    /// first; calls posted while it runs wait for the next `Advance`.
    void Advance(double seconds);
    /// Pump time since the process started, in seconds.
    double Now() const;

private:
    struct Entry {
        Owner owner = 0;
        double due = 0.0;
        std::uint64_t order = 0;
        std::function<void()> call;
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    double m_now = 0.0;
    std::uint64_t m_nextOrder = 0;
    Owner m_nextOwner = 0;
};

} // namespace platform
