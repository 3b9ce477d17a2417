/*
 * Hands the two component types to the component registry, then has AnimationClip install its own
 * asset loader.
 */
#include "engine/anim/RegisterAnim.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents()
{
    ComponentRegistry::Register<Animation>();
    ComponentRegistry::Register<Animator>();
    AnimationClip::RegisterLoader();
}

} // namespace engine
