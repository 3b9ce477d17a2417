#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Template;
}

/// What the two launchers (`SpawnRocket`, `SpawnCrossbow`) share: they look for the ragdoll
/// every 0.1 s along a ray, fire while they see a limb first, and once they have fired they
/// keep turning towards the ragdoll's tagged part.
class Launcher : public engine::Component {
public:
    static constexpr float kSightInterval = 0.1f; ///< seconds between two looks

    engine::Ref<engine::GameObject> player; ///< the part tagged "BodyPlayer"; the aim point
    float speed = 0.0f; ///< turning rate: fraction of the remaining angle per second
    float rotationModifier = 0.0f; ///< degrees subtracted from the aim angle
    engine::Template* bulletGame = nullptr; ///< the projectile
    engine::Ref<engine::GameObject> bulletSpawnPoint; ///< where projectiles appear, and facing which way
    float bulletSpeed = 10.0f; ///< world units per second (the crossbow's bolts)
    int layer = 0; ///< authored layer mask; nothing reads it
    bool isAttack = false; ///< fired at least once; turning from now on
    int number = 0; ///< shots attempted so far

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    void Update() override;

    /// The periodic look: a ray towards `player`, as far as the launcher's range; when the
    /// first collider it meets is a limb (layer 6), one shot.
    void FindPlayer();
    /// One shot attempt; past the shot limit the looking stops for good.
    virtual void ActiveBullet() = 0;

protected:
    /// World units the launcher sees.
    virtual float SightRange() const = 0;
    /// Spawns `bulletGame` at the spawn point, turned as it is (or at the launcher when the point
    /// is missing).
    engine::GameObject* SpawnBullet();

private:
    /// The tagged part of the ragdoll that is showing; a hidden skin's part is looked up again.
    engine::GameObject* CurrentPlayer();
};
