#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class GameObject;
}

/// Runs one sandbox scene: releases and pushes the ragdoll a moment after the scene starts, and
/// answers the keys (and the on-screen buttons) that restart the scene and step to the next or
/// previous one. Restarting reloads the scene, so every object starts afresh.
class SandboxDirector : public engine::Component {
    TD_COMPONENT(SandboxDirector)
public:
    static constexpr engine::KeyCode kRestartKey = engine::KeyCode::R;
    static constexpr engine::KeyCode kNextKey = engine::KeyCode::N;
    static constexpr engine::KeyCode kPreviousKey = engine::KeyCode::P;

    std::string sceneName; ///< the sandbox scene's name ("saw")
    engine::Ref<engine::GameObject> ragdoll; ///< the skin's root; none: nothing to push
    engine::Vector2 pushImpulse; ///< kg·unit/s on the rig's pushed part; zero: dropped only
    float pushDelay = 0.4f; ///< seconds of game time after the scene starts
    bool pushed = false; ///< the release has happened

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    void Update() override;

    /// Unfreezes every part of the ragdoll with gravity on (what the game's push does) and
    /// gives the pushed part `pushImpulse`.
    void Release();
    void Restart();
    void Next();
    void Previous();

    /// The engine scene a sandbox scene is registered under ("Sandbox/saw").
    static std::string EngineSceneName(const std::string& sceneName);

private:
    void Step(int offset);
};
