/*
 * Keeps one list of enabled cameras per engine and converts points between world units, output
 * pixels and fractions of the view. A camera joins the current engine's list when it is enabled,
 * and Main and AllCameras read that list. The conversions rest on the rectangle last given to
 * SetPixelRect; until one with a positive size has come, sizes fall back to the canvas's default
 * size times the viewport's fractions. The rectangle is measured from the top of the output but
 * screen points from its bottom, so the conversions turn it over with the output height.
 */
#include "engine/render/Camera2D.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {
// One list per engine: a second world (a replay drawn in the window) has cameras of its own,
// which the first must never follow or draw.
// Kept in the context, so a fresh context starts with no cameras of an earlier one's engines.
struct Camera2DLists {
    std::map<const Engine*, std::vector<Camera2D*>> byEngine;
};
Camera2DLists& Lists()
{
    return Context::Current().Services().Get<Camera2DLists>();
}
std::vector<Camera2D*>& Registry()
{
    // The first use makes an empty list, under the null key too when no engine is current. Lists
    // of other engines added later leave this reference valid, as std::map does not move its
    // nodes.
    return Lists().byEngine[Engine::CurrentOrNull()];
}
void Unregister(Camera2D* camera)
{
    // Taken out wherever it is, whichever engine is current as it goes.
    for (auto& [engine, cameras] : Lists().byEngine) {
        std::erase(cameras, camera);
    }
}
} // namespace

void ViewportRect::Fields(FieldVisitor& visitor)
{
    visitor.Field("x", x);
    visitor.Field("y", y);
    visitor.Field("width", width);
    visitor.Field("height", height);
}

void Camera2D::Fields(FieldVisitor& visitor)
{
    visitor.Field("orthographicSize", orthographicSize);
    visitor.Field("backgroundColor", backgroundColor);
    visitor.Field("clearFlags", clearFlags);
    visitor.Field("viewport", viewport);
    visitor.Field("cullingMask", cullingMask);
    visitor.Field("depth", depth);
    visitor.Field("followVirtualCameras", followVirtualCameras);
    visitor.Field("extendToWindow", extendToWindow);
    visitor.Field("borderWidth", borderWidth);
    visitor.Field("borderColor", borderColor);
}

void Camera2D::OnEnable()
{
    Registry().push_back(this);
}

void Camera2D::OnDisable()
{
    Unregister(this);
}

const std::vector<Camera2D*>& Camera2D::AllCameras()
{
    return Registry();
}

Camera2D* Camera2D::Main()
{
    Camera2D* lowest = nullptr;
    for (Camera2D* camera : Registry()) {
        if (camera->gameObject().CompareTag("MainCamera")) {
            return camera;
        }
        // Strictly lower, so of several cameras at the same depth the one enabled first is kept.
        if (lowest == nullptr || camera->depth < lowest->depth) {
            lowest = camera;
        }
    }
    return lowest;
}

void Camera2D::SetPixelRect(float x, float y, float width, float height, float outputHeight)
{
    m_pixelX = x;
    m_pixelY = y;
    m_pixelWidth = width;
    m_pixelHeight = height;
    m_outputHeight = outputHeight;
}

int Camera2D::PixelWidth() const
{
    if (m_pixelWidth > 0.0f) {
        return static_cast<int>(std::lround(m_pixelWidth));
    }
    return static_cast<int>(std::lround(Canvas::kDefaultSize.x * viewport.width));
}

int Camera2D::PixelHeight() const
{
    if (m_pixelHeight > 0.0f) {
        return static_cast<int>(std::lround(m_pixelHeight));
    }
    return static_cast<int>(std::lround(Canvas::kDefaultSize.y * viewport.height));
}

float Camera2D::Aspect() const
{
    const float height = static_cast<float>(std::max(1, PixelHeight()));
    return static_cast<float>(PixelWidth()) / height;
}

Vector2 Camera2D::HalfExtents() const
{
    // The conversions divide by twice this, so a size of zero or less is raised. Size 5 in a 540
    // by 960 viewport gives half-extents of 2.8125 by 5.
    const float half = std::max(1e-4f, orthographicSize);
    return {half * Aspect(), half};
}

Vector2 Camera2D::WorldToScreenPoint(Vector2 world) const
{
    const Vector2 half = HalfExtents();
    const Vector2 centre = transform().Position();
    const float width = static_cast<float>(PixelWidth());
    const float height = static_cast<float>(PixelHeight());
    // Pixels from the output's bottom up to the viewport's: in an output 960 high, a viewport 240
    // high at the top (y 0) has its bottom at 960 - (0 + 240) = 720.
    const float bottom = m_pixelHeight > 0.0f ? m_outputHeight - (m_pixelY + m_pixelHeight) : 0.0f;
    return {m_pixelX + (world.x - centre.x + half.x) / (2.0f * half.x) * width,
        bottom + (world.y - centre.y + half.y) / (2.0f * half.y) * height};
}

Vector2 Camera2D::ScreenToWorldPoint(Vector2 screen) const
{
    const Vector2 half = HalfExtents();
    const Vector2 centre = transform().Position();
    const float width = static_cast<float>(std::max(1, PixelWidth()));
    const float height = static_cast<float>(std::max(1, PixelHeight()));
    const float bottom = m_pixelHeight > 0.0f ? m_outputHeight - (m_pixelY + m_pixelHeight) : 0.0f;
    return {centre.x - half.x + (screen.x - m_pixelX) / width * 2.0f * half.x,
        centre.y - half.y + (screen.y - bottom) / height * 2.0f * half.y};
}

Vector2 Camera2D::WorldToViewFraction(Vector2 world) const
{
    const Vector2 half = HalfExtents();
    const Vector2 centre = transform().Position();
    // The y term is subtracted the other way round, so the fraction grows downwards from the top
    // edge.
    return {(world.x - centre.x + half.x) / (2.0f * half.x), (centre.y + half.y - world.y) / (2.0f * half.y)};
}

} // namespace engine
