/*
 * Exercises AudioSource and AudioSystem without needing a sound card. Most tests add a silent
 * system, play generated clips through a source made by MakeSource, step the world clock, and then
 * ask which voices still play. One test swaps in a backend that records volumes, so the gain sent
 * to a device can be read back. The last ones cover a missing driver, SDL's dummy driver and
 * loading a clip as an asset.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using testing_support::TestWorld;

// Builds a mono clip whose length is exact by construction: 0.5 s gives 4000 samples at 8000 Hz.
// The samples hold one constant value, since these tests look at timing and volume and not at
// content. Ownership goes to the caller, and the source is handed only a plain pointer.
std::unique_ptr<AudioClip> ToneClip(float seconds)
{
    engine::PcmClip pcm;
    pcm.sampleRate = 8000;
    pcm.channels = 1;
    pcm.samples.assign(static_cast<std::size_t>(seconds * 8000.0f), 0.25f);
    return AudioClip::Create("test/tone", std::move(pcm));
}

// Needs a live TestWorld, because it builds through the current engine.
AudioSource* MakeSource(AudioClip* clip, bool playOnAwake = false)
{
    AudioSource* source = nullptr;
    // The deferred build lets playOnAwake and clip be set after AddComponent and still count when
    // the source awakes. PlayOnAwakeAndDisableStops depends on this: its source must already be
    // playing when this function returns.
    engine::Engine::Current().BuildDeferred([&] {
        auto* object = engine::GameObject::Create("Speaker");
        source = object->AddComponent<AudioSource>();
        source->playOnAwake = playOnAwake;
        source->clip = clip;
    });
    return source;
}

// Records what the audio system asks of a device, so volume handling can be checked.
class RecordingBackend final : public engine::AudioBackend {
public:
    // Not owned. The map must outlive this backend, because StopVoice still writes to it during
    // teardown.
    std::map<engine::VoiceHandle, float>* volumes;
    explicit RecordingBackend(std::map<engine::VoiceHandle, float>* sink)
        : volumes(sink)
    {
    }
    const char* Name() const override { return "recording"; }
    bool IsSilent() const override { return true; }
    // Handles count up from 1 in starting order, so a test can read the first voice as volumes[1]
    // and the second as volumes[2].
    engine::VoiceHandle StartVoice(const AudioClip&, bool, float volume) override
    {
        (*volumes)[++m_last] = volume;
        return m_last;
    }
    void StopVoice(engine::VoiceHandle voice) override { volumes->erase(voice); }
    void SetVoiceVolume(engine::VoiceHandle voice, float volume) override { (*volumes)[voice] = volume; }
    // Since this is false for any voice, a source that reports playing over this backend cannot
    // have got that answer from here.
    bool IsVoicePlaying(engine::VoiceHandle) const override { return false; }
    void SetPaused(bool) override { }

private:
    engine::VoiceHandle m_last = 0;
};

TEST(AudioSilentBackend, TracksPlayingByClipLength)
{
    struct Case {
        const char* name;
        bool loop;
        float clipSeconds;
        double waitSeconds;
        bool playing;
    };
    const Case cases[] = {
        {"just started", false, 0.5f, 0.0, true},
        {"before its end", false, 0.5f, 0.4, true},
        {"after its end", false, 0.5f, 0.6, false},
        {"looping long after", true, 0.5f, 5.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        AudioSystem* audio = engine::AddAudio(world.Engine(), false);
        ASSERT_TRUE(audio->IsSilent());
        auto clip = ToneClip(c.clipSeconds);
        AudioSource* source = MakeSource(clip.get());
        // Setting loop this late works because MakeSource leaves playOnAwake off, so nothing has
        // started yet.
        source->loop = c.loop;
        source->Play();
        world.Step(c.waitSeconds);
        EXPECT_EQ(source->IsPlaying(), c.playing);
    }
}

TEST(AudioSilentBackend, StopEndsMainClipAndOneShots)
{
    TestWorld world;
    AudioSystem* audio = engine::AddAudio(world.Engine(), false);
    auto music = ToneClip(2.0f);
    auto cry = ToneClip(1.0f);
    AudioSource* source = MakeSource(music.get());
    source->loop = true;
    source->Play();
    source->PlayOneShot(cry.get());
    source->PlayOneShot(cry.get(), 0.5f);
    world.Frames(1);
    EXPECT_EQ(audio->PlayingVoiceCount(), 3u);

    // Play again restarts the main clip only; the one-shots keep overlapping.
    world.Step(0.5);
    // About 0.52 s have passed, so the one-second one-shots are still running. The count stays at
    // 3 because the restarted main voice replaces its old one instead of joining it.
    source->Play();
    EXPECT_EQ(audio->PlayingVoiceCount(), 3u);
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio->PlayingVoiceCount(), 0u);
}

TEST(AudioSilentBackend, OneShotsEndOnTheirOwnWhileTheLoopGoesOn)
{
    TestWorld world;
    AudioSystem* audio = engine::AddAudio(world.Engine(), false);
    auto music = ToneClip(1.0f);
    auto click = ToneClip(0.1f);
    AudioSource* source = MakeSource(music.get());
    source->loop = true;
    source->Play();
    source->PlayOneShot(click.get());
    // The 0.1 s click has run out after 0.2 s, which leaves only the looping voice.
    world.Step(0.2);
    EXPECT_EQ(audio->PlayingVoiceCount(), 1u);
    world.Step(1.0);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.2f, 0.02f); // 1.2 s into a 1 s loop
}

TEST(AudioSilentBackend, PlayOnAwakeAndDisableStops)
{
    TestWorld world;
    engine::AddAudio(world.Engine(), false);
    auto clip = ToneClip(3.0f);
    AudioSource* source = MakeSource(clip.get(), true);
    EXPECT_TRUE(source->IsPlaying());
    // No time is stepped in this test, so the three-second clip cannot have ended by itself:
    // deactivating the object is what stops it, and activating it again starts it anew.
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->gameObject().SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
}

TEST(AudioSilentBackend, PausedClockHoldsPlayback)
{
    TestWorld world;
    AudioSystem* audio = engine::AddAudio(world.Engine(), false);
    auto clip = ToneClip(0.5f);
    AudioSource* source = MakeSource(clip.get());
    source->Play();
    world.Step(0.25);
    audio->SetPaused(true);
    // If the pause did not hold playback, these 2 s would carry the 0.5 s clip far past its end.
    world.Step(2.0);
    EXPECT_TRUE(source->IsPlaying());
    audio->SetPaused(false);
    // Played time is now 0.25 + 0.3 = 0.55 s, just over the clip's 0.5 s.
    world.Step(0.3);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSilentBackend, DestroyedSourceLeavesNothingPlaying)
{
    TestWorld world;
    AudioSystem* audio = engine::AddAudio(world.Engine(), false);
    auto clip = ToneClip(5.0f);
    AudioSource* source = MakeSource(clip.get());
    source->Play();
    source->PlayOneShot(clip.get());
    engine::Destroy(&source->gameObject());
    // Two frames are far less than the five-second clip, so an empty voice count comes from the
    // destruction and not from the clip ending.
    world.Frames(2);
    EXPECT_EQ(audio->PlayingVoiceCount(), 0u);
}

TEST(AudioVolume, MuteAndVolumeReachTheDeviceWhilePlaying)
{
    std::map<engine::VoiceHandle, float> volumes; // outlives the engine, whose teardown stops voices
    TestWorld world;
    AudioSystem* audio
        = world.Engine().AddSystem(std::make_unique<AudioSystem>(std::make_unique<RecordingBackend>(&volumes)));
    auto clip = ToneClip(2.0f);
    AudioSource* source = MakeSource(clip.get());
    source->volume = 0.8f;
    source->Play();
    source->PlayOneShot(clip.get(), 0.5f);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_FLOAT_EQ(volumes[1], 0.8f);
    // A one-shot's own scale multiplies the source volume: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(volumes[2], 0.4f);

    source->mute = true;
    // The changed fields are expected at the device only after a frame has run.
    world.Frames(1);
    EXPECT_FLOAT_EQ(volumes[1], 0.0f);
    EXPECT_FLOAT_EQ(volumes[2], 0.0f);
    EXPECT_TRUE(source->IsPlaying()) << "mute silences without stopping";

    source->mute = false;
    source->volume = 2.0f; // out of range: clamped
    world.Frames(1);
    EXPECT_FLOAT_EQ(volumes[1], 1.0f);
    // The clamp applies to the source volume before the one-shot scale: 1.0 * 0.5 = 0.5. Clamping
    // only the product 2.0 * 0.5 would give 1.0.
    EXPECT_FLOAT_EQ(volumes[2], 0.5f);
    EXPECT_EQ(audio->PlayingVoiceCount(), 2u);
}

TEST(AudioDevice, MissingDeviceFallsBackToSilenceWithOneWarning)
{
    TestWorld world;
    // Remembering the last sequence number limits the check below to entries logged from here on.
    const std::uint64_t before = engine::Debug::LastSequence();
    engine::AudioOptions options;
    options.mixer.drivers = {"no-such-driver"};
    AudioSystem* audio = engine::AddAudio(world.Engine(), options);
    EXPECT_TRUE(audio->IsSilent());

    int warnings = 0;
    for (const auto& entry : engine::Debug::EntriesSince(before)) {
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
        if (entry.level == engine::LogLevel::Warning) {
            ++warnings;
            EXPECT_NE(entry.text.find("runs silent"), std::string::npos) << entry.text;
        }
    }
    EXPECT_EQ(warnings, 1);

    // Silent still means tracked.
    auto clip = ToneClip(1.0f);
    AudioSource* source = MakeSource(clip.get());
    source->Play();
    world.Frames(3);
    EXPECT_TRUE(source->IsPlaying());
}

TEST(AudioDevice, MixerBackendPlaysAndStopsOnTheDummyDriver)
{
    TestWorld world;
    engine::AudioOptions options;
    options.mixer.drivers = {"dummy"};
    AudioSystem* audio = engine::AddAudio(world.Engine(), options);
    if (audio->IsSilent()) {
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    // Thirty seconds leave no chance for the clip to end by itself between Play and the checks.
    auto clip = ToneClip(30.0f);
    AudioSource* source = MakeSource(clip.get());
    source->Play();
    source->PlayOneShot(clip.get());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(audio->PlayingVoiceCount(), 2u);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioClipAsset, LoadsWavFromTheAssetsFolder)
{
    engine::RegisterAudioComponents();
    AudioClip* clip = engine::AssetDatabase::Instance().Load<AudioClip>("sounds/btn");
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->Length(), 0.0f);
    EXPECT_EQ(clip->AssetName(), "sounds/btn");
    // Loading the same path again must return the same object, not a second copy.
    EXPECT_EQ(engine::AssetDatabase::Instance().Load<AudioClip>("sounds/btn"), clip);
}

} // namespace
