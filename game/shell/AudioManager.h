#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "game/shell/Singleton.h"

#include <vector>

/// Plays the background music on one source and short sound effects on a pool of sources,
/// honouring the music and sound switches. Reached through `Singleton<AudioManager>::Instance`.
class AudioManager : public Singleton<AudioManager> {
    TD_COMPONENT(AudioManager)
public:
    engine::Ref<engine::AudioSource> musicSources_Home;
    std::vector<engine::Ref<engine::AudioSource>> listFxSound;
    engine::AudioClip* bg = nullptr;
    engine::AudioClip* btn = nullptr;
    engine::AudioClip* manPush2 = nullptr;
    engine::AudioClip* manPush3 = nullptr;
    engine::AudioClip* manPush1 = nullptr;
    engine::AudioClip* manCol1 = nullptr;
    engine::AudioClip* manCol2 = nullptr;
    engine::AudioClip* manCol3 = nullptr;
    engine::AudioClip* manCol4 = nullptr;
    engine::AudioClip* malCol5 = nullptr;
    engine::AudioClip* gound1 = nullptr;
    engine::AudioClip* ground2 = nullptr;
    engine::AudioClip* win = nullptr;

    static constexpr float kVolume = 0.8f;

    void Start() override;
    void Fields(engine::FieldVisitor& visitor) override;

    /// Plays `audioClip` as music from its start, or, with music switched off, leaves the music
    /// source stopped and muted.
    void PlaySound(engine::AudioClip* audioClip, bool isloop);
    /// Plays `audio` once on the first effect source that is free; with sound switched off, no
    /// clip, or every source busy, nothing is heard (nothing queues).
    void PlaySoundFX(engine::AudioClip* audio);
    /// Stops the music and mutes its source.
    void StopWalk();
};
