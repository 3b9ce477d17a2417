#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <optional>

class b2Body;
class b2Joint;

namespace engine {

class PhysicsWorld;
class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

/// Which motions a body is kept from making. Flags: combine with `|`.
enum class RigidbodyConstraints2D : int {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b)
{
    return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b)
{
    return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints2D operator~(RigidbodyConstraints2D a)
{
    return static_cast<RigidbodyConstraints2D>(~static_cast<int>(a) & 7);
}
/// True when every flag of `flags` is set in `value`.
constexpr bool HasAll(RigidbodyConstraints2D value, RigidbodyConstraints2D flags)
{
    return (value & flags) == flags;
}

enum class ForceMode2D {
    Force, ///< applied over the next physics step (kg·unit/s²), then cleared
    Impulse, ///< an instant change of momentum (kg·unit/s)
};

template <> struct EnumNames<RigidbodyType2D> {
    static constexpr std::array kNames{"Dynamic", "Kinematic", "Static"};
};
template <> struct EnumNames<RigidbodyConstraints2D> {
    // Indexed by the flag value, so every combination has a name in assets.
    static constexpr std::array kNames{"None", "FreezePositionX", "FreezePositionY", "FreezePosition", "FreezeRotation",
        "FreezePositionXAndRotation", "FreezePositionYAndRotation", "FreezeAll"};
};

/// A rigid body simulated by the physics world; its object's Transform follows it after each
/// step. Colliders on its object and on descendants without a body of their own become its shapes.
///
/// The body is made when the component wakes (its object first active in the hierarchy), at the
/// object's world position and rotation, and released when the component is destroyed; while the
/// object is inactive or the component disabled, the body is out of the simulation.
/// Moving the Transform by code teleports the body at the next step.
///
/// Units: positions in world units, velocities in world units/s, angles in degrees
/// (anticlockwise positive), angular velocity in degrees/s, mass in kg, forces in kg·unit/s².
class Rigidbody2D final : public Component {
    TD_COMPONENT(Rigidbody2D)

public:
    static constexpr float kDefaultDrag = 0.1f; ///< linear and angular damping of new bodies, 1/s

    ~Rigidbody2D() override;

    void Fields(FieldVisitor& visitor) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    RigidbodyType2D BodyType() const { return m_bodyType; }
    void SetBodyType(RigidbodyType2D type);

    /// kg. Colliders' densities are set so their total is this mass, whatever their sizes.
    float Mass() const;
    void SetMass(float kilograms);

    float GravityScale() const { return m_gravityScale; }
    void SetGravityScale(float scale);
    float LinearDrag() const { return m_linearDrag; } ///< 1/s
    void SetLinearDrag(float drag);
    float AngularDrag() const { return m_angularDrag; } ///< 1/s
    void SetAngularDrag(float drag);

    /// With every constraint set (FreezeAll) the body does not move at all, whatever pushes it,
    /// until they are lifted; it keeps colliding with moving bodies. Lifting them returns it to
    /// its type with its mass, at rest.
    RigidbodyConstraints2D Constraints() const { return m_constraints; }
    void SetConstraints(RigidbodyConstraints2D constraints);

    /// False takes the body and its colliders out of the simulation (no contacts, no queries).
    bool Simulated() const { return m_simulated; }
    void SetSimulated(bool simulated);
    /// Continuous collision against other moving bodies, for fast projectiles.
    bool IsBullet() const { return m_isBullet; }
    void SetBullet(bool bullet);

    Vector2 Velocity() const; ///< world units/s
    /// Ignored for static and fully frozen bodies.
    void SetVelocity(Vector2 unitsPerSecond);
    float AngularVelocity() const; ///< degrees/s, anticlockwise positive
    void SetAngularVelocity(float degreesPerSecond);

    Vector2 Position() const; ///< world units: the body's origin, its object's world position
    /// Teleports the body (and its object) at once.
    void SetPosition(Vector2 position);
    float Rotation() const; ///< degrees
    void SetRotation(float degrees);
    /// Moves the body to `position` during the next step, sweeping (and colliding) on the way;
    /// its own velocity is restored afterwards.
    void MovePosition(Vector2 position);
    /// Turns the body to `degrees` during the next step, the shorter way round; its own angular
    /// velocity is restored afterwards.
    void MoveRotation(float degrees);

    /// Adds a force (over the next step) or an impulse at the centre of mass.
    /// No effect on kinematic, static or fully frozen bodies.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    /// The same, applied at a world point (so it also turns the body).
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    /// Torque in kg·unit²/s² (100 = 1 N·m), or an angular impulse in kg·unit²/s.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    /// True while the body is in the Box2D world (made and not yet released).
    bool HasBody() const { return m_body != nullptr; }
    /// The Box2D body, for tests and debug drawing; nullptr before waking or after release.
    b2Body* NativeBody() const { return m_body; }

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class HingeJoint2D;

    void CreateBody();
    void ReleaseBody();
    void RefreshEnabled();
    /// Puts type, fixed rotation and the partial-freeze joint in line with the settings.
    void ApplyTypeAndConstraints();
    /// Scales fixture densities so the total mass is `m_mass`.
    void RecomputeMass();
    /// Colliders on this object and active descendants whose nearest body is this one.
    void CollectColliders();
    int HierarchyDepth() const;

    // Authored settings.
    RigidbodyType2D m_bodyType = RigidbodyType2D::Dynamic;
    float m_mass = 1.0f;
    float m_gravityScale = 1.0f;
    float m_linearDrag = kDefaultDrag;
    float m_angularDrag = kDefaultDrag;
    RigidbodyConstraints2D m_constraints = RigidbodyConstraints2D::None;
    bool m_simulated = true;
    bool m_isBullet = false;

    // Simulation state.
    PhysicsWorld* m_world = nullptr;
    b2Body* m_body = nullptr;
    b2Joint* m_freezeJoint = nullptr; ///< holds one position axis (or both) of a partial freeze
    bool m_released = false; ///< the body is gone for good; colliders look further up
    bool m_awakeBeforeStep = false;
    int m_depth = 0;
    Vector2 m_writtenPosition; ///< the object's world pose as last synced with the body
    float m_writtenRotation = 0.0f;
    /// The Transform's pose change count when the written pose was read: while it holds, the
    /// object has not moved since, and the step need not read its pose again.
    std::uint64_t m_writtenPoseChanges = ~std::uint64_t{0};
    std::optional<Vector2> m_moveTarget;
    std::optional<float> m_rotateTarget;
    Vector2 m_savedVelocity; ///< world units/s, restored after a MovePosition step
    float m_savedAngularVelocity = 0.0f;
};

} // namespace engine
