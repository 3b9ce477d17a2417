#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// Position, rotation and scale of a game object, relative to its parent. Rotation is in degrees,
/// anticlockwise positive. Owned by its game object; the children it lists are owned by it too.
///
/// The world pose (position, rotation, lossy scale) is cached: worked out on the first read after
/// the object or an ancestor changed, with exactly the arithmetic of walking up the parents, so a
/// cached read returns the same bits as a fresh one.
class Transform {
public:
    explicit Transform(GameObject& owner);
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }

    Vector2 LocalPosition() const
    {
        SettleDeferredPose();
        return m_localPosition;
    }
    void SetLocalPosition(Vector2 position);
    float LocalRotation() const ///< degrees
    {
        SettleDeferredPose();
        return m_localRotation;
    }
    void SetLocalRotation(float degrees);
    Vector2 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vector2 scale);
    /// Depth used to order world drawing among siblings in the same layer; no effect on physics.
    float LocalZ() const { return m_localZ; }
    void SetLocalZ(float z) { m_localZ = z; }

    Vector2 Position() const; ///< world position
    void SetPosition(Vector2 position);
    float Rotation() const; ///< world rotation, degrees
    void SetRotation(float degrees);
    Vector2 LossyScale() const; ///< world scale (product of the scales up the hierarchy)
    /// Sets the world position and rotation at once: the same local pose, to the bit, as
    /// `SetPosition(position)` then `SetRotation(degrees)`, with the parent's pose worked out once.
    /// The world pose is fresh afterwards, so reading it back walks nothing. The change count
    /// goes up (once) only when the local pose changed.
    void SetWorldPose(Vector2 position, float degrees);

    /// Called with its context right after a deferred pose is worked out.
    using SettleHook = void (*)(void* context, Transform& settled);
    /// A world pose for an object whose pose is mostly written and seldom read (a physics body
    /// after each step): the change count goes up and the world poses below go stale now, but the
    /// local pose is worked out only when something first reads or changes this object's pose,
    /// reads a descendant's, or changes an ancestor's or the hierarchy. What is then read is, to
    /// the bit, what `SetWorldPose(position, degrees)` at this moment would have given; a newer
    /// deferred pose replaces one not yet worked out. `settled` (may be null) runs once the local
    /// pose is worked out, before anything else sees or changes it.
    void DeferWorldPose(Vector2 position, float degrees, SettleHook settled, void* context);
    /// Works out this object's deferred pose now, if one is waiting.
    void SettleDeferredPose() const
    {
        if (m_deferredSlot >= 0) {
            Settle();
        }
    }
    /// Works out every deferred pose of this object and its descendants now: before the subtree
    /// leaves its parent.
    void SettleDeferredPoses();

    /// Goes up whenever the world pose may have changed: this object's local pose changed, an
    /// ancestor's did, or the object moved to another parent. Equal counts mean an unchanged world
    /// pose, so a reader that kept the count of its last read can skip reading again.
    std::uint64_t PoseChangeCount() const { return m_poseChanges; }
    /// The world pose of this object and its descendants is stale: their parent changed outside
    /// `SetParent` (the engine placing a tree built detached).
    void ParentChanged() { Invalidate(); }

    /// Local point to world point.
    Vector2 TransformPoint(Vector2 local) const;
    /// World point to local point.
    Vector2 InverseTransformPoint(Vector2 world) const;
    Vector2 TransformDirection(Vector2 local) const;
    Vector2 Right() const; ///< world direction of the local x axis, unit length
    Vector2 Up() const; ///< world direction of the local y axis, unit length
    void Translate(Vector2 delta) { SetPosition(Position() + delta); }

    Transform* Parent() const;
    /// Moves this object under `parent` (nullptr: to the scene root). With `worldPositionStays`,
    /// the world pose is kept and the local one recomputed.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const; ///< nullptr when out of range
    /// Direct child by name, or a path of names separated by '/' ("Skin/Head"); nullptr if absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& ancestor) const;

private:
    struct DeferredPose;
    /// Every pose waiting to be worked out; an object's slot indexes it. The engine's objects
    /// live on one thread.
    static std::vector<DeferredPose>& DeferredPoses();
    /// Takes the waiting deferred pose (there is one) off the list and out of the ancestors' counts.
    DeferredPose Undefer() const;
    /// Works out the waiting deferred pose (there is one).
    void Settle() const;
    /// Sets the local pose that puts this object at the world pose given, under its parent as it
    /// is now; true when the local pose changed. Marks nothing stale.
    bool TakeWorldPose(Vector2 position, float degrees);
    /// Works out the deferred poses of every descendant (some are waiting).
    void SettleBelow() const;
    /// Before this object's local pose or its place in the hierarchy changes: what was deferred
    /// here or below is worked out against the poses it was deferred under.
    void SettleBeforeChange()
    {
        SettleDeferredPose();
        if (m_deferredBelow != 0) {
            SettleBelow();
        }
    }
    /// Marks this object's world pose and its descendants' stale. A stale object's descendants are
    /// all stale (a fresh pose is only made after the parent's), so the walk stops at one.
    void Invalidate();
    /// Makes the cached world pose fresh, the parent's first.
    void Refresh() const;
    /// `v` turned by the local rotation (`inverse`: back against it), as `Vector2::Rotate` turns
    /// it; the sine and cosine are worked out once per local rotation, not on every point.
    Vector2 TurnByLocal(Vector2 v, bool inverse) const;
    /// Works out the two turns of the current local rotation.
    void FreshenTurns() const;
    /// A point in the parent's space to this object's local space (one level of
    /// `InverseTransformPoint`).
    Vector2 FromParent(Vector2 inParent) const;

    /// The walk up the parents, both ways, as a short list of the operations that change bits
    /// (an add of +0 after an add of a non-negative-zero offset, a subtraction of +0, a turn by 0,
    /// a scale or divisor of 1 are left out: they change none). Worked out from the local poses
    /// while the world pose is fresh, and valid until it goes stale.
    struct Frame;
    /// The frame, when this object's pose is fresh and the frame is in use: it is built on the
    /// second use after the pose last went stale (a pose read once per change never pays for
    /// one), and not at all for a hierarchy too deep for it. nullptr: walk the parents.
    const Frame* UsableFrame() const { return m_frameValid ? m_usableFrame : BuildFrame(); }
    /// `UsableFrame` when the frame is not valid: counts the use, builds it on the second.
    const Frame* BuildFrame() const;
    /// Works the cached world pose out under `parent`, whose own is fresh.
    void RefreshUnder(const Transform& parent) const;
    /// `TransformPoint` and `InverseTransformPoint` of a fresh pose, by the frame when usable.
    Vector2 ToWorld(Vector2 local) const;
    Vector2 FromWorld(Vector2 world) const;
    /// The local pose only translates: no rotation (as `TurnByLocal` tests it) and a scale of
    /// exactly 1 on both axes.
    bool IsPlain() const { return m_localRotation == 0.0f && m_localScale.x == 1.0f && m_localScale.y == 1.0f; }

    GameObject* m_owner;
    Vector2 m_localPosition;
    float m_localRotation = 0.0f;
    Vector2 m_localScale{1.0f, 1.0f};
    float m_localZ = 0.0f;

    mutable bool m_stale = true; ///< the cached world pose below must be made again
    mutable Vector2 m_worldPosition;
    mutable float m_worldRotation = 0.0f;
    mutable Vector2 m_worldScale{1.0f, 1.0f};
    std::uint64_t m_poseChanges = 0;
    mutable bool m_turnsFresh = false; ///< the two turns below are those of m_localRotation
    mutable Vector2::Turn m_turn; ///< by m_localRotation
    mutable Vector2::Turn m_inverseTurn; ///< by -m_localRotation
    bool m_plain = true; ///< `IsPlain()` of the current local pose
    mutable bool m_frameValid = false; ///< m_frame is that of the current (fresh) pose
    mutable std::uint8_t m_frameUses = 0; ///< uses of the frame since the pose went stale
    mutable std::unique_ptr<Frame> m_frame; ///< kept, and rebuilt in place, once made
    mutable const Frame* m_usableFrame = nullptr; ///< m_frame while valid and it fits, else nullptr
    /// Where this object's deferred pose waits in the list of them; -1: none waits. A deferred
    /// object is stale, and so is everything below it, until the pose is worked out.
    mutable std::int32_t m_deferredSlot = -1;
    mutable std::uint32_t m_deferredBelow = 0; ///< deferred poses waiting among the descendants
};

} // namespace engine
