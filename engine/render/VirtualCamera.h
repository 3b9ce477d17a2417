#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class Camera2D;
class Transform;

/// A camera placement that a real camera can take: it follows `follow` at `offset`, easing in
/// with `damping`. A `Camera2D` with `followVirtualCameras` sits where the highest-priority
/// active virtual camera is (the latest enabled wins a tie), taking its `orthographicSize` when
/// that is set. A level carries one and points it at the body.
class VirtualCamera : public Component {
    TD_COMPONENT(VirtualCamera)
public:
    Ref<GameObject> follow;        ///< none: the virtual camera stays where it is
    Vector2 offset;                ///< camera position minus target position, world units
    /// Time to close most (about 63%) of the remaining distance, seconds of game time, per axis;
    /// 0 snaps.
    Vector2 damping{0.3f, 0.3f};
    int priority = 10;
    float orthographicSize = 0.0f; ///< world units; 0 leaves the camera's own size

    /// Follows `target` (nullptr: stops following). Snaps there on the next update.
    void SetFollow(Transform* target);
    Transform* Follow() const;

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// Moves to the follow target now, without damping.
    void SnapToTarget();

    /// The virtual camera that real cameras follow now, or nullptr.
    static VirtualCamera* Live();
    /// Places every camera that follows virtual cameras on the live one. Run by the renderer
    /// each frame after LateUpdate.
    static void UpdateBrains(const std::vector<Camera2D*>& cameras);

private:
    std::uint64_t m_enableSerial = 0;
    bool m_snapPending = true;
};

} // namespace engine
