/*
 * Holds the stateless helpers that hazards share for telling limbs apart, pushing bodies and
 * showing effects. Both pushes grow with distance, since they multiply a plain offset by the
 * force; they differ in that PushVector leaves applying it to the caller, whereas BlastAround
 * finds the bodies and applies it itself.
 */
#include "game/hazards/HazardKit.h"

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ShapeRenderer.h"
#include "game/play/IHealth_Player.h"
#include "game/shell/GameData.h"

using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vector2;

namespace {

// Disables only the shape renderers, through the whole tree below the object. Deactivating the
// object instead would silence its other components as well.
void HideShapes(GameObject& object)
{
    for (const auto& component : object.Components()) {
        if (auto* shape = dynamic_cast<engine::ShapeRenderer*>(component.get())) {
            shape->SetEnabled(false);
        }
    }
    for (const auto& child : object.Children()) {
        HideShapes(*child);
    }
}

} // namespace

bool HazardKit::IsLimb(const GameObject* object)
{
    return object != nullptr && object->GetComponent<IHealth_Player>() != nullptr;
}

Rigidbody2D* HazardKit::BodyOf(const GameObject& object)
{
    return object.GetComponent<Rigidbody2D>();
}

Vector2 HazardKit::PushVector(const GameObject& limb, const GameObject& hazard, int force)
{
    // A limb at (3, 1) and a hazard at (1, 1) with force 5 give (10, 0). Where the two origins
    // coincide the push is zero.
    const Vector2 offset = limb.transform().Position() - hazard.transform().Position();
    return offset * static_cast<float>(force);
}

GameObject* HazardKit::SpawnEffect(
    const engine::Template* effect, Vector2 position, engine::Transform* parent, float lifetime)
{
    if (effect == nullptr) {
        return nullptr;
    }
    // Instantiate takes an explicit rotation here, so the template's own has to be read out and
    // passed along. A missing or non-numeric entry counts as 0.
    float rotation = 0.0f;
    if (const auto it = effect->Root().find("rotation"); it != effect->Root().end() && it->is_number()) {
        rotation = it->get<float>();
    }
    GameObject* copy = engine::Instantiate(effect, position, rotation, parent);
    if (copy == nullptr) {
        return nullptr;
    }
    // The bursts are flashes; reduced motion keeps their sound and drops their picture.
    if (GameData::ReduceMotion()) {
        HideShapes(*copy);
    }
    // Removal is scheduled at once, so callers may ignore the returned pointer; one that keeps it
    // must not use it past the lifetime.
    engine::Destroy(copy, lifetime);
    return copy;
}

void HazardKit::BlastAround(const GameObject& hazard, float radius, int force, std::uint32_t layers)
{
    const Vector2 center = hazard.transform().Position();
    // Works per collider, not per body: a body with two colliders in range is pushed twice, and
    // the forces add up.
    for (engine::Collider2D* collider : engine::Physics2D::OverlapCircleAll(center, radius, layers)) {
        GameObject& object = collider->gameObject();
        Rigidbody2D* body = BodyOf(object);
        if (body == nullptr) {
            body = collider->AttachedRigidbody();
        }
        if (body != nullptr) {
            // The offset comes from the collider's object even when the force goes to an attached
            // body elsewhere. An object 2 units above the center with force 10 adds (0, 20).
            body->AddForce(
                (object.transform().Position() - center) * static_cast<float>(force), engine::ForceMode2D::Force);
        }
    }
}
