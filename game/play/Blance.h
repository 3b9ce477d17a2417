#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/play/BodyZones.h"

#include <vector>

class CharacterController;

/// Steers one ragdoll part towards a pose angle every frame, and carries a per-limb health
/// model that breaks limbs and kills the figure. Nothing in the game calls the health model;
/// it acts only when a scene binding does.
class Blance : public engine::Component {
    TD_COMPONENT(Blance)
public:
    BodyType body = BodyType::Head;
    float targetRotation = 0.0f; ///< degrees
    engine::Ref<engine::Rigidbody2D> rb;
    float force = 0.0f; ///< steering rate, 1/s: the share of the remaining turn made per second
    engine::Ref<CharacterController> player;
    float healthy = 0.0f;
    std::vector<engine::Ref<Blance>> blance; ///< switched off when this part kills the figure
    engine::Ref<Blance> bla_Uphand_L, bla_Uphand_R, bla_Lowhand_L, bla_Lowhand_R;
    engine::Ref<Blance> bla_Upleg_L, bla_Upleg_R, bla_Lowleg_L, bla_Lowleg_R;
    engine::Template* effectRagdoll = nullptr;
    bool isSoundGround = false;
    int valueEffect = 0; ///< 1 once `Spawn_Effect` has run

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    /// Pose steering: turns the body to the angular interpolation between its rotation and
    /// `targetRotation` at `force` x frame time (0..1), the shorter way round.
    void Update() override;

    // The dormant health model.
    void Head_Ragdoll(float dmg);
    void Body1_Ragdoll(float dmg);
    void Body2_Ragdoll(float dmg);
    void Body3_Ragdoll(float dmg);
    void UpHand_Ragdoll(float dmg, bool isLeft);
    void LowerHand_Ragdoll(float dmg, bool isLeft);
    void UpLeg_Ragdoll(float dmg, bool isLeft);
    void LowLeg_Ragdoll(float dmg, bool isLeft);
    /// Breaks this limb when `body` is a limb of that side: its steerers off, its joint off.
    void Break_Body(bool isLeft);
    /// Every steerer in `blance` off, then the figure dies.
    void Dead();
    /// A copy of `obj` at `pos` under `pos`, once per part.
    void Spawn_Effect(engine::Template* obj, engine::Transform* pos);
    /// A copy of `obj` at `pos` under this part, gone 1.5 s later.
    void SpawnEffect(engine::Template* obj, engine::Transform* pos);

private:
    void LoseHealth(float dmg);
    void LoseLimbHealth(float dmg, bool isLeft);
};
