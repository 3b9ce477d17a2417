#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody2D.h"

/// Keeps an extra body of the ragdoll frozen until the push releases it.
class BodyAdd : public engine::Component {
    TD_COMPONENT(BodyAdd)
public:
    engine::Ref<engine::Rigidbody2D> rb;

    void Fields(engine::FieldVisitor& visitor) override { visitor.Field("rb", rb); }
    void Start() override;
};
