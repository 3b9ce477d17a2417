#include "engine/render/VirtualCamera.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/render/Camera2D.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
std::vector<VirtualCamera*>& Registry()
{
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}
std::uint64_t g_enableCounter = 0;

float Damp(float current, float target, float damping, float deltaSeconds)
{
    if (damping <= 0.0f) {
        return target;
    }
    // Frame-rate independent: the same remaining fraction after the same time at any rate.
    return target + (current - target) * std::exp(-deltaSeconds / damping);
}
} // namespace

void VirtualCamera::Fields(FieldVisitor& visitor)
{
    visitor.Field("follow", follow);
    visitor.Field("offset", offset);
    visitor.Field("damping", damping);
    visitor.Field("priority", priority);
    visitor.Field("orthographicSize", orthographicSize);
}

void VirtualCamera::SetFollow(Transform* target)
{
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
    m_enableSerial = ++g_enableCounter;
    m_snapPending = true;
    Registry().push_back(this);
}

void VirtualCamera::OnDisable() { std::erase(Registry(), this); }

void VirtualCamera::SnapToTarget()
{
    if (const Transform* target = Follow()) {
        transform().SetPosition(target->Position() + offset);
    }
    m_snapPending = false;
}

void VirtualCamera::LateUpdate()
{
    const Transform* target = Follow();
    if (target == nullptr) {
        return;
    }
    if (m_snapPending) {
        SnapToTarget();
        return;
    }
    const Vector2 goal = target->Position() + offset;
    const Vector2 current = transform().Position();
    const float dt = Time::DeltaTime();
    transform().SetPosition({Damp(current.x, goal.x, damping.x, dt), Damp(current.y, goal.y, damping.y, dt)});
}

VirtualCamera* VirtualCamera::Live()
{
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : Registry()) {
        if (best == nullptr || camera->priority > best->priority ||
            (camera->priority == best->priority && camera->m_enableSerial > best->m_enableSerial)) {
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
        camera->transform().SetPosition(live->transform().Position());
        if (live->orthographicSize > 0.0f) {
            camera->orthographicSize = live->orthographicSize;
        }
    }
}

} // namespace engine
