#pragma once

#include "engine/anim/TweenRunner.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

#include <vector>

namespace engine {

class AnimationPlayer;
class Component;
class Engine;

/// Advances animations and tweens once per frame, after every Update (see `Engine::Frame`):
/// first every enabled Animation and Animator in the order they were enabled, then the tweens.
/// Players follow game time (scaled) unless they ask for unscaled time.
class AnimationSystem final : public EngineSystem {
public:
    /// The current engine's animation system, or nullptr when it has none.
    static AnimationSystem* Current();

    /// Called by Animation and Animator when they are enabled and disabled. Without an animation
    /// system in the engine a player logs one warning and never advances.
    static void RegisterPlayer(Component& player);
    static void UnregisterPlayer(Component& player);

    TweenRunner& Tweens() { return m_tweens; }
    std::size_t PlayerCount() const { return m_players.size(); }

    /// After Update, before audio: clip events may start sounds that frame.
    SystemOrder Order() const override { return SystemOrder::Animation; }
    void AfterUpdate(float deltaSeconds, float unscaledDeltaSeconds) override;

private:
    struct Player {
        Ref<Component> component;
        AnimationPlayer* player = nullptr; ///< the same object, found once when it registered
    };
    std::vector<Player> m_players;
    std::vector<Player> m_walk; ///< this frame's players, a buffer that keeps its capacity
    TweenRunner m_tweens;
};

/// Adds the animation system to `engine` (once; a second call returns the first).
AnimationSystem* AddAnimation(Engine& engine);

} // namespace engine
