/*
 * Hands the concrete physics components to the component registry, one call per type. A new
 * collider or joint class needs its own call here before templates can use it; Collider2D, the
 * shared base, is not registered.
 */
#include "engine/physics/RegisterPhysics.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void RegisterPhysicsComponents()
{
    ComponentRegistry::Register<Rigidbody2D>();
    ComponentRegistry::Register<BoxCollider2D>();
    ComponentRegistry::Register<CircleCollider2D>();
    ComponentRegistry::Register<CapsuleCollider2D>();
    ComponentRegistry::Register<PolygonCollider2D>();
    ComponentRegistry::Register<EdgeCollider2D>();
    ComponentRegistry::Register<HingeJoint2D>();
}

} // namespace engine
