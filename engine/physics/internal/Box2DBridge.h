#pragma once

// Conversions between the engine's world units and Box2D's metres. Included only by the physics
// module's sources: nothing outside engine/physics sees Box2D types through it.

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

namespace engine::physics_detail {

inline b2Vec2 ToMeters(Vector2 units)
{
    return {units.x / kUnitsPerMeter, units.y / kUnitsPerMeter};
}
inline Vector2 ToUnits(const b2Vec2& meters)
{
    return {meters.x * kUnitsPerMeter, meters.y * kUnitsPerMeter};
}

/// A world point in the frame a body at `transform`'s world pose would have (metres). Works from
/// the Transform, not the body, so it is right even before a pending teleport reaches the body.
inline b2Vec2 BodyLocalPoint(const Transform& transform, Vector2 worldPoint)
{
    return ToMeters(Vector2::Rotate(worldPoint - transform.Position(), -transform.Rotation()));
}

template <class T> T* FromUserData(std::uintptr_t pointer)
{
    return reinterpret_cast<T*>(pointer);
}

} // namespace engine::physics_detail
