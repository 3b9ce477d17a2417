/*
 * Steers the rocket at each physics step and ends it on impact or when its target is lost.
 * FixedUpdate sets both velocities afresh from the bearing to the target, while the collision
 * handler shoves a limb and leaves the ending to Finish. Both ways out set m_spent, which makes
 * later callbacks return at once.
 */
#include "game/hazards/ObsRocket.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/hazards/HazardKit.h"
#include "game/shell/GameData.h"

using engine::Vector2;

void ObsRocket::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("target", target);
    visitor.Field("speed", speed);
    visitor.Field("rotateSpeed", rotateSpeed);
    visitor.Field("rb", rb);
    visitor.Field("force", force);
    visitor.Field("audio", audio);
    visitor.Field("effect", effect);
}

void ObsRocket::Awake()
{
    rb = GetComponent<engine::Rigidbody2D>();
    if (!GameData::Sound() && audio) {
        audio->SetEnabled(false);
    }
}

void ObsRocket::FixedUpdate()
{
    if (m_spent) {
        return;
    }
    // The target has to be assigned before the first physics step, because a rocket without one is
    // removed here, with no explosion.
    if (!target) {
        m_spent = true;
        engine::Destroy(&gameObject());
        return;
    }
    if (!rb) {
        return;
    }
    const Vector2 dir = (target->transform().Position() - rb->Position()).Normalized();
    const Vector2 up = transform().Up();
    // z of (dir, 0) x (up, 0): the sine of the angle from the heading to the target, negated.
    const float c = dir.x * up.y - dir.y * up.x;
    // Heading (0, 1) with the target towards (1, 0) gives c = 1, hence -200 degrees per second at
    // a gain of 200: a clockwise turn.
    rb->SetAngularVelocity(-c * rotateSpeed);
    rb->SetVelocity(up * speed);
}

void ObsRocket::OnCollisionEnter2D(const engine::Collision2D& collision)
{
    if (m_spent || collision.gameObject == nullptr) {
        return;
    }
    if (HazardKit::IsLimb(collision.gameObject)) {
        if (engine::Rigidbody2D* limb = HazardKit::BodyOf(*collision.gameObject)) {
            limb->AddForce(transform().Right() * force, engine::ForceMode2D::Impulse);
        }
        Finish();
    }
    // Finish has already run if a limb was hit; the m_spent test keeps a limb tagged Ground from
    // exploding twice.
    if (!m_spent && collision.gameObject->CompareTag("Ground")) {
        Finish();
    }
}

void ObsRocket::Finish()
{
    Spawn_Coin(transform().Position());
    m_spent = true;
    engine::Destroy(&gameObject());
}

void ObsRocket::Spawn_Coin(Vector2 position)
{
    HazardKit::SpawnEffect(effect, position, nullptr, kEffectLifetime);
}
