#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

/// The pause menu over a level: resume, settings, quit to home. While it shows, game time stands
/// still (time scale 0: no physics step, no delayed call, no routine); closing it restores the
/// time scale the game had (slow motion included), so nothing catches up.
/// Opened by the key router (P, a pad's Start, or the window losing focus during a level).
class PanelPause : public engine::Component {
    TD_COMPONENT(PanelPause)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    /// Stops game time, remembering the scale it had.
    void OnEnable() override;
    /// Keeps game time stopped: a slow-motion key pressed under the menu only changes the scale
    /// to return to.
    void LateUpdate() override;
    /// Gives back the remembered time scale.
    void OnDisable() override;

    /// Closes the menu; the level goes on where it stood.
    void BtnResume();
    /// Opens the settings over the menu; closing them comes back here.
    void BtnPauseSettings();
    /// Ends the level without a result and goes to the home screen, with the current map's level
    /// spawned again (as the shops' back does).
    void BtnPauseHome();

private:
    float m_resumeScale = 1.0f;
};
