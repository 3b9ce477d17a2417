/*
 * Forwards static physics calls to the PhysicsWorld of the current engine. No world is cached
 * between calls, so changing the current engine changes which world the next call reaches. When
 * there is no world, the lookup logs an error and the call returns an empty result or does
 * nothing.
 */
#include "engine/physics/Physics2D.h"

#include "engine/log/Log.h"

namespace engine {

namespace {

// `operation` is used only in the error text. A null result has already been reported here, so
// callers just fall back without logging again.
PhysicsWorld* World(const char* operation)
{
    PhysicsWorld* world = PhysicsWorld::Current();
    if (world == nullptr) {
        Debug::LogError(std::string("Physics2D::") + operation
            + ": this engine has no physics; call engine::AddPhysics(engine) when setting it up");
    }
    return world;
}

} // namespace

std::optional<RaycastHit2D> Physics2D::Raycast(
    Vector2 origin, Vector2 direction, float maxDistance, std::uint32_t layerMask, bool hitTriggers)
{
    PhysicsWorld* world = World("Raycast");
    return world != nullptr ? world->Raycast(origin, direction, maxDistance, layerMask, hitTriggers) : std::nullopt;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(
    Vector2 center, float radius, std::uint32_t layerMask, bool hitTriggers)
{
    PhysicsWorld* world = World("OverlapCircleAll");
    return world != nullptr ? world->OverlapCircleAll(center, radius, layerMask, hitTriggers)
                            : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, std::uint32_t layerMask, bool hitTriggers)
{
    // This runs the full query and keeps the first collider found, which need not be the one
    // nearest to `center`.
    const std::vector<Collider2D*> all = OverlapCircleAll(center, radius, layerMask, hitTriggers);
    return all.empty() ? nullptr : all.front();
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (PhysicsWorld* world = World("IgnoreLayerCollision")) {
        world->IgnoreLayerCollision(layerA, layerB, ignore);
    }
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB)
{
    PhysicsWorld* world = World("GetIgnoreLayerCollision");
    return world != nullptr && world->GetIgnoreLayerCollision(layerA, layerB);
}

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    // Checked before the world is looked up, because both pointers are dereferenced below.
    if (a == nullptr || b == nullptr) {
        Debug::LogError("Physics2D::IgnoreCollision needs two colliders");
        return;
    }
    if (PhysicsWorld* world = World("IgnoreCollision")) {
        world->IgnoreCollision(*a, *b, ignore);
    }
}

bool Physics2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b)
{
    PhysicsWorld* world = World("GetIgnoreCollision");
    // The null tests must stand before the dereferences. A null collider reads as "not ignored"
    // without logging, unlike in IgnoreCollision.
    return world != nullptr && a != nullptr && b != nullptr && world->GetIgnoreCollision(*a, *b);
}

Vector2 Physics2D::Gravity()
{
    PhysicsWorld* world = World("Gravity");
    return world != nullptr ? world->Gravity() : Vector2{};
}

void Physics2D::SetGravity(Vector2 unitsPerSecondSquared)
{
    if (PhysicsWorld* world = World("SetGravity")) {
        world->SetGravity(unitsPerSecondSquared);
    }
}

} // namespace engine
