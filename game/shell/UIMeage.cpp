/*
 * Turns the camera's pixel size into a screen class and the class into the canvas scaler's match
 * value, once at start. Where a reference or the camera is missing, it logs an error and falls
 * back or leaves the scaler alone.
 */
#include "game/shell/UIMeage.h"

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/render/Camera2D.h"

namespace {

engine::Vector2 CameraPixelSize(const engine::GameObject& cameraObject)
{
    if (const auto* camera = cameraObject.GetComponent<engine::Camera2D>()) {
        return {static_cast<float>(camera->PixelWidth()), static_cast<float>(camera->PixelHeight())};
    }
    engine::Debug::LogError("UIMeage: " + cameraObject.Name() + " carries no camera");
    // This portrait size has a ratio of about 1.78, so the fallback is class 0.
    return {1080.0f, 1920.0f};
}

} // namespace

void UIMeage::Start()
{
    CheckIphone();
}

void UIMeage::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("mainCamera", mainCamera);
    visitor.Field("can", can);
}

int UIMeage::Classify(float width, float height)
{
    // Long side over short side: 1080 x 1920 and 1920 x 1080 both give about 1.78, class 0.
    const float ratio = width > height ? width / height : height / width;
    if (ratio > 1.7f && ratio < 1.8f) {
        return 0;
    }
    if (ratio > 2.1f && ratio < 2.2f) {
        return 1;
    }
    if (ratio == 1.6f) {
        return 2;
    }
    if (ratio > 1.3f && ratio < 1.5f) {
        return 2;
    }
    if (ratio < 1.3f) {
        return 2;
    }
    // Ratios between the ranges or above them end here: 2400 x 1200 gives 2.0, so class 0.
    return 0;
}

int UIMeage::GetDeviceId()
{
    if (!mainCamera) {
        engine::Debug::LogError("UIMeage: mainCamera is not wired");
        return 0;
    }
    const engine::Vector2 size = CameraPixelSize(*mainCamera);
    return Classify(size.x, size.y);
}

void UIMeage::CheckIphone()
{
    const float match = MatchFor(GetDeviceId());
    if (!can) {
        engine::Debug::LogError("UIMeage: can is not wired");
        return;
    }
    can->matchWidthOrHeight = match;
}
