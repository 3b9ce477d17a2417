/*
 * Runs a Box2D world for the engine's components, converting world units to metres and degrees to
 * radians where the two meet. A fixed step makes waiting joints, pushes poses changed by game code
 * into Box2D, steps it, hands the new poses to the Transforms and then delivers contacts. Box2D's
 * callbacks only record contacts, as object ids, so handlers run later on an unlocked world. Poses
 * and change counts stored on bodies and colliders tell a move made by game code from one made by
 * physics. Queries filter by an object's current layer, collisions by the layer stored on the
 * collider.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/Box2DBridge.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

using physics_detail::FromUserData;
using physics_detail::ToMeters;
using physics_detail::ToUnits;

namespace {

// Relies on the fixture's user data holding its Collider2D pointer. Callers check for null before
// using the result.
Collider2D* ColliderOf(b2Fixture* fixture)
{
    return FromUserData<Collider2D>(fixture->GetUserData().pointer);
}

// Guards both the array index and the shift in a 32-bit mask, where shifting by 32 or by a
// negative amount is undefined.
bool ValidLayer(int layer)
{
    return layer >= 0 && layer < 32;
}

// The layer must already be within 0..31. For mask 0b101, layer 2 shifts it to 0b001 and gives
// true, while layer 1 shifts it to 0b010 and gives false.
bool OnMask(std::uint32_t mask, int layer)
{
    return ((mask >> static_cast<unsigned>(layer)) & 1u) != 0;
}

} // namespace

/// Box2D's callbacks. They only record: nothing here may run game code or change the world,
/// which is locked while they run.
class PhysicsWorld::Callbacks final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
public:
    explicit Callbacks(PhysicsWorld& world)
        : m_owner(world)
    {
    }

    void BeginContact(b2Contact* contact) override { Record(*contact, true); }
    // Box2D also calls this outside the step, when a body or fixture with a touching contact is
    // destroyed, so events can be added while handlers are running.
    void EndContact(b2Contact* contact) override { Record(*contact, false); }

    // Box2D asks this when it pairs two fixtures and again after Refilter(), not at each step. A
    // change to the masks or the ignored pairs therefore reaches existing contacts only through
    // Refilter().
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override
    {
        const Collider2D* a = ColliderOf(fixtureA);
        const Collider2D* b = ColliderOf(fixtureB);
        if (a == nullptr || b == nullptr) {
            return true;
        }
        // Testing one direction is enough, because IgnoreLayerCollision changes the bits of both
        // layers together.
        if (!OnMask(m_owner.m_collisionMasks[static_cast<std::size_t>(a->m_fixtureLayer)], b->m_fixtureLayer)) {
            return false;
        }
        // The empty test spares a linear search per pair when nothing is ignored.
        return m_owner.m_ignoredPairs.empty() || !m_owner.GetIgnoreCollision(*a, *b);
    }

    // Fixtures and joints that go with a destroyed body.
    void SayGoodbye(b2Joint* joint) override
    {
        // Box2D calls this for joints that go with a destroyed body, not for an explicit
        // DestroyJoint. Without it the hinge would keep a pointer to a freed joint.
        if (auto* hinge = FromUserData<HingeJoint2D>(joint->GetUserData().pointer)) {
            hinge->ForgetJoint();
        }
    }
    void SayGoodbye(b2Fixture* fixture) override
    {
        if (Collider2D* collider = ColliderOf(fixture)) {
            // Box2D is about to free the fixture, so the collider must drop its pointer now.
            std::erase(collider->m_fixtures, fixture);
            // A collider can have several fixtures, so it is detached only when the last one has
            // gone. One that has its own static body stays registered.
            if (collider->m_fixtures.empty() && collider->m_staticBody == nullptr) {
                collider->m_attached = nullptr;
                m_owner.Unregister(*collider);
            }
        }
    }

private:
    void Record(b2Contact& contact, bool begin)
    {
        b2Fixture* fixtureA = contact.GetFixtureA();
        b2Fixture* fixtureB = contact.GetFixtureB();
        const Collider2D* a = ColliderOf(fixtureA);
        const Collider2D* b = ColliderOf(fixtureB);
        if (a == nullptr || b == nullptr) {
            return;
        }
        ContactEvent event;
        event.begin = begin;
        event.trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
        // Ids rather than pointers: a collider may be destroyed between recording and delivery,
        // and Deliver then resolves its id to null.
        event.colliderA = a->GetId();
        event.colliderB = b->GetId();
        // A's velocity relative to B's, read now because by delivery the solver may have changed
        // both. These are the velocities of the centres of mass, so spin at the contact point is
        // not included.
        event.relativeVelocity
            = ToUnits(fixtureA->GetBody()->GetLinearVelocity() - fixtureB->GetBody()->GetLinearVelocity());
        // Sensors get no manifold in Box2D and an ended contact no longer touches, so those events
        // keep the default point count and normal.
        if (begin && !event.trigger) {
            b2WorldManifold manifold;
            contact.GetWorldManifold(&manifold);
            event.pointCount = std::min(contact.GetManifold()->pointCount, 2);
            // Box2D's normal points from A to B. It is a direction, so it is not scaled to units
            // as the points are.
            event.normal = {manifold.normal.x, manifold.normal.y};
            for (int i = 0; i < event.pointCount; ++i) {
                event.points[static_cast<std::size_t>(i)] = ToUnits(manifold.points[i]);
            }
        }
        m_owner.m_events.push_back(event);
    }

    PhysicsWorld& m_owner;
};

PhysicsWorld::PhysicsWorld()
    : m_world(std::make_unique<b2World>(ToMeters(kDefaultGravity)))
    , m_callbacks(std::make_unique<Callbacks>(*this))
{
    m_collisionMasks.fill(0xFFFFFFFFu);
    m_world->SetContactListener(m_callbacks.get());
    m_world->SetContactFilter(m_callbacks.get());
    m_world->SetDestructionListener(m_callbacks.get());
    // A default body definition gives a static body at the origin. It gets no fixtures here, and
    // BodyCount leaves it out.
    b2BodyDef ground;
    m_ground = m_world->CreateBody(&ground);
}

PhysicsWorld::~PhysicsWorld()
{
    // Components normally release everything before the engine drops its systems; any still
    // holding a part of this world must not reach into it once it is gone.
    for (Rigidbody2D* body : m_bodies) {
        body->m_body = nullptr;
        body->m_freezeJoint = nullptr;
        body->m_world = nullptr;
    }
    for (Collider2D* collider : m_colliders) {
        collider->m_fixtures.clear();
        collider->m_staticBody = nullptr;
        collider->m_attached = nullptr;
        collider->m_world = nullptr;
    }
    for (b2Joint* joint = m_world->GetJointList(); joint != nullptr; joint = joint->GetNext()) {
        if (auto* hinge = FromUserData<HingeJoint2D>(joint->GetUserData().pointer)) {
            hinge->m_joint = nullptr;
            hinge->m_world = nullptr;
        }
    }
    // Waiting hinges have no Box2D joint, so the loop over the joint list cannot reach them. They
    // are found by id, and those already destroyed resolve to null.
    for (const ObjectId id : m_pendingJoints) {
        if (auto* hinge = static_cast<HingeJoint2D*>(Object::Resolve(id))) {
            hinge->m_world = nullptr;
        }
    }
    // The callbacks object goes before the b2World (members die in reverse order).
    m_world->SetDestructionListener(nullptr);
    m_world->SetContactListener(nullptr);
    m_world->SetContactFilter(nullptr);
}

// Gives nullptr both when no engine is current and when the current one has no physics.
PhysicsWorld* PhysicsWorld::Current()
{
    return Engine::HasCurrent() ? Engine::Current().GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld& AddPhysics(Engine& engine)
{
    // A second call returns the world already installed, so bodies and settings are never split
    // between two worlds of one engine.
    if (PhysicsWorld* existing = engine.GetSystem<PhysicsWorld>()) {
        return *existing;
    }
    return *engine.AddSystem(std::make_unique<PhysicsWorld>());
}

// ---------------------------------------------------------------------------------------------
// Settings

Vector2 PhysicsWorld::Gravity() const
{
    return ToUnits(m_world->GetGravity());
}

void PhysicsWorld::SetGravity(Vector2 unitsPerSecondSquared)
{
    m_world->SetGravity(ToMeters(unitsPerSecondSquared));
    // Sleeping bodies would not notice the change.
    for (Rigidbody2D* body : m_bodies) {
        body->WakeUp();
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Debug::LogError("IgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b)
            + " must be within 0..31");
        return;
    }
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    const std::uint32_t bitA = 1u << ua;
    const std::uint32_t bitB = 1u << ub;
    // Both masks change so that the rule holds whichever collider Box2D passes first. Starting
    // from full masks, ignoring layers 3 and 5 clears bit 5 in mask 3 (0xFFFFFFDF) and bit 3 in
    // mask 5 (0xFFFFFFF7). With equal layers both lines touch the same bit.
    if (ignore) {
        m_collisionMasks[ua] &= ~bitB;
        m_collisionMasks[ub] &= ~bitA;
    } else {
        m_collisionMasks[ua] |= bitB;
        m_collisionMasks[ub] |= bitA;
    }
    // Existing pairs are filtered again at the next step.
    for (Collider2D* collider : m_colliders) {
        for (b2Fixture* fixture : collider->m_fixtures) {
            fixture->Refilter();
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const
{
    // A layer out of range reads as "not ignored" and logs nothing, unlike in the setter.
    if (!ValidLayer(a) || !ValidLayer(b)) {
        return false;
    }
    return !OnMask(m_collisionMasks[static_cast<std::size_t>(a)], b);
}

std::uint32_t PhysicsWorld::CollisionMask(int layer) const
{
    // An invalid layer gets an empty mask, meaning it collides with nothing.
    return ValidLayer(layer) ? m_collisionMasks[static_cast<std::size_t>(layer)] : 0u;
}

namespace {

// Orders the two ids by index so that a pair is stored and found the same way round. Indexes 7 and
// 4 give {4, 7} whichever collider comes first.
std::pair<ObjectId, ObjectId> PairOf(const Collider2D& a, const Collider2D& b)
{
    const ObjectId first = a.GetId();
    const ObjectId second = b.GetId();
    return first.index < second.index ? std::pair{first, second} : std::pair{second, first};
}

} // namespace

void PhysicsWorld::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore)
{
    const auto pair = PairOf(a, b);
    const auto found = std::find(m_ignoredPairs.begin(), m_ignoredPairs.end(), pair);
    if (ignore && found == m_ignoredPairs.end()) {
        m_ignoredPairs.push_back(pair);
    } else if (!ignore && found != m_ignoredPairs.end()) {
        m_ignoredPairs.erase(found);
    } else {
        // Nothing changed, so the contacts need no new filtering.
        return;
    }
    // Refilter() does both jobs: it marks existing contacts to be filtered again, and it touches
    // the broad-phase proxies so that a pair refused earlier can be formed once it is allowed.
    for (Collider2D* collider : {&a, &b}) {
        for (b2Fixture* fixture : collider->m_fixtures) {
            fixture->Refilter();
        }
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const
{
    return std::find(m_ignoredPairs.begin(), m_ignoredPairs.end(), PairOf(a, b)) != m_ignoredPairs.end();
}

void PhysicsWorld::ForgetIgnoredPairs(const Collider2D& collider)
{
    const ObjectId id = collider.GetId();
    // The collider can stand on either side of a pair, so both are compared. Left in place, its
    // entries would lengthen every later search.
    std::erase_if(m_ignoredPairs, [id](const auto& pair) { return pair.first == id || pair.second == id; });
}

int PhysicsWorld::BodyCount() const
{
    // Leaves out the ground body made in the constructor.
    return m_world->GetBodyCount() - 1;
}

int PhysicsWorld::JointCount() const
{
    return m_world->GetJointCount();
}

// ---------------------------------------------------------------------------------------------
// Registries

void PhysicsWorld::Register(Rigidbody2D& body)
{
    if (std::find(m_bodies.begin(), m_bodies.end(), &body) == m_bodies.end()) {
        m_bodies.push_back(&body);
        // The body is appended whatever its depth, so the parents-first order has to be restored
        // before the next sync uses it.
        m_bodiesNeedSorting = true;
    }
}

// WriteBackPoses gives the Transform a raw pointer to this body for its callback, so a pose still
// pending has to be settled before that pointer goes stale.
void PhysicsWorld::Unregister(Rigidbody2D& body)
{
    body.transform().SettleDeferredPose(); // while the body it reports to is there
    std::erase(m_bodies, &body);
}

void PhysicsWorld::Register(Collider2D& collider)
{
    if (std::find(m_colliders.begin(), m_colliders.end(), &collider) == m_colliders.end()) {
        m_colliders.push_back(&collider);
    }
}

void PhysicsWorld::Unregister(Collider2D& collider)
{
    std::erase(m_colliders, &collider);
}

void PhysicsWorld::AddPendingJoint(HingeJoint2D& joint)
{
    // Stored by id, so a hinge destroyed while waiting simply resolves to null later. Adding one
    // twice leaves a single entry.
    if (std::find(m_pendingJoints.begin(), m_pendingJoints.end(), joint.GetId()) == m_pendingJoints.end()) {
        m_pendingJoints.push_back(joint.GetId());
    }
}

void PhysicsWorld::RemovePendingJoint(HingeJoint2D& joint)
{
    std::erase(m_pendingJoints, joint.GetId());
}

void PhysicsWorld::CreatePendingJoints()
{
    if (m_pendingJoints.empty()) {
        return;
    }
    std::vector<ObjectId> waiting;
    // The list is emptied by the swap first, because hinges that must go on waiting are added to
    // it again inside the loop. Adding to the vector being looped over could invalidate the
    // iteration.
    waiting.swap(m_pendingJoints);
    for (const ObjectId id : waiting) {
        auto* hinge = static_cast<HingeJoint2D*>(Object::Resolve(id));
        // Destroyed or disabled hinges drop out of the waiting list here, since only a failed
        // TryCreate puts one back.
        if (hinge == nullptr || !hinge->IsActiveAndEnabled()) {
            continue;
        }
        if (!hinge->TryCreate()) {
            AddPendingJoint(*hinge);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::FixedStep(float deltaSeconds)
{
    // Joints made now already take part in this step. Hinges still in the list after the attempt
    // are asked to report a missing body.
    if (!m_pendingJoints.empty()) {
        CreatePendingJoints();
        for (const ObjectId id : m_pendingJoints) {
            if (auto* hinge = static_cast<HingeJoint2D*>(Object::Resolve(id))) {
                hinge->ReportIfBodyMissing();
            }
        }
    }
    // The order matters: moves made by game code must reach Box2D before it steps, and the new
    // poses must be handed back before contacts are delivered, so that handlers see objects where
    // the step left them.
    SyncMovedObjects(deltaSeconds);
    m_world->Step(deltaSeconds, kVelocityIterations, kPositionIterations);
    ++m_stepCount;
    WriteBackPoses();
    DispatchContacts();
}

void PhysicsWorld::SyncMovedObjects(float deltaSeconds)
{
    // A collider takes its object's layer when it attaches; after that only a layer change can
    // make its filter stale.
    const bool layersChanged = m_layersVersion != GameObject::LayerVersion();
    m_layersVersion = GameObject::LayerVersion();
    for (Collider2D* collider : m_colliders) {
        if (layersChanged) {
            collider->RefreshFilter();
        }
        // Only colliders with a static body of their own are synced here. Bodies that belong to a
        // Rigidbody2D are handled further down.
        if (collider->m_staticBody == nullptr) {
            continue;
        }
        // Static geometry that nothing moved since the last step is not read at all.
        const Transform& transform = collider->transform();
        if (transform.PoseChangeCount() == collider->m_writtenPoseChanges) {
            continue;
        }
        const Vector2 position = transform.Position();
        const float rotation = transform.Rotation();
        // A raised count does not prove a different pose, since an object may be moved and put
        // back. Comparing the pose avoids a needless SetTransform, which also updates the broad
        // phase.
        if (position != collider->m_writtenPosition || rotation != collider->m_writtenRotation) {
            collider->m_staticBody->SetTransform(ToMeters(position), rotation * Mathf::kDeg2Rad);
            collider->m_writtenPosition = position;
            collider->m_writtenRotation = rotation;
        }
        // Stored even when the pose turned out equal, so the next step can skip this collider by
        // its count alone.
        collider->m_writtenPoseChanges = transform.PoseChangeCount();
    }

    // Parents first, so that writing a parent's pose never drags a child that was already written.
    // Depths change only with the hierarchy.
    if (m_bodiesNeedSorting || m_depthsVersion != Engine::HierarchyVersion()) {
        bool sorted = true;
        for (std::size_t i = 0; i < m_bodies.size(); ++i) {
            // Refreshed for all bodies, not just until disorder is found, because WriteBackPoses
            // reads the depth too. Depths 0, 2, 1 are found out of order at the third body and
            // become 0, 1, 2.
            m_bodies[i]->m_depth = m_bodies[i]->HierarchyDepth();
            if (i > 0 && m_bodies[i]->m_depth < m_bodies[i - 1]->m_depth) {
                sorted = false;
            }
        }
        if (!sorted || m_bodiesNeedSorting) {
            // The stable sort keeps bodies of equal depth in their existing order, so sorting
            // again does not shuffle them.
            std::stable_sort(m_bodies.begin(), m_bodies.end(),
                [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->m_depth < b->m_depth; });
            m_bodiesNeedSorting = false;
        }
        m_depthsVersion = Engine::HierarchyVersion();
    }

    for (Rigidbody2D* rigidbody : m_bodies) {
        b2Body* body = rigidbody->m_body;
        const Transform& transform = rigidbody->transform();
        // Bodies whose object nothing moved since the last sync (sleeping ones, static ones, and
        // every body that only the physics moved) skip the pose read and compare.
        const bool moved = transform.PoseChangeCount() != rigidbody->m_writtenPoseChanges;
        // For an unmoved body the stored pose stands in, which spares working out the Transform's
        // world pose.
        const Vector2 position = moved ? transform.Position() : rigidbody->m_writtenPosition;
        const float rotation = moved ? transform.Rotation() : rigidbody->m_writtenRotation;
        if (moved) {
            rigidbody->m_writtenPoseChanges = transform.PoseChangeCount();
        }
        if (moved && (position != rigidbody->m_writtenPosition || rotation != rigidbody->m_writtenRotation)) {
            // Keep Box2D's own angle when only the position moved, so the angle does not wrap.
            const float angle
                = rotation != rigidbody->m_writtenRotation ? rotation * Mathf::kDeg2Rad : body->GetAngle();
            body->SetTransform(ToMeters(position), angle);
            // SetTransform does not wake a body, so a dynamic one moved while asleep would
            // otherwise hang at its new place.
            if (body->GetType() == b2_dynamicBody) {
                body->SetAwake(true);
            }
            rigidbody->m_writtenPosition = position;
            rigidbody->m_writtenRotation = rotation;
            // Done after SetTransform, so that the constraints are applied with the body already
            // at its new pose.
            if (rigidbody->m_freezeJoint != nullptr) {
                rigidbody->ApplyTypeAndConstraints();
            }
        }
        // The move is made through a velocity that covers the distance in this one step, so the
        // body meets contacts on its way instead of jumping. A target 3 units away with a step of
        // 0.02 s gives 150 units/s. The body's own velocity is saved for WriteBackPoses to
        // restore, and deltaSeconds must not be zero.
        if (rigidbody->m_moveTarget) {
            rigidbody->m_savedVelocity = ToUnits(body->GetLinearVelocity());
            const Vector2 step = (*rigidbody->m_moveTarget - ToUnits(body->GetPosition())) / deltaSeconds;
            body->SetLinearVelocity(ToMeters(step));
            body->SetAwake(true);
        }
        if (rigidbody->m_rotateTarget) {
            if (HasAll(rigidbody->m_constraints, RigidbodyConstraints2D::FreezeRotation)) {
                // Dropping the target here also stops WriteBackPoses from restoring an angular
                // velocity that was not saved for this step.
                rigidbody->m_rotateTarget.reset();
            } else {
                rigidbody->m_savedAngularVelocity = body->GetAngularVelocity();
                // Box2D's angle goes on counting past a full turn, so the difference is taken
                // through DeltaAngle rather than by plain subtraction. From 10° to a target of 40°
                // it is 30°, which over 0.02 s means 1500°/s, or about 26.2 rad/s.
                const float turn = Mathf::DeltaAngle(body->GetAngle() * Mathf::kRad2Deg, *rigidbody->m_rotateTarget);
                body->SetAngularVelocity(turn * Mathf::kDeg2Rad / deltaSeconds);
                body->SetAwake(true);
            }
        }
        // Read last, because the code above may have woken the body. WriteBackPoses compares it
        // with the state after the step.
        rigidbody->m_awakeBeforeStep = body->IsAwake();
    }
}

void PhysicsWorld::WriteBackPoses()
{
    for (Rigidbody2D* rigidbody : m_bodies) {
        b2Body* body = rigidbody->m_body;
        // The velocity set by the sync was meant for one step only. Without restoring the old one,
        // the body would fly on past its target.
        if (rigidbody->m_moveTarget) {
            body->SetLinearVelocity(ToMeters(rigidbody->m_savedVelocity));
            rigidbody->m_moveTarget.reset();
        }
        if (rigidbody->m_rotateTarget) {
            // The angular velocity was saved in Box2D's own radians/s, so unlike the linear one it
            // needs no conversion.
            body->SetAngularVelocity(rigidbody->m_savedAngularVelocity);
            rigidbody->m_rotateTarget.reset();
        }
        // The step moves neither disabled nor static bodies. The test comes after the targets are
        // cleared, so no target outlives the step it was set for.
        if (!body->IsEnabled() || body->GetType() == b2_staticBody) {
            continue;
        }
        Transform& transform = rigidbody->transform();
        // A body that fell asleep in this step still moved in it. One that slept through it needs
        // writing only when a parent body's update just dragged its object along.
        if (!rigidbody->m_awakeBeforeStep && !body->IsAwake()
            && (rigidbody->m_depth == 0 || transform.PoseChangeCount() == rigidbody->m_writtenPoseChanges
                || (transform.Position() == rigidbody->m_writtenPosition
                    && transform.Rotation() == rigidbody->m_writtenRotation))) {
            // The stored count is left as it is, so if it differs while the pose is equal, the
            // next sync compares the pose once more and then updates the count.
            continue;
        }
        // Most body poses are written again before anything reads them (headless, nothing draws
        // them): the object's local pose is worked out on the first read or move.
        transform.DeferWorldPose(ToUnits(body->GetPosition()), body->GetAngle() * Mathf::kRad2Deg,
            &PhysicsWorld::RecordWrittenPose, rigidbody);
        // Taken after the pose is handed over, so that the next sync does not mistake this write
        // for a move by game code.
        rigidbody->m_writtenPoseChanges = transform.PoseChangeCount();
    }
}

// Called back by the Transform for a pose given to DeferWorldPose; `rigidbody` is the pointer
// passed there. Going through a parent's pose can round, so 10 might read back as 9.999999, which
// would look like a move if 10 had been stored.
void PhysicsWorld::RecordWrittenPose(void* rigidbody, Transform& transform)
{
    // What the Transform reads back, not what was written: the next step compares against it.
    auto* written = static_cast<Rigidbody2D*>(rigidbody);
    written->m_writtenPosition = transform.Position();
    written->m_writtenRotation = transform.Rotation();
}

// ---------------------------------------------------------------------------------------------
// Contacts

/// Delivers the contacts that began and ended since the last delivery. Called after the step,
/// never from inside Box2D's callbacks, so handlers may create, destroy or change bodies freely.
/// Contacts that end because a handler disabled or destroyed a collider are delivered in the
/// same pass.
void PhysicsWorld::DispatchContacts()
{
    // Two buffers that keep their capacity: events recorded while handlers run (contacts ended by
    // a destroyed collider) go to the other one, for the next pass.
    for (int pass = 0; pass < 16 && !m_events.empty(); ++pass) {
        // After the swap, m_events is the buffer emptied by the previous pass, so new events never
        // disturb the loop below. Whatever is left after 16 passes waits for the next step, so
        // handlers that keep causing events cannot hold up the step forever.
        m_delivering.swap(m_events);
        for (const ContactEvent& event : m_delivering) {
            Deliver(event, true);
            Deliver(event, false);
        }
        m_delivering.clear();
    }
}

// Reports the event from one side's point of view: `self` receives the call and `other` is what it
// touched. DispatchContacts calls it once per side.
void PhysicsWorld::Deliver(const ContactEvent& event, bool sideA)
{
    const ObjectId selfId = sideA ? event.colliderA : event.colliderB;
    const ObjectId otherId = sideA ? event.colliderB : event.colliderA;
    auto* self = static_cast<Collider2D*>(Object::Resolve(selfId));
    auto* other = static_cast<Collider2D*>(Object::Resolve(otherId));
    // A contact with something already destroyed is reported to neither side.
    if (self == nullptr || other == nullptr) {
        return;
    }

    // One Collision2D reused for every delivery, so its contact list keeps its capacity.
    Collision2D& collision = m_collision;
    // Cleared for every event, so the shared object never carries pointers over from an earlier
    // delivery. Trigger events leave it blank, as their handlers get only the other collider.
    collision.gameObject = nullptr;
    collision.collider = nullptr;
    collision.rigidbody = nullptr;
    collision.otherCollider = nullptr;
    collision.relativeVelocity = {};
    collision.contacts.clear();
    if (!event.trigger) {
        collision.gameObject = &other->gameObject();
        collision.collider = other;
        collision.rigidbody = other->AttachedRigidbody();
        collision.otherCollider = self;
        // The recorded value is A minus B, so each side receives its own velocity minus the
        // other's. With A at 5 and B at 2 along an axis, A is told 3 and B is told -3.
        collision.relativeVelocity = sideA ? event.relativeVelocity : -event.relativeVelocity;
        // The recorded normal runs from A to B. Negating it for side A makes the normal point from
        // the other collider towards the receiver on both sides.
        const Vector2 normal = sideA ? -event.normal : event.normal;
        for (int i = 0; i < event.pointCount; ++i) {
            collision.contacts.push_back(ContactPoint2D{event.points[static_cast<std::size_t>(i)], normal});
        }
    }

    // The collider's own object, then the object of the body it belongs to.
    GameObject* receivers[2] = {&self->gameObject(), nullptr};
    // When the collider sits on the body's own object there is only one receiver; listing it twice
    // would run its handlers twice.
    if (Rigidbody2D* body = self->AttachedRigidbody(); body != nullptr && &body->gameObject() != receivers[0]) {
        receivers[1] = &body->gameObject();
    }
    std::vector<ObjectId>& components = m_receiverComponents;
    // Both sides were alive when resolved above; after that only a handler can destroy them.
    bool handlerRan = false;
    for (GameObject* receiver : receivers) {
        if (receiver == nullptr) {
            continue;
        }
        // The ids are gathered before any handler of this receiver runs, because a handler may add
        // or remove components and so break a loop over Components().
        components.clear();
        for (const auto& component : receiver->Components()) {
            if (component->HandlesContacts()) {
                components.push_back(component->GetId());
            }
        }
        for (const ObjectId id : components) {
            // Earlier handlers may have destroyed or disabled anything, this contact's sides included.
            if (handlerRan && (!Object::IsAlive(selfId) || !Object::IsAlive(otherId))) {
                // Ends the whole delivery, including the second receiver, because `other` and the
                // pointers in `collision` may no longer be valid.
                return;
            }
            auto* component = static_cast<Component*>(Object::Resolve(id));
            if (component == nullptr || !component->IsActiveAndEnabled()) {
                continue;
            }
            // Set before the call, so the checks on both sides begin with the next component.
            // Until a handler has run, they would be wasted work.
            handlerRan = true;
            if (event.trigger && event.begin) {
                component->OnTriggerEnter2D(other);
            } else if (event.trigger) {
                component->OnTriggerExit2D(other);
            } else if (event.begin) {
                component->OnCollisionEnter2D(collision);
            } else {
                component->OnCollisionExit2D(collision);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

// Box2D reports fixtures in no fixed order. Each accepted hit shortens the ray to its own
// fraction, so a later report can only be closer and the last one stored is the closest.
class ClosestRay final : public b2RayCastCallback {
public:
    ClosestRay(std::uint32_t mask, bool hitTriggers)
        : m_mask(mask)
        , m_hitTriggers(hitTriggers)
    {
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = ColliderOf(fixture);
        if (collider == nullptr || (fixture->IsSensor() && !m_hitTriggers)
            || !OnMask(m_mask, collider->gameObject().Layer())) {
            return -1.0f; // not this one; keep looking
        }
        m_collider = collider;
        m_point = point;
        m_normal = normal;
        m_fraction = fraction;
        return fraction; // only closer hits from now on
    }

    /// The closest collider hit so far; nullptr while none.
    Collider2D* HitCollider() const { return m_collider; }
    b2Vec2 HitPoint() const { return m_point; }
    b2Vec2 HitNormal() const { return m_normal; }
    float HitFraction() const { return m_fraction; }

private:
    std::uint32_t m_mask;
    bool m_hitTriggers;
    Collider2D* m_collider = nullptr;
    b2Vec2 m_point{0.0f, 0.0f};
    b2Vec2 m_normal{0.0f, 0.0f};
    float m_fraction = 0.0f;
};

// The box query offers every fixture whose broad-phase box meets the circle's box, and those boxes
// are larger than the shapes. Each candidate therefore gets an exact shape test here.
class CircleOverlap final : public b2QueryCallback {
public:
    CircleOverlap(const b2CircleShape& circle, std::uint32_t mask, bool hitTriggers)
        : m_circle(circle)
        , m_mask(mask)
        , m_hitTriggers(hitTriggers)
    {
        // The circle's centre is already in world metres, so its transform must change nothing. A
        // default b2Transform is left uninitialised, hence the explicit call.
        m_identity.SetIdentity();
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = ColliderOf(fixture);
        if (collider == nullptr || (fixture->IsSensor() && !m_hitTriggers)
            || !OnMask(m_mask, collider->gameObject().Layer())
            || std::find(found.begin(), found.end(), collider) != found.end()) {
            // Returning true carries on with the query, whereas false would end it. The search in
            // `found` keeps a collider with several fixtures from being listed twice.
            return true;
        }
        const b2Shape* shape = fixture->GetShape();
        // A chain shape has one child per edge, so all children may need testing. One overlap is
        // enough to list the collider.
        for (int child = 0; child < shape->GetChildCount(); ++child) {
            if (b2TestOverlap(shape, child, &m_circle, 0, fixture->GetBody()->GetTransform(), m_identity)) {
                found.push_back(collider);
                break;
            }
        }
        return true;
    }

    std::vector<Collider2D*> found;

private:
    // Held by reference, so the circle must outlive this object, as the local in OverlapCircleAll
    // does.
    const b2CircleShape& m_circle;
    std::uint32_t m_mask;
    bool m_hitTriggers;
    b2Transform m_identity;
};

} // namespace

std::optional<RaycastHit2D> PhysicsWorld::Raycast(
    Vector2 origin, Vector2 direction, float maxDistance, std::uint32_t layerMask, bool hitTriggers) const
{
    const Vector2 unit = direction.Normalized();
    // A zero direction defines no ray. Writing the test as !(x > 0) also rejects NaN, which
    // `maxDistance <= 0` would let through.
    if (unit == Vector2::Zero() || !(maxDistance > 0.0f)) {
        return std::nullopt;
    }
    // The distance may be infinite, but Box2D needs a finite end point: infinity times a zero
    // component of `unit` would be NaN.
    const float length = std::min(maxDistance, kLongestRay);
    ClosestRay callback(layerMask, hitTriggers);
    m_world->RayCast(&callback, ToMeters(origin), ToMeters(origin + unit * length));
    if (callback.HitCollider() == nullptr) {
        return std::nullopt;
    }
    RaycastHit2D hit;
    hit.collider = callback.HitCollider();
    hit.rigidbody = callback.HitCollider()->AttachedRigidbody();
    hit.point = ToUnits(callback.HitPoint());
    hit.normal = {callback.HitNormal().x, callback.HitNormal().y};
    // The fraction is relative to the length actually cast, so a ray of 200 units hit at 0.25
    // gives a distance of 50. If the length was cut to kLongestRay, the fraction refers to that
    // and not to maxDistance.
    hit.distance = callback.HitFraction() * length;
    hit.fraction = callback.HitFraction();
    return hit;
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(
    Vector2 center, float radius, std::uint32_t layerMask, bool hitTriggers) const
{
    // Rejects zero, negative and NaN radii alike.
    if (!(radius > 0.0f)) {
        return {};
    }
    b2CircleShape circle;
    circle.m_p = ToMeters(center);
    circle.m_radius = radius / kUnitsPerMeter;
    b2AABB box;
    // The smallest box around the circle, which only narrows the candidates; its corners reach
    // outside the circle, and CircleOverlap sorts those cases out.
    box.lowerBound = circle.m_p - b2Vec2(circle.m_radius, circle.m_radius);
    box.upperBound = circle.m_p + b2Vec2(circle.m_radius, circle.m_radius);
    CircleOverlap callback(circle, layerMask, hitTriggers);
    m_world->QueryAABB(&callback, box);
    // `found` is a member and not a local variable, so without std::move the vector would be
    // copied.
    return std::move(callback.found);
}

} // namespace engine
