#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

#include <array>
#include <vector>

namespace engine {

/// A rectangle in normalised units of the game area (0..1, origin bottom left).
struct ViewportRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;

    void Fields(FieldVisitor& visitor);
};

/// What a camera does to its viewport before drawing.
enum class CameraClear { SolidColor, Nothing };

template <> struct EnumNames<CameraClear> {
    static constexpr std::array kNames{"SolidColor", "Nothing"};
};

/// An orthographic 2D camera. It looks from its object's position (rotation is ignored) and
/// shows `orthographicSize` world units above and below its centre; the width follows the
/// viewport's aspect. Cameras draw in ascending `depth` into their viewport of the game area,
/// each showing the objects whose layer is in `cullingMask`. A second camera with a small
/// viewport and a higher depth is a picture-in-picture view.
class Camera2D : public Component {
    TD_COMPONENT(Camera2D)
public:
    float orthographicSize = 5.0f; ///< half the view height, world units
    Color backgroundColor = Color::Hex(0x87CEEB); ///< filled first when `clearFlags` is SolidColor
    CameraClear clearFlags = CameraClear::SolidColor;
    ViewportRect viewport; ///< part of the game area drawn into
    int cullingMask = -1; ///< layer bits (-1: every layer)
    float depth = 0.0f; ///< drawing order among cameras, lowest first
    /// Let the highest-priority active `VirtualCamera` place this camera (the main view).
    bool followVirtualCameras = false;
    /// In a window wider than the game area, the viewport spans the window's whole width (the
    /// world seen wider) instead of stopping at the letterbox's bars; the height is unchanged.
    bool extendToWindow = false;
    float borderWidth = 0.0f; ///< frame drawn round the viewport, pixels
    Color borderColor = Color::White();

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The current engine's camera tagged "MainCamera", else its active camera with the lowest
    /// depth; nullptr if none.
    static Camera2D* Main();
    /// Every enabled camera on an active object of the current engine, in the order they were
    /// enabled (each engine draws and follows only its own).
    static const std::vector<Camera2D*>& AllCameras();

    /// Size of this camera's viewport in output pixels, as of the last frame drawn (before any,
    /// the reference resolution of the game area).
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const; ///< width over height of the viewport
    /// Half-extents of the view in world units.
    Vector2 HalfExtents() const;

    /// World point to screen pixels (origin bottom left of the output), and back.
    Vector2 WorldToScreenPoint(Vector2 world) const;
    Vector2 ScreenToWorldPoint(Vector2 screen) const;
    /// Where `world` lies in this camera's view, as fractions of it: (0, 0) top left, (1, 1)
    /// bottom right, outside 0..1 when the point is out of view.
    Vector2 WorldToViewFraction(Vector2 world) const;

    /// Set by the renderer each frame: the viewport in output pixels (origin top left) and the
    /// output height, which screen points are measured from.
    void SetPixelRect(float x, float y, float width, float height, float outputHeight);

private:
    float m_pixelX = 0.0f;
    float m_pixelY = 0.0f;
    float m_pixelWidth = 0.0f;
    float m_pixelHeight = 0.0f;
    float m_outputHeight = 0.0f;
};

} // namespace engine
