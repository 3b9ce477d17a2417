#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

/// A development aid: key T slows the game to `slowTime`, key R restores normal speed. The
/// physics step follows the frame time, so the slowed game still steps once a frame.
class SlowTime : public engine::Component {
    TD_COMPONENT(SlowTime)
public:
    float slowTime = 0.2f; ///< time scale while slowed
    bool isSlowed = false; ///< authored; nothing reads it

    void Fields(engine::FieldVisitor& visitor) override;
    void Update() override;
};
