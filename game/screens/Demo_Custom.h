#pragma once

#include "engine/core/Component.h"

/// The rank pop-up's demo trigger: shows the pop-up as the scene starts, and its three buttons
/// show it again, hide it and reset the stored rank.
class Demo_Custom : public engine::Component {
    TD_COMPONENT(Demo_Custom)
public:
    /// `OnClickShow()`.
    void Start() override;

    void OnClickShow();
    void OnClickHide();
    void OnClickReset();
};
