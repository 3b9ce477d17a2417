#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Template;
}

/// A spinning blade. It pushes nothing itself (the limb's own impact does the harm); where a
/// limb touches it, it throws sparks, at most once a second.
class ObsSaw final : public engine::Component {
    TD_COMPONENT(ObsSaw)
public:
    static constexpr float kSparkLifetime = 0.3f; ///< seconds
    static constexpr float kSparkCooldown = 1.0f; ///< seconds

    float speed = 2.0f; ///< spin, degrees per second (anticlockwise positive)
    bool isCol = false; ///< sparks are cooling down
    float fieldofInpact = 0.0f; ///< world units: radius of `Explode`
    int force = 0; ///< push scale of `Explode`
    int layerToHit = 0; ///< layer mask that `Explode` affects
    int Damage = 0; ///< authored; nothing reads it
    engine::Template* effect = nullptr; ///< the spark

    void Fields(engine::FieldVisitor& visitor) override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    /// Spawns the spark at `position` (z 0), unattached, removed after 0.3 s.
    void Spawn_Coin(engine::Vector2 position);
    /// Ends the spark cooldown.
    void OffCol();
    /// Scene-triggered blast, as the blasts' `Explode`; removes the saw.
    void Explode();
};
