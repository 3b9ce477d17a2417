/*
 * Carries out one crossbow shot: counts it, spawns the bolt, launches it and lists it with the
 * game manager.
 */
#include "game/hazards/SpawnCrossbow.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/play/GameManager.h"

void SpawnCrossbow::ActiveBullet()
{
    // Counted before the spawn, so a spawn that returns null uses up one of the 49 shots too.
    number += 1;
    if (number >= kShotLimit) {
        CancelInvoke();
        return;
    }
    engine::GameObject* copy = SpawnBullet();
    if (copy == nullptr) {
        return;
    }
    const engine::Transform& point = bulletSpawnPoint ? bulletSpawnPoint->transform() : transform();
    if (auto* body = copy->GetComponent<engine::Rigidbody2D>()) {
        body->SetVelocity(point.Up() * bulletSpeed);
    }
    if (GameManager::Instance) {
        GameManager::Instance->listObsObject.push_back(copy);
    }
}
