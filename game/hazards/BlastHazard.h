#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Template;
}

/// The one-shot blasts (`ObsTNT`, `ObsMine`, `ObsBoom`): the first ragdoll limb that touches
/// one is flung away from it, an effect flashes where it stood, and the hazard is gone.
/// The kinds differ only in the line they write to the log.
class BlastHazard : public engine::Component {
public:
    static constexpr float kEffectLifetime = 1.0f; ///< seconds

    float fieldofInpact = 0.0f; ///< world units: radius of `Explode`
    int force = 0; ///< push scale: the push is an offset in world units times this
    int layerToHit = 0; ///< layer mask (bit n: layer n) that `Explode` affects
    int Damage = 0; ///< authored; nothing reads it (limbs take damage from their own impacts)
    engine::Template* effect = nullptr;

    void Fields(engine::FieldVisitor& visitor) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    /// Spawns the blast effect at `position`, unattached, removed after a second. (No coin:
    /// coins come from the limb's own impact.)
    void Spawn_Coin(engine::Vector2 position);
    /// Scene-triggered blast: pushes every body on `layerToHit` within `fieldofInpact` with a
    /// force for the next step, then removes the hazard. No effect, no log.
    void Explode();

protected:
    /// The debug-log line of a contact blast.
    virtual const char* BlastLogText() const = 0;

private:
    bool m_spent = false; ///< removal is at the end of the frame; no second blast before it
};
