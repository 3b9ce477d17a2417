#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Object.h"
#include "engine/core/System.h"

#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class AudioSource;
class Engine;

/// The engine's sound: keeps the book of every voice (which source, which clip, since when) and
/// hands them to a back end. Playback time is real (unscaled) time, so slow motion does not
/// stretch sounds; it stops while the application is paused. With the silent back end a voice
/// plays for exactly its clip's length (forever when looping), so headless tests can assert on it.
class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    /// The current engine's audio system, or nullptr when it has none.
    static AudioSystem* Current();

    const AudioBackend& Backend() const { return *m_backend; }
    bool IsSilent() const { return m_backend->IsSilent(); }

    void Play(AudioSource& source);
    void PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale);
    void Stop(AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;
    float PlaybackTime(const AudioSource& source) const; ///< seconds into the main clip

    /// Holds every voice and the playback clock (the application went to the background).
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }

    /// Voices that are playing now, over all sources; for tests and the benchmark.
    std::size_t PlayingVoiceCount() const;
    /// Seconds of playback clock so far.
    double Clock() const { return m_clock; }

    /// After animation, so that sounds its events started or stopped are tracked the same frame.
    SystemOrder Order() const override { return SystemOrder::Audio; }
    void AfterUpdate(float deltaSeconds, float unscaledDeltaSeconds) override;

private:
    struct Voice {
        ObjectId source;
        VoiceHandle handle = 0;
        float length = 0.0f; ///< seconds
        bool loop = false;
        bool oneShot = false;
        float volumeScale = 1.0f;
        double started = 0.0; ///< playback clock at start
        float applied = -1.0f; ///< volume last sent to the back end
    };

    bool IsVoicePlaying(const Voice& voice) const;
    void StopVoices(ObjectId source, bool oneShotsToo);

    std::unique_ptr<AudioBackend> m_backend;
    std::vector<Voice> m_voices;
    double m_clock = 0.0;
    bool m_paused = false;
};

/// How `AddAudio` sets up sound.
struct AudioOptions {
    bool useDevice = true; ///< false: the silent back end, no device opened (headless)
    MixerOptions mixer;
};

/// Adds the audio system to `engine`: SDL_mixer on the sound device, or the silent back end when
/// `useDevice` is false or no device opens (one warning, never an error).
AudioSystem* AddAudio(Engine& engine, bool useDevice);
AudioSystem* AddAudio(Engine& engine, const AudioOptions& options);

} // namespace engine
