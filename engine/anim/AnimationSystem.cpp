#include "engine/anim/AnimationSystem.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

AnimationSystem* AnimationSystem::Current()
{
    return Engine::HasCurrent() ? Engine::Current().GetSystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::RegisterPlayer(Component& player)
{
    AnimationSystem* system = Current();
    if (system == nullptr) {
        // Once per context: every animated object of a scene would repeat it.
        struct Warned {
            bool done = false;
        };
        if (bool& warned = Context::Current().Services().Get<Warned>().done; !warned) {
            warned = true;
            Debug::LogWarning("animations do not play: the engine has no animation system (engine::AddAnimation)");
        }
        return;
    }
    const Ref<Component> ref(&player);
    const auto registered = std::find_if(system->m_players.begin(), system->m_players.end(),
        [&ref](const Player& entry) { return entry.component == ref; });
    if (registered == system->m_players.end()) {
        // Found once here rather than every frame: a cast across to the other base is not cheap.
        system->m_players.push_back(Player{ref, dynamic_cast<AnimationPlayer*>(&player)});
    }
}

void AnimationSystem::UnregisterPlayer(Component& player)
{
    if (AnimationSystem* system = Current()) {
        std::erase_if(system->m_players,
            [&player](const Player& entry) { return entry.component.Get() == &player || !entry.component; });
    }
}

void AnimationSystem::AfterUpdate(float deltaSeconds, float unscaledDeltaSeconds)
{
    // Players enabled during this pass (by an event) start next frame; those disabled are skipped.
    m_walk.assign(m_players.begin(), m_players.end());
    for (const Player& entry : m_walk) {
        Component* component = entry.component.Get();
        if (component == nullptr || entry.player == nullptr || !component->IsActiveAndEnabled()) {
            continue;
        }
        entry.player->Tick(entry.player->UsesUnscaledTime() ? unscaledDeltaSeconds : deltaSeconds);
    }
    m_tweens.Tick(deltaSeconds, unscaledDeltaSeconds, Time::FrameCount());
}

AnimationSystem* AddAnimation(Engine& engine)
{
    if (AnimationSystem* existing = engine.GetSystem<AnimationSystem>()) {
        return existing;
    }
    return engine.AddSystem(std::make_unique<AnimationSystem>());
}

} // namespace engine
