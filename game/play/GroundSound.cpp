/*
 * Plays one of two thuds when an object with IHealth_Player hits this one, then ignores further
 * hits until OffCol clears isCol.
 */
#include "game/play/GroundSound.h"

#include "engine/core/Random.h"
#include "game/play/IHealth_Player.h"
#include "game/shell/AudioManager.h"

void GroundSound::OnCollisionEnter2D(const engine::Collision2D& collision)
{
    if (isCol || collision.gameObject == nullptr || collision.gameObject->GetComponent<IHealth_Player>() == nullptr) {
        return;
    }
    const int pick = engine::Random::Range(0, 2);
    if (AudioManager* audio = Singleton<AudioManager>::Instance.Get()) {
        audio->PlaySoundFX(pick == 0 ? audio->gound1 : audio->ground2);
    }
    // The quiet time starts even when there is no AudioManager to play the thud.
    Invoke(&GroundSound::OffCol, kQuietTime);
    isCol = true;
}

void GroundSound::OffCol()
{
    isCol = false;
}
