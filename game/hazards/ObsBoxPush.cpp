/*
 * Shoves each limb that hits the box and shows a bump effect, with isEffect linking the two
 * collision callbacks: enter raises it after spawning, exit lowers it.
 */
#include "game/hazards/ObsBoxPush.h"

#include "engine/core/Fields.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/hazards/HazardKit.h"

void ObsBoxPush::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("force", force);
    visitor.Field("effect", effect);
    visitor.Field("isEffect", isEffect);
}

void ObsBoxPush::OnCollisionEnter2D(const engine::Collision2D& collision)
{
    if (!HazardKit::IsLimb(collision.gameObject)) {
        return;
    }
    if (engine::Rigidbody2D* limb = HazardKit::BodyOf(*collision.gameObject)) {
        limb->AddForce(HazardKit::PushVector(*collision.gameObject, gameObject(), force), engine::ForceMode2D::Impulse);
    }
    if (!isEffect) {
        Spawn_Coin(transform().Position());
        isEffect = true;
    }
}

void ObsBoxPush::OnCollisionExit2D(const engine::Collision2D& /*collision*/)
{
    // The leaving collider isn't checked, so when one of two touching limbs lifts off, the next
    // hit shows the effect again.
    isEffect = false;
}

void ObsBoxPush::Spawn_Coin(engine::Vector2 position)
{
    HazardKit::SpawnEffect(effect, position, &transform(), kEffectLifetime);
}
