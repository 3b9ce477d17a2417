#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody2D.h"

#include <vector>

/// On a skin's root: the twelve parts (each carrying the hinge that attaches it to its parent
/// part), limb breaking and death for the dormant health model, and mirroring.
class CharacterController : public engine::Component {
    TD_COMPONENT(CharacterController)
public:
    static constexpr float kRemoveDelay = 4.0f; ///< seconds from death to the skin's removal

    std::vector<engine::Ref<engine::GameObject>> body; ///< the visual pieces `FaceCharacter` mirrors
    engine::Ref<engine::Rigidbody2D> Head, Body1, Body2, Body3;
    engine::Ref<engine::Rigidbody2D> UpHandLeft, LowerHandLeft, UpHandRight, LowerHandRight;
    engine::Ref<engine::Rigidbody2D> UpLegLeft, LowerLegLeft, UpLegRight, LowerLegRight;
    engine::Ref<engine::GameObject> pointStabb_1;
    bool isDie = false;
    int numberDie = 0; ///< leg breaks so far
    bool breakHand = false;

    void Fields(engine::FieldVisitor& visitor) override;

    // Each disables the hinge on that part, so the limb comes off.
    void Break_UpHand_L();
    void Break_LowHand_L();
    void Break_UpLeg_L();
    void Break_LowLeg_L();
    void Break_UpHand_R();
    void Break_LowHand_R();
    void Break_UpLeg_R();
    void Break_LowLeg_R();
    /// Counts a leg break; from the first one on, the skin goes 4 s later.
    void Die_Hand();
    /// Once: every hinge's limits on, the skin goes 4 s later.
    void Die();
    /// Local scale (-10, 10) of every piece of `body` when true, (10, 10) when false.
    void FaceCharacter(bool isFace);
    void Back_Left();
    void Back_Right();
    /// Pose angle 0 on the steerers of the eight limbs.
    void ResetAllBody();

    /// The twelve parts, head first.
    std::vector<engine::Rigidbody2D*> Parts() const;

private:
    void BreakJoint(const engine::Ref<engine::Rigidbody2D>& part, bool isArm);
};
