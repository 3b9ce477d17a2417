/*
 * Drives one music source and a pool of effect sources, checking the stored switches each time a
 * sound is asked for. Effects first look for an idle source; the plain call gives up when there is
 * none, while the layered one shares a busy source. `PlayCoin` joins the two halves: `CoinAtPitch`
 * makes or finds the raised clip, and the layered path plays it.
 */
#include "game/shell/AudioManager.h"

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "game/shell/GameData.h"

#include <algorithm>
#include <cmath>
#include <string>

void AudioManager::Fields(engine::FieldVisitor& visitor)
{
    // Only the wired sources and clips are visited; `m_coinPitches` and `m_nextLayered` are
    // runtime state and stay out.
    visitor.Field("musicSources_Home", musicSources_Home);
    visitor.Field("listFxSound", listFxSound);
    visitor.Field("bg", bg);
    visitor.Field("btn", btn);
    visitor.Field("manPush2", manPush2);
    visitor.Field("manPush3", manPush3);
    visitor.Field("manPush1", manPush1);
    visitor.Field("manCol1", manCol1);
    visitor.Field("manCol2", manCol2);
    visitor.Field("manCol3", manCol3);
    visitor.Field("manCol4", manCol4);
    visitor.Field("malCol5", malCol5);
    visitor.Field("gound1", gound1);
    visitor.Field("ground2", ground2);
    visitor.Field("win", win);
    visitor.Field("coin", coin);
    visitor.Field("unlock", unlock);
}

void AudioManager::Start()
{
    PlaySound(bg, true);
}

void AudioManager::PlaySound(engine::AudioClip* audioClip, bool isloop)
{
    const bool music = GameData::Music();
    if (!musicSources_Home) {
        engine::Debug::LogError("AudioManager: musicSources_Home is not wired");
        return;
    }
    engine::AudioSource& source = *musicSources_Home;
    // Stopping comes before the switch is checked, so a call with music off also silences a track
    // that is already playing.
    source.Stop();
    if (!music) {
        source.mute = true;
        // The clip isn't remembered here: once music is switched on again, `PlaySound` has to be
        // called again with a clip.
        return;
    }
    source.clip = audioClip;
    source.loop = isloop;
    // Undoes the mute left by `StopWalk` or by an earlier call with music off; without it the
    // track would play unheard.
    source.mute = false;
    source.volume = kVolume;
    source.Play();
}

namespace {

/// Plays `audio` once on the first source of `sources` that is not playing; false when all are busy.
bool PlayOnIdleSource(const std::vector<engine::Ref<engine::AudioSource>>& sources, engine::AudioClip* audio)
{
    for (const engine::Ref<engine::AudioSource>& source : sources) {
        // Unwired entries are skipped, so a gap in the list doesn't end the search.
        if (source && !source->IsPlaying()) {
            source->volume = AudioManager::kVolume;
            source->PlayOneShot(audio);
            return true;
        }
    }
    return false;
}

} // namespace

void AudioManager::PlaySoundFX(engine::AudioClip* audio)
{
    if (GameData::Sound() && audio != nullptr) {
        PlayOnIdleSource(listFxSound, audio);
    }
}

void AudioManager::StopWalk()
{
    if (!musicSources_Home) {
        engine::Debug::LogError("AudioManager: musicSources_Home is not wired");
        return;
    }
    musicSources_Home->Stop();
    musicSources_Home->mute = true;
}

void AudioManager::PlaySoundFXLayered(engine::AudioClip* audio)
{
    if (!GameData::Sound() || audio == nullptr || PlayOnIdleSource(listFxSound, audio)) {
        return;
    }
    // Every source busy: one-shots overlap on a source, so take them in turn.
    for (std::size_t tried = 0; tried < listFxSound.size(); ++tried) {
        // The counter persists between calls and moves past unwired slots too. With 3 sources and
        // a counter of 4, slot 1 is tried and the next search starts at slot 2.
        const engine::Ref<engine::AudioSource>& source = listFxSound[m_nextLayered++ % listFxSound.size()];
        if (source) {
            source->volume = kVolume;
            source->PlayOneShot(audio);
            return;
        }
    }
}

engine::AudioClip* AudioManager::CoinAtPitch(int step)
{
    if (coin == nullptr) {
        return nullptr;
    }
    const int clamped = std::clamp(step, 0, kCoinPitchSteps);
    // Step 0 is the original clip, so slot 0 of `m_coinPitches` stays empty.
    if (clamped == 0) {
        return coin;
    }
    if (m_coinPitches.empty()) {
        // One extra slot lets the step serve directly as the index, 1 to 8.
        m_coinPitches.resize(static_cast<std::size_t>(kCoinPitchSteps) + 1);
    }
    std::unique_ptr<engine::AudioClip>& made = m_coinPitches[static_cast<std::size_t>(clamped)];
    if (!made) {
        // Played faster is played higher: resample by the pitch ratio, linearly between frames.
        const engine::PcmClip& source = coin->Pcm();
        // Twelve semitones double the frequency. Step 4 is 6 semitones, a ratio of about 1.414;
        // step 8 is 12 semitones, a ratio of 2, which leaves half the frames and half the
        // duration.
        const double ratio = std::pow(2.0, clamped * kCoinSemitonesPerStep / 12.0);
        const std::size_t frames = source.FrameCount();
        const int channels = std::max(1, source.channels);
        engine::PcmClip pitched;
        pitched.sampleRate = source.sampleRate;
        pitched.channels = source.channels;
        const auto outFrames = static_cast<std::size_t>(static_cast<double>(frames) / ratio);
        pitched.samples.reserve(outFrames * static_cast<std::size_t>(channels));
        for (std::size_t frame = 0; frame < outFrames; ++frame) {
            const double at = static_cast<double>(frame) * ratio;
            const auto low = static_cast<std::size_t>(at);
            // The upper neighbour is held to the last frame so that interpolation can't read past
            // the samples. For step 4, output frame 1 falls at 1.414: frames 1 and 2 are mixed
            // with a share of 0.414.
            const std::size_t high = std::min(low + 1, frames - 1);
            const auto share = static_cast<float>(at - static_cast<double>(low));
            for (int channel = 0; channel < channels; ++channel) {
                const float a
                    = source.samples[low * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
                const float b
                    = source.samples[high * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
                pitched.samples.push_back(a + (b - a) * share);
            }
        }
        made = engine::AudioClip::Create("coin+" + std::to_string(clamped), std::move(pitched));
    }
    // `m_coinPitches` keeps ownership, so callers must not delete the clip or hold it beyond this
    // component's life.
    return made.get();
}

void AudioManager::PlayCoin(int combo)
{
    PlaySoundFXLayered(CoinAtPitch(combo));
}
