/*
 * Turns contacts of one ragdoll part into coins, score, feedback and zone damage.
 * OnCollisionEnter2D puts each contact through an energy test; one that passes updates the game
 * manager's totals first, then the pop-up, the bones and the sounds. The first pass also runs
 * CheckBody, and isColision then blocks repeats. The game manager and the audio manager may each
 * be absent, and the steps that need them are then skipped.
 */
#include "game/play/BodyCollision.h"

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "game/play/CoinPopups.h"
#include "game/play/GameManager.h"
#include "game/play/HitFeedback.h"
#include "game/shell/AudioManager.h"
#include "game/shell/GameData.h"
#include "game/shell/UtilGame.h"

void BodyCollision::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("body", body);
    visitor.Field("rb", rb);
    visitor.Field("breakEnergy", breakEnergy);
    visitor.Field("sprObj", sprObj);
    visitor.Field("bone", bone);
    visitor.Field("isColision", isColision);
}

void BodyCollision::Start()
{
    rb = GetComponent<engine::Rigidbody2D>();
    if (rb) {
        rb->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
    }
    for (const auto& piece : bone) {
        if (piece) {
            piece->SetActive(false);
        }
    }
    // Puts the threshold back to the constant, so a value set before Start doesn't last.
    breakEnergy = kBreakEnergy;
}

float BodyCollision::KineticEnergy(const engine::Rigidbody2D* rb)
{
    // Without a body the energy is 0, below any positive threshold, so the contact is ignored.
    if (rb == nullptr) {
        return 0.0f;
    }
    const float speed = rb->Velocity().Magnitude();
    // A mass of 10 at speed 100 gives 5 * 10000 = 50000, which stays below 65000; at speed 120 it
    // gives 72000 and counts.
    return (rb->Mass() * 0.5f) * (speed * speed);
}

void BodyCollision::OnCollisionEnter2D(const engine::Collision2D& /*collision*/)
{
    const float energy = KineticEnergy(rb.Get());
    if (energy < breakEnergy) {
        return;
    }
    // A CoinUp() of 0 pays 1 coin. The same amount goes to the total and to the pop-up, so the
    // label matches what was paid.
    const int paid = UtilGame::SaturatingAdd(GameData::CoinUp(), 1);
    GameManager* manager = GameManager::Instance.Get();
    if (manager != nullptr) {
        manager->coinInGame = UtilGame::SaturatingAdd(manager->coinInGame, paid);
        // The part's enum value is the index into the energy sums; the bounds check skips a value
        // outside the array.
        if (const auto part = static_cast<std::size_t>(body); part < manager->impactEnergy.size()) {
            manager->impactEnergy[part] += energy;
        }
    }
    GameData::ScorceData(UtilGame::SaturatingAdd(GameData::ScorceData(), 1));
    hardImpacts = UtilGame::SaturatingAdd(hardImpacts, 1);
    CoinPopups* popups = manager != nullptr ? manager->GetComponent<CoinPopups>() : nullptr;
    if (manager != nullptr) {
        if (popups != nullptr) {
            popups->Impact(transform().Position(), paid, body == BodyPlayer::Head, &transform());
        } else {
            manager->Spawn_Coin(transform().Position(), paid);
        }
        manager->UpdateCoinIngame();
        if (auto* feedback = manager->GetComponent<HitFeedback>()) {
            feedback->HardImpact(energy, breakEnergy);
        }
    }
    ActiveBone();
    AudioManager* audio = Singleton<AudioManager>::Instance.Get();
    if (audio != nullptr) {
        // Reads the combo after Impact has updated it, so the tick belongs to this hit; without
        // pop-ups the step is 0.
        audio->PlayCoin(popups != nullptr ? popups->Combo() : 0);
    }
    engine::AudioClip* cries[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    if (audio != nullptr) {
        cries[0] = audio->manCol1;
        cries[1] = audio->manCol2;
        cries[2] = audio->manCol3;
        cries[3] = audio->manCol4;
        cries[4] = audio->malCol5;
    }
    if (!isColision) {
        // Drawn even when there is no audio manager, so the random sequence advances the same way
        // with or without sound.
        const int pick = engine::Random::Range(0, 5);
        if (audio != nullptr) {
            audio->PlaySoundFXLayered(cries[pick]);
        }
        CheckBody();
        isColision = true;
        return;
    }
    // Later hits cry too, layered over whatever plays. They take the cries in turn rather than
    // drawing from the seeded randomness, so a run's other random draws stay as they were.
    const int turn = (static_cast<int>(body) + m_laterCries) % 5;
    // Body2 has value 2, so its later hits use cries 2, 3, 4, 0, 1 and then start over.
    m_laterCries = (m_laterCries + 1) % 5;
    if (audio != nullptr) {
        audio->PlaySoundFXLayered(cries[turn]);
    }
}

void BodyCollision::ActiveBone()
{
    for (const auto& piece : bone) {
        if (piece) {
            piece->SetActive(true);
        }
    }
    for (const auto& sprite : sprObj) {
        if (sprite) {
            // Alpha is assigned, not multiplied, so repeated hard impacts leave the skin at the
            // same fade.
            sprite->color.a = kFadedAlpha;
        }
    }
}

void BodyCollision::CheckBody()
{
    GameManager* manager = GameManager::Instance.Get();
    if (manager == nullptr) {
        return;
    }
    switch (body) {
    case BodyPlayer::Head:
        manager->DameHead();
        break;
    case BodyPlayer::Body1:
        manager->DameBody();
        break;
    case BodyPlayer::Body2:
    case BodyPlayer::Body3:
        break; // the lower torso pays and cries but never tallies
    case BodyPlayer::UpHandLeft:
        manager->DameUphandLeft();
        break;
    case BodyPlayer::UpHandRight:
        manager->DameUpHandRight();
        break;
    case BodyPlayer::LowerHandLeft:
        manager->DameLowHandLeft();
        break;
    case BodyPlayer::LowerHandRight:
        manager->DameLowHandRight();
        break;
    case BodyPlayer::UpLegLeft:
        manager->DameUpLegLeft();
        break;
    case BodyPlayer::UpLegRight:
        manager->DameUpLegRight();
        break;
    case BodyPlayer::LowerLegLeft:
        manager->DameLowLegLeft();
        break;
    case BodyPlayer::LowerLegRight:
        manager->DameLowLegRight();
        break;
    }
}

void BodyCollision::TakeDamage(float /*damage*/, engine::Vector2 /*force*/)
{
    engine::Debug::Log("Dame");
}
