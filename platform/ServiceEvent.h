#pragma once

#include "engine/core/CallbackList.h"

namespace platform {

/// A list of handlers for one service event (an SDK's "ad loaded", "reward received", ...).
/// Services invoke their events on the main thread only. Handlers added or removed while the
/// event is being invoked take effect from the next invocation.
template <class... Args> using ServiceEvent = engine::CallbackList<Args...>;

} // namespace platform
