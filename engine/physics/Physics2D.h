#pragma once

#include "engine/physics/PhysicsWorld.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace engine {

class Collider2D;

/// Queries and settings of the current engine's physics, as game code sees them. Each call
/// needs `AddPhysics` to have been called on the current engine; without it, it logs an error
/// and returns nothing.
class Physics2D {
public:
    /// Every layer but 2 ("Ignore Raycast").
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// The closest collider on `layerMask` along the ray from `origin` (world units) towards
    /// `direction` (any length), up to `maxDistance` world units. Colliders that contain the
    /// origin are not hit; triggers only with `hitTriggers`.
    static std::optional<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float maxDistance = kInfinity,
        std::uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
    /// Every collider on `layerMask` overlapping the circle (world units), each once.
    static std::vector<Collider2D*> OverlapCircleAll(
        Vector2 center, float radius, std::uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
    /// The first collider `OverlapCircleAll` would return, or nullptr.
    static Collider2D* OverlapCircle(
        Vector2 center, float radius, std::uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);

    /// Stops (`ignore` true) or restores collisions between two layers (0..31), both ways.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// Stops (`ignore` true) or restores collisions between two particular colliders.
    static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);

    static Vector2 Gravity(); ///< world units/s²
    static void SetGravity(Vector2 unitsPerSecondSquared);
};

} // namespace engine
