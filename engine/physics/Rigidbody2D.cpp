/*
 * Gives a game object a Box2D body and carries settings and motion between the two. Settings live
 * in member fields, so they can be changed before a body exists; setters store the value and pass
 * it on if there is one. CreateBody, run from Awake, applies them, attaches colliders and spreads
 * the mass; ReleaseBody, run from OnDestroy, undoes this and lets enabled colliders attach again.
 * Callers use world units and degrees, Box2D metres and radians. Setting a velocity or adding a
 * force does nothing while there is no body.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Assert.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/Box2DBridge.h"

#include <algorithm>

namespace engine {

using physics_detail::ToMeters;
using physics_detail::ToUnits;

namespace {

// Torque carries length squared (kg·unit²/s²), so the unit factor applies twice: 250 becomes 250 /
// 100 = 2.5 N·m.
constexpr float kTorqueScale = kUnitsPerMeter * kUnitsPerMeter;
constexpr float kSmallestMass = 1e-4f; ///< kg

b2BodyType ToBox2D(RigidbodyType2D type)
{
    switch (type) {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    case RigidbodyType2D::Dynamic:
        break;
    }
    return b2_dynamicBody;
}

} // namespace

Rigidbody2D::~Rigidbody2D()
{
    // The body goes in OnDestroy. Should a component ever be freed without it, its shapes and
    // joints may already be gone too: unhook them so the world's listener does not reach them.
    if (m_body != nullptr && m_world != nullptr) {
        m_world->Unregister(*this);
        for (b2Fixture* fixture = m_body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            fixture->GetUserData().pointer = 0;
        }
        for (b2JointEdge* edge = m_body->GetJointList(); edge != nullptr; edge = edge->next) {
            edge->joint->GetUserData().pointer = 0;
        }
        m_world->Native().DestroyBody(m_body);
    }
}

void Rigidbody2D::Fields(FieldVisitor& visitor)
{
    visitor.Field("bodyType", m_bodyType);
    visitor.Field("mass", m_mass);
    visitor.Field("gravityScale", m_gravityScale);
    visitor.Field("linearDrag", m_linearDrag);
    visitor.Field("angularDrag", m_angularDrag);
    visitor.Field("constraints", m_constraints);
    visitor.Field("simulated", m_simulated);
    visitor.Field("isBullet", m_isBullet);
}

void Rigidbody2D::Awake()
{
    CreateBody();
}

void Rigidbody2D::OnEnable()
{
    RefreshEnabled();
}

void Rigidbody2D::OnDisable()
{
    RefreshEnabled();
}

void Rigidbody2D::OnDestroy()
{
    ReleaseBody();
}

// ---------------------------------------------------------------------------------------------
// Body life

void Rigidbody2D::CreateBody()
{
    // One body per component, and none again once released: a late call after OnDestroy leaves the
    // object without a body.
    if (m_body != nullptr || m_released) {
        return;
    }
    m_world = PhysicsWorld::Current();
    if (m_world == nullptr) {
        Debug::LogError("Rigidbody2D on '" + gameObject().Name()
            + "' has no physics to live in; call engine::AddPhysics(engine) when setting up the engine");
        return;
    }
    // Box2D makes no body while it steps (it returns none); only its callbacks run then, and
    // they only record.
    if (!TD_CHECK(!m_world->Native().IsLocked(), "a body is made while the physics world steps")) {
        m_world = nullptr;
        return;
    }
    if (m_mass < kSmallestMass) {
        Debug::LogError("Rigidbody2D on '" + gameObject().Name() + "': mass " + std::to_string(m_mass)
            + " is not above 0; using 1");
        m_mass = 1.0f;
    }
    const Transform& t = transform();
    b2BodyDef def;
    def.type = ToBox2D(m_bodyType);
    def.position = ToMeters(t.Position());
    def.angle = t.Rotation() * Mathf::kDeg2Rad;
    def.linearDamping = m_linearDrag;
    def.angularDamping = m_angularDrag;
    def.gravityScale = m_gravityScale;
    def.bullet = m_isBullet;
    def.enabled = m_simulated && IsActiveAndEnabled();
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    m_body = m_world->Native().CreateBody(&def);
    // The pose the body starts from is recorded as already written, so the next sync does not take
    // it for a move made by code.
    m_writtenPosition = t.Position();
    m_writtenRotation = t.Rotation();
    m_writtenPoseChanges = t.PoseChangeCount();
    m_world->Register(*this);
    // Order matters: the type is settled first, then fixtures attach, then the mass is spread over
    // all of them, and only then are waiting joints tried, as this may be the body they need.
    ApplyTypeAndConstraints();
    CollectColliders();
    RecomputeMass();
    m_world->CreatePendingJoints();
}

void Rigidbody2D::ReleaseBody()
{
    if (m_body == nullptr) {
        m_released = true;
        return;
    }
    m_released = true;
    // Colliders that stay enabled belong to the next body up afterwards, or become static.
    std::vector<Collider2D*> attached;
    // Listed before DestroyBody frees the fixtures. One collider can own several fixtures, so each
    // collider is kept once.
    for (b2Fixture* fixture = m_body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        auto* collider = physics_detail::FromUserData<Collider2D>(fixture->GetUserData().pointer);
        if (collider != nullptr && std::find(attached.begin(), attached.end(), collider) == attached.end()) {
            attached.push_back(collider);
        }
    }
    b2World& world = m_world->Native();
    // DestroyBody would free this joint too and leave m_freezeJoint pointing at freed memory.
    if (m_freezeJoint != nullptr) {
        world.DestroyJoint(m_freezeJoint);
        m_freezeJoint = nullptr;
    }
    m_world->Unregister(*this);
    world.DestroyBody(m_body); // its fixtures and hinges say goodbye through the world's listener
    m_body = nullptr;
    for (Collider2D* collider : attached) {
        if (collider->IsActiveAndEnabled() && !collider->gameObject().IsDestroying()) {
            collider->Attach();
        }
    }
}

void Rigidbody2D::RefreshEnabled()
{
    if (m_body != nullptr) {
        // Both switches must be on. A disabled Box2D body keeps its fixtures and joints but takes
        // no part in collision or simulation, so turning it back on needs no rebuilding.
        m_body->SetEnabled(m_simulated && IsActiveAndEnabled());
    }
}

void Rigidbody2D::CollectColliders()
{
    for (Collider2D* collider : gameObject().GetComponentsInChildren<Collider2D>()) {
        // Colliders already attached here with shapes are skipped, so none gets a second set.
        // FindRigidbody decides the owner: a collider that answers with another body is left
        // alone.
        const bool alreadyMine = collider->m_attached == this && collider->HasShapes();
        if (!alreadyMine && collider->IsActiveAndEnabled() && collider->FindRigidbody() == this) {
            collider->Attach();
        }
    }
}

void Rigidbody2D::ApplyTypeAndConstraints()
{
    if (m_body == nullptr) {
        return;
    }
    b2World& world = m_world->Native();
    if (m_freezeJoint != nullptr) {
        world.DestroyJoint(m_freezeJoint);
        m_freezeJoint = nullptr;
    }
    // A fully frozen body is static while frozen: nothing the solver does can move it, and its
    // contacts with moving bodies still happen. Lifting the freeze makes it dynamic again, at rest.
    const bool frozen
        = HasAll(m_constraints, RigidbodyConstraints2D::FreezeAll) && m_bodyType != RigidbodyType2D::Static;
    const b2BodyType type = frozen ? b2_staticBody : ToBox2D(m_bodyType);
    if (m_body->GetType() != type) {
        m_body->SetType(type);
    }
    const bool fixedRotation = !frozen && HasAll(m_constraints, RigidbodyConstraints2D::FreezeRotation);
    if (m_body->IsFixedRotation() != fixedRotation) {
        m_body->SetFixedRotation(fixedRotation);
    }
    const bool holdX = HasAll(m_constraints, RigidbodyConstraints2D::FreezePositionX);
    const bool holdY = HasAll(m_constraints, RigidbodyConstraints2D::FreezePositionY);
    if (!frozen && type == b2_dynamicBody && (holdX || holdY)) {
        // One frozen axis: a wheel joint to the ground lets the centre slide only along the other.
        // Both: a pin at the centre, which still lets the body turn.
        const b2Vec2 center = m_body->GetWorldCenter();
        if (holdX && holdY) {
            b2RevoluteJointDef pin;
            pin.Initialize(m_world->GroundBody(), m_body, center);
            m_freezeJoint = world.CreateJoint(&pin);
        } else {
            b2WheelJointDef rail;
            // The axis is the direction left free: holding X gives (0, 1), so the centre moves
            // only up and down.
            rail.Initialize(m_world->GroundBody(), m_body, center, holdX ? b2Vec2(0.0f, 1.0f) : b2Vec2(1.0f, 0.0f));
            rail.stiffness = 0.0f;
            rail.damping = 0.0f;
            m_freezeJoint = world.CreateJoint(&rail);
        }
    }
    // SetType and SetFixedRotation make Box2D recompute the mass from the shapes' densities, which
    // loses a mass set directly on a body without area.
    RecomputeMass();
}

void Rigidbody2D::RecomputeMass()
{
    if (m_body == nullptr) {
        return;
    }
    float area = 0.0f; // density-1 mass, m² for Box2D
    for (b2Fixture* fixture = m_body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        b2MassData unit;
        fixture->GetShape()->ComputeMass(&unit, 1.0f);
        // At density 1 a shape's mass equals its area. With areas 0.5 and 1.5 m² and a mass of 4,
        // the density is 4 / 2 = 2, giving 1 and 3 kg. Trigger shapes count as well.
        area += unit.mass;
    }
    if (area > 0.0f) {
        for (b2Fixture* fixture = m_body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            fixture->SetDensity(m_mass / area);
        }
        // SetDensity alone does not change the body's mass; this call applies the new densities
        // and moves the centre of mass to match.
        m_body->ResetMassData();
    } else if (m_body->GetType() == b2_dynamicBody) {
        // Shapes without area (edges) or none: the mass as set, with a small inertia so torques
        // still turn the body.
        b2MassData data;
        data.mass = m_mass;
        data.center.SetZero();
        data.I = m_mass * 0.01f;
        m_body->SetMassData(&data);
    }
}

int Rigidbody2D::HierarchyDepth() const
{
    int depth = 0;
    // A root object has depth 0, its child 1, so sorting by depth puts parents before their
    // children.
    for (const GameObject* node = gameObject().ParentObject(); node != nullptr; node = node->ParentObject()) {
        ++depth;
    }
    return depth;
}

// ---------------------------------------------------------------------------------------------
// Settings

void Rigidbody2D::SetBodyType(RigidbodyType2D type)
{
    m_bodyType = type;
    ApplyTypeAndConstraints();
}

float Rigidbody2D::Mass() const
{
    // Box2D reports 0 for static and kinematic bodies, a frozen one included, so those answer with
    // the configured mass.
    return m_body != nullptr && m_body->GetType() == b2_dynamicBody ? m_body->GetMass() : m_mass;
}

void Rigidbody2D::SetMass(float kilograms)
{
    if (kilograms < kSmallestMass) {
        Debug::LogError("Rigidbody2D on '" + gameObject().Name() + "': mass " + std::to_string(kilograms)
            + " is not above 0; kept " + std::to_string(m_mass));
        return;
    }
    m_mass = kilograms;
    RecomputeMass();
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_gravityScale = scale;
    if (m_body != nullptr) {
        m_body->SetGravityScale(scale);
        // A sleeping body is not integrated, so without this a new gravity scale would have no
        // effect until something woke it.
        m_body->SetAwake(true);
    }
}

void Rigidbody2D::SetLinearDrag(float drag)
{
    m_linearDrag = drag;
    if (m_body != nullptr) {
        m_body->SetLinearDamping(drag);
    }
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_angularDrag = drag;
    if (m_body != nullptr) {
        m_body->SetAngularDamping(drag);
    }
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D constraints)
{
    m_constraints = constraints;
    ApplyTypeAndConstraints();
}

void Rigidbody2D::SetSimulated(bool simulated)
{
    m_simulated = simulated;
    RefreshEnabled();
}

void Rigidbody2D::SetBullet(bool bullet)
{
    m_isBullet = bullet;
    if (m_body != nullptr) {
        m_body->SetBullet(bullet);
    }
}

// ---------------------------------------------------------------------------------------------
// Motion

Vector2 Rigidbody2D::Velocity() const
{
    return m_body != nullptr ? ToUnits(m_body->GetLinearVelocity()) : Vector2{};
}

void Rigidbody2D::SetVelocity(Vector2 unitsPerSecond)
{
    // The value is not remembered: set before the body exists, it is lost. Box2D takes it as the
    // velocity of the centre of mass, and a zero value does not wake a sleeping body.
    if (m_body != nullptr && m_body->GetType() != b2_staticBody) {
        m_body->SetLinearVelocity(ToMeters(unitsPerSecond));
    }
}

float Rigidbody2D::AngularVelocity() const
{
    return m_body != nullptr ? m_body->GetAngularVelocity() * Mathf::kRad2Deg : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    // A fixed-rotation body would still turn at a set angular velocity; the freeze wins.
    if (m_body != nullptr && m_body->GetType() != b2_staticBody
        && !HasAll(m_constraints, RigidbodyConstraints2D::FreezeRotation)) {
        m_body->SetAngularVelocity(degreesPerSecond * Mathf::kDeg2Rad);
    }
}

Vector2 Rigidbody2D::Position() const
{
    // Reads the body rather than the Transform, whose update after a step is deferred. This is the
    // body's origin, not its centre of mass.
    return m_body != nullptr ? ToUnits(m_body->GetPosition()) : transform().Position();
}

void Rigidbody2D::SetPosition(Vector2 position)
{
    transform().SetPosition(position);
    if (m_body == nullptr) {
        return;
    }
    m_body->SetTransform(ToMeters(position), m_body->GetAngle());
    m_body->SetAwake(true);
    // Read back from the Transform instead of using the argument: under a parent, the trip through
    // local coordinates can round the value, and the next sync would see a move.
    m_writtenPosition = transform().Position();
    m_writtenRotation = transform().Rotation();
    m_writtenPoseChanges = transform().PoseChangeCount();
    // The freeze joint is anchored to the ground at the old centre and would drag the body back,
    // so it is made anew here.
    if (m_freezeJoint != nullptr) {
        ApplyTypeAndConstraints();
    }
}

float Rigidbody2D::Rotation() const
{
    // Box2D's angle is not wrapped: after one and a quarter turns from 0 this returns 450, not 90.
    return m_body != nullptr ? m_body->GetAngle() * Mathf::kRad2Deg : transform().Rotation();
}

void Rigidbody2D::SetRotation(float degrees)
{
    transform().SetRotation(degrees);
    if (m_body == nullptr) {
        return;
    }
    m_body->SetTransform(m_body->GetPosition(), degrees * Mathf::kDeg2Rad);
    m_body->SetAwake(true);
    m_writtenPosition = transform().Position();
    m_writtenRotation = transform().Rotation();
    m_writtenPoseChanges = transform().PoseChangeCount();
}

void Rigidbody2D::MovePosition(Vector2 position)
{
    // Only stored here; the next physics step turns it into a velocity, so a second call before
    // that step replaces the first.
    m_moveTarget = position;
}

void Rigidbody2D::MoveRotation(float degrees)
{
    m_rotateTarget = degrees;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode)
{
    if (m_body == nullptr || m_body->GetType() != b2_dynamicBody) {
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        // An impulse changes the velocity at once: 30 on a 2 kg body is 3 N·s, so 1.5 m/s or 15
        // units/s. A force acts only during the step.
        m_body->ApplyLinearImpulseToCenter(ToMeters(force), true);
    } else {
        m_body->ApplyForceToCenter(ToMeters(force), true);
    }
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode)
{
    if (m_body == nullptr || m_body->GetType() != b2_dynamicBody) {
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        // A point off the centre of mass adds spin too; the arm is measured in metres, so the
        // point needs converting as well as the force.
        m_body->ApplyLinearImpulse(ToMeters(force), ToMeters(worldPoint), true);
    } else {
        m_body->ApplyForce(ToMeters(force), ToMeters(worldPoint), true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    if (m_body == nullptr || m_body->GetType() != b2_dynamicBody) {
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        m_body->ApplyAngularImpulse(torque / kTorqueScale, true);
    } else {
        m_body->ApplyTorque(torque / kTorqueScale, true);
    }
}

bool Rigidbody2D::IsAwake() const
{
    return m_body != nullptr && m_body->IsAwake();
}

void Rigidbody2D::WakeUp()
{
    if (m_body != nullptr) {
        m_body->SetAwake(true);
    }
}

void Rigidbody2D::Sleep()
{
    if (m_body != nullptr) {
        // Box2D also zeroes the velocities and pending forces, so waking the body later does not
        // resume its old motion.
        m_body->SetAwake(false);
    }
}

} // namespace engine
