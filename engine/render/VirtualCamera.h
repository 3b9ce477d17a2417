#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class Camera2D;
class Transform;

/// A region of a camera's view in fractions of it, (0, 0) top left and (1, 1) bottom right.
struct ViewBounds {
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;

    void Fields(FieldVisitor& visitor);
    bool WholeView() const { return left <= 0.0f && top <= 0.0f && right >= 1.0f && bottom >= 1.0f; }
};

/// A camera placement that a real camera can take: it follows `follow` at `offset`, easing in
/// with `damping`. A `Camera2D` with `followVirtualCameras` sits where the highest-priority
/// active virtual camera is (the latest enabled wins a tie), taking its `orthographicSize` when
/// that is set. A level carries one and points it at the body.
///
/// Framing on top of the follow: `lookAhead` leads the goal along the target's (smoothed)
/// velocity; with `maxOrthographicSize` set the view widens as the target speeds up and narrows
/// again as it slows; `frameBounds` is the part of the view the target never leaves (the rest of
/// the view may be covered by controls). `Shake` adds a short decaying tremor to the real
/// camera only, so it never feeds back into the follow.
class VirtualCamera : public Component {
    TD_COMPONENT(VirtualCamera)
public:
    Ref<GameObject> follow; ///< none: the virtual camera stays where it is
    Vector2 offset; ///< camera position minus target position, world units
    /// Time to close most (about 63%) of the remaining distance, seconds of game time, per axis;
    /// 0 snaps.
    Vector2 damping{0.3f, 0.3f};
    int priority = 10;
    float orthographicSize = 0.0f; ///< world units; 0 leaves the camera's own size
    float lookAhead = 0.0f; ///< seconds of the target's velocity the goal leads by; 0: none
    /// Cap on the lead, as a share of the view's half extents on each axis.
    float lookAheadLimit = 0.4f;
    float velocityDamping = 0.3f; ///< seconds: smoothing of the measured target velocity
    /// World units; above `orthographicSize` the view widens with speed up to this; 0: no zoom.
    float maxOrthographicSize = 0.0f;
    float zoomFullSpeed = 60.0f; ///< world units/s at which the view reaches `maxOrthographicSize`
    float zoomOutDamping = 0.35f; ///< seconds: easing of the size while widening
    float zoomInDamping = 1.2f; ///< seconds: easing of the size while narrowing
    /// Where in the view the target is kept; the whole view (the default) leaves it free, so a
    /// target may run out of view while the damping catches up.
    ViewBounds frameBounds;

    /// Eases the view onto the target itself (no offset, no lead) at `size` world units, taking
    /// about `seconds`, until `ReleaseFocus`. Used for a closing close-up.
    void Focus(float size, float seconds);
    void ReleaseFocus();
    bool Focused() const { return m_focusSize > 0.0f; }

    /// A tremor of `amplitude` world units that dies out over `seconds` of real time. A new
    /// shake replaces a weaker one and never adds to a stronger one, so shakes cannot stack.
    void Shake(float amplitude, float seconds);
    /// The tremor's displacement now (zero when still).
    Vector2 ShakeOffset() const;
    /// The size the view has now: `orthographicSize` eased by speed and focus.
    float CurrentOrthographicSize() const;
    /// The target velocity the framing uses, world units/s.
    Vector2 SmoothedVelocity() const { return m_velocity; }

    /// Follows `target` (nullptr: stops following). Snaps there on the next update.
    void SetFollow(Transform* target);
    Transform* Follow() const;

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// Moves to the follow target now, without damping.
    void SnapToTarget();

    /// The current engine's virtual camera that its real cameras follow now, or nullptr.
    static VirtualCamera* Live();
    /// Places every camera that follows virtual cameras on the live one. Run by the renderer
    /// each frame after LateUpdate.
    static void UpdateBrains(const std::vector<Camera2D*>& cameras);

private:
    Vector2 MeasureVelocity(const Transform& target, float dt);
    float SizeGoal() const;
    Vector2 KeepInBounds(Vector2 position, Vector2 target, float size) const;
    float ShakeOffsetAmplitude() const;

    std::uint64_t m_enableSerial = 0;
    bool m_snapPending = true;
    Vector2 m_velocity;
    Vector2 m_lastTargetPosition;
    bool m_haveLastTarget = false;
    float m_size = 0.0f; ///< eased size; 0 until the first update
    float m_viewAspect = 9.0f / 16.0f; ///< width over height of the camera that shows this one
    float m_cameraSize = 5.0f; ///< that camera's own size, when this one sets none
    float m_focusSize = 0.0f;
    float m_focusSeconds = 1.0f;
    float m_focusBlend = 0.0f; ///< 0: plain framing, 1: fully on the target
    float m_shakeAmplitude = 0.0f;
    float m_shakeSeconds = 0.0f;
    float m_shakeLeft = 0.0f;
    float m_shakeClock = 0.0f;
};

} // namespace engine
