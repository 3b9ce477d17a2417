/*
 * Turns one body part towards its pose angle each frame, and holds the chain that leads from
 * damage to a broken limb or a dead figure. The _Ragdoll entry points funnel into two private
 * helpers that draw on the same healthy value: head and body hits can end in Dead, limb hits in
 * Break_Body. Both of these switch off steerers first and then call on the figure in player. The
 * two effect spawners stand apart from that chain.
 */
#include "game/play/Blance.h"

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/play/CharacterController.h"

namespace {

constexpr float kEffectLifetime = 1.5f; ///< seconds

void SwitchOff(const engine::Ref<Blance>& steerer)
{
    if (steerer) {
        steerer->SetEnabled(false);
    }
}

} // namespace

void Blance::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("body", body);
    visitor.Field("targetRotation", targetRotation);
    visitor.Field("rb", rb);
    visitor.Field("force", force);
    visitor.Field("player", player);
    visitor.Field("healthy", healthy);
    visitor.Field("blance", blance);
    visitor.Field("bla_Uphand_L", bla_Uphand_L);
    visitor.Field("bla_Uphand_R", bla_Uphand_R);
    visitor.Field("bla_Lowhand_L", bla_Lowhand_L);
    visitor.Field("bla_Lowhand_R", bla_Lowhand_R);
    visitor.Field("bla_Upleg_L", bla_Upleg_L);
    visitor.Field("bla_Upleg_R", bla_Upleg_R);
    visitor.Field("bla_Lowleg_L", bla_Lowleg_L);
    visitor.Field("bla_Lowleg_R", bla_Lowleg_R);
    visitor.Field("effectRagdoll", effectRagdoll);
    visitor.Field("isSoundGround", isSoundGround);
    visitor.Field("valueEffect", valueEffect);
}

void Blance::Start()
{
    // Replaces whatever was authored in rb; if the part has no body, Update does nothing.
    rb = GetComponent<engine::Rigidbody2D>();
}

void Blance::Update()
{
    if (!rb) {
        return;
    }
    // With force 5 and a 0.02 s frame, t is 0.1, so a part 90 degrees off turns by 9. The clamp
    // makes a long frame land on the pose instead of overshooting it.
    const float t = engine::Mathf::Clamp01(force * engine::Time::DeltaTime());
    rb->MoveRotation(engine::Mathf::LerpAngle(rb->Rotation(), targetRotation, t));
}

void Blance::LoseHealth(float dmg)
{
    healthy -= dmg;
    // Zero counts as spent: from 10, hits of 6 and 4 kill on the second. healthy goes on falling
    // after that, so each later hit calls Dead again.
    if (healthy <= 0.0f) {
        Dead();
    }
}

void Blance::LoseLimbHealth(float dmg, bool isLeft)
{
    healthy -= dmg;
    if (healthy <= 0.0f) {
        Break_Body(isLeft);
    }
}

void Blance::Head_Ragdoll(float dmg)
{
    LoseHealth(dmg);
}
void Blance::Body1_Ragdoll(float dmg)
{
    LoseHealth(dmg);
}
void Blance::Body2_Ragdoll(float dmg)
{
    LoseHealth(dmg);
}
void Blance::Body3_Ragdoll(float dmg)
{
    LoseHealth(dmg);
}
void Blance::UpHand_Ragdoll(float dmg, bool isLeft)
{
    LoseLimbHealth(dmg, isLeft);
}
void Blance::LowerHand_Ragdoll(float dmg, bool isLeft)
{
    LoseLimbHealth(dmg, isLeft);
}
void Blance::UpLeg_Ragdoll(float dmg, bool isLeft)
{
    LoseLimbHealth(dmg, isLeft);
}
void Blance::LowLeg_Ragdoll(float dmg, bool isLeft)
{
    LoseLimbHealth(dmg, isLeft);
}

// The side comes from the caller and has to agree with body: UpHandRight with isLeft true reaches
// the default case, and nothing breaks.
void Blance::Break_Body(bool isLeft)
{
    CharacterController* figure = player.Get();
    // Taking the break method as a member pointer lets one null check serve all eight limbs.
    // Without a figure the steerers still go off, but no break method runs. legBreak adds the
    // Die_Hand call, which arm breaks skip.
    const auto breakLimb = [figure](void (CharacterController::*limb)(), bool legBreak) {
        if (figure == nullptr) {
            return;
        }
        (figure->*limb)();
        if (legBreak) {
            figure->Die_Hand();
        }
    };
    if (isLeft) {
        switch (body) {
        // An upper part takes the lower steerer of the same limb with it, while a lower part
        // leaves the upper one on.
        case BodyType::UpHandLeft:
            SwitchOff(bla_Uphand_L);
            SwitchOff(bla_Lowhand_L);
            breakLimb(&CharacterController::Break_UpHand_L, false);
            break;
        case BodyType::LowerHandLeft:
            SwitchOff(bla_Lowhand_L);
            breakLimb(&CharacterController::Break_LowHand_L, false);
            break;
        case BodyType::UpLegLeft:
            SwitchOff(bla_Upleg_L);
            SwitchOff(bla_Lowleg_L);
            breakLimb(&CharacterController::Break_UpLeg_L, true);
            break;
        case BodyType::LowerLegLeft:
            SwitchOff(bla_Lowleg_L);
            breakLimb(&CharacterController::Break_LowLeg_L, true);
            break;
        default:
            break; // not a left limb
        }
        return;
    }
    switch (body) {
    case BodyType::UpHandRight:
        SwitchOff(bla_Uphand_R);
        SwitchOff(bla_Lowhand_R);
        breakLimb(&CharacterController::Break_UpHand_R, false);
        break;
    case BodyType::LowerHandRight:
        SwitchOff(bla_Lowhand_R);
        breakLimb(&CharacterController::Break_LowHand_R, false);
        break;
    case BodyType::UpLegRight:
        SwitchOff(bla_Upleg_R);
        SwitchOff(bla_Lowleg_R);
        breakLimb(&CharacterController::Break_UpLeg_R, true);
        break;
    case BodyType::LowerLegRight:
        SwitchOff(bla_Lowleg_R);
        breakLimb(&CharacterController::Break_LowLeg_R, true);
        break;
    default:
        break; // not a right limb
    }
}

void Blance::Dead()
{
    for (const auto& steerer : blance) {
        SwitchOff(steerer);
    }
    if (player) {
        player->Die();
    }
}

void Blance::Spawn_Effect(engine::Template* obj, engine::Transform* pos)
{
    if (valueEffect != 0 || pos == nullptr) {
        return;
    }
    if (engine::GameObject* effect = engine::Instantiate(obj, pos->Position(), 0.0f, pos)) {
        effect->transform().SetLocalScale(engine::Vector2::One());
    }
    // Set even when Instantiate returned null, so a failed spawn isn't tried again.
    valueEffect = 1;
}

void Blance::SpawnEffect(engine::Template* obj, engine::Transform* pos)
{
    if (pos == nullptr) {
        return;
    }
    // Attached to this part and not to pos, which gives only the position. No flag limits it, so
    // repeated calls can have several copies alive at once.
    if (engine::GameObject* effect = engine::Instantiate(obj, pos->Position(), 0.0f, &transform())) {
        engine::Destroy(effect, kEffectLifetime);
    }
}
