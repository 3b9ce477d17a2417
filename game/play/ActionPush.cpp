#include "game/play/ActionPush.h"

#include "game/play/GameManager.h"
#include "game/play/LevelManager.h"
#include "game/play/TestAddForce.h"

void ActionPush::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("anim", anim);
    visitor.Field("effect", effect);
}

void ActionPush::Start()
{
    if (GameManager* manager = GameManager::Instance.Get()) {
        const engine::Ref<ActionPush> self(this);
        m_downToken = manager->m_DownAction.Add([self] {
            if (self) {
                self->DownPush();
            }
        });
        m_upToken = manager->m_UpAction.Add([self] {
            if (self) {
                self->UpPush();
            }
        });
    }
    if (effect) {
        effect->SetActive(false);
    }
}

void ActionPush::OnDisable()
{
    GameManager* manager = GameManager::Instance.Get();
    if (manager == nullptr) {
        return;
    }
    // Only this level's subscribers go: the next level may already be spawned (a restart clears
    // and spawns in one handler) and have subscribed before this one is destroyed at the end of
    // the frame. With no other level around, both lists end up empty.
    engine::GameObject* level = &gameObject();
    if (const auto* layout = gameObject().GetComponentInParent<LevelManager>()) {
        level = &layout->gameObject();
    } else {
        while (level->ParentObject() != nullptr) {
            level = level->ParentObject();
        }
    }
    for (TestAddForce* launcher : level->GetComponentsInChildren<TestAddForce>(true)) {
        launcher->Unsubscribe();
    }
    for (ActionPush* pusher : level->GetComponentsInChildren<ActionPush>(true)) {
        manager->m_DownAction.Remove(pusher->m_downToken);
        manager->m_UpAction.Remove(pusher->m_upToken);
        pusher->m_downToken = 0;
        pusher->m_upToken = 0;
    }
}

void ActionPush::DownPush()
{
    if (anim) {
        anim->SetEnabled(true);
    }
}

void ActionPush::UpPush()
{
    if (anim) {
        anim->speed = kShoveSpeed;
    }
}

void ActionPush::OnEffect()
{
    if (effect) {
        effect->SetActive(true);
    }
}

void ActionPush::StopAnim()
{
    if (anim) {
        anim->speed = 0.0f;
    }
}
