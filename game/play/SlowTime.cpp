#include "game/play/SlowTime.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"

namespace {
void SetStep(float seconds)
{
    // A paused frame has no delta; a zero step would stall the physics for good.
    if (seconds > 0.0f) {
        engine::Time::SetFixedDeltaTime(seconds);
    }
}
} // namespace

void SlowTime::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("slowTime", slowTime);
    visitor.Field("isSlowed", isSlowed);
}

void SlowTime::Update()
{
    if (engine::Input::GetKeyDown(engine::KeyCode::T)) {
        engine::Time::SetTimeScale(slowTime);
        SetStep(slowTime * engine::Time::DeltaTime());
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::R)) {
        engine::Time::SetTimeScale(1.0f);
        SetStep(engine::Time::DeltaTime());
    }
}
