#pragma once

namespace engine {

/// A component the animation system advances each frame (Animation, Animator).
class AnimationPlayer {
public:
    virtual ~AnimationPlayer() = default;
    /// Whether the player follows unscaled time (it keeps going in slow motion and at time scale 0).
    virtual bool UsesUnscaledTime() const = 0;
    /// Advances playback by `deltaSeconds`, samples, then fires the events passed.
    virtual void Tick(float deltaSeconds) = 0;
};

} // namespace engine
