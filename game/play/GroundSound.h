#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

/// On a ground piece of a layout: thuds when a ragdoll part lands on it, at most once a second.
class GroundSound : public engine::Component {
    TD_COMPONENT(GroundSound)
public:
    static constexpr float kQuietTime = 1.0f; ///< seconds between two thuds

    bool isCol = false; ///< a thud played less than a second ago

    void Fields(engine::FieldVisitor& visitor) override { visitor.Field("isCol", isCol); }
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OffCol();
};
