#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

/// Receives a collider's geometry in its object's local space (before the object's scale),
/// offset included. The physics world turns it into Box2D shapes; a renderer can draw from it.
class ShapeSink {
public:
    virtual ~ShapeSink() = default;
    /// A convex polygon, points in order (either winding), 3 or more.
    virtual void Polygon(std::span<const Vector2> points) = 0;
    virtual void Circle(Vector2 center, float radius) = 0;
    /// A segment that collides on both sides.
    virtual void Edge(Vector2 a, Vector2 b) = 0;
};

/// Base of the 2D colliders. A collider becomes shapes of the nearest Rigidbody2D on its object
/// or an ancestor; without one it is static geometry of its own. Shapes follow the object's
/// world scale when they are made (on enable, and when a shape setting changes); moving the
/// collider's object relative to its body later does not move them.
///
/// Material: friction (Box2D mixes two colliders' values as the square root of their product)
/// and bounciness (the larger of the two wins).
class Collider2D : public Component {
public:
    static constexpr const char* kTypeName = "Collider2D";
    static constexpr float kDefaultFriction = 0.3f;
    static constexpr float kDefaultBounciness = 0.15f;

    ~Collider2D() override;

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    float Friction() const { return m_friction; }
    void SetFriction(float friction);
    float Bounciness() const { return m_bounciness; }
    void SetBounciness(float bounciness);
    /// A trigger reports OnTriggerEnter2D/Exit2D and pushes nothing.
    bool IsTrigger() const { return m_isTrigger; }
    void SetTrigger(bool trigger);
    Vector2 Offset() const { return m_offset; } ///< local units
    void SetOffset(Vector2 offset);

    /// The body this collider's shapes belong to, or nullptr for static geometry (or while it has
    /// no shapes).
    Rigidbody2D* AttachedRigidbody() const { return m_attached; }
    /// True while the collider has shapes in the physics world.
    bool HasShapes() const { return !m_fixtures.empty(); }

    /// Sends the collider's geometry to `sink` (local units, offset applied). Settings that
    /// make no shape (see `ShapeProblem`) send nothing.
    virtual void BuildShapes(ShapeSink& sink) const = 0;
    /// Why the settings make no shape ("" when they are fine); logged when shapes are made.
    virtual std::string ShapeProblem() const { return {}; }

protected:
    /// Remakes the shapes after a shape setting changed (no effect while disabled).
    void Rebuild();

    Vector2 m_offset;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    /// Nearest body on this object or above it that is not being released.
    Rigidbody2D* FindRigidbody() const;
    /// Makes the shapes on the right body; waits when that body is not made yet.
    void Attach();
    /// Removes the shapes (and the own static body, if any).
    void Detach();
    void RefreshFilter();

    float m_friction = kDefaultFriction;
    float m_bounciness = kDefaultBounciness;
    bool m_isTrigger = false;

    PhysicsWorld* m_world = nullptr;
    Rigidbody2D* m_attached = nullptr;
    b2Body* m_staticBody = nullptr; ///< own body when static geometry
    std::vector<b2Fixture*> m_fixtures;
    int m_fixtureLayer = 0; ///< layer the fixtures were filtered with
    Vector2 m_writtenPosition; ///< static body pose as last synced with the object
    float m_writtenRotation = 0.0f;
    std::uint64_t m_writtenPoseChanges = ~std::uint64_t{0}; ///< see Rigidbody2D's
};

} // namespace engine
