#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioClip;

/// A sound emitter on an object: one main clip (music, a loop, a cry) plus any number of
/// overlapping one-shots. Needs the engine's `AudioSystem` (`engine::AddAudio`); without one,
/// nothing plays and `IsPlaying` stays false.
class AudioSource : public Component {
    TD_COMPONENT(AudioSource)
public:
    AudioClip* clip = nullptr; ///< what `Play` plays
    bool loop = false; ///< the main clip starts again at its end until stopped
    float volume = 1.0f; ///< 0..1; changes apply to what is playing now, one-shots included
    bool mute = false; ///< silences without stopping: playback time runs on
    bool playOnAwake = true; ///< plays `clip` each time the source becomes enabled

    /// Plays `clip` from its start, replacing the main clip if it was playing; one-shots go on.
    void Play();
    /// Plays `oneShot` once at `volume` x `volumeScale`, overlapping whatever this source plays.
    /// Null clips are ignored.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
    /// Stops the main clip and every one-shot of this source.
    void Stop();
    /// True while the main clip or any one-shot of this source plays (muted or not).
    bool IsPlaying() const;
    /// Playback position of the main clip in seconds (0 when it is not playing).
    float Time() const;

    /// `volume` with `mute` applied: what the device gets, before one-shot scales.
    float EffectiveVolume() const;

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
