#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace engine {

/// The tweens of one engine (owned by its animation system). See `Tween` for the rules.
class TweenRunner {
public:
    /// What a tween animates: the value from `from` to `to` over `duration`, handed to `onUpdate`
    /// each step, then `onComplete` once; it stops early when `owner` is destroyed.
    struct TweenSettings {
        ObjectId owner; ///< generation 0: no owner
        float from = 0.0f;
        float to = 1.0f;
        float duration = 1.0f; ///< seconds
        Tween::Step onUpdate;
        Tween::Done onComplete;
    };

    /// Starts a tween (stopping the owner's others) that takes its first step on a frame after
    /// `frame`; returns its id.
    std::uint64_t Start(TweenSettings settings, std::uint64_t frame);
    /// Advances every tween started before `frame`.
    void Tick(float deltaSeconds, float unscaledDeltaSeconds, std::uint64_t frame);

    void Kill(ObjectId owner);
    void KillId(std::uint64_t id);
    bool IsRunning(ObjectId owner) const;
    bool IsActive(std::uint64_t id) const;
    std::size_t ActiveCount() const;

    void SetEase(std::uint64_t id, Ease ease);
    void SetDelay(std::uint64_t id, float seconds);
    void SetUnscaled(std::uint64_t id, bool unscaled);
    void SetOnComplete(std::uint64_t id, Tween::Done onComplete);

private:
    struct Record {
        std::uint64_t id = 0;
        TweenSettings settings;
        Ease ease = Ease::Linear;
        float delay = 0.0f;
        bool unscaled = false;
        std::uint64_t startFrame = 0;
        float elapsed = 0.0f;
        bool stepped = false; ///< took its first step
        bool over = false; ///< finished or killed; removed after the tick
    };
    Record* Find(std::uint64_t id);
    const Record* Find(std::uint64_t id) const;
    void Step(Record& record, float delta);

    std::vector<std::unique_ptr<Record>> m_records; ///< stable addresses: steps may start tweens
    std::uint64_t m_lastId = 0;
    int m_tickDepth = 0;
};

} // namespace engine
