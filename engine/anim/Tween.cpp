/*
 * Forwards tween calls to the TweenRunner of the current engine's animation system, looked up
 * afresh on each call. A handle holds just an id, counted per runner, so it is meaningful only
 * while the engine it came from is current. Without an animation system, adjustments and kills do
 * nothing and queries answer false or 0.
 */
#include "engine/anim/Tween.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

TweenRunner* Runner()
{
    AnimationSystem* system = AnimationSystem::Current();
    return system != nullptr ? &system->Tweens() : nullptr;
}

// The default id means no owner: the runner then replaces no earlier tween and skips its alive
// check.
ObjectId IdOf(const Object* owner)
{
    return owner != nullptr ? owner->GetId() : ObjectId{};
}

} // namespace

TweenHandle& TweenHandle::SetEase(Ease ease)
{
    if (TweenRunner* runner = Runner()) {
        runner->SetEase(m_id, ease);
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds)
{
    if (TweenRunner* runner = Runner()) {
        runner->SetDelay(m_id, seconds);
    }
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled)
{
    if (TweenRunner* runner = Runner()) {
        runner->SetUnscaled(m_id, unscaled);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> onComplete)
{
    if (TweenRunner* runner = Runner()) {
        runner->SetOnComplete(m_id, std::move(onComplete));
    }
    return *this;
}

bool TweenHandle::IsActive() const
{
    const TweenRunner* runner = Runner();
    // The runner's ids start at 1, so 0 marks a handle that never had a tween.
    return runner != nullptr && m_id != 0 && runner->IsActive(m_id);
}

void TweenHandle::Kill()
{
    if (TweenRunner* runner = Runner()) {
        runner->KillId(m_id);
    }
}

TweenHandle Tween::Float(
    const Object* owner, float from, float to, float durationSeconds, Step onUpdate, Done onComplete)
{
    TweenRunner* runner = Runner();
    if (runner == nullptr) {
        Debug::LogError("Tween::Float: the engine has no animation system (engine::AddAnimation); nothing animates");
        return TweenHandle();
    }
    TweenRunner::TweenSettings settings;
    settings.owner = IdOf(owner);
    settings.from = from;
    settings.to = to;
    settings.duration = durationSeconds;
    settings.onUpdate = std::move(onUpdate);
    settings.onComplete = std::move(onComplete);
    // A tween started in frame 100 is skipped by any tick of frame 100 and can first step in 101,
    // which leaves time to chain the setters.
    return TweenHandle(runner->Start(std::move(settings), Time::FrameCount()));
}

void Tween::Kill(const Object* owner)
{
    // Null matches nothing here, so ownerless tweens are stopped only through their handles.
    if (TweenRunner* runner = Runner(); runner != nullptr && owner != nullptr) {
        runner->Kill(owner->GetId());
    }
}

bool Tween::IsTweening(const Object* owner)
{
    const TweenRunner* runner = Runner();
    return runner != nullptr && owner != nullptr && runner->IsRunning(owner->GetId());
}

std::size_t Tween::ActiveCount()
{
    const TweenRunner* runner = Runner();
    return runner != nullptr ? runner->ActiveCount() : 0;
}

} // namespace engine
