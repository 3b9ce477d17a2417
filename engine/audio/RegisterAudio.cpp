/*
 * Makes audio usable by the engine, registering the source component and the clip loader.
 */
#include "engine/audio/RegisterAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents()
{
    ComponentRegistry::Register<AudioSource>();
    AudioClip::RegisterLoader();
}

} // namespace engine
