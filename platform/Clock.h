#pragma once

#include <chrono>
#include <optional>

namespace platform {

/// The wall clock the services and the game's calendar logic read ("now" for notification
/// plans, fetch times, record stamps). Tests and tools can pin it. Main thread only for
/// `SetOverride`; `Now` may be read from any thread.
class WallClock {
public:
    static std::chrono::system_clock::time_point Now();
    /// Pins `Now` to `moment` (nullopt: the real clock again).
    static void SetOverride(std::optional<std::chrono::system_clock::time_point> moment);
};

} // namespace platform
