/*
 * Disables the wired audio source at start if sound is off; nothing here enables it again.
 */
#include "game/shell/SoundEffect.h"

#include "engine/core/Fields.h"
#include "game/shell/GameData.h"

void SoundEffect::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("audio", audio);
}

void SoundEffect::Start()
{
    if (!GameData::Sound() && audio) {
        audio->SetEnabled(false);
    }
}
