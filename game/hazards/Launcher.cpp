#include "game/hazards/Launcher.h"

#include "engine/core/Fields.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/hazards/HazardKit.h"

#include <cmath>

using engine::GameObject;
using engine::Vector2;

void Launcher::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("player", player);
    visitor.Field("speed", speed);
    visitor.Field("rotationModifier", rotationModifier);
    visitor.Field("bulletGame", bulletGame);
    visitor.Field("bulletSpawnPoint", bulletSpawnPoint);
    visitor.Field("bulletSpeed", bulletSpeed);
    visitor.Field("layer", layer);
    visitor.Field("isAttack", isAttack);
    visitor.Field("number", number);
}

void Launcher::Start()
{
    // Start, not Awake: the layout's LevelManager (on its root, so it starts first) has shown the
    // chosen skin by now, and the tagged part found is the one on screen.
    player = GameObject::FindWithTag("BodyPlayer");
    InvokeRepeating(&Launcher::FindPlayer, 0.0f, kSightInterval);
}

GameObject* Launcher::CurrentPlayer()
{
    // The layout shows one skin of five; a part found before the skins were sorted out may be
    // on a skin that is now hidden.
    if (!player || !player->ActiveInHierarchy()) {
        if (GameObject* found = GameObject::FindWithTag("BodyPlayer")) {
            player = found;
        }
    }
    return player.Get();
}

void Launcher::FindPlayer()
{
    GameObject* target = CurrentPlayer();
    if (target == nullptr) {
        return;
    }
    const Vector2 origin = transform().Position();
    const auto hit = engine::Physics2D::Raycast(origin, target->transform().Position() - origin, SightRange());
    if (hit && hit->collider->gameObject().Layer() == HazardKit::kLimbLayer) {
        ActiveBullet();
        isAttack = true;
    }
}

void Launcher::Update()
{
    if (!isAttack) {
        return;
    }
    GameObject* target = CurrentPlayer();
    if (target == nullptr) {
        return;
    }
    const Vector2 d = target->transform().Position() - transform().Position();
    const float aim = std::atan2(d.y, d.x) * 57.29578f - rotationModifier;
    const float t = engine::Mathf::Clamp01(speed * engine::Time::DeltaTime());
    transform().SetRotation(engine::Mathf::LerpAngle(transform().Rotation(), aim, t));
}

GameObject* Launcher::SpawnBullet()
{
    const engine::Transform& point = bulletSpawnPoint ? bulletSpawnPoint->transform() : transform();
    return engine::Instantiate(bulletGame, point.Position(), point.Rotation(), nullptr);
}
