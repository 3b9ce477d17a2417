/*
 * Fires one rocket per call until the shots run out.
 */
#include "game/hazards/SpawnRocket.h"

#include "game/hazards/ObsRocket.h"

void SpawnRocket::ActiveBullet()
{
    number += 1;
    if (number > kShots) {
        CancelInvoke();
        return;
    }
    engine::GameObject* copy = SpawnBullet();
    if (copy == nullptr) {
        return;
    }
    if (auto* rocket = copy->GetComponent<ObsRocket>()) {
        // FindPlayer has just refreshed player through CurrentPlayer, so the rocket gets the part
        // now showing.
        rocket->target = player;
    }
}
