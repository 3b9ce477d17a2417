/*
 * Joins the object's Rigidbody2D to another body, or to the world's ground body, with a Box2D
 * revolute joint. `OnEnable` tries to create the joint and puts the component on the world's
 * pending list when the bodies are not ready. The connected anchor and the reference angle are
 * worked out on the first creation and then kept, so disabling and enabling does not shift the
 * hinge's zero. Limits and motor are applied to the live joint; changes to anchors, partner or
 * collision remake it.
 */
#include "engine/physics/HingeJoint2D.h"

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/Box2DBridge.h"

#include <algorithm>

namespace engine {

using physics_detail::BodyLocalPoint;
using physics_detail::ToMeters;

namespace {

// Torque is mass times length squared over time squared, so going from world units to metres
// divides by the unit scale twice.
constexpr float kTorqueScale = kUnitsPerMeter * kUnitsPerMeter;

b2RevoluteJoint* AsRevolute(b2Joint* joint)
{
    // The cast needs no check because `TryCreate` alone assigns a joint to `m_joint`, and it makes
    // a revolute one.
    return static_cast<b2RevoluteJoint*>(joint);
}

} // namespace

void JointAngleLimits2D::Fields(FieldVisitor& visitor)
{
    visitor.Field("min", min);
    visitor.Field("max", max);
}

void JointMotor2D::Fields(FieldVisitor& visitor)
{
    visitor.Field("motorSpeed", motorSpeed);
    visitor.Field("maxMotorTorque", maxMotorTorque);
}

HingeJoint2D::~HingeJoint2D()
{
    DestroyJoint();
}

void HingeJoint2D::Fields(FieldVisitor& visitor)
{
    visitor.Field("connectedBody", m_connectedBody);
    visitor.Field("anchor", m_anchor);
    visitor.Field("connectedAnchor", m_connectedAnchor);
    visitor.Field("autoConfigureConnectedAnchor", m_autoConfigureConnectedAnchor);
    visitor.Field("useLimits", m_useLimits);
    visitor.Field("limits", m_limits);
    visitor.Field("useMotor", m_useMotor);
    visitor.Field("motor", m_motor);
    visitor.Field("enableCollision", m_enableCollision);
}

void HingeJoint2D::OnEnable()
{
    m_world = PhysicsWorld::Current();
    if (m_world == nullptr) {
        Debug::LogError("HingeJoint2D on '" + gameObject().Name()
            + "' has no physics to live in; call engine::AddPhysics(engine) when setting up the engine");
        return;
    }
    if (!TryCreate()) {
        m_world->AddPendingJoint(*this);
    }
}

void HingeJoint2D::OnDisable()
{
    DestroyJoint();
}

void HingeJoint2D::OnDestroy()
{
    DestroyJoint();
}

Rigidbody2D* HingeJoint2D::OwnBody() const
{
    Rigidbody2D* own = GetComponent<Rigidbody2D>();
    return own != nullptr && !own->m_released ? own : nullptr;
}

// Can be called repeatedly: an existing joint counts as success, and the checks up to the
// definition change no state, so a failed try can simply be repeated.
bool HingeJoint2D::TryCreate()
{
    if (m_joint != nullptr) {
        return true;
    }
    Rigidbody2D* own = OwnBody();
    if (own == nullptr || own->m_body == nullptr) {
        return false;
    }
    Rigidbody2D* connected = m_connectedBody.Get();
    // A null partner has two meanings: an empty id means the hinge hangs on the world, while a set
    // id means the partner is gone. Without this test a lost partner would pin the body to the
    // ground.
    if (connected == nullptr && m_connectedBody.Id() != ObjectId{}) {
        return false; // the partner was destroyed: nothing to join
    }
    if (connected != nullptr && (connected->m_released || connected->m_body == nullptr)) {
        return false;
    }
    if (connected == own) {
        Debug::LogError("HingeJoint2D on '" + gameObject().Name() + "' is connected to its own body; not joined");
        return false;
    }

    // Anchors and angles come from the Transforms, which are where the bodies will be at the next
    // step even if code has just moved them.
    const Transform& ownTransform = own->transform();
    const Vector2 worldAnchor = transform().TransformPoint(m_anchor);
    // Places the connected anchor on the same world point as the own anchor. With that point at
    // (3, 2) and an unrotated, unscaled partner at (1, 2), it becomes (2, 0) in the partner's
    // space; without a partner it stays the world point (3, 2).
    if (!m_anchorConfigured && m_autoConfigureConnectedAnchor) {
        m_connectedAnchor
            = connected != nullptr ? connected->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
    }
    m_anchorConfigured = true;
    const Vector2 connectedWorld
        = connected != nullptr ? connected->transform().TransformPoint(m_connectedAnchor) : m_connectedAnchor;
    const float connectedRotation = connected != nullptr ? connected->transform().Rotation() : 0.0f;
    // Fixes which relative rotation counts as angle 0. With the own body at 30 degrees and the
    // partner at 10, the reference is 20 degrees, held in radians. It is not taken again on a
    // later enable, or the limits would move with the current pose.
    if (!m_referenceTaken) {
        m_referenceAngle = (ownTransform.Rotation() - connectedRotation) * Mathf::kDeg2Rad;
        m_referenceTaken = true;
    }

    b2RevoluteJointDef def;
    // The own body is B, so positive angles and speeds turn it counter-clockwise relative to the
    // partner.
    def.bodyA = connected != nullptr ? connected->m_body : m_world->GroundBody();
    def.bodyB = own->m_body;
    def.localAnchorA
        = connected != nullptr ? BodyLocalPoint(connected->transform(), connectedWorld) : ToMeters(connectedWorld);
    def.localAnchorB = BodyLocalPoint(ownTransform, worldAnchor);
    def.referenceAngle = m_referenceAngle;
    def.collideConnected = m_enableCollision;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    m_joint = m_world->Native().CreateJoint(&def);
    ApplyLimitsAndMotor();
    return true;
}

void HingeJoint2D::ApplyLimitsAndMotor()
{
    if (m_joint == nullptr) {
        return;
    }
    b2RevoluteJoint* joint = AsRevolute(m_joint);
    float lower = m_limits.min;
    float upper = m_limits.max;
    // Box2D asserts that lower is not above upper. Only the local copies are swapped; `m_limits`
    // keeps what was set, so the warning comes again at the next call.
    if (lower > upper) {
        Debug::LogWarning("HingeJoint2D on '" + gameObject().Name() + "': limits min " + std::to_string(lower)
            + " is above max " + std::to_string(upper) + "; swapped");
        std::swap(lower, upper);
    }
    joint->SetLimits(lower * Mathf::kDeg2Rad, upper * Mathf::kDeg2Rad);
    joint->EnableLimit(m_useLimits);
    joint->SetMotorSpeed(m_motor.motorSpeed * Mathf::kDeg2Rad);
    joint->SetMaxMotorTorque(std::max(0.0f, m_motor.maxMotorTorque) / kTorqueScale);
    joint->EnableMotor(m_useMotor);
    // A sleeping body is not simulated, so a new motor speed or limit would have no effect until
    // something else woke it.
    joint->GetBodyA()->SetAwake(true);
    joint->GetBodyB()->SetAwake(true);
}

// Leaves the pending list as well, so a disabled or destroyed hinge is not kept there. Clearing
// `m_world` makes a second call do nothing, which matters because disable, destroy and the
// destructor each call this.
void HingeJoint2D::DestroyJoint()
{
    if (m_world != nullptr) {
        m_world->RemovePendingJoint(*this);
        if (m_joint != nullptr) {
            m_world->Native().DestroyJoint(m_joint);
        }
    }
    m_joint = nullptr;
    m_world = nullptr;
}

void HingeJoint2D::Recreate()
{
    // Clears `m_world` too, which is why the joint is made again through `OnEnable` and not by
    // `TryCreate` directly.
    DestroyJoint();
    if (IsActiveAndEnabled()) {
        OnEnable();
    }
}

// Drops the pointer without destroying the joint, as fits one that Box2D has already freed
// together with one of its bodies.
void HingeJoint2D::ForgetJoint()
{
    m_joint = nullptr;
    // Should a body come back (a new Rigidbody2D on the object), join it again.
    if (m_world != nullptr && IsActiveAndEnabled()) {
        m_world->AddPendingJoint(*this);
    } else {
        m_world = nullptr;
    }
}

// Logs once per component, however often it is called.
void HingeJoint2D::ReportIfBodyMissing()
{
    if (!m_reportedMissingBody && GetComponent<Rigidbody2D>() == nullptr) {
        m_reportedMissingBody = true;
        Debug::LogError(
            "HingeJoint2D on '" + gameObject().Name() + "' needs a Rigidbody2D on the same object; it waits for one");
    }
}

// ---------------------------------------------------------------------------------------------
// Settings

void HingeJoint2D::SetConnectedBody(Rigidbody2D* body)
{
    m_connectedBody = body;
    // Both the anchor and the zero angle were relative to the old partner, so they are worked out
    // again for the new one.
    m_anchorConfigured = false;
    m_referenceTaken = false;
    Recreate();
}

void HingeJoint2D::SetAnchor(Vector2 anchor)
{
    m_anchor = anchor;
    // Lets an automatic connected anchor follow the new point; the reference angle stays, as
    // moving the anchor turns neither body.
    m_anchorConfigured = false;
    Recreate();
}

void HingeJoint2D::SetConnectedAnchor(Vector2 anchor)
{
    m_connectedAnchor = anchor;
    // An anchor given by hand turns the automatic one off, so that a later change of body or
    // anchor does not overwrite it.
    m_autoConfigureConnectedAnchor = false;
    m_anchorConfigured = true;
    Recreate();
}

void HingeJoint2D::SetAutoConfigureConnectedAnchor(bool automatic)
{
    m_autoConfigureConnectedAnchor = automatic;
    // Switching it off keeps the anchor in use, so the joint need not be remade.
    if (automatic) {
        m_anchorConfigured = false;
        Recreate();
    }
}

void HingeJoint2D::SetUseLimits(bool useLimits)
{
    m_useLimits = useLimits;
    ApplyLimitsAndMotor();
}

void HingeJoint2D::SetLimits(JointAngleLimits2D limits)
{
    m_limits = limits;
    ApplyLimitsAndMotor();
}

void HingeJoint2D::SetUseMotor(bool useMotor)
{
    m_useMotor = useMotor;
    ApplyLimitsAndMotor();
}

void HingeJoint2D::SetMotor(JointMotor2D motor)
{
    m_motor = motor;
    ApplyLimitsAndMotor();
}

void HingeJoint2D::SetEnableCollision(bool enable)
{
    m_enableCollision = enable;
    // Box2D reads this flag when the joint is created, so a live joint is replaced; without one,
    // the next creation picks it up.
    if (m_joint != nullptr) {
        Recreate();
    }
}

float HingeJoint2D::JointAngle() const
{
    if (m_joint != nullptr) {
        return AsRevolute(m_joint)->GetJointAngle() * Mathf::kRad2Deg;
    }
    // Without a joint, the angle follows the same rule as Box2D's: own rotation minus partner's
    // minus reference. Rotations of 50 and 10 with a reference of 20 give 20 degrees.
    const Rigidbody2D* own = OwnBody();
    if (own == nullptr) {
        return 0.0f;
    }
    const Rigidbody2D* connected = m_connectedBody.Get();
    const float connectedRotation = connected != nullptr ? connected->Rotation() : 0.0f;
    return own->Rotation() - connectedRotation - ReferenceAngle();
}

float HingeJoint2D::JointSpeed() const
{
    return m_joint != nullptr ? AsRevolute(m_joint)->GetJointSpeed() * Mathf::kRad2Deg : 0.0f;
}

} // namespace engine
