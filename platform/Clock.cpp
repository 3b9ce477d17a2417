#include "platform/Clock.h"

#include "engine/core/Context.h"

#include <atomic>
#include <limits>

namespace platform {
namespace {

// The current context's pinned moment, in ticks; the minimum value means "not pinned". Atomic: a
// service's worker may read the clock while the main thread pins it.
struct PinnedMoment {
    std::atomic<std::chrono::system_clock::rep> ticks{std::numeric_limits<std::chrono::system_clock::rep>::min()};
};

} // namespace

std::chrono::system_clock::time_point WallClock::Now()
{
    // Found, not made: reading the clock registers nothing.
    if (const PinnedMoment* pinned = engine::Context::Current().Services().Find<PinnedMoment>()) {
        if (const auto ticks = pinned->ticks.load();
            ticks != std::numeric_limits<std::chrono::system_clock::rep>::min()) {
            return std::chrono::system_clock::time_point(std::chrono::system_clock::duration(ticks));
        }
    }
    return std::chrono::system_clock::now();
}

void WallClock::SetOverride(std::optional<std::chrono::system_clock::time_point> moment)
{
    engine::Context::Current().Services().Get<PinnedMoment>().ticks
        = moment ? moment->time_since_epoch().count() : std::numeric_limits<std::chrono::system_clock::rep>::min();
}

} // namespace platform
