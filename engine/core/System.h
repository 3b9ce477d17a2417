#pragma once

namespace engine {

class GameObject;

/// A subsystem of the engine (physics, UI events, animation, audio, rendering) that takes part in
/// the frame at fixed points. See `Engine::Frame` for the order.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Input: before the fixed steps (pointer events, key state).
    virtual void BeginFrame() {}
    /// Inside each fixed step, after every FixedUpdate: the physics step and its contact events.
    virtual void FixedStep(float /*deltaSeconds*/) {}
    /// After every Update: animations and tweens advance by the frame's game time.
    virtual void AfterUpdate(float /*deltaSeconds*/, float /*unscaledDeltaSeconds*/) {}
    /// After LateUpdate: drawing.
    virtual void Render() {}
    /// After end-of-frame destruction.
    virtual void EndFrame() {}
};

} // namespace engine
