#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Rigidbody2D;
class Template;
} // namespace engine

/// A homing rocket: it flies along its own up axis at a constant speed and turns towards its
/// target at a rate proportional to the sine of the angle off. A limb it hits is shoved along
/// the rocket's right axis; a limb or the ground ends it in a blast. It removes itself once its
/// target is gone.
class ObsRocket final : public engine::Component {
    TD_COMPONENT(ObsRocket)
public:
    static constexpr float kEffectLifetime = 1.0f; ///< seconds

    engine::Ref<engine::GameObject> target; ///< set by the launcher right after spawning
    float speed = 5.0f; ///< world units per second
    float rotateSpeed = 200.0f; ///< steering gain, degrees per second
    engine::Ref<engine::Rigidbody2D> rb; ///< its own body, taken when created
    float force = 0.0f; ///< size of the impulse given to a limb it hits (kg·unit/s)
    engine::Ref<engine::AudioSource> audio; ///< flight sound
    engine::Template* effect = nullptr; ///< the explosion

    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    /// Spawns the explosion at `position`, unattached, removed after a second.
    void Spawn_Coin(engine::Vector2 position);

private:
    void Finish();
    bool m_spent = false; ///< removal is at the end of the frame; nothing more happens before it
};
