#include "game/hazards/ObsCrossbow.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/hazards/HazardKit.h"
#include "game/shell/GameData.h"

void ObsCrossbow::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("box", box);
    visitor.Field("force", force);
    visitor.Field("audio", audio);
}

void ObsCrossbow::Awake()
{
    if (!GameData::Sound() && audio) {
        audio->SetEnabled(false);
    }
}

void ObsCrossbow::OnCollisionEnter2D(const engine::Collision2D& collision)
{
    // A bolt stops at its first limb or ground; several contacts can arrive from the same step.
    if (collision.gameObject == nullptr || collision.contacts.empty() || (box && !box->Enabled())) {
        return;
    }
    engine::GameObject& other = *collision.gameObject;
    const engine::Vector2 point = collision.contacts.front().point;
    if (HazardKit::IsLimb(&other)) {
        StickInto(other, point);
        if (engine::Rigidbody2D* limb = HazardKit::BodyOf(other)) {
            limb->AddForce(transform().Right() * force, engine::ForceMode2D::Force);
        }
        return;
    }
    if (other.CompareTag("Ground")) {
        StickInto(other, point);
        engine::Destroy(this);
        engine::Destroy(&gameObject(), kGroundLifetime);
    }
}

void ObsCrossbow::StickInto(engine::GameObject& holder, engine::Vector2 point)
{
    if (box) {
        box->SetEnabled(false);
    }
    if (auto* body = GetComponent<engine::Rigidbody2D>()) {
        // Out of the simulation at once, so a later step of this frame cannot drag it off.
        body->SetSimulated(false);
        engine::Destroy(body);
    }
    transform().SetPosition(point);
    transform().SetParent(&holder.transform(), true);
}
