/*
 * Converts points between window pixels and canvas units through the fit that Fit builds; the free
 * functions rebuild that fit from the scaler's reference resolution on each call and keep no
 * state.
 */
#include "engine/ui/Letterbox.h"

#include "engine/ui/CanvasScaler.h"

#include <algorithm>

namespace engine {

Letterbox Letterbox::Fit(Vector2 screenSize, Vector2 canvasSize)
{
    Letterbox box;
    box.canvasSize = canvasSize;
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f || canvasSize.x <= 0.0f || canvasSize.y <= 0.0f) {
        return box;
    }
    // The tighter axis sets the scale: an 800 x 600 canvas in a 1600 x 900 window gets min(2, 1.5)
    // = 1.5 and the offset (200, 0).
    box.scale = std::min(screenSize.x / canvasSize.x, screenSize.y / canvasSize.y);
    box.offset = {(screenSize.x - canvasSize.x * box.scale) * 0.5f, (screenSize.y - canvasSize.y * box.scale) * 0.5f};
    return box;
}

Vector2 Letterbox::ScreenToCanvas(Vector2 screenPoint) const
{
    // Offset and scale come off before the y flip, because canvasSize.y is in canvas units.
    const Vector2 local = (screenPoint - offset) / scale;
    return {local.x, canvasSize.y - local.y};
}

Vector2 Letterbox::CanvasToScreen(Vector2 canvasPoint) const
{
    return Vector2{canvasPoint.x, canvasSize.y - canvasPoint.y} * scale + offset;
}

bool Letterbox::ContainsScreenPoint(Vector2 screenPoint) const
{
    return Rect{0.0f, 0.0f, canvasSize.x, canvasSize.y}.Contains(ScreenToCanvas(screenPoint));
}

Vector2 ScreenToCanvas(Vector2 screenPoint, Vector2 screenSize, const CanvasScaler& scaler)
{
    return Letterbox::Fit(screenSize, scaler.referenceResolution).ScreenToCanvas(screenPoint);
}

Vector2 CanvasToScreen(Vector2 canvasPoint, Vector2 screenSize, const CanvasScaler& scaler)
{
    return Letterbox::Fit(screenSize, scaler.referenceResolution).CanvasToScreen(canvasPoint);
}

} // namespace engine
