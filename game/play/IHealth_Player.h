#pragma once

/// Marks a ragdoll part. Ground pieces and every hazard test an object for it before acting on
/// that object's physics body; only `BodyCollision` implements it.
class IHealth_Player {
public:
    virtual ~IHealth_Player() = default;
};
