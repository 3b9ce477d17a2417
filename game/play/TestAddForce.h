#pragma once

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/play/BodyZones.h"

#include <vector>

/// On a ragdoll skin: the launch at the push release, and the nudges while the body tumbles.
class TestAddForce : public engine::Component {
    TD_COMPONENT(TestAddForce)
public:
    static constexpr float kNudgeForce = 3500.0f; ///< kg·unit/s², added once per rendered frame

    Player name = Player::gym; ///< authored label; nothing reads it
    engine::Ref<engine::Rigidbody2D> rb; ///< takes the launch impulse and the nudges
    std::vector<engine::Ref<engine::Rigidbody2D>> rb2; ///< released at the launch
    float force = 0.0f; ///< authored; nothing reads it

    void Fields(engine::FieldVisitor& visitor) override;
    /// Subscribes `AddFo` to the push release.
    void Start() override;
    /// The nudges of the held buttons.
    void Update() override;

    /// The launch: a push cry, every body of `rb2` released (gravity 1, no constraints), then
    /// an impulse of base force + meter bonus along this object's right direction on `rb`.
    void AddFo();
    /// One frame of nudge force to the left / right.
    void AddLeft();
    void AddRight();

    /// Takes `AddFo` off the push release (the level is being cleared).
    void Unsubscribe();

private:
    engine::Action::Token m_upToken = 0;
};
