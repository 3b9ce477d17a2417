/*
 * Launches a ragdoll when the game manager's m_UpAction fires, and pushes it sideways while a
 * button is held. Start keeps the subscription's token for Unsubscribe to hand back. Launch and
 * nudges both act on rb along this object's own right axis, so their direction turns with the
 * object.
 */
#include "game/play/TestAddForce.h"

#include "engine/core/Random.h"
#include "game/play/GameManager.h"
#include "game/shell/AudioManager.h"
#include "game/shell/UtilGame.h"

void TestAddForce::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("name", name);
    visitor.Field("rb", rb);
    visitor.Field("rb2", rb2);
    visitor.Field("force", force);
}

void TestAddForce::Start()
{
    GameManager* manager = GameManager::Instance.Get();
    if (manager == nullptr) {
        return;
    }
    const engine::Ref<TestAddForce> self(this);
    // The callback holds a Ref and tests it on each call, instead of relying on a bare this
    // pointer.
    m_upToken = manager->m_UpAction.Add([self] {
        if (self) {
            self->AddFo();
        }
    });
}

void TestAddForce::Unsubscribe()
{
    if (GameManager* manager = GameManager::Instance.Get(); manager != nullptr && m_upToken != 0) {
        manager->m_UpAction.Remove(m_upToken);
    }
    // Token 0 stands for not subscribed, so a second Unsubscribe does nothing.
    m_upToken = 0;
}

void TestAddForce::AddFo()
{
    const int pick = engine::Random::Range(0, 3);
    if (AudioManager* audio = Singleton<AudioManager>::Instance.Get()) {
        engine::AudioClip* cries[] = {audio->manPush1, audio->manPush2, audio->manPush3};
        audio->PlaySoundFX(cries[pick]);
    }
    // Comes before the manager and rb checks, so the bodies are released even when no impulse can
    // be given.
    for (const auto& part : rb2) {
        if (part) {
            part->SetGravityScale(1.0f);
            part->SetConstraints(engine::RigidbodyConstraints2D::None);
        }
    }
    GameManager* manager = GameManager::Instance.Get();
    if (manager == nullptr || !rb) {
        return;
    }
    // Held at the 32-bit limits: a stored force at INT_MAX still pushes forwards, not backwards.
    const float impulse = static_cast<float>(UtilGame::SaturatingAdd(manager->ForceData, manager->valueForce));
    rb->AddForce(transform().Right() * impulse, engine::ForceMode2D::Impulse);
}

void TestAddForce::Update()
{
    const GameManager* manager = GameManager::Instance.Get();
    if (manager == nullptr) {
        return;
    }
    if (manager->isPressLeft) {
        AddLeft();
    }
    // Not an else: with both buttons held, the two equal and opposite forces cancel out.
    if (manager->isPressRight) {
        AddRight();
    }
}

void TestAddForce::AddLeft()
{
    if (rb) {
        rb->AddForce(transform().Right() * -kNudgeForce);
    }
}

void TestAddForce::AddRight()
{
    if (rb) {
        rb->AddForce(transform().Right() * kNudgeForce);
    }
}
