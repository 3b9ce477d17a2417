#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

/// On the pusher figure: winds up while the push button is held and shoves at the release.
/// Its animation calls `OnEffect` at the moment of the shove and `StopAnim` at its end.
class ActionPush : public engine::Component {
    TD_COMPONENT(ActionPush)
public:
    static constexpr float kShoveSpeed = 5.0f; ///< playback speed after the release

    engine::Ref<engine::Animator> anim; ///< authored disabled; the press starts it
    engine::Ref<engine::GameObject> effect; ///< shown at the shove

    void Fields(engine::FieldVisitor& visitor) override;
    /// Subscribes to the press and the release; hides `effect`.
    void Start() override;
    /// Empties both push lists of this level's subscribers (the level is being cleared).
    void OnDisable() override;

    void DownPush();
    void UpPush();
    void OnEffect();
    void StopAnim();

private:
    engine::Action::Token m_downToken = 0;
    engine::Action::Token m_upToken = 0;
};
