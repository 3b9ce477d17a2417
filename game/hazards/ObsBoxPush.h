#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Template;
}

/// A bumper box: every limb that touches it is flung away, each with its own push, every time.
/// Its bump effect rides on the box and shows again only once some contact on the box has ended.
class ObsBoxPush final : public engine::Component {
    TD_COMPONENT(ObsBoxPush)
public:
    static constexpr float kEffectLifetime = 0.2f; ///< seconds

    int force = 0; ///< push scale: the push is an offset in world units times this
    engine::Template* effect = nullptr;
    bool isEffect = false; ///< a bump effect was shown since the last contact on the box ended

    void Fields(engine::FieldVisitor& visitor) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;

    /// Spawns the bump effect at `position`, attached to the box, removed after 0.2 s.
    void Spawn_Coin(engine::Vector2 position);
};
