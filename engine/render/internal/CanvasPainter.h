#pragma once

#include "engine/render/internal/Affine2D.h"
#include "engine/render/internal/SoftwareRasterizer.h"
#include "engine/render/internal/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Letterbox.h"
#include "engine/ui/Rect.h"

#include <SDL.h>

#include <optional>
#include <set>
#include <span>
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

    /// Sorts the enabled canvases among `roots` for `Paint` (lowest sorting order first), placed
    /// in `area`, and finds the highest one that covers the whole area with a plain opaque panel
    /// (an enabled image with no sprite, fully drawn, fully opaque and upright, on the canvas or
    /// one of its children): nothing under it can show. True when one does.
    bool Prepare(const std::vector<GameObject*>& roots, const Letterbox& area);
    /// Draws the canvases `Prepare` sorted, from the one that covers the area (if any) up.
    void Paint();
    /// The game area in output pixels, as `Prepare` placed it.
    const SDL_Rect& AreaPixels() const { return m_areaClip; }
    /// Output pixels that one opaque image of the canvases (the largest, a card over the level)
    /// paints over, as `Prepare` found them: whatever is drawn before it there cannot show, so the
    /// batch skips them until `Paint` reaches that image. Empty when no image covers enough.
    const CoveredArea& Covered() const { return m_covered; }

private:
    /// Sets the canvas-to-pixel map and scale for `root` in the game area (`m_areaPixels`).
    void Place(const GameObject& root);
    /// True when `root` or one of its active children is a plain opaque panel over the whole area.
    bool CoversArea(const GameObject& root);
    bool IsOpaquePanelOverArea(const GameObject& object);
    /// Finds the largest opaque interior (`OpaqueInterior`) among the images `Paint` will draw
    /// unclipped under `object`, larger than `m_covered` and `m_leastCover`.
    void FindCover(const GameObject& object);
    /// The whole pixels `image` paints opaque, as it is now: a plain rectangle, or the largest
    /// opaque upright box of its sprite (`coveringShape`, of the sprite's shapes) short of its
    /// rounded corners, a pixel in from each edge.
    CoveredArea OpaqueInterior(const Image& image, std::size_t* coveringShape);
    /// Stops skipping the covered pixels: the covering shape is drawn next.
    void Uncover();
    /// True when `image` is drawn fully opaque, whole (not cut by a fill amount) and upright; then
    /// `map` takes its rectangle to output pixels and `rect` is that rectangle as drawn.
    bool OpaqueUpright(const Image& image, Affine2D& map, Rect& rect);
    /// The image's rectangle as drawn (a square in the middle with `preserveAspect`).
    static Rect DrawnRect(const Image& image, const Rect& layout);
    static bool Pressed(const Image& image);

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
    std::size_t m_firstShown = 0; ///< of `m_sorted`: the canvas that covers the area, else 0
    const Image* m_cover = nullptr; ///< the image whose interior is `m_covered`, until it is drawn
    std::size_t m_coverShape = 0; ///< of the cover's sprite shapes, the one that covers
    CoveredArea m_covered;
    Rect m_areaPixels;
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
    static constexpr double kLeastCoverShare = 0.05; ///< of the game area: a smaller card covers nothing
    long long m_leastCover = 0; ///< pixels, of the current area
    SDL_Rect m_areaClip{0, 0, 0, 0};
    std::optional<Rect> m_appliedClip;
    bool m_clipValid = false;
    std::set<std::string, std::less<>> m_unknownSprites;
};

} // namespace engine
