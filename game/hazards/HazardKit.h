#pragma once

#include "engine/core/Math.h"
#include "game/play/RegisterPlay.h"

#include <cstdint>

namespace engine {
class GameObject;
class Rigidbody2D;
class Template;
class Transform;
} // namespace engine

/// What every hazard does the same way: recognise a ragdoll limb, size a push, spawn a
/// short-lived effect, and blast what stands around it.
struct HazardKit {
    /// The layer of the ragdoll's limbs ("Player"); a launcher fires only when its ray meets this
    /// first. Projectiles fly on layer 2 ("Ignore Raycast"), which the ray does not see.
    static constexpr int kLimbLayer = ::kLimbLayer;

    /// A ragdoll limb is an object carrying an `IHealth_Player` (only `BodyCollision` is one).
    static bool IsLimb(const engine::GameObject* object);

    /// The limb's own physics body, or nullptr.
    static engine::Rigidbody2D* BodyOf(const engine::GameObject& object);

    /// The push of a contact blast or a bump: limb origin minus hazard origin, times `force`.
    /// Deliberately not normalised, so a limb twice as far gets twice the push.
    static engine::Vector2 PushVector(const engine::GameObject& limb, const engine::GameObject& hazard, int force);

    /// Spawns `effect` at `position` with the template's own rotation (under `parent`, which it
    /// then follows, or unattached) and removes it `lifetime` seconds later. A missing template
    /// spawns nothing. Under reduced motion (`GameData::ReduceMotion`) the effect is heard but not
    /// seen: its shapes are switched off, its sound plays.
    static engine::GameObject* SpawnEffect(
        const engine::Template* effect, engine::Vector2 position, engine::Transform* parent, float lifetime);

    /// The scene-triggered blast: every collider on `layers` within `radius` of `hazard` gets, on
    /// its object's body, a force (for the next step) of its object's offset from the hazard
    /// times `force`. A collider whose object has no body pushes the body it belongs to, if any.
    static void BlastAround(const engine::GameObject& hazard, float radius, int force, std::uint32_t layers);
};
