#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ShapeRenderer.h"
#include "game/play/BodyZones.h"
#include "game/play/IHealth_Player.h"

#include <vector>

/// The impact detector of one ragdoll part. Stands the part frozen until the push; after it,
/// every contact the part begins with kinetic energy of at least `breakEnergy` is a hard impact:
/// it pays coins, counts towards the lifetime tally, pops a coin label and shows the part's
/// bones, ticks the coin sound and cries (layered, so every hard hit is heard); the part's first
/// one in the level marks its zone on the damage diagrams. With `CoinPopups` and `HitFeedback`
/// on the game manager's object, the pop-up merges with quick ones and the hit stops and shakes.
class BodyCollision : public engine::Component, public IHealth_Player {
    TD_COMPONENT(BodyCollision)
public:
    static constexpr float kBreakEnergy = 65000.0f; ///< kg·unit²/s² (650 J at 10 units per metre)
    static constexpr float kFadedAlpha = 0.3f; ///< skin alpha once the bones show

    BodyPlayer body = BodyPlayer::Head;
    engine::Ref<engine::Rigidbody2D> rb;
    float breakEnergy = kBreakEnergy;
    std::vector<engine::Ref<engine::ShapeRenderer>> sprObj; ///< faded at a hard impact
    std::vector<engine::Ref<engine::GameObject>> bone; ///< hidden until a hard impact
    bool isColision = false; ///< the first hard impact is tallied
    int hardImpacts = 0; ///< hard impacts of this part so far (not a field: replays count them per zone)

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    /// The impact rule. Contacts arrive after the physics step that made them, so the energy is
    /// the part's speed after that step.
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    /// Half the mass times the squared speed, in 32-bit float (kg·unit²/s²).
    static float KineticEnergy(const engine::Rigidbody2D* rb);

    /// Shows the bones and fades the skin.
    void ActiveBone();
    /// Tallies this part's zone on the game manager.
    void CheckBody();
    /// Logs "Dame"; nothing calls it.
    void TakeDamage(float damage, engine::Vector2 force);

private:
    int m_laterCries = 0; ///< turn of the cry for hits after the first
};
