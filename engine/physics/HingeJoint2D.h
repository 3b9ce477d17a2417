#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class b2Joint;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;
class FieldVisitor;

/// Angle range of a hinge, in degrees: the child's rotation relative to its parent's, measured
/// from their relative rotation when the joint was first made, anticlockwise positive.
struct JointAngleLimits2D {
    float min = 0.0f; ///< degrees
    float max = 0.0f; ///< degrees
    void Fields(FieldVisitor& visitor);
};

/// A hinge motor. With speed 0 and a small torque it acts as joint friction.
struct JointMotor2D {
    float motorSpeed = 0.0f; ///< degrees/s
    float maxMotorTorque = 10000.0f; ///< kg·unit²/s² (100 = 1 N·m)
    void Fields(FieldVisitor& visitor);
};

/// Pins this object's Rigidbody2D to `connectedBody` (or to a fixed point of the world when none)
/// at a shared point, around which both may turn.
///
/// The joint is made as soon as both bodies exist. `anchor` is a point in this object's local
/// space; `connectedAnchor` one in the connected object's (in world space without a connected
/// body), computed from `anchor` when `autoConfigureConnectedAnchor` is set. Both anchors and the
/// reference angle are taken when the joint is first made and kept, so a joint that is disabled
/// (it leaves the Box2D world and the parts separate) and enabled again pulls them back together
/// at the same place and angle. The two bodies do not collide with each other unless
/// `enableCollision`.
class HingeJoint2D final : public Component {
    TD_COMPONENT(HingeJoint2D)

public:
    ~HingeJoint2D() override;

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The other body, or nullptr when pinned to the world (or when it was destroyed).
    Rigidbody2D* ConnectedBody() const { return m_connectedBody.Get(); }
    /// Joins another body; anchors and the reference angle are taken afresh.
    void SetConnectedBody(Rigidbody2D* body);
    Vector2 Anchor() const { return m_anchor; } ///< this object's local units
    void SetAnchor(Vector2 anchor);
    Vector2 ConnectedAnchor() const { return m_connectedAnchor; }
    void SetConnectedAnchor(Vector2 anchor);
    bool AutoConfigureConnectedAnchor() const { return m_autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool automatic);

    bool UseLimits() const { return m_useLimits; }
    void SetUseLimits(bool useLimits);
    JointAngleLimits2D Limits() const { return m_limits; }
    void SetLimits(JointAngleLimits2D limits);
    bool UseMotor() const { return m_useMotor; }
    void SetUseMotor(bool useMotor);
    JointMotor2D Motor() const { return m_motor; }
    void SetMotor(JointMotor2D motor);
    bool EnableCollision() const { return m_enableCollision; }
    void SetEnableCollision(bool enable);

    /// Degrees: this body's rotation relative to the connected one's, minus the reference angle.
    float JointAngle() const;
    /// Degrees/s, anticlockwise positive; 0 while not joined.
    float JointSpeed() const;
    /// Degrees: the relative rotation the joint was first made at (its zero).
    float ReferenceAngle() const { return m_referenceAngle * Mathf::kRad2Deg; }
    /// True while the joint is in the Box2D world.
    bool IsJoined() const { return m_joint != nullptr; }

private:
    friend class PhysicsWorld;

    /// Makes the Box2D joint when both bodies exist; false to wait for them.
    bool TryCreate();
    void DestroyJoint();
    /// Remakes the joint after a setting Box2D cannot change on a live joint.
    void Recreate();
    /// The joint went with one of its bodies.
    void ForgetJoint();
    void ReportIfBodyMissing();
    Rigidbody2D* OwnBody() const;
    void ApplyLimitsAndMotor();

    Ref<Rigidbody2D> m_connectedBody;
    Vector2 m_anchor;
    Vector2 m_connectedAnchor;
    bool m_autoConfigureConnectedAnchor = true;
    bool m_useLimits = false;
    JointAngleLimits2D m_limits;
    bool m_useMotor = false;
    JointMotor2D m_motor;
    bool m_enableCollision = false;

    PhysicsWorld* m_world = nullptr; ///< set while joined or waiting
    b2Joint* m_joint = nullptr;
    bool m_anchorConfigured = false;
    bool m_referenceTaken = false;
    float m_referenceAngle = 0.0f; ///< radians
    bool m_reportedMissingBody = false;
};

} // namespace engine
