/*
 * Sets a hazard off in one of two ways: a limb's touch pushes that limb alone, while Explode
 * pushes everything in range. Both check and set m_spent, so whichever comes first shuts out the
 * other until the object is removed.
 */
#include "game/hazards/BlastHazard.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/hazards/HazardKit.h"

void BlastHazard::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("fieldofInpact", fieldofInpact);
    visitor.Field("force", force);
    visitor.Field("layerToHit", layerToHit);
    visitor.Field("Damage", Damage);
    visitor.Field("effect", effect);
}

void BlastHazard::OnCollisionEnter2D(const engine::Collision2D& collision)
{
    // IsLimb also turns away a null object, which is what allows the dereferences below.
    if (m_spent || !HazardKit::IsLimb(collision.gameObject)) {
        return;
    }
    engine::Debug::Log(BlastLogText());
    // A limb without a body of its own gets no push, yet the hazard is still used up. The impulse
    // changes the limb's velocity at once, whatever the step length.
    if (engine::Rigidbody2D* limb = HazardKit::BodyOf(*collision.gameObject)) {
        limb->AddForce(HazardKit::PushVector(*collision.gameObject, gameObject(), force), engine::ForceMode2D::Impulse);
    }
    Spawn_Coin(transform().Position());
    m_spent = true;
    engine::Destroy(&gameObject());
}

void BlastHazard::Spawn_Coin(engine::Vector2 position)
{
    HazardKit::SpawnEffect(effect, position, nullptr, kEffectLifetime);
}

void BlastHazard::Explode()
{
    if (m_spent) {
        return;
    }
    HazardKit::BlastAround(gameObject(), fieldofInpact, force, static_cast<std::uint32_t>(layerToHit));
    m_spent = true;
    engine::Destroy(&gameObject());
}
