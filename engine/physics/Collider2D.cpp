/*
 * Carries a collider's settings into Box2D fixtures and takes them out again. `Attach` finds the
 * body, checks the settings, and has the subclass's `BuildShapes` feed a `FixtureBuilder`, which
 * converts each point and fills `m_fixtures`; `Detach` undoes this. A collider with no Rigidbody2D
 * above it owns a static body, so `m_staticBody` and `m_attached` are not both set. Geometry
 * changes go through a full rebuild, while material, trigger and layer changes edit the live
 * fixtures.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Assert.h"
#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/Box2DBridge.h"

#include <algorithm>
#include <cmath>

namespace engine {

using physics_detail::BodyLocalPoint;
using physics_detail::ToMeters;

namespace {

/// Turns a collider's local geometry into fixtures of `body`, whose frame is `bodyTransform`'s
/// world pose: local point -> world (the collider's Transform, scale included) -> body frame.
class FixtureBuilder final : public ShapeSink {
public:
    FixtureBuilder(const Transform& collider, const Transform& bodyTransform, b2Body& body,
        const b2FixtureDef& material, std::vector<b2Fixture*>& out)
        : m_collider(collider)
        , m_bodyTransform(bodyTransform)
        , m_body(body)
        , m_material(material)
        , m_out(out)
    {
        // A Box2D circle cannot become an ellipse, so one factor serves both axes. A scale of (-2,
        // 1) gives 2; the absolute values keep the radius of a mirrored object positive.
        const Vector2 scale = collider.LossyScale();
        m_radiusScale = std::max(std::fabs(scale.x), std::fabs(scale.y));
    }

    void Polygon(std::span<const Vector2> points) override
    {
        std::vector<b2Vec2> local;
        local.reserve(points.size());
        for (const Vector2 point : points) {
            local.push_back(ToBody(point));
        }
        // Box2D polygons hold at most 8 vertices: cut larger convex outlines into fans around the
        // first vertex, each sharing an edge with the next.
        const std::size_t count = local.size();
        if (count <= b2_maxPolygonVertices) {
            AddPolygon(local);
            return;
        }
        for (std::size_t first = 1; first + 1 < count;) {
            // Index of the piece's last point; with the first vertex added, a piece holds at most
            // the allowed number. With a limit of 8, ten points give 0,1..7 and then 0,7,8,9. The
            // next piece starts at this point again, so no gap opens between them.
            const std::size_t last = std::min(first + b2_maxPolygonVertices - 2, count - 1);
            std::vector<b2Vec2> piece{local[0]};
            piece.insert(piece.end(), local.begin() + static_cast<std::ptrdiff_t>(first),
                local.begin() + static_cast<std::ptrdiff_t>(last) + 1);
            AddPolygon(piece);
            first = last;
        }
    }

    void Circle(Vector2 center, float radius) override
    {
        b2CircleShape circle;
        circle.m_p = ToBody(center);
        circle.m_radius = radius * m_radiusScale / kUnitsPerMeter;
        // The test comes after scaling, so a circle that is fine in local units can still be
        // dropped on a strongly shrunk object.
        if (circle.m_radius < b2_linearSlop) {
            tooSmall = true;
            return;
        }
        Add(circle);
    }

    void Edge(Vector2 a, Vector2 b) override
    {
        const b2Vec2 v1 = ToBody(a);
        const b2Vec2 v2 = ToBody(b);
        if (b2Distance(v1, v2) < b2_linearSlop) {
            tooSmall = true;
            return;
        }
        b2EdgeShape edge;
        edge.SetTwoSided(v1, v2);
        Add(edge);
    }

    // Set when at least one shape was dropped. The other shapes are still added, so `Attach` can
    // log the loss and keep a partly built collider.
    bool tooSmall = false;

private:
    b2Vec2 ToBody(Vector2 local) const { return BodyLocalPoint(m_bodyTransform, m_collider.TransformPoint(local)); }

    void AddPolygon(const std::vector<b2Vec2>& points)
    {
        // Box2D quietly swaps a polygon it cannot hull for a 2 m box; refuse such outlines here.
        std::vector<b2Vec2> kept;
        // Each point is compared with the last one kept, not with its direct neighbour, so a run
        // of tiny steps is thinned out instead of vanishing whole.
        for (const b2Vec2& point : points) {
            if (kept.empty() || b2DistanceSquared(point, kept.back()) > b2_linearSlop * b2_linearSlop) {
                kept.push_back(point);
            }
        }
        // The outline is closed, so its last point can also coincide with the first; the loop
        // above does not compare those two.
        if (kept.size() > 1 && b2DistanceSquared(kept.front(), kept.back()) <= b2_linearSlop * b2_linearSlop) {
            kept.pop_back();
        }
        // Shoelace sum: the cross products of neighbouring points add up to twice the signed area,
        // so a 1 by 1 square gives 2 or -2 depending on winding. The test below takes the absolute
        // value to accept both, and also catches points that lie on one line.
        float twiceArea = 0.0f;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            twiceArea += b2Cross(kept[i], kept[(i + 1) % kept.size()]);
        }
        if (kept.size() < 3 || std::fabs(twiceArea) < 2.0f * b2_linearSlop * b2_linearSlop) {
            tooSmall = true;
            return;
        }
        b2PolygonShape polygon;
        polygon.Set(kept.data(), static_cast<int32>(kept.size()));
        Add(polygon);
    }

    void Add(const b2Shape& shape)
    {
        // The shared material stays untouched; only this copy points at the shape. `CreateFixture`
        // clones the shape, so the caller's local may go out of scope afterwards.
        b2FixtureDef def = m_material;
        def.shape = &shape;
        m_out.push_back(m_body.CreateFixture(&def));
    }

    const Transform& m_collider;
    const Transform& m_bodyTransform;
    b2Body& m_body;
    const b2FixtureDef& m_material;
    std::vector<b2Fixture*>& m_out;
    float m_radiusScale = 1.0f;
};

} // namespace

Collider2D::~Collider2D()
{
    // Shapes go in OnDisable/OnDestroy; a collider freed without them must not stay reachable
    // from Box2D's callbacks.
    for (b2Fixture* fixture : m_fixtures) {
        fixture->GetUserData().pointer = 0;
    }
    if (m_world != nullptr && (!m_fixtures.empty() || m_staticBody != nullptr)) {
        m_world->Unregister(*this);
        if (m_staticBody != nullptr) {
            m_world->Native().DestroyBody(m_staticBody);
        }
    }
}

void Collider2D::Fields(FieldVisitor& visitor)
{
    visitor.Field("friction", m_friction);
    visitor.Field("bounciness", m_bounciness);
    visitor.Field("isTrigger", m_isTrigger);
    visitor.Field("offset", m_offset);
}

// Shapes are kept only if they sit on the body the search finds now; otherwise `Attach` moves
// them.
void Collider2D::OnEnable()
{
    // A body made earlier in this wake may already have collected this collider.
    if (HasShapes() && m_attached == FindRigidbody()) {
        return;
    }
    Attach();
}

void Collider2D::OnDisable()
{
    Detach();
}

void Collider2D::OnDestroy()
{
    Detach();
    // Asks for the current world because `m_world` is still null on a collider that never
    // attached.
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->ForgetIgnoredPairs(*this);
    }
}

// Walks from the own object up through its ancestors, so a body on the same object wins over one
// on a parent. A body being released is skipped and the search goes on, which lets its colliders
// move to a body further up or become static.
Rigidbody2D* Collider2D::FindRigidbody() const
{
    for (const GameObject* node = &gameObject(); node != nullptr; node = node->ParentObject()) {
        for (const auto& component : node->Components()) {
            auto* body = dynamic_cast<Rigidbody2D*>(component.get());
            if (body != nullptr && !body->m_released) {
                return body;
            }
        }
    }
    return nullptr;
}

// Safe to repeat: old shapes are removed before new ones are made. Each early return below leaves
// the collider without shapes, except the one for a stepping world, which leaves the existing
// shapes as they are.
void Collider2D::Attach()
{
    // Box2D changes no fixture while it steps; only its callbacks run then, and they only record.
    if (PhysicsWorld* world = PhysicsWorld::Current(); world != nullptr
        && !TD_CHECK(!world->Native().IsLocked(), "a collider changes while the physics world steps")) {
        return;
    }
    // Must run before `m_world` is replaced, since the old shapes have to be removed from the
    // world that holds them.
    Detach();
    m_world = PhysicsWorld::Current();
    if (m_world == nullptr) {
        Debug::LogError(std::string(TypeName()) + " on '" + gameObject().Name()
            + "' has no physics to live in; call engine::AddPhysics(engine) when setting up the engine");
        return;
    }
    Rigidbody2D* rigidbody = FindRigidbody();
    if (rigidbody != nullptr && rigidbody->m_body == nullptr) {
        return; // that body collects its colliders when it is made
    }
    const std::string problem = ShapeProblem();
    if (!problem.empty()) {
        Debug::LogError(std::string(TypeName()) + " on '" + gameObject().Name() + "' makes no shape: " + problem);
        return;
    }

    const Transform& own = transform();
    b2Body* body = nullptr;
    if (rigidbody != nullptr) {
        body = rigidbody->m_body;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToMeters(own.Position());
        def.angle = own.Rotation() * Mathf::kDeg2Rad;
        m_staticBody = m_world->Native().CreateBody(&def);
        // Remembers the pose in world units and degrees, as the Transform gives it, not in the
        // metres and radians handed to Box2D.
        m_writtenPosition = own.Position();
        m_writtenRotation = own.Rotation();
        m_writtenPoseChanges = own.PoseChangeCount();
        body = m_staticBody;
    }

    b2FixtureDef material;
    material.friction = m_friction;
    material.restitution = m_bounciness;
    material.isSensor = m_isTrigger;
    material.density = 1.0f; // scaled to the body's mass below
    // Leads from a fixture back to its collider; the destructor zeroes it so that the link cannot
    // outlive the object.
    material.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    const Transform& bodyTransform = rigidbody != nullptr ? rigidbody->transform() : own;
    m_fixtureLayer = gameObject().Layer(); // the contact filter reads it as soon as fixtures exist
    FixtureBuilder builder(own, bodyTransform, *body, material, m_fixtures);
    BuildShapes(builder);
    if (builder.tooSmall) {
        Debug::LogError(std::string(TypeName()) + " on '" + gameObject().Name()
            + "': a shape is too small for the physics after scaling (under 0.05 world units) and was left out");
    }

    // With every shape left out, an own static body would stay in the world empty, so it is
    // destroyed again. Returning here also means that a collider is registered only with at least
    // one fixture.
    if (m_fixtures.empty()) {
        if (m_staticBody != nullptr) {
            m_world->Native().DestroyBody(m_staticBody);
            m_staticBody = nullptr;
        }
        return;
    }
    m_attached = rigidbody;
    m_world->Register(*this);
    if (rigidbody != nullptr) {
        rigidbody->RecomputeMass();
    }
}

// Does nothing to the world when there are no shapes, so disabling and then destroying a collider
// is fine. `m_world` is kept; `Attach` sets it afresh.
void Collider2D::Detach()
{
    if (m_world == nullptr || (m_fixtures.empty() && m_staticBody == nullptr)) {
        m_fixtures.clear();
        m_attached = nullptr;
        return;
    }
    // Kept in a local because `m_attached` is cleared before the body recomputes its mass without
    // these fixtures.
    Rigidbody2D* rigidbody = m_attached;
    b2World& world = m_world->Native();
    if (m_staticBody != nullptr) {
        // Destroying the body frees its fixtures too, so the pointers are dropped here and not
        // destroyed one by one. On a shared Rigidbody2D only this collider's own fixtures may go,
        // hence the loop in the other branch.
        m_fixtures.clear();
        world.DestroyBody(m_staticBody);
        m_staticBody = nullptr;
    } else {
        // Touching contacts end here, through the world's listener, and are delivered as exits.
        for (b2Fixture* fixture : m_fixtures) {
            fixture->GetBody()->DestroyFixture(fixture);
        }
        m_fixtures.clear();
    }
    m_attached = nullptr;
    m_world->Unregister(*this);
    if (rigidbody != nullptr) {
        rigidbody->RecomputeMass();
    }
}

// Goes through `Attach`, so body choice, shape check and logging are the same as on enable. A
// disabled collider just keeps the new setting until it is enabled.
void Collider2D::Rebuild()
{
    if (IsActiveAndEnabled()) {
        Attach();
    }
}

// Returns at once when the layer is unchanged. Otherwise the new layer is stored before
// `Refilter`, which makes Box2D ask the contact filter again about existing contacts.
void Collider2D::RefreshFilter()
{
    const int layer = gameObject().Layer();
    if (layer == m_fixtureLayer) {
        return;
    }
    m_fixtureLayer = layer;
    for (b2Fixture* fixture : m_fixtures) {
        fixture->Refilter();
    }
}

// ---------------------------------------------------------------------------------------------
// Material

namespace {

/// Box2D mixes two fixtures' materials when their contact begins; touching contacts keep the old
/// mix unless told.
template <class Reset> void ResetTouchingContacts(const std::vector<b2Fixture*>& fixtures, Reset reset)
{
    for (b2Fixture* fixture : fixtures) {
        // The list belongs to the whole body and may include contacts of other colliders on it, so
        // each contact is matched against the fixture.
        for (b2ContactEdge* edge = fixture->GetBody()->GetContactList(); edge != nullptr; edge = edge->next) {
            b2Contact* contact = edge->contact;
            if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture) {
                reset(*contact);
            }
        }
    }
}

} // namespace

// Edits the fixtures in place: a rebuild would end touching contacts and begin them anew. Without
// shapes the loops do nothing and the stored value is used by the next `Attach`.
void Collider2D::SetFriction(float friction)
{
    m_friction = friction;
    for (b2Fixture* fixture : m_fixtures) {
        fixture->SetFriction(friction);
    }
    ResetTouchingContacts(m_fixtures, [](b2Contact& contact) { contact.ResetFriction(); });
}

void Collider2D::SetBounciness(float bounciness)
{
    m_bounciness = bounciness;
    for (b2Fixture* fixture : m_fixtures) {
        fixture->SetRestitution(bounciness);
    }
    ResetTouchingContacts(m_fixtures, [](b2Contact& contact) { contact.ResetRestitution(); });
}

// The geometry stays the same, so the fixtures switch over without being remade.
void Collider2D::SetTrigger(bool trigger)
{
    m_isTrigger = trigger;
    for (b2Fixture* fixture : m_fixtures) {
        fixture->SetSensor(trigger);
    }
}

void Collider2D::SetOffset(Vector2 offset)
{
    // The offset is baked into the fixtures' vertices and centres, so a new one needs new
    // fixtures.
    m_offset = offset;
    Rebuild();
}

} // namespace engine
