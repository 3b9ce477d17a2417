#include "game/shell/AudioManager.h"

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "game/shell/GameData.h"

void AudioManager::Fields(engine::FieldVisitor& visitor)
{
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
}

void AudioManager::Start() { PlaySound(bg, true); }

void AudioManager::PlaySound(engine::AudioClip* audioClip, bool isloop)
{
    const bool music = GameData::Music();
    if (!musicSources_Home) {
        engine::Debug::LogError("AudioManager: musicSources_Home is not wired");
        return;
    }
    engine::AudioSource& source = *musicSources_Home;
    source.Stop();
    if (!music) {
        source.mute = true;
        return;
    }
    source.clip = audioClip;
    source.loop = isloop;
    source.mute = false;
    source.volume = kVolume;
    source.Play();
}

void AudioManager::PlaySoundFX(engine::AudioClip* audio)
{
    if (!GameData::Sound() || audio == nullptr) {
        return;
    }
    for (const engine::Ref<engine::AudioSource>& source : listFxSound) {
        if (source && !source->IsPlaying()) {
            source->volume = kVolume;
            source->PlayOneShot(audio);
            return;
        }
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
