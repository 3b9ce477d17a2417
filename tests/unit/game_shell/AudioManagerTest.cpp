/*
 * Checks how the audio manager plays looping music and a fixed pool of effects under the saved
 * music and sound switches, and how a `SoundEffect` component silences its own source. Each test
 * builds its objects in a deferred build, runs at least a frame, and reads the outcome from the
 * sources or from the number of playing voices. The switches are written through `GameData`, so a
 * test has to set them before the build or call that should see them.
 */
#include "game/shell/AudioManager.h"
#include "game/shell/GameData.h"
#include "game/shell/SoundEffect.h"

#include "engine/audio/AudioSystem.h"

#include "tests/support/TestWorld.h"
#include "tests/unit/game_shell/ShellTestStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

// A clip of one constant level, mono at 8000 samples a second, so its length follows from the
// sample count: 0.5 seconds gives 4000 samples. The tests depend on its duration, not on how it
// sounds.
std::unique_ptr<AudioClip> Tone(const char* name, float seconds)
{
    engine::PcmClip pcm;
    pcm.sampleRate = 8000;
    pcm.channels = 1;
    pcm.samples.assign(static_cast<std::size_t>(seconds * 8000.0f), 0.25f);
    return AudioClip::Create(name, std::move(pcm));
}

class AudioManagerTest : public ShellStoreTest {
protected:
    static constexpr int kPool = 3;

    void SetUp() override
    {
        ShellStoreTest::SetUp();
        // Clears the static instance, so a manager left from an earlier test is not taken for the
        // current one.
        Singleton<AudioManager>::Instance = nullptr;
        audioSystem = engine::AddAudio(world.Engine(), false);
    }

    // Builds a manager with one music source and `kPool` effect sources as children. Sources and
    // clips are assigned inside the deferred build, so they are in place by the time the music
    // starts; callers run a frame before looking at it.
    AudioManager* MakeManager()
    {
        AudioManager* manager = nullptr;
        world.Engine().BuildDeferred([&] {
            GameObject* object = GameObject::Create("AudioManager");
            manager = object->AddComponent<AudioManager>();
            const auto addSource = [object](const char* name) {
                auto* source = GameObject::Create(name, &object->transform())->AddComponent<AudioSource>();
                // With this off, a source that plays was started by the manager and not by its own
                // awakening.
                source->playOnAwake = false;
                return source;
            };
            manager->musicSources_Home = addSource("musicSources_Home");
            for (int i = 0; i < kPool; ++i) {
                manager->listFxSound.emplace_back(addSource("fx"));
            }
            manager->bg = bg.get();
            manager->btn = click.get();
        });
        return manager;
    }

    // The clips outlive the world, whose sources still point at them while it is torn down.
    std::unique_ptr<AudioClip> bg = Tone("bg", 10.0f);
    std::unique_ptr<AudioClip> click = Tone("btn", 0.5f);
    testing_support::TestWorld world;
    engine::AudioSystem* audioSystem = nullptr;
};

TEST_F(AudioManagerTest, MusicStartsLoopingAtStart)
{
    AudioManager* manager = MakeManager();
    world.Frames(1);
    const AudioSource& music = *manager->musicSources_Home;
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(music.clip, bg.get());
    EXPECT_TRUE(music.loop);
    EXPECT_FALSE(music.mute);
    EXPECT_FLOAT_EQ(music.volume, 0.8f);
}

TEST_F(AudioManagerTest, MusicOffLeavesTheSourceStoppedAndMutedThenOnStartsFromTheBeginning)
{
    GameData::Music(false);
    AudioManager* manager = MakeManager();
    world.Frames(1);
    const AudioSource& music = *manager->musicSources_Home;
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(music.mute);

    // Time passes while the music is off, so a position of zero below shows a fresh start and not
    // a source that ran on silently.
    world.Step(2.0);
    GameData::Music(true);
    manager->PlaySound(manager->bg, true);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(music.mute);
    EXPECT_FLOAT_EQ(music.Time(), 0.0f);
}

TEST_F(AudioManagerTest, SwitchingMusicOffWhilePlayingStopsIt)
{
    AudioManager* manager = MakeManager();
    world.Frames(1);
    GameData::Music(false);
    // The same call that starts the music stops and mutes it when the switch is off.
    manager->PlaySound(manager->bg, true);
    EXPECT_FALSE(manager->musicSources_Home->IsPlaying());
    EXPECT_TRUE(manager->musicSources_Home->mute);
}

TEST_F(AudioManagerTest, EffectBeyondThePoolIsDropped)
{
    AudioManager* manager = MakeManager();
    world.Frames(1);
    // The music holds a voice of its own, so effects are counted on top of this baseline.
    const std::size_t musicVoices = audioSystem->PlayingVoiceCount();
    for (int i = 0; i < kPool; ++i) {
        manager->PlaySoundFX(click.get());
    }
    EXPECT_EQ(audioSystem->PlayingVoiceCount(), musicVoices + kPool);
    for (const auto& source : manager->listFxSound) {
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_FLOAT_EQ(source->volume, 0.8f);
    }
    // All three sources are busy, so the fourth effect neither adds a voice nor waits for one.
    manager->PlaySoundFX(click.get());
    EXPECT_EQ(audioSystem->PlayingVoiceCount(), musicVoices + kPool);

    // Once a source is free again it is used.
    world.Step(0.6);
    // The 0.6 seconds outlast the 0.5 second click, so all three effects have ended and the count
    // is the music plus this one.
    manager->PlaySoundFX(click.get());
    EXPECT_EQ(audioSystem->PlayingVoiceCount(), musicVoices + 1);
}

TEST_F(AudioManagerTest, NoEffectWithSoundOffOrWithoutClip)
{
    AudioManager* manager = MakeManager();
    world.Frames(1);
    const std::size_t musicVoices = audioSystem->PlayingVoiceCount();
    // The null clip is tried while sound is still on, and the real clip only after it is off, so
    // each reason for silence is tested alone.
    manager->PlaySoundFX(nullptr);
    GameData::Sound(false);
    manager->PlaySoundFX(click.get());
    EXPECT_EQ(audioSystem->PlayingVoiceCount(), musicVoices);
}

TEST_F(AudioManagerTest, StopWalkStopsAndMutesTheMusic)
{
    AudioManager* manager = MakeManager();
    world.Frames(1);
    // Despite its name, this call acts on the music source.
    manager->StopWalk();
    EXPECT_FALSE(manager->musicSources_Home->IsPlaying());
    EXPECT_TRUE(manager->musicSources_Home->mute);
}

TEST_F(AudioManagerTest, SoundEffectSilencesItsSourceForLifeWhenSoundIsOff)
{
    GameData::Sound(false);
    AudioSource* hum = nullptr;
    world.Engine().BuildDeferred([&] {
        GameObject* saw = GameObject::Create("Saw");
        hum = saw->AddComponent<AudioSource>();
        hum->clip = bg.get();
        // A looping clip never ends by itself, so the silence checked below can't come from the
        // clip running out.
        hum->loop = true;
        saw->AddComponent<SoundEffect>()->audio = hum;
    });
    world.Frames(1);
    EXPECT_FALSE(hum->Enabled());
    EXPECT_FALSE(hum->IsPlaying());

    // The switch is not looked at again for this source: turning sound back on leaves it disabled.
    GameData::Sound(true);
    world.Step(1.0);
    EXPECT_FALSE(hum->Enabled());
    EXPECT_FALSE(hum->IsPlaying());
}

TEST_F(AudioManagerTest, SoundEffectLeavesTheSourceAloneWhenSoundIsOn)
{
    AudioSource* hum = nullptr;
    world.Engine().BuildDeferred([&] {
        GameObject* saw = GameObject::Create("Saw");
        hum = saw->AddComponent<AudioSource>();
        hum->clip = bg.get();
        saw->AddComponent<SoundEffect>()->audio = hum;
    });
    // The test never calls play; the source is expected to be running after one frame with the
    // component attached.
    world.Frames(1);
    EXPECT_TRUE(hum->Enabled());
    EXPECT_TRUE(hum->IsPlaying());
}

} // namespace
