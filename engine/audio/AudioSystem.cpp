/*
 * Tracks sounds as a list of voices, each tied to a source by object id and to the back end by a
 * handle. Play and PlayOneShot record a voice only when the back end returns a nonzero handle, and
 * queries scan the list. AfterUpdate advances the clock, drops ended or orphaned voices and sends
 * volume changes, so it has to run each frame. Whether a voice still plays is answered by the
 * device, or by the clock when the back end is silent.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/internal/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A null back end is replaced by the silent one, so the other methods can use m_backend unchecked.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : m_backend(std::move(backend))
{
    if (!m_backend) {
        m_backend = std::make_unique<SilentAudioBackend>();
    }
}

AudioSystem::~AudioSystem()
{
    // Members are destroyed only after this body, so the back end still exists while its voices
    // are stopped.
    for (const Voice& voice : m_voices) {
        m_backend->StopVoice(voice.handle);
    }
}

AudioSystem* AudioSystem::Current()
{
    return Engine::HasCurrent() ? Engine::Current().GetSystem<AudioSystem>() : nullptr;
}

bool AudioSystem::IsVoicePlaying(const Voice& voice) const
{
    if (!m_backend->IsSilent()) {
        return m_backend->IsVoicePlaying(voice.handle);
    }
    // A 2 s clip started at clock 10 plays until the clock reaches 12; a loop goes on until it is
    // stopped.
    return voice.loop || m_clock - voice.started < static_cast<double>(voice.length);
}

void AudioSystem::StopVoices(ObjectId source, bool oneShotsToo)
{
    // The predicate also stops the voice it matches, so the device sound and its record go
    // together.
    std::erase_if(m_voices, [&](const Voice& voice) {
        if (voice.source != source || (voice.oneShot && !oneShotsToo)) {
            return false;
        }
        m_backend->StopVoice(voice.handle);
        return true;
    });
}

void AudioSystem::Play(AudioSource& source)
{
    // This comes before the clip check, so Play with a null or empty clip still ends the previous
    // main voice.
    StopVoices(source.GetId(), false);
    if (source.clip == nullptr || source.clip->Length() <= 0.0f) {
        return;
    }
    const float volume = source.EffectiveVolume();
    const VoiceHandle handle = m_backend->StartVoice(*source.clip, source.loop, volume);
    if (handle == 0) {
        return;
    }
    // The starting volume is stored as already applied, so AfterUpdate sends nothing until it
    // changes.
    m_voices.push_back(Voice{source.GetId(), handle, source.clip->Length(), source.loop, false, 1.0f, m_clock, volume});
}

void AudioSystem::PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale)
{
    if (clip.Length() <= 0.0f) {
        return;
    }
    // The scale has no upper limit here: volume 0.5 with scale 3 requests 1.5.
    const float scale = std::max(0.0f, volumeScale);
    const float volume = source.EffectiveVolume() * scale;
    const VoiceHandle handle = m_backend->StartVoice(clip, false, volume);
    if (handle == 0) {
        return;
    }
    m_voices.push_back(Voice{source.GetId(), handle, clip.Length(), false, true, scale, m_clock, volume});
}

void AudioSystem::Stop(AudioSource& source)
{
    StopVoices(source.GetId(), true);
}

bool AudioSystem::IsPlaying(const AudioSource& source) const
{
    const ObjectId id = source.GetId();
    return std::any_of(m_voices.begin(), m_voices.end(),
        [&](const Voice& voice) { return voice.source == id && IsVoicePlaying(voice); });
}

float AudioSystem::PlaybackTime(const AudioSource& source) const
{
    const ObjectId id = source.GetId();
    for (const Voice& voice : m_voices) {
        if (voice.source == id && !voice.oneShot && IsVoicePlaying(voice)) {
            // A 2 s loop started 5 s ago reports 1 s. Without looping the time is capped at the
            // length, since a device voice may still play after the clock has passed it.
            const double elapsed = m_clock - voice.started;
            return static_cast<float>(voice.loop && voice.length > 0.0f ? std::fmod(elapsed, voice.length)
                                                                        : std::min(elapsed, double(voice.length)));
        }
    }
    return 0.0f;
}

void AudioSystem::SetPaused(bool paused)
{
    if (paused == m_paused) {
        return;
    }
    m_paused = paused;
    m_backend->SetPaused(paused);
}

std::size_t AudioSystem::PlayingVoiceCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_voices.begin(), m_voices.end(), [&](const Voice& voice) { return IsVoicePlaying(voice); }));
}

void AudioSystem::AfterUpdate(float /*deltaSeconds*/, float unscaledDeltaSeconds)
{
    if (!m_paused) {
        m_clock += unscaledDeltaSeconds;
    }
    // Drop finished voices and voices whose source is gone; follow volume and mute changes.
    std::erase_if(m_voices, [&](Voice& voice) {
        // Voices hold an id instead of a pointer, so a destroyed source resolves to null here and
        // its sound is stopped.
        auto* source = static_cast<AudioSource*>(Object::Resolve(voice.source));
        if (source == nullptr) {
            m_backend->StopVoice(voice.handle);
            return true;
        }
        if (!IsVoicePlaying(voice)) {
            return true;
        }
        const float volume = source->EffectiveVolume() * voice.volumeScale;
        if (volume != voice.applied) {
            m_backend->SetVoiceVolume(voice.handle, volume);
            voice.applied = volume;
        }
        return false;
    });
    m_backend->Update();
}

AudioSystem* AddAudio(Engine& engine, bool useDevice)
{
    AudioOptions options;
    options.useDevice = useDevice;
    return AddAudio(engine, options);
}

AudioSystem* AddAudio(Engine& engine, const AudioOptions& options)
{
    std::unique_ptr<AudioBackend> backend;
    if (options.useDevice) {
        std::string why;
        backend = MixerAudioBackend::Open(options.mixer, &why);
        if (!backend) {
            Debug::LogWarning("audio: no sound device (" + why + "); the game runs silent");
        }
    }
    if (!backend) {
        backend = std::make_unique<SilentAudioBackend>();
    }
    return engine.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
}

} // namespace engine
