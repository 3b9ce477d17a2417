/*
 * Spins the blade by frame time and throws sparks where a limb touches it, with isCol as the gate
 * between the collision handler and the delayed OffCol.
 */
#include "game/hazards/ObsSaw.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "game/hazards/HazardKit.h"

void ObsSaw::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("speed", speed);
    visitor.Field("isCol", isCol);
    visitor.Field("fieldofInpact", fieldofInpact);
    visitor.Field("force", force);
    visitor.Field("layerToHit", layerToHit);
    visitor.Field("Damage", Damage);
    visitor.Field("effect", effect);
}

void ObsSaw::Update()
{
    transform().SetLocalRotation(transform().LocalRotation() + speed * engine::Time::DeltaTime());
}

void ObsSaw::OnCollisionEnter2D(const engine::Collision2D& collision)
{
    if (!HazardKit::IsLimb(collision.gameObject) || collision.contacts.empty()) {
        return;
    }
    const engine::Vector2 point = collision.contacts.front().point;
    // Touches during the cooldown are dropped and don't prolong it: after sparks at 0 s, a hit at
    // 0.6 s shows nothing and one at 1.2 s sparks again.
    if (isCol) {
        return;
    }
    Spawn_Coin(point);
    Invoke(&ObsSaw::OffCol, kSparkCooldown);
    isCol = true;
}

void ObsSaw::Spawn_Coin(engine::Vector2 position)
{
    HazardKit::SpawnEffect(effect, position, nullptr, kSparkLifetime);
}

void ObsSaw::OffCol()
{
    isCol = false;
}

void ObsSaw::Explode()
{
    // The cast keeps the bit pattern of the signed field, so a mask of -1 selects all 32 bits.
    HazardKit::BlastAround(gameObject(), fieldofInpact, force, static_cast<std::uint32_t>(layerToHit));
    engine::Destroy(&gameObject());
}
