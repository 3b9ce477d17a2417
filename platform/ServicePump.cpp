/*
 * Drives the main-thread queue from the frame loop, on time that ignores the game's time scale.
 */
#include "platform/ServicePump.h"

#include "engine/core/Time.h"
#include "platform/MainThreadQueue.h"

namespace platform {

void ServicePump::BeginFrame()
{
    MainThreadQueue::Instance().Advance(engine::Time::UnscaledDeltaTime());
}

} // namespace platform
