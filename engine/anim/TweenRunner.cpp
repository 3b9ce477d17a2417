/*
 * Keeps tweens as heap records and moves them on once per tick: Start appends, Tick walks the
 * list, and Step handles one tween's delay, values and completion. Callbacks may start or kill
 * tweens in the middle of the walk, so ending one only sets its `over` flag. Such records are
 * erased after the outermost tick, which keeps indices and references valid until then.
 */
#include "engine/anim/TweenRunner.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// 60 frames of a float 1/60 add up to a hair under 1; that must still end a 1 s tween.
constexpr float kEndTolerance = 1e-5f;
bool HasOwner(ObjectId id)
{
    return id.generation != 0;
}
} // namespace

float ApplyEase(Ease ease, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InOutQuad:
        // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::OutBack: {
        constexpr float kOvershoot = 1.70158f;
        const float u = t - 1.0f;
        // At t = 0.5, u is -0.5 and the result about 1.088, so a tween from 0 to 10 already shows
        // 10.88 halfway through.
        return 1.0f + (kOvershoot + 1.0f) * u * u * u + kOvershoot * u * u;
    }
    }
    return t;
}

std::uint64_t TweenRunner::Start(TweenSettings settings, std::uint64_t frame)
{
    // Must come before the new record is appended, or the new tween would be killed with the old
    // ones.
    if (HasOwner(settings.owner)) {
        Kill(settings.owner);
    }
    auto record = std::make_unique<Record>();
    record->id = ++m_lastId;
    record->settings = std::move(settings);
    record->startFrame = frame;
    m_records.push_back(std::move(record));
    return m_lastId;
}

void TweenRunner::Tick(float deltaSeconds, float unscaledDeltaSeconds, std::uint64_t frame)
{
    ++m_tickDepth;
    // Tweens started by a step of this tick are appended; they wait for the next frame.
    const std::size_t count = m_records.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Refers to the heap record, not the vector slot, so it stays valid when a callback's
        // Start makes the vector grow.
        Record& record = *m_records[i];
        if (record.over || record.startFrame >= frame) {
            continue;
        }
        // Checked before stepping, so callbacks that capture the owner are not run once it is
        // gone.
        if (HasOwner(record.settings.owner) && !Object::IsAlive(record.settings.owner)) {
            record.over = true;
            continue;
        }
        Step(record, record.unscaled ? unscaledDeltaSeconds : deltaSeconds);
    }
    --m_tickDepth;
    if (m_tickDepth == 0) {
        std::erase_if(m_records, [](const std::unique_ptr<Record>& record) { return record->over; });
    }
}

void TweenRunner::Step(Record& record, float delta)
{
    const TweenSettings& settings = record.settings;
    if (!record.stepped) {
        // With a delay of 0.05 and ticks of 0.02, the rest goes 0.03, 0.01, -0.01 and the third
        // tick takes the first step. The time left over is not added to `elapsed`.
        if (record.delay > 0.0f) {
            record.delay -= delta;
            if (record.delay > 0.0f) {
                return;
            }
        }
        record.stepped = true;
        // A duration of 0 or less falls through to the last step, so `from` is never handed out.
        if (settings.duration > 0.0f) {
            if (settings.onUpdate) {
                settings.onUpdate(settings.from);
            }
            return;
        }
    } else {
        record.elapsed += delta;
        // From 0 to 10 over 0.5 s, linear, an elapsed 0.1 gives t = 0.2 and the value 2.
        if (record.elapsed + kEndTolerance < settings.duration) {
            if (settings.onUpdate) {
                const float t = ApplyEase(record.ease, record.elapsed / settings.duration);
                settings.onUpdate(settings.from + (settings.to - settings.from) * t);
            }
            return;
        }
    }
    // The last step. A step that starts a new tween for the same owner kills this one, and a
    // killed tween never completes.
    if (settings.onUpdate) {
        settings.onUpdate(settings.to);
    }
    if (record.over) {
        return;
    }
    // Set before the completion runs, so inside it this tween already counts as ended and a new
    // one can be started for the same owner.
    record.over = true;
    if (settings.onComplete) {
        settings.onComplete();
    }
}

void TweenRunner::Kill(ObjectId owner)
{
    for (auto& record : m_records) {
        if (record->settings.owner == owner) {
            record->over = true;
        }
    }
}

void TweenRunner::KillId(std::uint64_t id)
{
    if (Record* record = Find(id)) {
        record->over = true;
    }
}

bool TweenRunner::IsRunning(ObjectId owner) const
{
    return std::any_of(m_records.begin(), m_records.end(),
        [owner](const std::unique_ptr<Record>& record) { return !record->over && record->settings.owner == owner; });
}

bool TweenRunner::IsActive(std::uint64_t id) const
{
    const Record* record = Find(id);
    return record != nullptr && !record->over;
}

std::size_t TweenRunner::ActiveCount() const
{
    return static_cast<std::size_t>(std::count_if(
        m_records.begin(), m_records.end(), [](const std::unique_ptr<Record>& record) { return !record->over; }));
}

TweenRunner::Record* TweenRunner::Find(std::uint64_t id)
{
    // Also finds ended records until they are erased, so callers for whom that matters test `over`
    // themselves.
    for (auto& record : m_records) {
        if (record->id == id) {
            return record.get();
        }
    }
    return nullptr;
}

const TweenRunner::Record* TweenRunner::Find(std::uint64_t id) const
{
    for (const auto& record : m_records) {
        if (record->id == id) {
            return record.get();
        }
    }
    return nullptr;
}

void TweenRunner::SetEase(std::uint64_t id, Ease ease)
{
    if (Record* record = Find(id)) {
        record->ease = ease;
    }
}

void TweenRunner::SetDelay(std::uint64_t id, float seconds)
{
    // Replaces the wait still left rather than adding to it, and has no effect after the first
    // step.
    if (Record* record = Find(id); record != nullptr && !record->stepped) {
        record->delay = seconds;
    }
}

void TweenRunner::SetUnscaled(std::uint64_t id, bool unscaled)
{
    if (Record* record = Find(id)) {
        record->unscaled = unscaled;
    }
}

void TweenRunner::SetOnComplete(std::uint64_t id, Tween::Done onComplete)
{
    // Since `over` is set before the completion is called, a running completion cannot replace
    // itself.
    if (Record* record = Find(id); record != nullptr && !record->over) {
        record->settings.onComplete = std::move(onComplete);
    }
}

} // namespace engine
