#pragma once

#include "engine/core/Collision.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/System.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class b2World;
class b2Body;

namespace engine {

class Engine;
class Collider2D;
class Rigidbody2D;
class HingeJoint2D;
class Transform;

/// World units per Box2D metre. A ragdoll about 18 units tall is 1.8 m for Box2D, inside the
/// 0.1-10 m range its solver is tuned for. Every physics API of the engine speaks world units;
/// the factor appears only at the boundary with Box2D. Masses are kilograms on both sides, so an
/// impulse of 10 world units (kg·unit/s) is 1 N·s and a torque of 100 is 1 N·m.
inline constexpr float kUnitsPerMeter = 10.0f;

/// The closest hit of a ray cast.
struct RaycastHit2D {
    Collider2D* collider = nullptr; ///< the collider hit
    Rigidbody2D* rigidbody = nullptr; ///< the body it belongs to, or nullptr for static geometry
    Vector2 point; ///< world units
    Vector2 normal; ///< unit surface normal at the point, facing the ray's origin
    float distance = 0.0f; ///< world units from the origin
    float fraction = 0.0f; ///< distance / the cast's length (its maximum distance)
};

/// The 2D physics of one engine: owns the Box2D world and runs it inside each fixed step.
///
/// A step (`FixedStep`) runs in this order:
///  1. joints waiting for their bodies are made; fixtures whose object changed layer are
///     re-filtered;
///  2. bodies (and static colliders) whose object was moved by code since the last step are
///     teleported to it; `MovePosition`/`MoveRotation` targets become velocities for this step;
///  3. the Box2D step (8 velocity, 3 position iterations);
///  4. each moved body's pose is written back to its object's Transform (parents before
///     children, so a child body is not dragged by its parent's update), deferred: the local
///     pose is worked out when something reads or moves the object, not on every step;
///  5. the contacts that began and ended are delivered (`OnCollisionEnter2D/Exit2D`,
///     `OnTriggerEnter2D/Exit2D`).
///
/// Box2D caps travel at 2 m (20 world units) and rotation at 90 degrees per step
/// (b2_maxTranslation, b2_maxRotation, compiled into the system library): at the default 0.02 s
/// step that is 1000 world units/s. Push heavy parts, not light ones, to stay under it.
class PhysicsWorld final : public EngineSystem {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    /// Gravity of a new world until its owner sets one (`SetGravity`): 15 m/s² downwards. A game
    /// states its own gravity in its data rather than relying on this.
    static constexpr Vector2 kDefaultGravity{0.0f, -150.0f};
    /// Rays with no maximum distance are cut at this length (world units).
    static constexpr float kLongestRay = 100000.0f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics of the current engine, or nullptr when `AddPhysics` was never called on it.
    static PhysicsWorld* Current();

    /// After the input and the services: FixedUpdate has run, contacts go out after the step.
    SystemOrder Order() const override { return SystemOrder::Physics; }
    void FixedStep(float deltaSeconds) override;

    Vector2 Gravity() const; ///< world units/s²
    void SetGravity(Vector2 unitsPerSecondSquared);

    /// Stops (or restores) collisions between colliders on layers `a` and `b` (0..31, symmetric).
    /// Existing contacts between them end at the next step.
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    /// Layers that colliders on `layer` collide with, as a bit mask.
    std::uint32_t CollisionMask(int layer) const;
    /// Stops (or restores) collisions between two particular colliders, whatever their layers:
    /// for pairs of ragdoll parts that should pass through each other without being joined.
    void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore);
    bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const;

    /// Closest collider on `layerMask` along the ray; colliders containing the origin are not hit,
    /// triggers only with `hitTriggers`. A zero direction hits nothing.
    std::optional<RaycastHit2D> Raycast(
        Vector2 origin, Vector2 direction, float maxDistance, std::uint32_t layerMask, bool hitTriggers) const;
    /// Every collider on `layerMask` that overlaps the circle, each once, in Box2D's query order.
    std::vector<Collider2D*> OverlapCircleAll(
        Vector2 center, float radius, std::uint32_t layerMask, bool hitTriggers) const;

    /// Bodies in the Box2D world, the world's hidden ground body not counted; for leak checks.
    int BodyCount() const;
    /// Joints in the Box2D world, hinges and the hidden joints of partial position freezes.
    int JointCount() const;
    /// Fixed steps this world has taken since it was made: benchmarks compare the game and bare
    /// Box2D over the same number of steps (the same simulated time), whatever the frame rate.
    std::uint64_t StepCount() const { return m_stepCount; }
    /// The Box2D world itself, for tests, benchmarks and debug drawing. Do not create or destroy
    /// bodies in it directly: the components own theirs.
    b2World& Native() { return *m_world; }

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class HingeJoint2D;
    class Callbacks;

    /// A contact that began or ended, recorded by Box2D's callbacks and delivered after the step.
    struct ContactEvent {
        bool begin = true;
        bool trigger = false;
        ObjectId colliderA;
        ObjectId colliderB;
        Vector2 relativeVelocity; ///< A's body velocity minus B's, world units/s, when recorded
        Vector2 normal; ///< from A towards B
        std::array<Vector2, 2> points{};
        int pointCount = 0;
    };

    // Called by the components.
    b2Body* GroundBody() const { return m_ground; }
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void AddPendingJoint(HingeJoint2D& joint);
    void RemovePendingJoint(HingeJoint2D& joint);
    /// Tries to make every joint that waits for a body; called whenever a body appears.
    void CreatePendingJoints();

    /// The collider is going: its ignored pairs go with it.
    void ForgetIgnoredPairs(const Collider2D& collider);

    void SyncMovedObjects(float deltaSeconds);
    void WriteBackPoses();
    /// A body's deferred pose was worked out: what its object reads back is what the next sync
    /// compares against.
    static void RecordWrittenPose(void* rigidbody, Transform& transform);
    void DispatchContacts();
    void Deliver(const ContactEvent& event, bool sideA);

    std::unique_ptr<b2World> m_world;
    std::unique_ptr<Callbacks> m_callbacks;
    b2Body* m_ground = nullptr;
    std::array<std::uint32_t, 32> m_collisionMasks;
    std::vector<std::pair<ObjectId, ObjectId>> m_ignoredPairs; ///< a few per ragdoll: a list is enough
    std::vector<Rigidbody2D*> m_bodies;
    std::vector<Collider2D*> m_colliders;
    std::vector<ObjectId> m_pendingJoints;
    std::vector<ContactEvent> m_events;
    std::vector<ContactEvent> m_delivering; ///< the events of the pass being delivered
    Collision2D m_collision; ///< what a handler is given, reused from one delivery to the next
    std::vector<ObjectId> m_receiverComponents; ///< the receiving object's components, as listed before the calls
    bool m_bodiesNeedSorting = false;
    std::uint64_t m_depthsVersion = ~std::uint64_t{0}; ///< Engine::HierarchyVersion the depths were taken at
    std::uint64_t m_layersVersion = ~std::uint64_t{0}; ///< GameObject::LayerVersion the filters were refreshed at
    std::uint64_t m_stepCount = 0;
};

/// Adds the physics system to `engine` (once; later calls return the same world).
PhysicsWorld& AddPhysics(Engine& engine);

} // namespace engine
