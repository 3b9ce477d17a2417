#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Animator;
class Text;
} // namespace engine

class CameraFollow;

/// The play HUD, up while the ragdoll tumbles: the map caption, a hint inviting the player to tap
/// (only the first time ever), the level's coin and damage tallies (cleared when it opens), the
/// picture-in-picture view of the body, the nudges and the skip button.
class PanelGamePlay : public engine::Component {
    TD_COMPONENT(PanelGamePlay)
public:
    engine::Ref<engine::Text> txtMap; ///< "MAP 1" to "MAP 7"
    engine::Ref<engine::GameObject> bot; ///< HUD group shown with the HUD, hidden with it
    engine::Ref<engine::GameObject> tapToMove; ///< the first-time hint
    engine::Ref<engine::Animator> anim1; ///< animate the hint while it is up
    engine::Ref<engine::Animator> anim2;
    engine::Ref<CameraFollow> cameraMini; ///< drives the picture-in-picture view

    /// Seconds the first-time hint stays up.
    static constexpr float kHintSeconds = 3.0f;

    void Fields(engine::FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

    void OffAnim();
    void BtnSkip();

    /// "MAP " and the map's number, for map index `highestQuiz` (0 gives "MAP 1").
    static std::string MapCaption(int highestQuiz);

private:
    void SetHintAnimations(bool enabled);
};
