/*
 * Eases a camera towards a target plus a fixed offset, once per frame in LateUpdate. Start records
 * the home position and the offset, so both objects must already stand at the wanted spacing by
 * then. Position and MoveTo join the transform's 2D position and its local z into one Vector3 and
 * split it again.
 */
#include "game/play/CameraFollow.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/Camera2D.h"

#include <algorithm>

void CameraFollow::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("target", static_cast<engine::Ref<engine::GameObject>&>(target));
    visitor.Field("lerpSpeed", lerpSpeed);
    visitor.Field("offset", offset);
    visitor.Field("targetPos", targetPos);
    visitor.Field("posOld", posOld);
    visitor.Field("keepInside", keepInside);
}

Vector3 CameraFollow::Position() const
{
    return {transform().Position(), transform().LocalZ()};
}

void CameraFollow::MoveTo(Vector3 position)
{
    transform().SetPosition(position.XY());
    transform().SetLocalZ(position.z);
}

void CameraFollow::Start()
{
    posOld = Position();
    if (target) {
        offset = Position() - Vector3(target->transform().Position(), target->transform().LocalZ());
    }
}

void CameraFollow::SetTarget(engine::Transform* tar1)
{
    if (tar1 != nullptr) {
        offset = Position() - Vector3(tar1->Position(), tar1->LocalZ());
    }
}

void CameraFollow::LateUpdate()
{
    if (!target) {
        MoveTo(posOld);
        return;
    }
    const engine::Vector2 followed = target->transform().Position();
    // The depth is constant, so offset.z plays no part here.
    targetPos = Vector3(followed.x + offset.x, followed.y + offset.y, kDepth);
    // At lerpSpeed 1 and a 0.02 s frame, t is 0.02; the clamp stops a long frame from
    // overshooting.
    const float t = engine::Mathf::Clamp01(lerpSpeed * engine::Time::DeltaTime());
    const Vector3 position = Position();
    Vector3 eased = position + (targetPos - position) * t;
    if (const auto* camera = GetComponent<engine::Camera2D>(); camera != nullptr && keepInside > 0.0f) {
        // With a half-width of 8 and keepInside 0.5 the reach is 4: a target at x 20 pulls a
        // camera at 13 up to 16.
        const engine::Vector2 reach = camera->HalfExtents() * std::min(keepInside, 1.0f);
        eased.x = std::clamp(eased.x, followed.x - reach.x, followed.x + reach.x);
        eased.y = std::clamp(eased.y, followed.y - reach.y, followed.y + reach.y);
    }
    MoveTo(eased);
}
