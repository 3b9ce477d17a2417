#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/WorldText.h"

/// The label of the coin pop-up: "+" and the coins one hard impact pays.
class CoinFly : public engine::Component {
    TD_COMPONENT(CoinFly)
public:
    engine::Ref<engine::WorldText> txt;

    void Fields(engine::FieldVisitor& visitor) override { visitor.Field("txt", txt); }
    void Start() override;

    /// Shows "+" and `coins` instead, now and from then on (a pop-up that sums several impacts).
    void Show(int coins);

private:
    bool m_shown = false;
};
