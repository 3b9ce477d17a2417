#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

/// How the SDL_mixer back end opens the device.
struct MixerOptions {
    /// SDL audio drivers to try, in order. Empty: `SDL_AUDIODRIVER` from the environment when set,
    /// else the sound servers ("pipewire", "pulseaudio") and ALSA only when the machine has a
    /// sound card, so a box without one never hears from ALSA's own error printer.
    std::vector<std::string> drivers;
    int frequency = 44100; ///< device frames per second
    int channels = 32; ///< mixer channels: how many sounds can overlap
    int bufferFrames = 1024;
};

/// Plays voices on SDL_mixer channels. Every source's sound (music or effect, main clip or
/// one-shot) takes a free channel for as long as it plays, so one-shots on one source overlap.
class MixerAudioBackend final : public AudioBackend {
public:
    /// Opens the device; nullptr, with `why` saying what failed, when no driver opens one.
    static std::unique_ptr<MixerAudioBackend> Open(const MixerOptions& options, std::string* why);
    ~MixerAudioBackend() override;

    const char* Name() const override { return m_driver.c_str(); }
    bool IsSilent() const override { return false; }
    VoiceHandle StartVoice(const AudioClip& clip, bool loop, float volume) override;
    void StopVoice(VoiceHandle voice) override;
    void SetVoiceVolume(VoiceHandle voice, float volume) override;
    bool IsVoicePlaying(VoiceHandle voice) const override;
    void SetPaused(bool paused) override;
    void Update() override;

    /// Driver names worth trying on this machine when nothing was asked for (see MixerOptions).
    static std::vector<std::string> DefaultDrivers();

private:
    MixerAudioBackend() = default;
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int ChannelOf(VoiceHandle voice) const; ///< -1 when the voice no longer owns its channel

    std::string m_driver;
    std::vector<std::uint32_t> m_channelSerial; ///< bumped each time a channel starts a new voice
    struct CachedChunk {
        ObjectId clip;
        Mix_Chunk* chunk = nullptr;
    };
    std::map<const AudioClip*, CachedChunk> m_chunks;
    int m_framesSinceSweep = 0;
};

} // namespace engine
