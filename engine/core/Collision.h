#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {

class GameObject;
class Collider2D;
class Rigidbody2D;

/// One point of a contact, in world units.
struct ContactPoint2D {
    Vector2 point;
    Vector2 normal; ///< from the other collider towards this one
};

/// A contact as a component sees it, delivered after the physics step that made it, so
/// velocities read here are the post-step ones.
struct Collision2D {
    GameObject* gameObject = nullptr; ///< the other object
    Collider2D* collider = nullptr; ///< the other collider
    Rigidbody2D* rigidbody = nullptr; ///< the other body, or nullptr for static geometry
    Collider2D* otherCollider = nullptr; ///< this side's collider
    Vector2 relativeVelocity; ///< this body's velocity minus the other's, world units/s
    std::vector<ContactPoint2D> contacts; ///< empty for an end-of-contact event
};

} // namespace engine
