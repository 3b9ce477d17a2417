/*
 * Draws the active scenes and their canvases through an SDL renderer, either a window's or a
 * software one over an off-screen surface. DrawFrame walks the object tree once into a flat list,
 * sorts it, lets the cameras cull and draw from it in depth order, and paints the canvases on top.
 * Shapes gather in a shared geometry batch while texts and pictures are drawn at once, so the
 * batch is flushed before either of these and before a change of clip, or the paint order would
 * break. Textures belong to the SDL renderer and must go before it does.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeLookup.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/WorldText.h"
#include "engine/render/internal/Affine2D.h"
#include "engine/render/internal/CanvasPainter.h"
#include "engine/render/internal/GeometryBatch.h"
#include "engine/render/internal/ShapeTessellator.h"
#include "engine/render/internal/SoftwareRasterizer.h"
#include "engine/ui/RawImage.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr Color kColliderColor = Color{0.2f, 1.0f, 0.4f, 1.0f};
constexpr float kColliderFillAlpha = 0.18f;

// Collects a collider's local geometry for the debug view.
class ColliderOutline final : public ShapeSink {
public:
    // One primitive, given as a range of the shared `points` vector. It holds an index and not a
    // pointer, because the vector may move its storage as more points are added.
    struct Piece {
        enum class Kind { Polygon, Circle, Edge } kind;
        std::size_t first = 0;
        std::size_t count = 0;
        float radius = 0.0f;
    };
    std::vector<Piece> pieces;
    std::vector<Vector2> points;

    void Clear()
    {
        pieces.clear();
        points.clear();
    }
    void Polygon(std::span<const Vector2> polygon) override
    {
        // The start index is read before the points are appended, so it names the first of them.
        pieces.push_back({Piece::Kind::Polygon, points.size(), polygon.size(), 0.0f});
        points.insert(points.end(), polygon.begin(), polygon.end());
    }
    void Circle(Vector2 center, float radius) override
    {
        pieces.push_back({Piece::Kind::Circle, points.size(), 1, radius});
        points.push_back(center);
    }
    void Edge(Vector2 a, Vector2 b) override
    {
        pieces.push_back({Piece::Kind::Edge, points.size(), 2, 0.0f});
        points.push_back(a);
        points.push_back(b);
    }
};

// A world text's pixel size: whole pixels up to 16, then rungs 6% apart (17, 18, 19, 20, 21, 23,
// 24, 25, 27 ...), so a text drawn at most 3% off its exact size. A pop-up that grows and a
// camera that eases its zoom then ask for a few sizes again and again, whose fonts the text cache
// keeps with their glyphs drawn, instead of a new size nearly every frame.
int WorldTextPixelSize(float exact)
{
    constexpr float kExactUpTo = 16.0f;
    constexpr float kRung = 1.06f;
    // Written as a negation so that NaN takes this branch as well; std::max(0, NaN) then yields 0,
    // which DrawWorldText skips as too small.
    if (!(exact > kExactUpTo)) {
        return static_cast<int>(std::lround(std::max(0.0f, exact)));
    }
    // For an exact size of 20, log(1.25) / log(1.06) is 3.83, rounded to rung 4, and 16 * 1.06^4 =
    // 20.2 gives 20 pixels.
    const float rung = std::round(std::log(exact / kExactUpTo) / std::log(kRung));
    return std::clamp(static_cast<int>(std::lround(kExactUpTo * std::pow(kRung, rung))), 1, 512);
}

// The size a world text's image is built at for an exact size: whole pixels up to 16, then rungs
// a fifth of an octave apart (16, 19, 22, 25, 28, 32, 37 ...), rounded up, so the image is drawn
// shrunk by at most 13% (`DrawWorldText`). Texts of many sizes (pop-ups whose size follows their
// coins, seen through a camera that eases its zoom) then share a few fonts: setting a font up at a
// new size costs a quarter of a millisecond a text.
int WorldTextBuiltSize(float exact)
{
    constexpr float kExactUpTo = 16.0f;
    constexpr float kRungsPerOctave = 5.0f;
    if (!(exact > kExactUpTo)) {
        return static_cast<int>(std::lround(std::max(0.0f, exact)));
    }
    // For an exact size of 20, log2(1.25) * 5 is 1.61, raised to rung 2, and 16 * 2^(2/5) = 21.1
    // is raised to 22. The small subtractions keep float error from lifting a size that is already
    // on a rung, such as 32, to the next one.
    const float rung = std::ceil(std::log2(exact / kExactUpTo) * kRungsPerOctave - 1e-3f);
    return std::clamp(static_cast<int>(std::ceil(kExactUpTo * std::exp2(rung / kRungsPerOctave) - 1e-3f)), 1, 512);
}

// True when a camera placed at `rect` (output pixels) draws only inside `clip`: its own clip,
// rounded as `DrawCamera` rounds it, lies within.
bool Within(const Rect& rect, const SDL_Rect& clip)
{
    const long x = std::lround(rect.x);
    const long y = std::lround(rect.y);
    return x >= clip.x && y >= clip.y && x + std::lround(rect.width) <= clip.x + clip.w
        && y + std::lround(rect.height) <= clip.y + clip.h;
}

// One scratch shared by all renderers, which saves allocating for each collider. What it holds
// lasts only until the next Clear, so no reference into it may be kept.
ColliderOutline& ColliderScratch()
{
    static ColliderOutline scratch;
    return scratch;
}

} // namespace

// One thing to draw, as found by Collect. The list is rebuilt by each DrawFrame and the component
// is not owned, so an item must not be used after the scene has changed.
struct Renderer::DrawItem {
    int sortingLayer = 0;
    int sortingOrder = 0;
    float z = 0.0f;
    std::uint32_t order = 0; ///< hierarchy order of the walk
    Component* component = nullptr;
    Affine2D world; ///< local to world
    float radius = 0.0f; ///< culling radius, world units
    int layer = 0;
    // Says which class `component` really is; DrawCamera casts by it without a check, so the two
    // must be set together.
    enum class Kind { Shape, Text, Collider } kind = Kind::Shape;
};

// A non-null `surface` means that this object owns both the surface and the SDL renderer and
// destroys them; with a null one the renderer is borrowed from the window.
Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* surface, RendererOptions options)
    : m_renderer(renderer)
    , m_surface(surface)
    , m_options(std::move(options))
    , m_batch(std::make_unique<GeometryBatch>())
    , m_tessellator(std::make_unique<ShapeTessellator>())
{
    m_text = std::make_unique<TextCache>(m_renderer, m_options.fonts, m_options.textCacheEntries);
    m_canvasPainter = std::make_unique<CanvasPainter>(*this);
    m_batch->Bind(m_renderer, m_surface);
    // Left unset, the option keeps whatever the batch settles on by itself.
    if (m_options.antialiasing) {
        m_batch->SetAntialiasing(*m_options.antialiasing);
    }
    // SDL's default draw mode overwrites the target and ignores alpha, so translucent fills need
    // blending switched on.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_area = GameArea();
}

std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Renderer* target, RendererOptions options)
{
    if (target == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(target, nullptr, std::move(options)));
}

// Sizes below 1 are raised to 1. Returns nullptr, with the reason logged, when SDL cannot make the
// surface or the renderer.
std::unique_ptr<Renderer> Renderer::Offscreen(int width, int height, RendererOptions options)
{
    SDL_Surface* surface
        = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        Debug::LogError(std::string("render: cannot make an off-screen surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        Debug::LogError(std::string("render: cannot make a software renderer: ") + SDL_GetError());
        // The software renderer does not own its surface, so the surface has to be freed here when
        // making the renderer fails.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(renderer, surface, std::move(options)));
}

Renderer::~Renderer()
{
    // Textures belong to the SDL renderer: release them before it goes.
    m_canvasPainter.reset();
    m_text.reset();
    for (auto& [image, entry] : m_pixelTextures) {
        SDL_DestroyTexture(entry.texture);
    }
    m_pixelTextures.clear();
    // The batch is a member and outlives this body, so it is made to let go of the renderer before
    // that is destroyed.
    m_batch->Bind(nullptr);
    // Only the off-screen pair is owned; a window's SDL renderer is left to whoever made it.
    if (m_surface != nullptr) {
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
}

SDL_Point Renderer::OutputSize() const
{
    if (m_surface != nullptr) {
        return {m_surface->w, m_surface->h};
    }
    SDL_Point size{0, 0};
    SDL_GetRendererOutputSize(m_renderer, &size.x, &size.y);
    return size;
}

int Renderer::OutputWidth() const
{
    return OutputSize().x;
}

int Renderer::OutputHeight() const
{
    return OutputSize().y;
}

Letterbox Renderer::GameArea() const
{
    return Letterbox::Fit({static_cast<float>(OutputWidth()), static_cast<float>(OutputHeight())}, m_options.reference);
}

// Returns false for a window's renderer and when the new surface or renderer cannot be made. Both
// are made before the old ones are touched, so after a failure the old picture and its caches
// still work.
bool Renderer::ResizeOffscreen(int width, int height)
{
    if (m_surface == nullptr) {
        return false;
    }
    if (m_surface->w == width && m_surface->h == height) {
        return true;
    }
    SDL_Surface* surface
        = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        SDL_FreeSurface(surface);
        return false;
    }
    // Everything holding textures of the old SDL renderer goes before it, in the same order as in
    // the destructor, and is then built again on the new one. Options set on the renderer or the
    // batch have to be applied again as well.
    m_canvasPainter.reset();
    m_text.reset();
    for (auto& [image, entry] : m_pixelTextures) {
        SDL_DestroyTexture(entry.texture);
    }
    m_pixelTextures.clear();
    m_batch->Bind(nullptr);
    SDL_DestroyRenderer(m_renderer);
    SDL_FreeSurface(m_surface);
    m_renderer = renderer;
    m_surface = surface;
    m_text = std::make_unique<TextCache>(m_renderer, m_options.fonts, m_options.textCacheEntries);
    m_canvasPainter = std::make_unique<CanvasPainter>(*this);
    m_batch->Bind(m_renderer, m_surface);
    if (m_options.antialiasing) {
        m_batch->SetAntialiasing(*m_options.antialiasing);
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    return true;
}

// Channels are clamped to 0..1 and rounded, so 0.5 becomes 128. `alpha` multiplies the colour's
// own alpha before the clamp: 0.8 and 0.5 give 0.4, which is 102.
SDL_Color Renderer::ToSdl(Color color, float alpha)
{
    const auto channel
        = [](float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{channel(color.r), channel(color.g), channel(color.b), channel(color.a * alpha)};
}

// Sets SDL's clip rectangle, or lifts it when `rect` is null. Batched geometry is drawn first,
// since it was added under the old clip and would otherwise be cut by the new one.
void Renderer::SetClip(const SDL_Rect* rect)
{
    if (!m_batch->Empty()) {
        m_batch->Flush();
        ++m_stats.geometryFlushes;
    }
    SDL_RenderSetClipRect(m_renderer, rect);
}

// Draws a text image with its top left corner at (x, y) in output pixels. Upright text with a
// coverage mask is blended straight into the surface when the batch allows it; turned text, and
// text on other targets, goes through a texture.
void Renderer::DrawText(const TextImage& image, float x, float y, Color color, float degrees, float scale)
{
    if ((image.texture == nullptr && image.coverage == nullptr) || color.a <= 0.0f) {
        return;
    }
    if (!m_batch->Empty()) {
        m_batch->Flush();
        ++m_stats.geometryFlushes;
    }
    const SDL_Color tint = ToSdl(color);
    if (degrees == 0.0f && image.coverage != nullptr) {
        // A null target means that the pixels cannot be written directly, and the text falls
        // through to the texture path below.
        if (SDL_Surface* target = m_batch->BeginDirect()) {
            // Where SDL's software renderer would put the copy: the float corner truncated.
            SDL_Rect clip{0, 0, target->w, target->h};
            if (SDL_RenderIsClipEnabled(m_renderer) == SDL_TRUE) {
                SDL_RenderGetClipRect(m_renderer, &clip);
            }
            // Unscaled text is put on whole pixels, while the scaled blend is given the fractional
            // corner.
            if (scale == 1.0f) {
                SoftwareRasterizer::BlendMask(
                    target, clip, *image.coverage, static_cast<int>(x), static_cast<int>(y), tint, m_batch->Covered());
            } else {
                SoftwareRasterizer::BlendMaskScaled(
                    target, clip, *image.coverage, x, y, scale, tint, m_batch->Covered());
            }
            ++m_stats.textDraws;
            return;
        }
    }
    SDL_Texture* texture = m_text->Texture(image);
    if (texture == nullptr) {
        return;
    }
    // The tint is state of the cached texture, and one image may be drawn in several colours, as a
    // text's shadow and its body are, so it is set before each copy.
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    const SDL_FRect destination{
        x, y, static_cast<float>(image.width) * scale, static_cast<float>(image.height) * scale};
    if (degrees == 0.0f) {
        SDL_RenderCopyF(m_renderer, texture, nullptr, &destination);
    } else {
        // With a null centre SDL turns the copy about the middle of `destination`.
        SDL_RenderCopyExF(m_renderer, texture, nullptr, &destination, degrees, nullptr, SDL_FLIP_NONE);
    }
    ++m_stats.textDraws;
}

// Draws one shape through the batch, with `toPixels` mapping the shape's object to output pixels.
// Lines are stroked in the fill colour and have no outline; other kinds are filled contours. The
// point and triangle vectors are members reused from shape to shape, so their contents last only
// for this call.
void Renderer::DrawShape(const Shape& shape, const Affine2D& toPixels, float alpha)
{
    const float fillAlpha = shape.color.a * alpha;
    const float outlineAlpha = shape.outlineWidth > 0.0f ? shape.outlineColor.a * alpha : 0.0f;
    if (fillAlpha <= 0.0f && outlineAlpha <= 0.0f) {
        return;
    }
    if (shape.kind == ShapeKind::Line) {
        const Affine2D map = toPixels * Affine2D::TRS(shape.offset, shape.rotation, {1.0f, 1.0f});
        // The square root of the determinant is the geometric mean of the two stretches: a map
        // that stretches by 2 and by 8 widens the line by 4.
        const float width = shape.lineWidth * std::sqrt(std::fabs(map.Determinant()));
        m_tessellator->LinePoints(shape, toPixels, m_outer);
        m_batch->Stroke(m_outer, width, ToSdl(shape.color, alpha), shape.closed, true);
        return;
    }
    // When this returns false nothing has been drawn yet, so the general path below can start
    // afresh.
    if (m_batch->IsSoftware() && DrawUprightBox(shape, toPixels, alpha)) {
        return;
    }
    m_tessellator->Contour(shape, 0.0f, toPixels, m_outer);
    if (m_outer.size() < 3) {
        return;
    }
    if (outlineAlpha > 0.0f) {
        m_tessellator->Contour(shape, shape.outlineWidth, toPixels, m_inner);
        const SDL_Color fill = ToSdl(shape.color, alpha);
        const SDL_Color outline = ToSdl(shape.outlineColor, alpha);
        if (fill.a == 255 && outline.a == 255) {
            // Opaque: the outline's colour over the whole shape, the fill over its inside. Fewer
            // triangles than a ring, which is what costs on the software renderer.
            if (shape.kind == ShapeKind::Polygon) {
                m_tessellator->Triangulate(m_outer, m_triangles);
            } else {
                // Only polygons are triangulated. For other kinds the list must be emptied, as it
                // may still hold the triangles of an earlier polygon.
                m_triangles.clear();
            }
            m_batch->Fill(m_outer, outline, m_triangles, true);
            if (shape.kind == ShapeKind::Polygon) {
                m_tessellator->Triangulate(m_inner, m_triangles);
            }
            m_batch->Fill(m_inner, fill, m_triangles, false);
            return;
        }
        // With a translucent colour the two areas must not overlap, or the outline would show
        // through the fill. So the fill covers just the inside, and the outline is a ring between
        // the two contours.
        if (shape.kind == ShapeKind::Polygon) {
            m_tessellator->Triangulate(m_inner, m_triangles);
        } else {
            m_triangles.clear();
        }
        m_batch->Fill(m_inner, fill, m_triangles, false);
        m_batch->Ring(m_outer, m_inner, outline, true);
        return;
    }
    if (shape.kind == ShapeKind::Polygon) {
        m_tessellator->Triangulate(m_outer, m_triangles);
    } else {
        m_triangles.clear();
    }
    m_batch->Fill(m_outer, ToSdl(shape.color, alpha), m_triangles, true);
}

// Finds the pixels that opaque shapes will hide, so that the camera's background fill can leave
// them out. The result goes to m_clearCover. It counts on DrawShape painting those shapes whole,
// so a change to which pixels DrawShape fills must be matched here, or unfilled holes would show.
void Renderer::FindClearCover(const SDL_Rect& clip, const Affine2D& toPixels, const std::vector<const DrawItem*>& drawn)
{
    if (!m_clearCover) {
        m_clearCover = std::make_unique<RowCover>();
    }
    m_clearCover->Reset(clip.y, clip.h);
    constexpr float kLeastArea = 4096.0f; // pixels of a polygon's bounding box, at least
    for (const DrawItem* item : drawn) {
        if (item->kind != DrawItem::Kind::Shape) {
            continue;
        }
        const auto& renderer = static_cast<const ShapeRenderer&>(*item->component);
        const Affine2D map = toPixels * item->world;
        const auto cover = [&](const Shape& shape) {
            // Opaque everywhere: the fill, and the outline if it is drawn at all (DrawShape then
            // fills the whole outer outline in the outline's colour).
            const bool outlined = shape.outlineWidth > 0.0f && shape.outlineColor.a * renderer.alpha > 0.0f;
            // Opacity is tested after rounding to 8 bits, as in the drawing itself: an alpha of
            // 0.999 becomes 255 and counts as opaque.
            if (shape.kind != ShapeKind::Polygon || ToSdl(shape.color, renderer.alpha).a != 255
                || (outlined && ToSdl(shape.outlineColor, renderer.alpha).a != 255)) {
                return;
            }
            m_tessellator->Contour(shape, 0.0f, map, m_outer);
            // An inset of 0 gives the outer contour, which the fill or the outline covers whole.
            // Concave contours are passed over, as the cover is built from convex ones.
            if (m_outer.size() >= 3 && IsConvex(m_outer)) {
                m_clearCover->AddConvex(m_outer, kLeastArea);
            }
        };
        if (renderer.drawMain) {
            cover(renderer);
        }
        for (const Shape& detail : renderer.details) {
            cover(detail);
        }
    }
}

// Draws a large box whose sides lie along the screen's axes as plain rectangles, with triangle
// fans for rounded corners. Returns false, having drawn nothing, when the box is turned, too small
// or needs a ring.
bool Renderer::DrawUprightBox(const Shape& shape, const Affine2D& toPixels, float alpha)
{
    // A half turn leaves a box looking the same, so multiples of 180 degrees pass; a quarter turn
    // would swap width and height and does not. Zero `b` and `c` mean that the map neither turns
    // nor skews.
    if ((shape.kind != ShapeKind::Box && shape.kind != ShapeKind::RoundedBox)
        || std::fmod(shape.rotation, 180.0f) != 0.0f || toPixels.b != 0.0f || toPixels.c != 0.0f) {
        return false;
    }
    const SDL_Color fill = ToSdl(shape.color, alpha);
    const SDL_Color outline = ToSdl(shape.outlineColor, alpha);
    const bool outlined = shape.outlineWidth > 0.0f && outline.a > 0;
    if (outlined && (fill.a != 255 || outline.a != 255) && fill.a != 0) {
        return false; // a translucent outline needs a ring, not two boxes drawn over each other
    }
    // Whole pixels everywhere, so the rectangles and the corner fans meet without seams or overlaps.
    const Vector2 centre = toPixels.Apply(shape.offset);
    const float scaleX = std::fabs(toPixels.a);
    const float scaleY = std::fabs(toPixels.d);
    const float halfWidth = std::fabs(shape.size.x) * scaleX * 0.5f;
    const float halfHeight = std::fabs(shape.size.y) * scaleY * 0.5f;
    // Small boxes are cheaper as a handful of triangles than as several separate fills.
    constexpr float kMinimumArea = 2500.0f; // pixels
    // Four times the product of the half sides is the full area: a box of 50 by 50 pixels just
    // reaches 2500 and is drawn here, one of 40 by 60 is not.
    if (4.0f * halfWidth * halfHeight < kMinimumArea) {
        return false;
    }
    // Capped at half the shorter side, where the rounded ends meet and the box becomes a pill.
    const float corner = shape.kind == ShapeKind::RoundedBox
        ? std::clamp(shape.cornerRadius * std::min(scaleX, scaleY), 0.0f, std::min(halfWidth, halfHeight))
        : 0.0f;
    // Draws the box shrunk by `inset` on each side. A box that the inset or the rounding leaves
    // without area is skipped.
    const auto box = [&](float inset, SDL_Color color) {
        const float left = std::round(centre.x - halfWidth + inset);
        const float right = std::round(centre.x + halfWidth - inset);
        const float top = std::round(centre.y - halfHeight + inset);
        const float bottom = std::round(centre.y + halfHeight - inset);
        if (right <= left || bottom <= top || color.a == 0) {
            return;
        }
        // The radius shrinks with the inset, so that the inner corners keep the outer ones'
        // centres. It is capped again because the rounded sides may be shorter: a side of 51
        // pixels allows 25, which leaves the strips between corners 1 pixel and not a negative
        // size.
        const float radius = std::min(
            std::round(std::max(0.0f, corner - inset)), std::floor(std::min(right - left, bottom - top) * 0.5f));
        if (radius < 1.0f) {
            m_batch->Rect(left, top, right - left, bottom - top, color);
            return;
        }
        // A band of full width between the corners, then a strip above and one below it. They do
        // not overlap, so a translucent colour is blended once per pixel.
        m_batch->Rect(left, top + radius, right - left, bottom - top - 2.0f * radius, color);
        m_batch->Rect(left + radius, top, right - left - 2.0f * radius, radius, color);
        m_batch->Rect(left + radius, bottom - radius, right - left - 2.0f * radius, radius, color);
        // A quarter of a full circle's segments, but at least two, so that a small corner still
        // looks round.
        const int segments = std::max(2, ShapeTessellator::CircleSegments(radius) / 4);
        // The order must follow the angles below: quarter 1 runs from -90 to -180 degrees, from
        // straight up to the left, which is the top left corner.
        const Vector2 corners[4] = {{right - radius, top + radius}, {left + radius, top + radius},
            {left + radius, bottom - radius}, {right - radius, bottom - radius}};
        for (int quarter = 0; quarter < 4; ++quarter) {
            m_outer.clear();
            m_outer.push_back(corners[quarter]);
            for (int i = 0; i <= segments; ++i) {
                // Screen y runs down: quarter 0 is the top-right corner, from 0 to -90 degrees.
                const float angle = -(90.0f * static_cast<float>(quarter)
                                        + 90.0f * static_cast<float>(i) / static_cast<float>(segments))
                    * Mathf::kDeg2Rad;
                m_outer.push_back(corners[quarter] + Vector2{std::cos(angle), std::sin(angle)} * radius);
            }
            m_batch->FillFan(m_outer, color);
        }
    };
    if (outlined) {
        box(0.0f, outline);
        // The inset uses the smaller of the two scales, so the outline is equally thick on all
        // four sides even when the object is stretched unevenly.
        box(shape.outlineWidth * std::min(scaleX, scaleY), fill);
    } else {
        box(0.0f, fill);
    }
    return true;
}

// Tells how the renderer treats a component. The dynamic_cast chain runs once for a type; after
// that the answer comes from a small table of slots indexed by address or, when another type has
// taken the slot, from the full list in m_roles.
Renderer::Role Renderer::RoleOf(const Component& component)
{
    const std::type_info& type = typeid(component);
    // Most lookups end in the slot of the type_info's address; a type seen at another address
    // (a copy of its type_info in another shared object) is found by name below.
    RoleSlot& slot = m_roleSlots[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % m_roleSlots.size()];
    if (slot.type == &type) {
        return slot.role;
    }
    const auto known = FindByType(m_roles.begin(), m_roles.end(), type, [](const auto& entry) { return entry.first; });
    if (known != m_roles.end()) {
        slot = RoleSlot{&type, known->second};
        return known->second;
    }
    Role role = Role::None;
    if (dynamic_cast<const Canvas*>(&component) != nullptr) {
        role = Role::Canvas;
    } else if (dynamic_cast<const ShapeRenderer*>(&component) != nullptr) {
        role = Role::Shape;
    } else if (dynamic_cast<const WorldText*>(&component) != nullptr) {
        role = Role::Text;
    } else if (dynamic_cast<const Collider2D*>(&component) != nullptr) {
        role = Role::Collider;
    }
    // Types without a role are recorded too, so that ordinary game components do not go through
    // the casts again in each frame.
    m_roles.emplace_back(&type, role);
    slot = RoleSlot{&type, role};
    return role;
}

// Adds the object's drawable components and then its children, depth first, composing world maps
// and adding up z on the way down. An inactive object ends the walk of its branch. Cameras are not
// consulted here, since each of them culls from the finished list.
void Renderer::Collect(GameObject& object, const Affine2D& parent, float parentZ)
{
    if (!object.ActiveInHierarchy()) {
        return;
    }
    // An object with a canvas (enabled or not) is drawn by the canvas painter, with everything under it.
    for (const auto& component : object.Components()) {
        // Checked in a pass of its own, before anything is added, so that no component of a canvas
        // object gets into the world list.
        if (RoleOf(*component) == Role::Canvas) {
            m_canvasRoots.push_back(&object);
            return;
        }
    }
    const Transform& transform = object.transform();
    const Affine2D world
        = parent * Affine2D::TRS(transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale());
    const float z = parentZ + transform.LocalZ();
    // A parent is numbered before its children, so where layer, order and z are equal the children
    // are drawn over it.
    const std::uint32_t order = m_walkOrder++;
    bool hasShape = false;
    Collider2D* collider = nullptr;
    for (const auto& component : object.Components()) {
        if (!component->Enabled()) {
            continue;
        }
        const Role role = RoleOf(*component);
        if (role == Role::Shape) {
            auto* shape = static_cast<ShapeRenderer*>(component.get());
            hasShape = true;
            m_items.push_back(DrawItem{shape->sortingLayer, shape->sortingOrder, z, order, shape, world,
                shape->LocalBoundingRadius() * world.MaxScale(), object.Layer(), DrawItem::Kind::Shape});
        } else if (role == Role::Text) {
            auto* text = static_cast<WorldText*>(component.get());
            // A generous radius: texts are short, and culling one too late costs nothing.
            const float radius = text->fontSize * (2.0f + 0.6f * static_cast<float>(text->text.size()));
            m_items.push_back(DrawItem{text->sortingLayer, text->sortingOrder, z, order, text, world,
                radius * world.MaxScale(), object.Layer(), DrawItem::Kind::Text});
        } else if (role == Role::Collider && m_options.drawColliders && collider == nullptr) {
            collider = static_cast<Collider2D*>(component.get());
        }
    }
    // The debug view shows one collider per object, the first enabled one, and only where no
    // enabled shape stands for the object. Sorting layer 1000 puts it above the lower layers, and
    // the huge radius keeps it from being culled.
    if (collider != nullptr && !hasShape) {
        m_items.push_back(DrawItem{1000, 0, z, order, collider, world, 1e9f, object.Layer(), DrawItem::Kind::Collider});
    }
    for (const auto& child : object.Children()) {
        Collect(*child, world, z);
    }
}

// Draws a whole frame into the target without presenting it. The order of the steps matters: the
// walk fills the item and canvas lists, the canvases are prepared before the cameras so that
// hidden work can be skipped, and they are painted after the cameras.
void Renderer::DrawFrame()
{
    m_stats = RenderStats{};
    m_batch->ResetCounters();
    m_area = GameArea();
    m_text->NextFrame();

    // Walk the scenes once; every camera draws from the same sorted list.
    m_items.clear();
    m_canvasRoots.clear();
    m_walkOrder = 0;
    if (Engine::HasCurrent()) {
        Engine::Current().CollectRoots(m_roots);
        for (GameObject* root : m_roots) {
            Collect(*root, Affine2D{}, 0.0f);
        }
    }
    // Sorts by layer, then order, then z, then walk order. The last key settles ties between
    // objects the same way in each frame, which std::sort alone does not promise.
    std::sort(m_items.begin(), m_items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.sortingLayer != b.sortingLayer) {
            return a.sortingLayer < b.sortingLayer;
        }
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder < b.sortingOrder;
        }
        if (a.z != b.z) {
            return a.z > b.z; // farther first
        }
        return a.order < b.order;
    });

    // A copy, because it is sorted by depth below while the registry has to keep the order of
    // enabling.
    m_cameras.assign(Camera2D::AllCameras().begin(), Camera2D::AllCameras().end());
    // Screenshot gets here without passing through RenderSystem::Render, so the virtual cameras
    // are applied here as well.
    VirtualCamera::UpdateBrains(m_cameras);
    // Insertion sort: stable like the enable order among equal depths, and no scratch buffer.
    for (std::size_t i = 1; i < m_cameras.size(); ++i) {
        for (std::size_t j = i; j > 0 && m_cameras[j]->depth < m_cameras[j - 1]->depth; --j) {
            std::swap(m_cameras[j], m_cameras[j - 1]);
        }
    }

    SDL_RenderSetClipRect(m_renderer, nullptr);
    // Each pixel is filled once: the bars, then the game area, unless a full-screen camera clears it.
    const Rect area = m_area.ViewportPixels();
    const float outputWidth = static_cast<float>(OutputWidth());
    const float outputHeight = static_cast<float>(OutputHeight());
    const SDL_Color bars = ToSdl(Color{m_options.barColor.r, m_options.barColor.g, m_options.barColor.b, 1.0f});
    // The side bars take the full height and the other two only the width between them, so no
    // pixel is filled twice. For an area 540 wide at x 270 in an output 1080 wide, the right bar
    // starts at 810 and is 1080 - 270 - 540 = 270 wide.
    m_batch->Rect(0.0f, 0.0f, area.x, outputHeight, bars);
    m_batch->Rect(area.x + area.width, 0.0f, outputWidth - area.x - area.width, outputHeight, bars);
    m_batch->Rect(area.x, 0.0f, area.width, area.y, bars);
    m_batch->Rect(area.x, area.y + area.height, area.width, outputHeight - area.y - area.height, bars);
    // One camera has to cover the game area by itself. Two that share it half and half do not
    // count, and the empty colour is laid beneath them.
    const bool covered = std::any_of(m_cameras.begin(), m_cameras.end(), [](const Camera2D* camera) {
        const ViewportRect& v = camera->viewport;
        return camera->clearFlags == CameraClear::SolidColor && v.x <= 0.0f && v.y <= 0.0f && v.x + v.width >= 1.0f
            && v.y + v.height >= 1.0f;
    });
    // A full-screen ad or loading page hides the whole game area: what is under it is not drawn.
    const bool uiCovers = m_canvasPainter->Prepare(m_canvasRoots, m_area);
    const SDL_Rect& areaClip = m_canvasPainter->AreaPixels();
    // A card over the level: what lies under it is skipped until the card itself is drawn.
    if (m_options.skipCovered) {
        m_batch->SetCovered(m_canvasPainter->Covered());
        m_stats.coveredPixels = m_canvasPainter->Covered().Pixels();
    }
    if (!covered && !uiCovers) {
        m_batch->Rect(area.x, area.y, area.width, area.height,
            ToSdl(Color{m_options.emptyColor.r, m_options.emptyColor.g, m_options.emptyColor.b, 1.0f}));
    }
    for (Camera2D* camera : m_cameras) {
        const Rect placed = PlaceCamera(*camera, m_area); // placed all the same: input maps through it
        const float border = std::max(0.0f, camera->borderWidth); // stroked over the clip's edge
        // A camera reaching past the game area, such as one extended to the window, can still be
        // seen over the bars and is therefore drawn.
        if (uiCovers
            && Within(
                Rect{placed.x - border, placed.y - border, placed.width + 2.0f * border, placed.height + 2.0f * border},
                areaClip)) {
            ++m_stats.hiddenCameras;
            continue;
        }
        DrawCamera(*camera, m_area);
    }
    SetClip(nullptr);

    SetClip(&areaClip);
    m_canvasPainter->Paint();
    // The cover is meant for what lies under the canvases in this frame, so it is lifted once they
    // are painted.
    m_batch->SetCovered({});
    SetClip(nullptr);
    // The last shapes may still wait in the batch; they must reach the target before the frame is
    // read back or presented.
    if (!m_batch->Empty()) {
        m_batch->Flush();
        ++m_stats.geometryFlushes;
    }
    m_stats.triangles = static_cast<int>(m_batch->TrianglesDrawn());
    m_stats.rects = static_cast<int>(m_batch->RectsDrawn());
}

// Turns a camera's viewport, in fractions from the bottom left, into output pixels from the top
// left. The result is also stored in the camera, whose conversions between world and screen points
// depend on it.
Rect Renderer::PlaceCamera(Camera2D& camera, const Letterbox& letterbox) const
{
    Rect area = letterbox.ViewportPixels();
    const float outputWidth = static_cast<float>(OutputWidth());
    if (camera.extendToWindow && outputWidth > area.width) {
        // The world is seen wider across the bars; only the canvas keeps its letterbox.
        area.x = 0.0f;
        area.width = outputWidth;
    }
    const ViewportRect& viewport = camera.viewport;
    const float x = area.x + std::clamp(viewport.x, 0.0f, 1.0f) * area.width;
    // The width is limited to what is left beside x: a viewport at x 0.75 with width 0.5 gets 0.25
    // of the area. The height is limited in the same way.
    const float width = std::clamp(viewport.width, 0.0f, 1.0f - std::clamp(viewport.x, 0.0f, 1.0f)) * area.width;
    const float height = std::clamp(viewport.height, 0.0f, 1.0f - std::clamp(viewport.y, 0.0f, 1.0f)) * area.height;
    // In an area 960 high with its top at 0, a viewport at y 0.75 with height 0.25 gives (1 -
    // 0.75) * 960 - 240 = 0, the top edge.
    const float y = area.y + (1.0f - std::clamp(viewport.y, 0.0f, 1.0f)) * area.height - height;
    camera.SetPixelRect(x, y, width, height, static_cast<float>(OutputHeight()));
    return {x, y, width, height};
}

// Stands in for DrawFrame on frames that are not drawn, so that screen points still map through
// up-to-date rectangles.
void Renderer::PlaceCameras()
{
    const Letterbox area = GameArea();
    for (Camera2D* camera : Camera2D::AllCameras()) {
        PlaceCamera(*camera, area);
    }
}

// Draws the listed items that one camera sees, inside its own clip. It needs m_items filled and
// sorted, and the order is kept: background, items, then the frame round the viewport.
void Renderer::DrawCamera(Camera2D& camera, const Letterbox& letterbox)
{
    const Rect placed = PlaceCamera(camera, letterbox);
    const float x = placed.x;
    const float y = placed.y;
    const float width = placed.width;
    const float height = placed.height;
    // Less than a pixel shows nothing, and leaving here also keeps the scale below from becoming
    // zero, by which the width is divided.
    if (width < 1.0f || height < 1.0f) {
        return;
    }
    ++m_stats.cameras;
    const SDL_Rect clip{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
        static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
    SetClip(&clip);

    const Vector2 centre = camera.transform().Position();
    const float halfHeight = std::max(1e-4f, camera.orthographicSize);
    // The height sets the scale: 960 pixels for a size of 5 make 96 pixels per unit, and a width
    // of 540 then shows 2.8125 units to either side.
    const float pixelsPerUnit = height / (2.0f * halfHeight);
    const float halfWidth = width / pixelsPerUnit * 0.5f;
    // The negative y scale turns world up into screen up, and the offsets put the camera's
    // position in the middle of the viewport. The camera's rotation is left out, so upright boxes
    // stay upright on screen.
    const Affine2D toPixels{pixelsPerUnit, 0.0f, 0.0f, -pixelsPerUnit, x + width * 0.5f - centre.x * pixelsPerUnit,
        y + height * 0.5f + centre.y * pixelsPerUnit};
    const auto mask = static_cast<std::uint32_t>(camera.cullingMask);

    // Holds pointers into m_items, which must therefore not grow or be sorted again while the
    // cameras draw.
    m_cameraItems.clear();
    for (const DrawItem& item : m_items) {
        // Masking with 31 keeps the shift within the 32 bits, so layer 32 shares the bit of layer
        // 0. A culling mask of -1 has all the bits set.
        if ((mask & (1u << static_cast<unsigned>(item.layer & 31))) == 0) {
            continue;
        }
        const Vector2 origin = item.world.Origin();
        // Compares the square round the item's bounding circle with the view. It may keep an item
        // just outside a corner, which the clip then cuts off.
        if (origin.x + item.radius < centre.x - halfWidth || origin.x - item.radius > centre.x + halfWidth
            || origin.y + item.radius < centre.y - halfHeight || origin.y - item.radius > centre.y + halfHeight) {
            ++m_stats.culled;
            continue;
        }
        m_cameraItems.push_back(&item);
    }
    if (camera.clearFlags == CameraClear::SolidColor) {
        const RowCover* holes = nullptr;
        if (m_batch->IsSoftware()) {
            // Looks only at items that passed the culling, so the list above has to be complete
            // before the background is filled.
            FindClearCover(clip, toPixels, m_cameraItems);
            holes = m_clearCover.get();
        }
        m_batch->Rect(x, y, width, height, ToSdl(camera.backgroundColor, 1.0f), holes);
    }

    for (const DrawItem* drawn : m_cameraItems) {
        const DrawItem& item = *drawn;
        ++m_stats.worldItems;
        const Affine2D map = toPixels * item.world;
        switch (item.kind) {
        case DrawItem::Kind::Shape: {
            const auto& renderer = static_cast<const ShapeRenderer&>(*item.component);
            // Details marked `behind` go first, then the main shape, then the remaining details,
            // each group in list order. Details are drawn even when `drawMain` is off.
            for (const Shape& detail : renderer.details) {
                if (detail.behind) {
                    DrawShape(detail, map, renderer.alpha);
                }
            }
            if (renderer.drawMain) {
                DrawShape(renderer, map, renderer.alpha);
            }
            for (const Shape& detail : renderer.details) {
                if (!detail.behind) {
                    DrawShape(detail, map, renderer.alpha);
                }
            }
            break;
        }
        case DrawItem::Kind::Text:
            DrawWorldText(static_cast<const WorldText&>(*item.component), map, pixelsPerUnit);
            break;
        case DrawItem::Kind::Collider:
            DrawColliderOutline(item, map);
            break;
        }
    }

    if (camera.borderWidth > 0.0f) {
        const Vector2 frame[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
        // The stroke runs along the viewport's edge, so the clip is lifted first or the part
        // outside would be lost.
        SetClip(nullptr);
        m_batch->Stroke(frame, camera.borderWidth, ToSdl(camera.borderColor), true, false);
    }
    SetClip(nullptr);
}

// Draws a text in up to three layers from the text cache: shadow, outline, then body. Sizes are
// worked out from the object's map, and the image is built at one of a few sizes and scaled to
// fit.
void Renderer::DrawWorldText(const WorldText& text, const Affine2D& toPixels, float pixelsPerUnit)
{
    if (text.text.empty() || text.alpha <= 0.0f) {
        return;
    }
    // Size from the vertical stretch of the object's map, so scaled pop-ups grow their text.
    const float mapStretch = std::hypot(toPixels.c, toPixels.d);
    // The font size is a line's height in world units, and the ratio turns that into a pixel size:
    // 0.5 units at 96 pixels per unit with a ratio of 1.2 make 40.
    const float exactSize = text.fontSize * mapStretch / m_text->LineSkipRatio();
    const int pixelSize = WorldTextPixelSize(exactSize);
    // Too small to read. This also stops a size of zero before the division by `exactSize` below.
    if (pixelSize < 3) {
        return;
    }
    // Drawn from an image built at one of a few sizes (`WorldTextBuiltSize`) of the text as the
    // camera shows it unscaled, stretched by its objects' scale: a pop-up that grows in, and grows
    // with every coin it takes in, no longer builds itself at each size it passes through, each new
    // size a font set up and its glyphs drawn within a frame. A text no object scales is drawn at
    // its size on the finer ladder, as built where the two meet.
    const float unscaledExact = text.fontSize * pixelsPerUnit / m_text->LineSkipRatio();
    const bool unscaled = std::fabs(mapStretch - pixelsPerUnit) <= 1e-4f * pixelsPerUnit;
    // An unscaled text of exact size 20 has a pixel size of 20 and an image built at 22, so it is
    // drawn at a scale of 20 / 22 = 0.91.
    const int builtSize = std::max(3, WorldTextBuiltSize(unscaled ? exactSize : unscaledExact));
    const float drawnSize = unscaled ? static_cast<float>(pixelSize) : exactSize;
    float scale = drawnSize / static_cast<float>(builtSize);
    // Within one percent the image is drawn as built, which lets DrawText use its plain unscaled
    // blend.
    if (std::fabs(scale - 1.0f) < 0.01f) {
        scale = 1.0f;
    }
    // Pixels of the built image per unit. With 96 on screen, exact size 20 and built size 22 it is
    // 105.6, so an outline of 0.05 units becomes 5 pixels; any positive width gets at least one.
    const float stretch = mapStretch * static_cast<float>(builtSize) / exactSize; // of the image as built
    const int outline
        = text.outlineWidth > 0.0f ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * stretch))) : 0;
    TextKey key;
    key.text = text.text;
    key.pixelSize = builtSize;
    key.bold = text.bold;
    const TextImage* fill = m_text->Get(key);
    if (fill == nullptr) {
        return;
    }
    // Anchors count in rows of three from the top left. Value 4 is column 1 and row 1, which moves
    // the image back by half its width and half its height and so centres it on the origin.
    const int column = static_cast<int>(text.anchor) % 3;
    const int row = static_cast<int>(text.anchor) / 3;
    const Vector2 origin = toPixels.Origin();
    const float left = origin.x - static_cast<float>(fill->width) * scale * 0.5f * static_cast<float>(column);
    const float top = origin.y - static_cast<float>(fill->height) * scale * 0.5f * static_cast<float>(row);
    // Screen y runs down, so an anticlockwise world turn is a negative SDL angle.
    const float degrees = -std::atan2(-toPixels.b, toPixels.a) * Mathf::kRad2Deg;
    // DrawText tests for exactly 0 before it blends directly, so the tiny angles that float error
    // leaves are snapped to it.
    const float screenDegrees = std::fabs(degrees) < 0.01f ? 0.0f : degrees;

    if (text.shadowOffset.SqrMagnitude() > 0.0f) {
        // The offset goes through the map as a vector, so the shadow turns and grows with the
        // object.
        const Vector2 shift = toPixels.ApplyVector(text.shadowOffset);
        Color shadow = text.shadowColor;
        shadow.a *= text.alpha;
        DrawText(*fill, left + shift.x, top + shift.y, shadow, screenDegrees, scale);
    }
    if (outline > 0) {
        key.outline = outline;
        // The outline texture is built after `fill`; fetch `fill` again in case it was evicted.
        if (const TextImage* grown = m_text->Get(key)) {
            Color edge = text.outlineColor;
            edge.a *= text.alpha;
            // The outlined image reaches `outline` pixels farther on each side, so its corner is
            // moved back by that much, scaled like the image, to keep the two aligned.
            const float margin = static_cast<float>(outline) * scale;
            DrawText(*grown, left - margin, top - margin, edge, screenDegrees, scale);
        }
        key.outline = 0;
        fill = m_text->Get(key);
        if (fill == nullptr) {
            return;
        }
    }
    Color body = text.color;
    body.a *= text.alpha;
    DrawText(*fill, left, top, body, screenDegrees, scale);
}

// Draws a collider's own geometry for the debug view, as a faint fill under a stronger edge.
// BuildShapes reports the pieces in the collider's local space, and `toPixels` brings them to the
// screen.
void Renderer::DrawColliderOutline(const DrawItem& item, const Affine2D& toPixels)
{
    auto& collider = static_cast<const Collider2D&>(*item.component);
    ColliderOutline& outline = ColliderScratch();
    outline.Clear();
    collider.BuildShapes(outline);
    const SDL_Color fill = ToSdl(kColliderColor, kColliderFillAlpha);
    const SDL_Color edge = ToSdl(kColliderColor, 0.9f);
    for (const ColliderOutline::Piece& piece : outline.pieces) {
        m_outer.clear();
        switch (piece.kind) {
        case ColliderOutline::Piece::Kind::Polygon:
            for (std::size_t i = 0; i < piece.count; ++i) {
                m_outer.push_back(toPixels.Apply(outline.points[piece.first + i]));
            }
            m_triangles.clear();
            m_batch->Fill(m_outer, fill, m_triangles, false);
            m_batch->Stroke(m_outer, 1.5f, edge, true, false);
            break;
        case ColliderOutline::Piece::Kind::Circle: {
            const Vector2 centre = outline.points[piece.first];
            // The segment count follows the radius as drawn, so the circle stays smooth when the
            // camera zooms in.
            const int segments = ShapeTessellator::CircleSegments(piece.radius * toPixels.MaxScale());
            for (int i = 0; i < segments; ++i) {
                const float angle = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(segments);
                m_outer.push_back(toPixels.Apply(centre + Vector2{std::cos(angle), std::sin(angle)} * piece.radius));
            }
            m_triangles.clear();
            m_batch->Fill(m_outer, fill, m_triangles, false);
            // The stroke is open, so the rim is closed by hand and then runs on to the centre.
            // That spoke at angle 0 shows how the collider is turned.
            m_outer.push_back(m_outer.front());
            m_outer.push_back(toPixels.Apply(centre));
            m_batch->Stroke(m_outer, 1.5f, edge, false, false);
            break;
        }
        case ColliderOutline::Piece::Kind::Edge:
            m_outer.push_back(toPixels.Apply(outline.points[piece.first]));
            m_outer.push_back(toPixels.Apply(outline.points[piece.first + 1]));
            m_batch->Stroke(m_outer, 2.0f, edge, false, false);
            break;
        }
    }
}

// Copies the target into a new RGBA surface, which the caller must release with SDL_FreeSurface.
// Returns nullptr when the surface cannot be made or the pixels cannot be read.
SDL_Surface* Renderer::ReadFrame()
{
    const int width = OutputWidth();
    const int height = OutputHeight();
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (frame == nullptr) {
        return nullptr;
    }
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame->pixels, frame->pitch) != 0) {
        SDL_FreeSurface(frame);
        return nullptr;
    }
    return frame;
}

bool Renderer::ReadFrameInto(PixelImage& image)
{
    const int width = OutputWidth();
    const int height = OutputHeight();
    if (width <= 0 || height <= 0) {
        return false;
    }
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), width * 4) != 0) {
        return false;
    }
    image.width = width;
    image.height = height;
    // DrawPixels compares this count with the one it last uploaded, so without the step it would
    // go on showing the old picture.
    ++image.version;
    return true;
}

// Draws a picture through a streaming texture that is cached by the picture's address. The pixels
// are uploaded again only when the picture's version has changed, and the texture is made anew
// when its size has.
void Renderer::DrawPixels(const std::shared_ptr<const PixelImage>& image, const SDL_FRect& destination, Color color)
{
    if (!image || !image->Valid() || color.a <= 0.0f) {
        return;
    }
    if (!m_batch->Empty()) {
        m_batch->Flush();
        ++m_stats.geometryFlushes;
    }
    // Textures of pictures that are gone go first, so an address used again starts afresh.
    for (auto it = m_pixelTextures.begin(); it != m_pixelTextures.end();) {
        if (it->second.image.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = m_pixelTextures.erase(it);
        } else {
            ++it;
        }
    }
    PixelTexture& entry = m_pixelTextures[image.get()];
    if (entry.texture == nullptr || entry.width != image->width || entry.height != image->height) {
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
        entry.texture = SDL_CreateTexture(
            m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, image->width, image->height);
        if (entry.texture == nullptr) {
            if (!m_pixelTextureWarned) {
                m_pixelTextureWarned = true;
                Debug::LogWarning(std::string("render: a picture's texture cannot be made: ") + SDL_GetError());
            }
            // The lookup above has already added an entry; it is taken out so that none without a
            // texture stays behind. The next call tries again, but the warning is logged once.
            m_pixelTextures.erase(image.get());
            return;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        entry.image = image;
        entry.width = image->width;
        entry.height = image->height;
        // Any value other than the current version would do: it makes the comparison below upload
        // the pixels into the new texture.
        entry.version = image->version - 1; // uploaded below
    }
    if (entry.version != image->version) {
        SDL_UpdateTexture(entry.texture, nullptr, image->rgba.data(), image->width * 4);
        entry.version = image->version;
    }
    const SDL_Color tint = ToSdl(color);
    SDL_SetTextureColorMod(entry.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(entry.texture, tint.a);
    SDL_RenderCopyF(m_renderer, entry.texture, nullptr, &destination);
    CountUiElement();
}

// Reads one pixel, counted from the top left of the output. A failed read gives a clear colour and
// no error.
Color Renderer::ReadPixel(int x, int y)
{
    Uint8 rgba[4] = {0, 0, 0, 0};
    const SDL_Rect one{x, y, 1, 1};
    if (SDL_RenderReadPixels(m_renderer, &one, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0) {
        return Color::Clear();
    }
    return Color{rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

bool Renderer::Screenshot(const std::filesystem::path& file, std::string* error)
{
    // Draws a fresh frame first, so the picture shows the scene as it is now even when frames are
    // not drawn regularly.
    DrawFrame();
    SDL_Surface* frame = ReadFrame();
    if (frame == nullptr) {
        if (error != nullptr) {
            *error = std::string("cannot read the frame: ") + SDL_GetError();
        }
        return false;
    }
    std::error_code ignored;
    if (file.has_parent_path()) {
        // The error is ignored on purpose: if the folder is missing afterwards, the save below
        // fails and reports it.
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    const bool saved = IMG_SavePNG(frame, file.string().c_str()) == 0;
    SDL_FreeSurface(frame);
    if (!saved && error != nullptr) {
        *error = "cannot write " + file.string() + ": " + IMG_GetError();
    }
    return saved;
}

bool Renderer::Screenshot(std::FILE* out, std::string* error)
{
    DrawFrame();
    SDL_Surface* frame = ReadFrame();
    if (frame == nullptr) {
        if (error != nullptr) {
            *error = std::string("cannot read the frame: ") + SDL_GetError();
        }
        return false;
    }
    // SDL_FALSE: the stream stays the caller's; closing the RWops only lets it go.
    SDL_RWops* stream = SDL_RWFromFP(out, SDL_FALSE);
    // The last argument makes the save close the stream whether or not it succeeds, so it must not
    // be closed again here. A stream that could not be made counts as a failed save.
    const bool saved = stream != nullptr && IMG_SavePNG_RW(frame, stream, 1) == 0;
    SDL_FreeSurface(frame);
    if (!saved && error != nullptr) {
        *error = std::string("cannot encode the frame: ") + IMG_GetError();
    }
    return saved;
}

} // namespace engine
