#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

/// The rank leaderboard panel shown after every level: plays the win sound, holds the Next
/// button back for a second, and Next opens the win screen. The ranking itself is `Popup_cus2`
/// on the same object.
class PaneLeaderBoard : public engine::Component {
    TD_COMPONENT(PaneLeaderBoard)
public:
    engine::Ref<engine::GameObject> btnNext;

    /// Seconds before Next shows.
    static constexpr float kNextDelay = 1.0f;

    void Fields(engine::FieldVisitor& visitor) override { visitor.Field("btnNext", btnNext); }
    void OnEnable() override;

    void OnBtnNext();
    void BtnNext();
};
