#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class CanvasScaler;

/// Where a canvas of fixed size sits in a window of another size: scaled uniformly to the
/// largest size that fits, centred, with bars on the two sides that are left over.
/// Screen coordinates are window pixels with the origin at the top left and y down (as the window
/// reports the mouse); canvas coordinates have the origin at the bottom left and y up.
struct Letterbox {
    float scale = 1.0f; ///< screen pixels per canvas unit
    Vector2 offset; ///< screen pixels from the window's top-left corner to the canvas's
    Vector2 canvasSize; ///< canvas units

    /// The fit of `canvasSize` into `screenSize`; a degenerate size gives scale 1, no offset.
    static Letterbox Fit(Vector2 screenSize, Vector2 canvasSize);

    Vector2 ScreenToCanvas(Vector2 screenPoint) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;
    /// True when the screen point falls on the canvas, not on a bar.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    /// The canvas's rectangle in screen pixels (x, y is its top-left corner here).
    Rect ViewportPixels() const { return {offset.x, offset.y, canvasSize.x * scale, canvasSize.y * scale}; }
};

/// The canvas point under `screenPoint` when the canvas of `scaler` (its reference resolution) is
/// letterboxed into a window of `screenSize` pixels. Points on the bars map outside the canvas.
Vector2 ScreenToCanvas(Vector2 screenPoint, Vector2 screenSize, const CanvasScaler& scaler);
/// The inverse of `ScreenToCanvas`.
Vector2 CanvasToScreen(Vector2 canvasPoint, Vector2 screenSize, const CanvasScaler& scaler);

} // namespace engine
