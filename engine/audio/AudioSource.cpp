/*
 * Forwards a component's play, stop and query calls to the current AudioSystem, which tracks the
 * voices; the component itself stores only settings. Each call looks the system up afresh, so with
 * none present commands do nothing and queries answer false or 0. Enabling and disabling the
 * component go through the same Play and Stop.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"

#include <algorithm>

namespace engine {

void AudioSource::Fields(FieldVisitor& visitor)
{
    visitor.Field("clip", clip);
    visitor.Field("loop", loop);
    visitor.Field("volume", volume);
    visitor.Field("mute", mute);
    visitor.Field("playOnAwake", playOnAwake);
}

// Mute wins over volume, and out-of-range volumes are clamped: 1.5 gives 1, -0.2 gives 0.
float AudioSource::EffectiveVolume() const
{
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play()
{
    if (AudioSystem* audio = AudioSystem::Current()) {
        audio->Play(*this);
    }
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale)
{
    AudioSystem* audio = AudioSystem::Current();
    if (audio != nullptr && oneShot != nullptr) {
        audio->PlayOneShot(*this, *oneShot, volumeScale);
    }
}

void AudioSource::Stop()
{
    if (AudioSystem* audio = AudioSystem::Current()) {
        audio->Stop(*this);
    }
}

bool AudioSource::IsPlaying() const
{
    const AudioSystem* audio = AudioSystem::Current();
    return audio != nullptr && audio->IsPlaying(*this);
}

float AudioSource::Time() const
{
    const AudioSystem* audio = AudioSystem::Current();
    return audio != nullptr ? audio->PlaybackTime(*this) : 0.0f;
}

void AudioSource::OnEnable()
{
    if (playOnAwake && clip != nullptr) {
        Play();
    }
}

void AudioSource::OnDisable()
{
    Stop();
}

} // namespace engine
