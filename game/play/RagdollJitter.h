#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"

/// On a ragdoll skin's root: a small seeded variation of the standing pose and of the push
/// direction, made when the skin starts (frozen, before any push). Box2D is deterministic, so
/// without it every push of the same force on the same map would tumble the same way.
///
/// The push direction is the root's right direction: the root turns by up to `pushDegrees`
/// while its parts keep their places. Then each hinged part turns, with every part hanging from
/// it, by up to `jointDegrees` about its hinge.
class RagdollJitter : public engine::Component {
    TD_COMPONENT(RagdollJitter)
public:
    float pushDegrees = 3.0f; ///< largest turn of the push direction, degrees
    float jointDegrees = 2.0f; ///< largest turn of each joint, degrees
    /// The generator as this skin's draws began, kept once `Start` has run: putting it back
    /// before the same layout starts makes the same pose (replays start from it).
    engine::RandomState drawnFrom;
    bool drawn = false;

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
};
