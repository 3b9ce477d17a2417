/*
 * Eases each virtual camera toward its target and copies the winning one onto the real cameras.
 * Enabling a camera enters it in the list of the engine current at that moment. LateUpdate ages
 * the shake, smooths the target's velocity, derives a size from it and moves the virtual camera.
 * UpdateBrains must run after that: it picks the live camera, writes its position, shake and size
 * to the real ones, and stores their aspect and size back for the next LateUpdate to frame with.
 */
#include "engine/render/VirtualCamera.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera2D.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {
// One list per engine: a second world (a replay drawn in the window) has cameras of its own,
// which the first must never follow or draw.
// Kept in the context, so a fresh context starts with no cameras of an earlier one's engines.
struct VirtualCameraLists {
    std::map<const Engine*, std::vector<VirtualCamera*>> byEngine;
    std::uint64_t enableCounter = 0; ///< numbers enables, so the newest camera wins a tie
};
VirtualCameraLists& Lists()
{
    return Context::Current().Services().Get<VirtualCameraLists>();
}
std::vector<VirtualCamera*>& Registry()
{
    // The first lookup for an engine creates its empty list, so callers need no existence check;
    // no current engine is simply the null key.
    return Lists().byEngine[Engine::CurrentOrNull()];
}
void Unregister(VirtualCamera* camera)
{
    // Taken out wherever it is, whichever engine is current as it goes.
    for (auto& [engine, cameras] : Lists().byEngine) {
        std::erase(cameras, camera);
    }
}

float Damp(float current, float target, float damping, float deltaSeconds)
{
    // Returning early also keeps the division below away from zero. Example: from 0 towards 10
    // with damping 0.3, a step of 0.3 s leaves exp(-1), about 37% of the gap, giving about 6.3.
    if (damping <= 0.0f) {
        return target;
    }
    // Frame-rate independent: the same remaining fraction after the same time at any rate.
    return target + (current - target) * std::exp(-deltaSeconds / damping);
}

Vector2 DampVector(Vector2 current, Vector2 target, float damping, float deltaSeconds)
{
    return {Damp(current.x, target.x, damping, deltaSeconds), Damp(current.y, target.y, damping, deltaSeconds)};
}

// Eases in and out of a 0..1 ramp, so the zoom neither jumps at the start nor at full speed.
float SmoothStep(float t)
{
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    return clamped * clamped * (3.0f - 2.0f * clamped);
}
} // namespace

void ViewBounds::Fields(FieldVisitor& visitor)
{
    visitor.Field("left", left);
    visitor.Field("top", top);
    visitor.Field("right", right);
    visitor.Field("bottom", bottom);
}

void VirtualCamera::Fields(FieldVisitor& visitor)
{
    visitor.Field("follow", follow);
    visitor.Field("offset", offset);
    visitor.Field("damping", damping);
    visitor.Field("priority", priority);
    visitor.Field("orthographicSize", orthographicSize);
    visitor.Field("lookAhead", lookAhead);
    visitor.Field("lookAheadLimit", lookAheadLimit);
    visitor.Field("velocityDamping", velocityDamping);
    visitor.Field("maxOrthographicSize", maxOrthographicSize);
    visitor.Field("zoomFullSpeed", zoomFullSpeed);
    visitor.Field("zoomOutDamping", zoomOutDamping);
    visitor.Field("zoomInDamping", zoomInDamping);
    visitor.Field("frameBounds", frameBounds);
}

void VirtualCamera::SetFollow(Transform* target)
{
    // Keeps the game object, not the transform; Follow() looks the transform up again on each
    // call.
    follow = target != nullptr ? &target->gameObject() : nullptr;
    m_snapPending = true;
}

Transform* VirtualCamera::Follow() const
{
    GameObject* target = follow.Get();
    return target != nullptr ? &target->transform() : nullptr;
}

void VirtualCamera::OnEnable()
{
    // Enabling again takes a new, higher number, so a re-enabled camera wins ties against those
    // enabled before it.
    m_enableSerial = ++Lists().enableCounter;
    m_snapPending = true;
    Registry().push_back(this);
}

void VirtualCamera::OnDisable()
{
    Unregister(this);
}

void VirtualCamera::SnapToTarget()
{
    // Places the camera at the plain offset, with no look-ahead and no frame bounds applied.
    if (const Transform* target = Follow()) {
        transform().SetPosition(target->Position() + offset);
    }
    m_snapPending = false;
}

void VirtualCamera::Focus(float size, float seconds)
{
    // A size of zero or less means no focus, as Focused() and SizeGoal() test for above zero. The
    // floor on the seconds keeps the damping derived from them positive.
    m_focusSize = std::max(0.0f, size);
    m_focusSeconds = std::max(0.01f, seconds);
}

void VirtualCamera::ReleaseFocus()
{
    m_focusSize = 0.0f;
    // The blend drops at once, so offset and lead count in full again on the next update; the
    // position still eases there through `damping`.
    m_focusBlend = 0.0f;
}

void VirtualCamera::Shake(float amplitude, float seconds)
{
    // Compared with what is left of the running shake, not its starting strength: a shake of 1.0
    // at half its time is down to 0.25, so a new one of 0.3 replaces it.
    if (amplitude <= 0.0f || seconds <= 0.0f || amplitude < ShakeOffsetAmplitude()) {
        return;
    }
    m_shakeAmplitude = amplitude;
    m_shakeSeconds = seconds;
    m_shakeLeft = seconds;
}

float VirtualCamera::ShakeOffsetAmplitude() const
{
    if (m_shakeLeft <= 0.0f || m_shakeSeconds <= 0.0f) {
        return 0.0f;
    }
    // Squared, so the tremor fades fast at first and ends softly: half the time left gives a
    // quarter of the amplitude.
    const float share = m_shakeLeft / m_shakeSeconds;
    return m_shakeAmplitude * share * share;
}

Vector2 VirtualCamera::ShakeOffset() const
{
    const float amplitude = ShakeOffsetAmplitude();
    if (amplitude <= 0.0f) {
        return {};
    }
    // A few incommensurate sines: a tremor that looks random but replays the same every run.
    const float t = m_shakeClock;
    // The weights on each axis add up to 1, so neither axis moves further than the amplitude.
    return Vector2{0.7f * std::sin(t * 53.0f) + 0.3f * std::sin(t * 31.7f + 1.3f),
               0.7f * std::sin(t * 47.3f + 0.7f) + 0.3f * std::sin(t * 23.1f + 2.1f)}
    * amplitude;
}

float VirtualCamera::CurrentOrthographicSize() const
{
    return m_size > 0.0f ? m_size : orthographicSize;
}

Vector2 VirtualCamera::MeasureVelocity(const Transform& target, float dt)
{
    const Vector2 position = target.Position();
    Vector2 velocity;
    // A rigidbody's own velocity is preferred; otherwise it comes from the movement since the last
    // call, and is zero when there is no earlier position or no time has passed.
    if (const auto* body = target.gameObject().GetComponent<Rigidbody2D>()) {
        velocity = body->Velocity();
    } else if (m_haveLastTarget && dt > 0.0f) {
        velocity = (position - m_lastTargetPosition) / dt;
    }
    m_lastTargetPosition = position;
    m_haveLastTarget = true;
    return velocity;
}

float VirtualCamera::SizeGoal() const
{
    if (m_focusSize > 0.0f) {
        return m_focusSize;
    }
    // With no room to widen, or no size set, the plain size is the goal; a 0 passes through and
    // later falls back to the real camera's size.
    if (maxOrthographicSize <= orthographicSize || orthographicSize <= 0.0f) {
        return orthographicSize;
    }
    const float speed = m_velocity.Magnitude();
    // Example: sizes 5 to 8 with full speed 60, at speed 30, give a share of 0.5 and a goal of
    // 6.5.
    const float share = zoomFullSpeed > 0.0f ? SmoothStep(speed / zoomFullSpeed) : 1.0f;
    return orthographicSize + (maxOrthographicSize - orthographicSize) * share;
}

Vector2 VirtualCamera::KeepInBounds(Vector2 position, Vector2 target, float size) const
{
    if (size <= 0.0f || frameBounds.WholeView()) {
        return position;
    }
    const Vector2 half{size * m_viewAspect, size};
    const float left = std::clamp(frameBounds.left, 0.0f, 1.0f);
    // Using `left` as the lower limit keeps the range ordered even if the bounds are crossed,
    // which the std::clamp calls below require.
    const float right = std::clamp(frameBounds.right, left, 1.0f);
    const float top = std::clamp(frameBounds.top, 0.0f, 1.0f);
    const float bottom = std::clamp(frameBounds.bottom, top, 1.0f);
    // The target's view fraction is (target - position + half) / 2 half across and
    // (position + half - target) / 2 half down; solve each bound for the camera's position.
    const float minX = target.x + half.x - 2.0f * half.x * right;
    // Example: target at 0, half width 4, bounds 0.25 to 0.75 let the camera's x run from -2 to 2.
    const float maxX = target.x + half.x - 2.0f * half.x * left;
    // The signs differ from x because view fractions grow downwards while world y grows upwards.
    const float minY = target.y - half.y + 2.0f * half.y * top;
    const float maxY = target.y - half.y + 2.0f * half.y * bottom;
    return {std::clamp(position.x, minX, maxX), std::clamp(position.y, minY, maxY)};
}

void VirtualCamera::LateUpdate()
{
    // Unscaled time, and ahead of the target check, so a shake dies out during slowed game time
    // and without a target too.
    const float real = Time::UnscaledDeltaTime();
    m_shakeLeft = std::max(0.0f, m_shakeLeft - real);
    m_shakeClock += real;

    const Transform* target = Follow();
    if (target == nullptr) {
        return;
    }
    const float dt = Time::DeltaTime();
    if (m_snapPending) {
        SnapToTarget();
        m_velocity = {};
        // Forgetting the last position keeps the jump from being measured as speed; the call below
        // then only records where the target is now.
        m_haveLastTarget = false;
        MeasureVelocity(*target, dt);
        m_size = SizeGoal();
        return;
    }
    m_velocity = DampVector(m_velocity, MeasureVelocity(*target, dt), velocityDamping, dt);

    if (m_focusSize > 0.0f) {
        // A third of the focus time as damping leaves exp(-3), about 5%, of the way to go when
        // that time is up.
        m_focusBlend = Damp(m_focusBlend, 1.0f, m_focusSeconds / 3.0f, dt);
    }
    const float sizeGoal = SizeGoal();
    if (m_focusSize > 0.0f) {
        m_size = Damp(m_size, sizeGoal, m_focusSeconds / 3.0f, dt);
    } else if (maxOrthographicSize > orthographicSize) {
        m_size = Damp(m_size, sizeGoal, sizeGoal > m_size ? zoomOutDamping : zoomInDamping, dt);
    } else {
        m_size = sizeGoal;
    }

    // Without a size of its own, framing uses the one UpdateBrains last read from the real camera.
    const float size = m_size > 0.0f ? m_size : m_cameraSize;
    const Vector2 half{size * m_viewAspect, size};
    Vector2 lead = m_velocity * lookAhead;
    // Example: size 5 at aspect 9/16 has a half width of 2.81, so a limit of 0.4 caps the sideways
    // lead at about 1.13.
    lead.x = std::clamp(lead.x, -half.x * lookAheadLimit, half.x * lookAheadLimit);
    lead.y = std::clamp(lead.y, -half.y * lookAheadLimit, half.y * lookAheadLimit);

    const Vector2 followed = target->Position();
    const Vector2 goal = followed + (offset + lead) * (1.0f - m_focusBlend);
    const Vector2 current = transform().Position();
    const Vector2 eased{Damp(current.x, goal.x, damping.x, dt), Damp(current.y, goal.y, damping.y, dt)};
    // Bounds are applied after easing, so lag from the damping cannot carry the target outside
    // them.
    transform().SetPosition(KeepInBounds(eased, followed, size));
}

VirtualCamera* VirtualCamera::Live()
{
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : Registry()) {
        if (best == nullptr || camera->priority > best->priority
            || (camera->priority == best->priority && camera->m_enableSerial > best->m_enableSerial)) {
            best = camera;
        }
    }
    return best;
}

void VirtualCamera::UpdateBrains(const std::vector<Camera2D*>& cameras)
{
    VirtualCamera* live = Live();
    if (live == nullptr) {
        return;
    }
    for (Camera2D* camera : cameras) {
        if (!camera->followVirtualCameras) {
            continue;
        }
        camera->transform().SetPosition(live->transform().Position() + live->ShakeOffset());
        // The size is only written when this camera sets one; otherwise the real camera keeps its
        // own.
        if (live->orthographicSize > 0.0f) {
            camera->orthographicSize = live->CurrentOrthographicSize();
        }
        // The framing keeps its target inside bounds of this camera's view, so it needs its shape.
        live->m_viewAspect = camera->Aspect();
        // Read after the write above, so it is the size actually shown. With several following
        // cameras, the last one's shape and size are kept.
        live->m_cameraSize = camera->orthographicSize;
    }
}

} // namespace engine
