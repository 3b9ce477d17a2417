#pragma once

#include "engine/render/internal/Affine2D.h"
#include "engine/render/internal/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Letterbox.h"
#include "engine/ui/Rect.h"

#include <SDL.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Image;
class RawImage;
class Renderer;
class Text;
struct TextKey;

/// Draws canvas trees (the UI) over the world. Each root canvas is letterboxed into the game
/// area; its objects draw in hierarchy order (a parent under its children), clipped by the
/// RectMask2Ds above them, exactly the order the event system hits them in reverse. Images draw
/// as procedural sprites (`SpriteLibrary`), cut to their fill amount; texts go through the
/// renderer's text cache; raw images show their picture through a texture the renderer keeps.
class CanvasPainter {
public:
    explicit CanvasPainter(Renderer& renderer);

    /// Draws the enabled canvases among `roots`, lowest sorting order first, into `area`.
    void Paint(const std::vector<GameObject*>& roots, const Letterbox& area);

private:
    void PaintTree(const GameObject& object, const std::optional<Rect>& clip);
    bool ApplyClip(const std::optional<Rect>& clip); ///< false when nothing can show
    void PaintImage(const Image& image);
    void PaintText(const Text& text);
    /// The pixel size to draw `key` at under the display scale `wanted`: as large as `wanted`
    /// allows while the text still fits `box` (output pixels), never below `key.pixelSize`.
    int ScaledPixelSize(const TextKey& key, float wanted, Vector2 box);
    void PaintRawImage(const RawImage& image);
    /// Draws `shape` cut to the convex windows in `m_windows` (output pixels).
    void DrawClipped(const Shape& shape, const Affine2D& map);

    Renderer& m_renderer;
    ShapeList m_shapes;
    std::vector<GameObject*> m_sorted;
    std::vector<Vector2> m_fill;
    std::vector<Vector2> m_polygon;
    std::vector<std::vector<Vector2>> m_windows;
    std::size_t m_windowCount = 0;
    std::vector<Vector2> m_contour;
    std::vector<Vector2> m_clipped;
    std::vector<Vector2> m_scratch;
    Affine2D m_canvasToPixels;
    float m_scale = 1.0f; ///< output pixels per canvas unit
    float m_canvasWidth = 0.0f; ///< canvas units, of the canvas being painted
    static constexpr float kGrownTextScreenShare = 0.94f; ///< of the canvas width, at most, for grown text
    SDL_Rect m_areaClip{0, 0, 0, 0};
    std::optional<Rect> m_appliedClip;
    bool m_clipValid = false;
    std::set<std::string, std::less<>> m_unknownSprites;
};

} // namespace engine
