#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Object;

/// Shapes of a tween's progress over its duration.
enum class Ease {
    Linear,
    InQuad, ///< starts slow
    OutQuad, ///< ends slow
    InOutQuad,
    OutCubic,
    OutBack, ///< overshoots the end a little, then settles
};

/// `ease` applied to `t` (0..1; clamped): 0 gives 0 and 1 gives 1 for every shape.
float ApplyEase(Ease ease, float t);

/// A running tween, to adjust it right after starting it or to stop it. Adjustments made in the
/// frame the tween starts take effect from its first step (the next frame). A handle to a tween
/// that has finished or been stopped does nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::uint64_t id)
        : m_id(id)
    {
    }

    TweenHandle& SetEase(Ease ease);
    /// Seconds to wait before the first step.
    TweenHandle& SetDelay(float seconds);
    /// Follows unscaled time: goes on in slow motion and while the game is paused by time scale 0.
    TweenHandle& SetUnscaled(bool unscaled = true);
    TweenHandle& OnComplete(std::function<void()> onComplete);

    /// Still waiting or running.
    bool IsActive() const;
    /// Stops it; its completion never runs.
    void Kill();
    std::uint64_t Id() const { return m_id; }

private:
    std::uint64_t m_id = 0;
};

/// Animates a float from `from` to `to` over a duration, for an owner (a component or game object):
///
///     Tween::Float(this, 0.5f, 1.0f, 1.0f, [this](float v) { scrollView->SetVerticalNormalizedPosition(v); },
///                  [this] { OnScrolled(); });
///
/// - The first step comes on the next frame (after any delay) with exactly `from`; then one step
///   per frame with from + ease(elapsed / duration) x (to - from); once the elapsed time reaches
///   the duration, a last step with exactly `to`, then `onComplete`. A duration of 0 or less
///   goes straight to that last step.
/// - Starting a tween for an owner stops the owner's running tween: its completion never runs.
/// - When the owner is destroyed the tween stops without completing. A null owner's tweens run
///   to the end and replace nothing.
/// - Game time (scaled) unless `SetUnscaled`. Steps run after every Update, with the animations.
/// Needs the animation system (`AddAnimation`); without one it logs an error and does nothing.
class Tween {
public:
    using Step = std::function<void(float value)>;
    using Done = std::function<void()>;

    static TweenHandle Float(
        const Object* owner, float from, float to, float durationSeconds, Step onUpdate, Done onComplete = {});
    /// Stops the owner's tweens; their completions never run.
    static void Kill(const Object* owner);
    static bool IsTweening(const Object* owner);
    /// Tweens waiting or running in the current engine.
    static std::size_t ActiveCount();
};

} // namespace engine
