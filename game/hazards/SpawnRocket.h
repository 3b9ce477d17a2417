#pragma once

#include "game/hazards/Launcher.h"

/// A rocket launcher: while it sees the ragdoll within 60 units it fires a homing rocket every
/// 0.1 s, four at most.
class SpawnRocket final : public Launcher {
    TD_COMPONENT(SpawnRocket)
public:
    static constexpr float kRange = 60.0f; ///< world units
    static constexpr int kShots = 4;

    /// Fires one rocket aimed at `player`; the fifth attempt ends the looking.
    void ActiveBullet() override;

protected:
    float SightRange() const override { return kRange; }
};
