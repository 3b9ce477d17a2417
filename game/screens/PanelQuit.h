#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

/// The "Quit?" prompt of the home screen (Escape there, or a pad's B): Yes ends the app, No
/// closes the prompt.
class PanelQuit : public engine::Component {
    TD_COMPONENT(PanelQuit)
public:
    void Fields(engine::FieldVisitor& visitor) override;

    /// Asks the app to quit (the frame loop ends after this frame; everything is already stored).
    void BtnQuitYes();
    /// Closes the prompt; the home screen is unchanged.
    void BtnQuitNo();
};
