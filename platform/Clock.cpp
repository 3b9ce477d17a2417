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

std::atomic<std::chrono::system_clock::rep>& Pinned()
{
    return engine::Context::Current().Services().Get<PinnedMoment>().ticks;
}

} // namespace

std::chrono::system_clock::time_point WallClock::Now()
{
    const auto pinned = Pinned().load();
    if (pinned != std::numeric_limits<std::chrono::system_clock::rep>::min()) {
        return std::chrono::system_clock::time_point(std::chrono::system_clock::duration(pinned));
    }
    return std::chrono::system_clock::now();
}

void WallClock::SetOverride(std::optional<std::chrono::system_clock::time_point> moment)
{
    Pinned() = moment ? moment->time_since_epoch().count() : std::numeric_limits<std::chrono::system_clock::rep>::min();
}

} // namespace platform
