/*
 * Acts on a skin's twelve physics parts and its visual pieces: breaks limbs, schedules removal,
 * mirrors the pieces and resets limb poses. The eight Break methods share BreakJoint, and
 * Back_Left and Back_Right share FaceCharacter. Missing parts and pieces are skipped. BreakJoint
 * leaves numberDie and isDie alone; Die_Hand and Die change them.
 */
#include "game/play/CharacterController.h"

#include "engine/core/Engine.h"
#include "engine/physics/HingeJoint2D.h"
#include "game/play/Blance.h"

namespace {
constexpr float kMirrorScale = 10.0f;
}

void CharacterController::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("body", body);
    visitor.Field("Head", Head);
    visitor.Field("Body1", Body1);
    visitor.Field("Body2", Body2);
    visitor.Field("Body3", Body3);
    visitor.Field("UpHandLeft", UpHandLeft);
    visitor.Field("LowerHandLeft", LowerHandLeft);
    visitor.Field("UpHandRight", UpHandRight);
    visitor.Field("LowerHandRight", LowerHandRight);
    visitor.Field("UpLegLeft", UpLegLeft);
    visitor.Field("LowerLegLeft", LowerLegLeft);
    visitor.Field("UpLegRight", UpLegRight);
    visitor.Field("LowerLegRight", LowerLegRight);
    visitor.Field("pointStabb_1", pointStabb_1);
    visitor.Field("isDie", isDie);
    visitor.Field("numberDie", numberDie);
    visitor.Field("breakHand", breakHand);
}

std::vector<engine::Rigidbody2D*> CharacterController::Parts() const
{
    // Unset parts come back as null, so callers must test each pointer. The list has twelve
    // entries either way.
    return {Head.Get(), Body1.Get(), Body2.Get(), Body3.Get(), UpHandLeft.Get(), LowerHandLeft.Get(), UpHandRight.Get(),
        LowerHandRight.Get(), UpLegLeft.Get(), LowerLegLeft.Get(), UpLegRight.Get(), LowerLegRight.Get()};
}

void CharacterController::BreakJoint(const engine::Ref<engine::Rigidbody2D>& part, bool isArm)
{
    if (part) {
        // The first hinge of a part is the one that attaches it to its parent part.
        if (auto* joint = part->GetComponent<engine::HingeJoint2D>()) {
            // Disabled rather than destroyed, so the hinge component stays on the part and a
            // repeated break changes nothing.
            joint->SetEnabled(false);
        }
    }
    // The flag records an arm break even when the part is missing or has no hinge; leg breaks
    // leave it as it is.
    if (isArm) {
        breakHand = true;
    }
}

void CharacterController::Break_UpHand_L()
{
    BreakJoint(UpHandLeft, true);
}
void CharacterController::Break_LowHand_L()
{
    BreakJoint(LowerHandLeft, true);
}
void CharacterController::Break_UpLeg_L()
{
    BreakJoint(UpLegLeft, false);
}
void CharacterController::Break_LowLeg_L()
{
    BreakJoint(LowerLegLeft, false);
}
void CharacterController::Break_UpHand_R()
{
    BreakJoint(UpHandRight, true);
}
void CharacterController::Break_LowHand_R()
{
    BreakJoint(LowerHandRight, true);
}
void CharacterController::Break_UpLeg_R()
{
    BreakJoint(UpLegRight, false);
}
void CharacterController::Break_LowLeg_R()
{
    BreakJoint(LowerLegRight, false);
}

void CharacterController::Die_Hand()
{
    numberDie += 1;
    if (numberDie >= 1) {
        engine::Destroy(&gameObject(), kRemoveDelay);
    }
}

void CharacterController::Die()
{
    // isDie lets the limits and the delayed removal go through once; later calls return here.
    if (isDie) {
        return;
    }
    for (engine::Rigidbody2D* part : Parts()) {
        if (part == nullptr) {
            continue;
        }
        if (auto* joint = part->GetComponent<engine::HingeJoint2D>()) {
            joint->SetUseLimits(true);
        }
    }
    engine::Destroy(&gameObject(), kRemoveDelay);
    isDie = true;
}

void CharacterController::FaceCharacter(bool isFace)
{
    // The scale is set outright, so a repeated call doesn't flip back, and any other scale a piece
    // had is lost.
    const engine::Vector2 scale{isFace ? -kMirrorScale : kMirrorScale, kMirrorScale};
    for (const auto& piece : body) {
        if (piece) {
            piece->transform().SetLocalScale(scale);
        }
    }
}

void CharacterController::Back_Left()
{
    FaceCharacter(false);
}
void CharacterController::Back_Right()
{
    FaceCharacter(true);
}

void CharacterController::ResetAllBody()
{
    // The list holds copies of the handles, but they refer to the same parts, so the steerers
    // themselves change. Head and torso keep their target rotation.
    for (const auto& limb :
        {UpHandLeft, LowerHandLeft, UpHandRight, LowerHandRight, UpLegLeft, LowerLegLeft, UpLegRight, LowerLegRight}) {
        if (!limb) {
            continue;
        }
        if (auto* steerer = limb->GetComponent<Blance>()) {
            steerer->targetRotation = 0.0f;
        }
    }
}
