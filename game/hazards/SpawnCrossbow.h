#pragma once

#include "game/hazards/Launcher.h"

/// A crossbow: while it sees the ragdoll within 40 units it shoots a bolt every 0.1 s, 49 at
/// most. Bolts go to the game manager's list, so clearing the level removes them.
class SpawnCrossbow final : public Launcher {
    TD_COMPONENT(SpawnCrossbow)
public:
    static constexpr float kRange = 40.0f; ///< world units
    static constexpr int kShotLimit = 50; ///< the attempt that ends the looking; 49 bolts fly

    /// Shoots one bolt along the spawn point's up axis at `bulletSpeed`.
    void ActiveBullet() override;

protected:
    float SightRange() const override { return kRange; }
};
