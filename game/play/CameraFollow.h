#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/play/Vector3.h"

/// The node a camera follows: a handle to its object that also takes the node's transform.
class FollowTarget : public engine::Ref<engine::GameObject> {
public:
    using Ref::Ref;
    FollowTarget(engine::Transform* node)
        : Ref(node != nullptr ? &node->gameObject() : nullptr)
    {
    }
    engine::Transform* Node() const { return Get() != nullptr ? &Get()->transform() : nullptr; }
};

/// Moves its camera after a target at a fixed offset, easing in at `lerpSpeed`; with no target
/// (never set, or gone with its level) the camera goes straight back home. Drives the play
/// HUD's picture-in-picture view. With `keepInside` set and a camera on the same object, the
/// eased position is pulled just far enough that the target stays inside that middle share of
/// the view.
class CameraFollow : public engine::Component {
    TD_COMPONENT(CameraFollow)
public:
    static constexpr float kDepth = -20.0f; ///< the camera's depth while following

    FollowTarget target;
    float lerpSpeed = 1.0f; ///< share of the remaining distance closed per second
    Vector3 offset; ///< camera position minus target position
    Vector3 targetPos; ///< where the camera heads this frame
    Vector3 posOld; ///< the camera's home
    /// Share of its own view (centred, each axis) that the camera on this object never lets the
    /// target leave, however fast it goes; 0 leaves the easing alone.
    float keepInside = 0.0f;

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;
    void LateUpdate() override;

    /// Takes the offset from `tar1` (camera position minus its position); `target` stays.
    void SetTarget(engine::Transform* tar1);

private:
    Vector3 Position() const;
    void MoveTo(Vector3 position);
};
