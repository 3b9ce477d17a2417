#pragma once

namespace engine {

class GameObject;

/// Where a system stands among the others. In every phase of the frame the systems run in
/// ascending order; systems of the same order run in the order they were added. The values leave
/// room between them for systems to come.
enum class SystemOrder : int {
    Input = 100, ///< pointer events reach the UI first, so clicks act on the frame's state
    Services = 200, ///< results and events of the outside services, after the frame's input
    Physics = 300, ///< the physics step and its contacts
    Animation = 400, ///< clips and tweens, after Update
    Audio = 500, ///< after animation, whose events may start or stop sounds
    Render = 600, ///< drawing, once everything has moved
    Observers = 700, ///< what watches the finished frame (recorders, probes): after every other system
};

/// A subsystem of the engine (physics, UI events, animation, audio, rendering) that takes part in
/// the frame at fixed points. See `Engine::Frame` for the order.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// This system's place among the others in every phase; read once, when it is added.
    virtual SystemOrder Order() const = 0;
    /// Input: before the fixed steps (pointer events, key state).
    virtual void BeginFrame() { }
    /// Inside each fixed step, after every FixedUpdate: the physics step and its contact events.
    virtual void FixedStep(float /*deltaSeconds*/) { }
    /// After every Update: animations and tweens advance by the frame's game time.
    virtual void AfterUpdate(float /*deltaSeconds*/, float /*unscaledDeltaSeconds*/) { }
    /// After LateUpdate: drawing.
    virtual void Render() { }
    /// After end-of-frame destruction.
    virtual void EndFrame() { }
};

} // namespace engine
