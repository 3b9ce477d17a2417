#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class BoxCollider2D;
} // namespace engine

/// A crossbow bolt: it flies on plain physics after its launch and sticks where it lands. In a
/// limb it pushes the limb along the bolt's right axis and rides with it until the level is
/// cleared; in the ground it stays for 2 s.
class ObsCrossbow final : public engine::Component {
    TD_COMPONENT(ObsCrossbow)
public:
    static constexpr float kGroundLifetime = 2.0f; ///< seconds a bolt stays in the ground

    engine::Ref<engine::BoxCollider2D> box; ///< the bolt's collider, switched off when it sticks
    float force = 0.0f; ///< size of the force given to a limb it hits (kg·unit/s²)
    engine::Ref<engine::AudioSource> audio; ///< flight sound

    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    /// Stops the bolt at `point` and hangs it under `holder`; its body goes at the end of the frame.
    void StickInto(engine::GameObject& holder, engine::Vector2 point);
};
