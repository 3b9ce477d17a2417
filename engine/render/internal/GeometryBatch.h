#pragma once

#include "engine/core/Math.h"
#include "engine/render/internal/SoftwareRasterizer.h"

#include <SDL.h>

#include <span>
#include <utility>
#include <vector>

namespace engine {

/// Coloured triangles and rectangles waiting to be drawn, in append order (the painter's order).
/// Shapes are appended in output pixels. Edges that face outwards can get a one-pixel fringe that
/// fades to transparent: cheap anti-aliasing on a GPU (off by default in software).
/// On SDL's software renderer the batch is rasterised straight into the target surface by
/// `SoftwareRasterizer` (after SDL's own queued drawing, such as text, is flushed); where the
/// target cannot be reached, opaque runs are drawn without blending and translucent ones through
/// a white 1x1 texture, which SDL blends without a scratch surface per triangle.
/// Buffers are kept between frames, so a warm batch does not allocate.
class GeometryBatch {
public:
    GeometryBatch() = default;
    ~GeometryBatch();
    GeometryBatch(const GeometryBatch&) = delete;
    GeometryBatch& operator=(const GeometryBatch&) = delete;

    /// The renderer batches are drawn into; call again when it changes. `surface` is the target
    /// of a software renderer made on a surface (off-screen); a software window renderer's target
    /// is found from its window.
    void Bind(SDL_Renderer* renderer, SDL_Surface* surface = nullptr);
    bool IsSoftware() const { return m_software; }
    /// Whether fringes are drawn (default: with a GPU renderer, not with the software one).
    void SetAntialiasing(bool on) { m_antialias = on; }
    bool Antialiasing() const { return m_antialias; }

    void Clear();
    bool Empty() const { return m_indices.empty() && m_rects.empty(); }
    std::size_t VertexCount() const { return m_vertices.size(); }

    /// A filled polygon. `triangles` holds index triples into `contour`; empty means the contour is
    /// convex and is drawn as a fan from its middle.
    void Fill(std::span<const Vector2> contour, SDL_Color color, std::span<const int> triangles, bool feather);
    /// A polygon that is star-shaped about its first point (a pie), drawn as a fan from it.
    void FillFan(std::span<const Vector2> contour, SDL_Color color);
    /// The band between `outer` and `inner` (same number of points, matching one to one): an outline.
    void Ring(std::span<const Vector2> outer, std::span<const Vector2> inner, SDL_Color color, bool feather);
    /// A polyline `width` pixels thick with mitred joins; thinner than a pixel fades instead.
    void Stroke(std::span<const Vector2> points, float width, SDL_Color color, bool closed, bool feather);
    /// An axis-aligned rectangle in output pixels, no fringe; its edges snap to whole pixels. On
    /// the software path it leaves out each row's run of `holes` (opaque fills still to come
    /// paint it); elsewhere it is drawn whole.
    void Rect(float x, float y, float width, float height, SDL_Color color, const RowCover* holes = nullptr);
    /// A rectangle whose four corners have their own colours (top left, top right, bottom right,
    /// bottom left): gradients for panels and bars.
    void GradientRect(float x, float y, float width, float height, const SDL_Color (&corners)[4]);

    /// Draws what was appended into the bound renderer and empties the batch. False when SDL
    /// refused something.
    bool Flush();
    /// The surface the software path draws into straight (the off-screen surface, or the software
    /// window's own), with SDL's queued drawing landed first; nullptr when there is none.
    SDL_Surface* BeginDirect();
    /// Pixels a later opaque draw will paint over: the software path skips them from here on
    /// (what is batched so far is drawn first, under the old area). Empty: nothing skipped.
    void SetCovered(const CoveredArea& covered);
    const CoveredArea& Covered() const { return m_covered; }

    /// Triangles and rectangles drawn since the counter was last reset (for statistics).
    std::size_t TrianglesDrawn() const { return m_trianglesDrawn; }
    std::size_t RectsDrawn() const { return m_rectsDrawn; }
    void ResetCounters()
    {
        m_trianglesDrawn = 0;
        m_rectsDrawn = 0;
    }

    static constexpr float kFringePixels = 1.0f;

private:
    int AddVertex(Vector2 position, SDL_Color color);
    void AddTriangle(int a, int b, int c);
    void AddQuad(int a, int b, int c, int d);
    /// Fades outwards from the contour whose points start at vertex `first`.
    void Fringe(std::span<const Vector2> contour, int first, SDL_Color color);

    bool DrawTriangles(std::size_t begin, std::size_t end);
    SDL_Surface* DirectTarget() const;
    void FlushDirect(SDL_Surface* target);
    bool Opaque(std::size_t triangle) const;

    struct RectCommand {
        std::size_t atIndex = 0; ///< drawn before the triangle that starts at this index
        SDL_Rect rect{};
        SDL_Color color{};
        int holesTop = 0; ///< the row of the first of its runs left out
        std::size_t holesBegin = 0; ///< its runs left out: `holesCount` of `m_holes` from here
        std::size_t holesCount = 0;
    };

    /// A convex fill, drawn a row at a time on the software path (its fan on any other).
    struct ConvexCommand {
        std::size_t beginIndex = 0; ///< its fan: the triangles of indices [beginIndex, endIndex)
        std::size_t endIndex = 0;
        std::size_t firstVertex = 0; ///< its outline: `count` vertices from here
        std::size_t count = 0;
    };

    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;
    CoveredArea m_covered;
    SDL_Texture* m_white = nullptr;
    bool m_software = false;
    bool m_antialias = true;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<RectCommand> m_rects;
    std::vector<ConvexCommand> m_convex;
    std::vector<std::pair<int, int>> m_holes; ///< rows of rectangles' runs left out, see Rect
    std::vector<Vector2> m_normals;
    std::size_t m_trianglesDrawn = 0;
    std::size_t m_rectsDrawn = 0;
};

/// Orientation-independent helpers on closed outlines.
float SignedArea(std::span<const Vector2> contour);
bool IsConvex(std::span<const Vector2> contour);

} // namespace engine
