#include "engine/anim/AnimationSystem.h"

#include "engine/anim/AnimationPlayer.h"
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
        static bool warned = false;
        if (!warned) {
            warned = true;
            Debug::LogWarning("animations do not play: the engine has no animation system (engine::AddAnimation)");
        }
        return;
    }
    const Ref<Component> ref(&player);
    if (std::find(system->m_players.begin(), system->m_players.end(), ref) == system->m_players.end()) {
        system->m_players.push_back(ref);
    }
}

void AnimationSystem::UnregisterPlayer(Component& player)
{
    if (AnimationSystem* system = Current()) {
        std::erase_if(system->m_players, [&player](const Ref<Component>& ref) { return ref.Get() == &player || !ref; });
    }
}

void AnimationSystem::AfterUpdate(float deltaSeconds, float unscaledDeltaSeconds)
{
    // Players enabled during this pass (by an event) start next frame; those disabled are skipped.
    const std::vector<Ref<Component>> players = m_players;
    for (const Ref<Component>& ref : players) {
        Component* component = ref.Get();
        if (component == nullptr || !component->IsActiveAndEnabled()) {
            continue;
        }
        if (auto* player = dynamic_cast<AnimationPlayer*>(component)) {
            player->Tick(player->UsesUnscaledTime() ? unscaledDeltaSeconds : deltaSeconds);
        }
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
