#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/play/Vector3.h"

/// The rest detector on the ragdoll. From 0.8 s after the push release it samples the watched
/// body's vertical speed every 0.05 s; the first sample inside (-0.001, 0.002) units/s ends the
/// level 2 s later: the level is cleared and the leaderboard shows. Only vertical speed counts,
/// so a part sliding sideways on flat ground is at rest: tilt every flat surface of a layout.
class CheckWin : public engine::Component {
    TD_COMPONENT(CheckWin)
public:
    static constexpr float kFirstTest = 0.8f; ///< seconds after arming
    static constexpr float kTestPeriod = 0.05f; ///< seconds
    static constexpr float kWinDelay = 2.0f; ///< seconds from rest to the end of the level
    static constexpr float kRestBelow = -0.001f; ///< units/s, exclusive
    static constexpr float kRestAbove = 0.002f; ///< units/s, exclusive

    engine::Ref<engine::Rigidbody2D> myRigidbody; ///< the body watched for rest
    bool Falling = false; ///< rest was detected
    Vector3 lastPosition; ///< this object's local position, every frame

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    /// Arms the repeating rest test once after each push release.
    void Update() override;

    /// One rest test.
    void ActiveFall();
    /// Ends the level.
    void Win();
};
