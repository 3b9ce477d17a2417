#pragma once

namespace engine {

/// Registers the audio components (`AudioSource`) and the ".wav" clip loader.
void RegisterAudioComponents();

} // namespace engine
