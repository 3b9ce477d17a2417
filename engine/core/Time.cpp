/*
 * Static access to the time state held by the current Engine: each call looks the engine up afresh
 * and keeps nothing here, and the setters clamp before they store.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

float Time::DeltaTime()
{
    return Engine::Current().GetTime().deltaTime;
}
float Time::UnscaledDeltaTime()
{
    return Engine::Current().GetTime().unscaledDeltaTime;
}
float Time::FixedDeltaTime()
{
    return Engine::Current().GetTime().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds)
{
    // Zero or negative input stores 0.0001, so the step always stays above zero. With the bound as
    // first argument, std::max returns it for NaN too.
    Engine::Current().GetTime().fixedDeltaTime = std::max(1e-4f, seconds);
}
float Time::TimeScale()
{
    return Engine::Current().GetTime().timeScale;
}
void Time::SetTimeScale(float scale)
{
    // Negative scales become 0, so game time can stop but not be set to run backwards.
    Engine::Current().GetTime().timeScale = std::max(0.0f, scale);
}
float Time::GameTime()
{
    return static_cast<float>(Engine::Current().GetTime().gameTime);
}
float Time::UnscaledTime()
{
    return static_cast<float>(Engine::Current().GetTime().unscaledTime);
}
float Time::MaximumDeltaTime()
{
    return Engine::Current().GetTime().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds)
{
    Engine::Current().GetTime().maximumDeltaTime = std::max(1e-3f, seconds);
}
std::uint64_t Time::FrameCount()
{
    return Engine::Current().GetTime().frameCount;
}
bool Time::InFixedTimeStep()
{
    return Engine::Current().GetTime().inFixedStep;
}

} // namespace engine
