#include "engine/core/Transform.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {
// A mirrored parent (negative scale on one axis) turns its children's rotations the other way.
bool Mirrored(Vector2 scale)
{
    return (scale.x < 0.0f) != (scale.y < 0.0f);
}
} // namespace

/// A world pose waiting to be worked out into its object's local pose.
struct Transform::DeferredPose {
    Transform* transform;
    Vector2 position;
    float degrees;
    SettleHook settled;
    void* context;
};

std::vector<Transform::DeferredPose>& Transform::DeferredPoses()
{
    static std::vector<DeferredPose> poses;
    return poses;
}

Transform* Transform::Parent() const
{
    GameObject* parent = m_owner->ParentObject();
    return parent != nullptr ? &parent->transform() : nullptr;
}

void Transform::FreshenTurns() const
{
    m_turn = Vector2::TurnOf(m_localRotation);
    m_inverseTurn = Vector2::TurnOf(-m_localRotation);
    m_turnsFresh = true;
}

// Inline: every world pose and every point conversion runs these once per level up the parents.
inline Vector2 Transform::TurnByLocal(Vector2 v, bool inverse) const
{
    if (m_localRotation == 0.0f) {
        return v; // as Vector2::Rotate: an unrotated transform leaves the point's bits alone
    }
    if (!m_turnsFresh) {
        FreshenTurns();
    }
    return Vector2::Rotate(v, inverse ? m_inverseTurn : m_turn);
}

inline Vector2 Transform::FromParent(Vector2 inParent) const
{
    if (m_plain) {
        return inParent - m_localPosition; // dividing by a scale of exactly 1 changes no bits
    }
    const Vector2 unrotated = TurnByLocal(inParent - m_localPosition, true);
    const float sx = m_localScale.x != 0.0f ? m_localScale.x : 1e-6f;
    const float sy = m_localScale.y != 0.0f ? m_localScale.y : 1e-6f;
    return {unrotated.x / sx, unrotated.y / sy};
}

namespace {
/// Bit-for-bit equality, so that a write of -0 over +0 (or of a NaN) still counts as a change.
bool Same(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool Same(Vector2 a, Vector2 b)
{
    return Same(a.x, b.x) && Same(a.y, b.y);
}
} // namespace

void Transform::Invalidate()
{
    ++m_poseChanges;
    if (m_stale) {
        // Stale already: so is every descendant, their counts went up when they went stale.
        return;
    }
    m_stale = true;
    m_frameValid = false;
    m_usableFrame = nullptr;
    m_frameUses = 0;
    for (const auto& child : m_owner->Children()) {
        child->transform().Invalidate();
    }
}

// ---------------------------------------------------------------------------------------------
// The frame

namespace {

constexpr std::uint32_t kPlusZero = 0x00000000u;
constexpr std::uint32_t kMinusZero = 0x80000000u;

bool Bits(float value, std::uint32_t bits)
{
    return std::bit_cast<std::uint32_t>(value) == bits;
}

bool IsPlusZero(Vector2 v)
{
    return Bits(v.x, kPlusZero) && Bits(v.y, kPlusZero);
}

bool HasMinusZero(Vector2 v)
{
    return Bits(v.x, kMinusZero) || Bits(v.y, kMinusZero);
}

} // namespace

struct Transform::Frame {
    enum class Kind : std::uint8_t { Add, Subtract, Turn, Scale, Divide };
    struct Op {
        Kind kind;
        Vector2 value; ///< the offset, the scale, the divisors, or the turn's cosine and sine
    };
    static constexpr int kCapacity = 12;
    using Ops = std::array<Op, kCapacity>;
    Ops toWorld; ///< this object's level first, up to the root
    Ops fromWorld; ///< the root's level first, down to this object's
    int toWorldCount = 0;
    int fromWorldCount = 0;
    bool fits = true;

    /// Appends `op` unless the list is full (then the frame no longer fits and is not used).
    void Push(Ops& ops, int& count, Op op)
    {
        if (count == kCapacity) {
            fits = false;
            return;
        }
        ops[static_cast<std::size_t>(count++)] = op;
    }

    /// Appends an add of `offset`, leaving out what changes no bits. x + (+0) only turns -0 into
    /// +0. After an add of an offset with no -0 in it the sum is never -0, so a following add of
    /// +0 does nothing; and an add of +0 followed by an add of such an offset gives what the
    /// second alone gives (-0 + p equals +0 + p for every p but -0).
    void PushAdd(Ops& ops, int& count, Vector2 offset)
    {
        if (count > 0 && ops[static_cast<std::size_t>(count - 1)].kind == Kind::Add) {
            Op& last = ops[static_cast<std::size_t>(count - 1)];
            if (IsPlusZero(offset) && !HasMinusZero(last.value)) {
                return;
            }
            if (IsPlusZero(last.value) && !HasMinusZero(offset)) {
                last.value = offset;
                return;
            }
        }
        Push(ops, count, {Kind::Add, offset});
    }

    static Vector2 Run(const Ops& ops, int count, Vector2 point)
    {
        for (int i = 0; i < count; ++i) {
            const Op& op = ops[static_cast<std::size_t>(i)];
            switch (op.kind) {
            case Kind::Add:
                point = point + op.value;
                break;
            case Kind::Subtract:
                point = point - op.value;
                break;
            case Kind::Turn:
                point = Vector2::Rotate(point, Vector2::Turn{op.value.x, op.value.y});
                break;
            case Kind::Scale:
                point = {point.x * op.value.x, point.y * op.value.y};
                break;
            case Kind::Divide:
                point = {point.x / op.value.x, point.y / op.value.y};
                break;
            }
        }
        return point;
    }
};

Transform::Transform(GameObject& owner)
    : m_owner(&owner)
{
}

Transform::~Transform()
{
    // Objects go before their parents, so the ancestors are still there to count down.
    if (m_deferredSlot >= 0) {
        (void)Undefer();
    }
}

// ---------------------------------------------------------------------------------------------
// Deferred poses

void Transform::DeferWorldPose(Vector2 position, float degrees, SettleHook settled, void* context)
{
    // Descendants' poses deferred before this one were deferred under the pose this replaces.
    if (m_deferredBelow != 0) {
        SettleBelow();
    }
    std::vector<DeferredPose>& poses = DeferredPoses();
    if (m_deferredSlot >= 0) {
        poses[static_cast<std::size_t>(m_deferredSlot)] = {this, position, degrees, settled, context};
    } else {
        m_deferredSlot = static_cast<std::int32_t>(poses.size());
        poses.push_back({this, position, degrees, settled, context});
        for (const Transform* node = Parent(); node != nullptr; node = node->Parent()) {
            ++node->m_deferredBelow;
        }
    }
    Invalidate();
}

Transform::DeferredPose Transform::Undefer() const
{
    std::vector<DeferredPose>& poses = DeferredPoses();
    const auto slot = static_cast<std::size_t>(m_deferredSlot);
    const DeferredPose pose = poses[slot];
    poses[slot] = poses.back();
    poses[slot].transform->m_deferredSlot = static_cast<std::int32_t>(slot);
    poses.pop_back();
    m_deferredSlot = -1;
    for (const Transform* node = Parent(); node != nullptr; node = node->Parent()) {
        --node->m_deferredBelow;
    }
    return pose;
}

void Transform::Settle() const
{
    const DeferredPose pose = Undefer();
    // The change count already went up and this object is stale: only the local pose is set.
    // Reads settle through const functions; the object itself is never const.
    Transform& self = const_cast<Transform&>(*this);
    (void)self.TakeWorldPose(pose.position, pose.degrees);
    if (pose.settled != nullptr) {
        pose.settled(pose.context, self);
    }
}

bool Transform::TakeWorldPose(Vector2 position, float degrees)
{
    // What SetPosition and SetRotation work out; neither depends on this object's own pose. A
    // parent's own deferred pose is worked out first, by its refresh.
    Vector2 localPosition = position;
    float localRotation = degrees;
    if (const Transform* parent = Parent()) {
        if (parent->m_stale) {
            parent->Refresh();
        }
        localPosition = parent->FromWorld(position);
        const float sign = Mirrored(parent->m_worldScale) ? -1.0f : 1.0f;
        localRotation = sign * (degrees - parent->m_worldRotation);
    }
    const bool turned = !Same(localRotation, m_localRotation);
    if (!turned && Same(localPosition, m_localPosition)) {
        return false;
    }
    m_localPosition = localPosition;
    if (turned) {
        m_localRotation = localRotation;
        m_turnsFresh = false;
        m_plain = IsPlain();
    }
    return true;
}

void Transform::SettleBelow() const
{
    // Settling a descendant may settle others (its ancestors first), so look again from the
    // start after each one.
    std::vector<DeferredPose>& poses = DeferredPoses();
    while (m_deferredBelow != 0) {
        const Transform* below = nullptr;
        for (const DeferredPose& pose : poses) {
            if (pose.transform != this && pose.transform->IsChildOf(*this)) {
                below = pose.transform;
                break;
            }
        }
        if (below == nullptr) {
            break; // cannot happen while the counts are right
        }
        below->Settle();
    }
}

void Transform::SettleDeferredPoses()
{
    SettleBeforeChange();
}

const Transform::Frame* Transform::BuildFrame() const
{
    if (m_stale) {
        return nullptr;
    }
    {
        if (m_frameUses < 1) {
            ++m_frameUses;
            return nullptr;
        }
        if (!m_frame) {
            m_frame = std::make_unique<Frame>();
        }
        Frame& frame = *m_frame;
        using Kind = Frame::Kind;
        frame.toWorldCount = 0;
        frame.fromWorldCount = 0;
        frame.fits = true;
        // To the world: what TransformPoint does at each level, from this one up.
        const Transform* chain[Frame::kCapacity];
        int depth = 0;
        for (const Transform* node = this; node != nullptr; node = node->Parent()) {
            if (!node->m_plain) {
                if (!(node->m_localScale.x == 1.0f && node->m_localScale.y == 1.0f)) {
                    frame.Push(frame.toWorld, frame.toWorldCount, {Kind::Scale, node->m_localScale});
                }
                if (node->m_localRotation != 0.0f) {
                    if (!node->m_turnsFresh) {
                        node->FreshenTurns();
                    }
                    frame.Push(frame.toWorld, frame.toWorldCount, {Kind::Turn, {node->m_turn.cos, node->m_turn.sin}});
                }
            }
            frame.PushAdd(frame.toWorld, frame.toWorldCount, node->m_localPosition);
            if (depth == Frame::kCapacity) {
                frame.fits = false;
            } else {
                chain[depth++] = node;
            }
        }
        // From the world: what InverseTransformPoint does at each level, from the root down.
        // x - (+0) and x / 1 are x to the bit.
        for (int i = depth - 1; i >= 0 && frame.fits; --i) {
            const Transform* node = chain[i];
            if (!IsPlusZero(node->m_localPosition)) {
                frame.Push(frame.fromWorld, frame.fromWorldCount, {Kind::Subtract, node->m_localPosition});
            }
            if (!node->m_plain) {
                if (node->m_localRotation != 0.0f) {
                    frame.Push(frame.fromWorld, frame.fromWorldCount,
                        {Kind::Turn, {node->m_inverseTurn.cos, node->m_inverseTurn.sin}});
                }
                const Vector2 divisors{node->m_localScale.x != 0.0f ? node->m_localScale.x : 1e-6f,
                    node->m_localScale.y != 0.0f ? node->m_localScale.y : 1e-6f};
                if (!(divisors.x == 1.0f && divisors.y == 1.0f)) {
                    frame.Push(frame.fromWorld, frame.fromWorldCount, {Kind::Divide, divisors});
                }
            }
        }
        m_frameValid = true;
        m_usableFrame = frame.fits ? &frame : nullptr;
    }
    return m_usableFrame;
}

Vector2 Transform::ToWorld(Vector2 local) const
{
    if (const Frame* frame = UsableFrame()) {
        return Frame::Run(frame->toWorld, frame->toWorldCount, local);
    }
    return TransformPoint(local);
}

Vector2 Transform::FromWorld(Vector2 world) const
{
    if (const Frame* frame = UsableFrame()) {
        return Frame::Run(frame->fromWorld, frame->fromWorldCount, world);
    }
    return InverseTransformPoint(world);
}

// ---------------------------------------------------------------------------------------------

void Transform::Refresh() const
{
    SettleDeferredPose();
    const Transform* parent = Parent();
    if (parent == nullptr) {
        m_worldPosition = m_localPosition;
        m_worldRotation = m_localRotation;
        m_worldScale = m_localScale;
        m_stale = false;
        return;
    }
    if (parent->m_stale) {
        parent->Refresh();
    }
    RefreshUnder(*parent);
}

void Transform::RefreshUnder(const Transform& parent) const
{
    // The same operations, in the same order, as walking up the parents on every read.
    m_worldPosition = parent.ToWorld(m_localPosition);
    const float sign = Mirrored(parent.m_worldScale) ? -1.0f : 1.0f;
    m_worldRotation = parent.m_worldRotation + sign * m_localRotation;
    m_worldScale = {parent.m_worldScale.x * m_localScale.x, parent.m_worldScale.y * m_localScale.y};
    m_stale = false;
}

void Transform::SetLocalPosition(Vector2 position)
{
    SettleBeforeChange();
    if (!Same(position, m_localPosition)) {
        m_localPosition = position;
        Invalidate();
    }
}

void Transform::SetLocalRotation(float degrees)
{
    SettleBeforeChange();
    if (!Same(degrees, m_localRotation)) {
        m_localRotation = degrees;
        m_turnsFresh = false;
        m_plain = IsPlain();
        Invalidate();
    }
}

void Transform::SetLocalScale(Vector2 scale)
{
    SettleBeforeChange();
    if (!Same(scale, m_localScale)) {
        m_localScale = scale;
        m_plain = IsPlain();
        Invalidate();
    }
}

Vector2 Transform::Position() const
{
    if (m_stale) {
        Refresh();
    }
    return m_worldPosition;
}

void Transform::SetPosition(Vector2 position)
{
    const Transform* parent = Parent();
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

float Transform::Rotation() const
{
    if (m_stale) {
        Refresh();
    }
    return m_worldRotation;
}

void Transform::SetRotation(float degrees)
{
    const Transform* parent = Parent();
    if (parent == nullptr) {
        SetLocalRotation(degrees);
        return;
    }
    const float sign = Mirrored(parent->LossyScale()) ? -1.0f : 1.0f;
    SetLocalRotation(sign * (degrees - parent->Rotation()));
}

void Transform::SetWorldPose(Vector2 position, float degrees)
{
    SettleBeforeChange();
    if (!TakeWorldPose(position, degrees)) {
        return;
    }
    Invalidate();
    if (const Transform* parent = Parent()) {
        RefreshUnder(*parent); // the parent is fresh: only this level's arithmetic
    }
}

Vector2 Transform::LossyScale() const
{
    if (m_stale) {
        Refresh();
    }
    return m_worldScale;
}

Vector2 Transform::TransformPoint(Vector2 local) const
{
    if (m_stale) {
        Refresh(); // a fresh pose has no deferred pose waiting up its parents
    }
    // Up the parents without recursing. A plain level only translates: scaling by exactly 1 and
    // turning by 0 leave a point's bits alone, so skipping them gives the same result.
    const Transform* node = this;
    Vector2 point = local;
    do {
        if (!node->m_plain) {
            point = node->TurnByLocal({point.x * node->m_localScale.x, point.y * node->m_localScale.y}, false);
        }
        point = point + node->m_localPosition;
        node = node->Parent();
    } while (node != nullptr);
    return point;
}

Vector2 Transform::InverseTransformPoint(Vector2 world) const
{
    if (m_stale) {
        Refresh(); // a fresh pose has no deferred pose waiting up its parents
    }
    // From the root down, one level at a time. The chain is gathered without recursing; a
    // hierarchy deeper than the array converts into its deepest gathered ancestor's parent first.
    constexpr int kGathered = 16;
    const Transform* chain[kGathered];
    int count = 0;
    const Transform* node = this;
    for (; node != nullptr && count < kGathered; node = node->Parent()) {
        chain[count++] = node;
    }
    Vector2 point = node != nullptr ? node->InverseTransformPoint(world) : world;
    while (count > 0) {
        point = chain[--count]->FromParent(point);
    }
    return point;
}

Vector2 Transform::TransformDirection(Vector2 local) const
{
    return Vector2::Rotate(local, Rotation());
}
Vector2 Transform::Right() const
{
    return Vector2::Rotate(Vector2::Right(), Rotation());
}
Vector2 Transform::Up() const
{
    return Vector2::Rotate(Vector2::Up(), Rotation());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == Parent()) {
        return;
    }
    if (parent != nullptr && parent->IsChildOf(*this)) {
        return; // would make a cycle
    }
    SettleBeforeChange();
    const Vector2 worldPosition = Position();
    const float worldRotation = Rotation();
    const Vector2 worldScale = LossyScale();

    Engine& engine = Engine::Current();
    std::unique_ptr<GameObject> taken = engine.TakeOut(*m_owner);
    if (!taken) {
        return;
    }
    GameObject* object = taken.get();
    if (parent != nullptr) {
        object->m_parent = &parent->gameObject();
        object->m_scene = parent->gameObject().m_scene;
        parent->gameObject().m_children.push_back(std::move(taken));
    } else {
        object->m_parent = nullptr;
        Scene* scene = object->m_scene != nullptr ? object->m_scene : &engine.ActiveScene();
        object->m_scene = scene;
        scene->roots.push_back(std::move(taken));
    }
    Invalidate(); // a new parent: a new world pose, whatever the local one
    if (worldPositionStays) {
        const Vector2 parentScale = parent != nullptr ? parent->LossyScale() : Vector2::One();
        SetLocalScale({parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
            parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y});
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    if (object->m_placed) {
        engine.OnParentChanged(*object);
    }
}

int Transform::ChildCount() const
{
    return static_cast<int>(m_owner->Children().size());
}

Transform* Transform::GetChild(int index) const
{
    const auto& children = m_owner->Children();
    if (index < 0 || index >= static_cast<int>(children.size())) {
        return nullptr;
    }
    return &children[static_cast<std::size_t>(index)]->transform();
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* node = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : node->m_owner->Children()) {
            if (child->Name() == name) {
                next = &child->transform();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(node);
}

int Transform::GetSiblingIndex() const
{
    const GameObject* parent = m_owner->ParentObject();
    if (parent == nullptr) {
        return 0;
    }
    const auto& siblings = parent->Children();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == m_owner) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(int index)
{
    GameObject* parent = m_owner->ParentObject();
    if (parent == nullptr) {
        return;
    }
    auto& siblings = parent->m_children;
    const int current = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (index == current) {
        return;
    }
    std::unique_ptr<GameObject> self = std::move(siblings[static_cast<std::size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(self));
}

void Transform::SetAsLastSibling()
{
    GameObject* parent = m_owner->ParentObject();
    if (parent != nullptr) {
        SetSiblingIndex(static_cast<int>(parent->Children().size()) - 1);
    }
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* node = this; node != nullptr; node = node->Parent()) {
        if (node == &ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace engine
