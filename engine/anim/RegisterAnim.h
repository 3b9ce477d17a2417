#pragma once

namespace engine {

/// Registers the animation components (Animation, Animator) and the ".clip.json" clip loader.
/// Register the game's event functions (`AnimationEvents::Register`) before clips are loaded.
void RegisterAnimComponents();

} // namespace engine
