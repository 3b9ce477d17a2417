#include "platform/Clock.h"

#include <atomic>
#include <limits>

namespace platform {
namespace {

// Ticks of the pinned moment; the minimum value means "not pinned".
std::atomic<std::chrono::system_clock::rep> g_pinned{std::numeric_limits<std::chrono::system_clock::rep>::min()};

} // namespace

std::chrono::system_clock::time_point WallClock::Now()
{
    const auto pinned = g_pinned.load();
    if (pinned != std::numeric_limits<std::chrono::system_clock::rep>::min()) {
        return std::chrono::system_clock::time_point(std::chrono::system_clock::duration(pinned));
    }
    return std::chrono::system_clock::now();
}

void WallClock::SetOverride(std::optional<std::chrono::system_clock::time_point> moment)
{
    g_pinned = moment ? moment->time_since_epoch().count() : std::numeric_limits<std::chrono::system_clock::rep>::min();
}

} // namespace platform
