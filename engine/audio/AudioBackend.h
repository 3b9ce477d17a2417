#pragma once

#include <cstdint>

namespace engine {

class AudioClip;

/// A playing sound on a back end; 0 is never a live voice.
using VoiceHandle = std::uint64_t;

/// Where the audio system's voices go: the SDL_mixer device, or nowhere (the silent back end).
/// The audio system keeps the book of what plays; a back end only makes it heard.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* Name() const = 0;
    /// True when nothing is heard; the audio system then judges "playing" by the clip's length.
    virtual bool IsSilent() const = 0;

    /// Starts `clip` at `volume` (0..1). Returns 0 when no voice is free: the sound is dropped.
    virtual VoiceHandle StartVoice(const AudioClip& clip, bool loop, float volume) = 0;
    /// Stopping a voice that has already ended is harmless.
    virtual void StopVoice(VoiceHandle voice) = 0;
    virtual void SetVoiceVolume(VoiceHandle voice, float volume) = 0;
    /// Whether the device still plays `voice`; only asked of back ends that are not silent.
    virtual bool IsVoicePlaying(VoiceHandle voice) const = 0;
    /// Holds (or resumes) every voice, as when the application goes to the background.
    virtual void SetPaused(bool paused) = 0;
    /// Once per frame: housekeeping (releasing device copies of clips that are gone).
    virtual void Update() { }
};

} // namespace engine
