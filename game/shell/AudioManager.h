#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "game/shell/Singleton.h"

#include <memory>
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
    engine::AudioClip* coin = nullptr; ///< the tick of a paid impact
    engine::AudioClip* unlock = nullptr; ///< a map or a skin unlocked

    static constexpr int kCoinPitchSteps = 8; ///< combo steps the coin tick rises through
    static constexpr float kCoinSemitonesPerStep = 1.5f;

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

    /// Like `PlaySoundFX`, but when every effect source is busy the sound overlaps on the one
    /// that started longest ago instead of being lost: for sounds that must be heard (cries).
    void PlaySoundFXLayered(engine::AudioClip* audio);
    /// The coin tick of a paid impact, `combo` impacts into a run of quick ones (0 the first):
    /// each step raises it by `kCoinSemitonesPerStep`, up to `kCoinPitchSteps`. Layered.
    void PlayCoin(int combo);
    /// The coin tick raised by `step` pitch steps (clamped), made once from `coin`; nullptr
    /// without a coin clip.
    engine::AudioClip* CoinAtPitch(int step);

private:
    std::vector<std::unique_ptr<engine::AudioClip>> m_coinPitches;
    std::size_t m_nextLayered = 0;
};
