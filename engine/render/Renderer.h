#pragma once

#include "engine/core/Math.h"
#include "engine/render/TextCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Letterbox.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

struct Affine2D;
class Camera2D;
class CanvasPainter;
class GeometryBatch;
class RowCover;
class ShapeTessellator;
class Component;
class GameObject;
struct PixelImage;
class ShapeRenderer;
class WorldText;
struct Shape;

/// How a renderer draws.
struct RendererOptions {
    Vector2 reference = Canvas::kDefaultSize; ///< aspect and units of the game area (the canvas)
    Color barColor = Color::Black(); ///< outside the letterboxed game area
    Color emptyColor = Color::Hex(0x20242C); ///< the game area when no camera draws
    bool drawColliders = false; ///< debug: outlines of colliders on objects without a ShapeRenderer
    FontFiles fonts;
    std::size_t textCacheEntries = 4096;
    /// Soft one-pixel edges on shapes; unset: on with a GPU renderer, off with the software one.
    std::optional<bool> antialiasing;
    /// The software path leaves out what the canvases' largest opaque card covers until the card
    /// is drawn over it (off: every layer is drawn there, the same picture at more cost).
    bool skipCovered = true;
};

/// Counts of the last frame drawn, for tests and the benchmark.
struct RenderStats {
    int cameras = 0;
    int hiddenCameras = 0; ///< not drawn: a canvas's opaque panel covers the whole game area
    long long coveredPixels = 0; ///< skipped until the canvases' largest opaque card is drawn over them
    int worldItems = 0; ///< shapes and texts drawn (after culling), over all cameras
    int culled = 0;
    int uiElements = 0;
    int textDraws = 0;
    int geometryFlushes = 0;
    int triangles = 0;
    int rects = 0;
};

/// Draws the scenes into an SDL renderer: the window's, or a software renderer on an own
/// off-screen surface that needs no video device (headless screenshots). A frame is the game
/// area letterboxed into the output, every active camera by depth into its viewport, then every
/// canvas over the whole game area. With SDL's software renderer (off-screen, and the window on a
/// machine without a GPU) shapes are rasterised by `SoftwareRasterizer` straight into the target,
/// so headless pictures and the window's are the same pixels. Main thread only.
class Renderer {
public:
    /// Draws into `target`, which the window owns and presents.
    static std::unique_ptr<Renderer> ForWindow(SDL_Renderer* target, RendererOptions options = {});
    /// Draws into an own surface of `width` x `height` pixels. Nullptr (logged) when SDL cannot
    /// make one.
    static std::unique_ptr<Renderer> Offscreen(int width, int height, RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws the current state of the loaded scenes. Does not present.
    void DrawFrame();
    /// Gives every camera its viewport in output pixels, as drawing would, without drawing: so
    /// a camera's shape is the output's on frames that are not drawn (headless) too.
    void PlaceCameras();
    /// Draws a fresh frame and writes it to `file` as PNG (folders are made as needed). False,
    /// with `error` set, when the file cannot be written.
    bool Screenshot(const std::filesystem::path& file, std::string* error = nullptr);
    /// Draws a fresh frame and writes it as PNG to `out`, which stays open (the caller closes it
    /// and learns there whether every byte reached the file). False, with `error` set, when the
    /// frame cannot be read or encoded.
    bool Screenshot(std::FILE* out, std::string* error = nullptr);
    /// The last drawn frame as a new RGBA surface (caller frees with SDL_FreeSurface), or nullptr.
    SDL_Surface* ReadFrame();
    /// The last drawn frame into `image` (resized to the output, `version` raised), without a
    /// surface in between: how a world drawn off screen is shown in another's UI each frame.
    /// False when the frame cannot be read.
    bool ReadFrameInto(PixelImage& image);
    /// One pixel of the last drawn frame (output pixels, origin top left).
    Color ReadPixel(int x, int y);

    /// Off-screen only: a new surface size (the window's output follows the window).
    bool ResizeOffscreen(int width, int height);
    int OutputWidth() const;
    int OutputHeight() const;
    bool IsOffscreen() const { return m_surface != nullptr; }
    /// Where the game area (the reference canvas) sits in the output now.
    Letterbox GameArea() const;

    bool DrawColliders() const { return m_options.drawColliders; }
    void SetDrawColliders(bool draw) { m_options.drawColliders = draw; }
    const RendererOptions& Options() const { return m_options; }

    SDL_Renderer* Sdl() const { return m_renderer; }
    TextCache& Text() { return *m_text; }
    GeometryBatch& Batch() { return *m_batch; }
    ShapeTessellator& Tessellator() { return *m_tessellator; }
    const RenderStats& Stats() const { return m_stats; }
    void CountUiElement() { ++m_stats.uiElements; }

    /// Flushes pending geometry and draws `image` tinted by `color` at `x, y` (top left, pixels),
    /// `scale` times its size, turned by `degrees` clockwise on screen about its centre. `image`
    /// is one of `Text()`'s.
    void DrawText(const TextImage& image, float x, float y, Color color, float degrees = 0.0f, float scale = 1.0f);
    /// Converts a colour with an extra alpha factor.
    static SDL_Color ToSdl(Color color, float alpha = 1.0f);
    /// Appends `shape` through `toPixels` (fill, outline, fringe) to the batch.
    void DrawShape(const Shape& shape, const Affine2D& toPixels, float alpha);
    /// Flushes pending geometry and draws `image` stretched over `destination` (output pixels),
    /// tinted by `color`. The texture made for it is kept while the image lives and uploaded
    /// again only when its `version` changes.
    void DrawPixels(const std::shared_ptr<const PixelImage>& image, const SDL_FRect& destination, Color color);
    /// Sets (or, with nullptr, clears) the clip rectangle; geometry pending is drawn first.
    void SetClip(const SDL_Rect* rect);

private:
    /// One world item collected for a frame (defined with the renderer's internals).
    struct DrawItem;

    Renderer(SDL_Renderer* renderer, SDL_Surface* surface, RendererOptions options);
    /// The target's size in pixels (x wide, y high): the off-screen surface's, else the window's.
    SDL_Point OutputSize() const;
    void Collect(GameObject& object, const Affine2D& parent, float parentZ);
    void DrawCamera(Camera2D& camera, const Letterbox& area);
    Rect PlaceCamera(Camera2D& camera, const Letterbox& letterbox) const;
    /// `text` through `toPixels`, its object's map; `pixelsPerUnit` is the camera's own.
    void DrawWorldText(const WorldText& text, const Affine2D& toPixels, float pixelsPerUnit);
    /// Software renderer: an unturned box or rounded box as rectangle fills and corner fans,
    /// far cheaper there than triangles over its whole area. False when the shape does not qualify.
    bool DrawUprightBox(const Shape& shape, const Affine2D& toPixels, float alpha);
    /// Into `m_clearCover`, for the camera's clear to leave out: per row, the pixels that the
    /// camera's large opaque convex polygons (its ground) paint over whatever is under them.
    void FindClearCover(const SDL_Rect& clip, const Affine2D& toPixels, const std::vector<const DrawItem*>& drawn);
    void DrawColliderOutline(const DrawItem& item, const Affine2D& toPixels);
    /// What a component is to the frame walk: a canvas (its object is a canvas root), a shape or a
    /// text to draw, a collider (for the collider view), or nothing.
    enum class Role : std::uint8_t { None, Canvas, Shape, Text, Collider };
    /// The role of `component`'s dynamic type, worked out with dynamic_cast once per type and then
    /// found by its type_info (`FindByType`): a failed dynamic_cast walks the type's bases comparing
    /// type names, and the walk asked three of them of every component of every object, every frame.
    Role RoleOf(const Component& component);

    struct PixelTexture {
        std::weak_ptr<const PixelImage> image;
        SDL_Texture* texture = nullptr; ///< owned
        int width = 0;
        int height = 0;
        std::uint64_t version = 0;
    };

    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr; ///< off-screen target, owned
    std::map<const PixelImage*, PixelTexture> m_pixelTextures;
    bool m_pixelTextureWarned = false; ///< a picture's texture failed once: said once, not per frame
    RendererOptions m_options;
    std::unique_ptr<TextCache> m_text;
    std::unique_ptr<CanvasPainter> m_canvasPainter;
    std::unique_ptr<GeometryBatch> m_batch;
    std::unique_ptr<ShapeTessellator> m_tessellator;
    std::unique_ptr<RowCover> m_clearCover;
    std::vector<const DrawItem*> m_cameraItems; ///< what the camera being drawn draws, in order
    std::vector<DrawItem> m_items;
    std::vector<Camera2D*> m_cameras;
    std::vector<Vector2> m_outer;
    std::vector<Vector2> m_inner;
    std::vector<int> m_triangles;
    std::vector<GameObject*> m_canvasRoots;
    std::vector<std::pair<const std::type_info*, Role>> m_roles; ///< by dynamic type, see RoleOf
    struct RoleSlot {
        const std::type_info* type = nullptr;
        Role role = Role::None;
    };
    std::array<RoleSlot, 64> m_roleSlots{}; ///< the last role found per slot of a type_info's address
    std::vector<GameObject*> m_roots;
    std::uint32_t m_walkOrder = 0;
    Letterbox m_area;
    RenderStats m_stats;
};

} // namespace engine
