#include "engine/render/internal/SoftwareRasterizer.h"

#include "engine/render/internal/SpanBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TD_RASTER_SSE2 1
#endif

namespace engine {
namespace {

constexpr int kInlineFill = 8; ///< opaque spans up to this many pixels are filled without a call

/// One colour over many spans, its set-up done once: an opaque colour fills, any other blends.
class UniformSpan {
public:
    UniformSpan(SDL_Color color, const PixelLayout& f)
        : m_opaque(color.a == 255)
        , m_solid(f.Pack(color.r, color.g, color.b))
        , m_blender(color, f)
    {
    }
    void Paint(std::uint32_t* pixels, int count) const
    {
        if (m_opaque && count <= kInlineFill) {
            // Most rows of a small triangle are a few pixels: filled here, no call.
            for (int i = 0; i < count; ++i) {
                pixels[i] = m_solid;
            }
        } else if (m_opaque) {
            FillSpan(pixels, count, m_solid);
        } else {
            m_blender.Blend(pixels, count);
        }
    }

private:
    bool m_opaque;
    std::uint32_t m_solid;
    SpanBlender m_blender;
};

struct Point {
    float x;
    float y;
};

// First pixel whose centre lies at or right of / below `edge`: the top-left rule for half-open spans.
int FirstCentre(float edge)
{
    const float value = edge - 0.5f;
    const int truncated = static_cast<int>(value);
    return truncated + (value > static_cast<float>(truncated) ? 1 : 0); // ceil, without the libm call
}

// A colour channel as a plane over the triangle: value = at + dx * x + dy * y.
struct Plane {
    float at = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
};

Plane PlaneOf(const Point (&p)[3], const float (&value)[3], float inverseArea)
{
    const float dx
        = ((value[1] - value[0]) * (p[2].y - p[0].y) - (value[2] - value[0]) * (p[1].y - p[0].y)) * inverseArea;
    const float dy
        = ((value[2] - value[0]) * (p[1].x - p[0].x) - (value[1] - value[0]) * (p[2].x - p[0].x)) * inverseArea;
    return {value[0] - dx * p[0].x - dy * p[0].y, dx, dy};
}

int ToByte(float value)
{
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

void FillTriangle(SDL_Surface* surface, const SDL_Rect& clip, const CoveredArea& covered, const PixelLayout& f,
    const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2)
{
    Point p[3] = {{v0.position.x, v0.position.y}, {v1.position.x, v1.position.y}, {v2.position.x, v2.position.y}};
    // Every span lies between the vertices' least and greatest x, and a span whose end is at or
    // left of clip.x + 0.5 (or whose start is at or right of the clip's right edge - 0.5) covers
    // no pixel centre inside the clip. Half a pixel of margin stays for the rounding of the
    // edges; a triangle wholly left or right of the clip then costs no row walk.
    const float leftmost = std::min({p[0].x, p[1].x, p[2].x});
    const float rightmost = std::max({p[0].x, p[1].x, p[2].x});
    if (rightmost < static_cast<float>(clip.x) || leftmost > static_cast<float>(clip.x + clip.w)) {
        return;
    }
    // Within the covered area every pixel centre it holds is a covered pixel: nothing of it shows.
    if (!covered.Empty() && leftmost >= static_cast<float>(covered.left)
        && rightmost <= static_cast<float>(covered.right)
        && std::min({p[0].y, p[1].y, p[2].y}) >= static_cast<float>(covered.top)
        && std::max({p[0].y, p[1].y, p[2].y}) <= static_cast<float>(covered.bottom)) {
        return;
    }
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (!(std::fabs(area) > 1e-6f)) {
        return;
    }
    const bool uniform = std::memcmp(&v0.color, &v1.color, sizeof(SDL_Color)) == 0
        && std::memcmp(&v0.color, &v2.color, sizeof(SDL_Color)) == 0;
    if (uniform && v0.color.a == 0) {
        return;
    }
    Plane red;
    Plane green;
    Plane blue;
    Plane alpha;
    if (!uniform) {
        const float inverseArea = 1.0f / area;
        const SDL_Color* c[3] = {&v0.color, &v1.color, &v2.color};
        red = PlaneOf(p, {float(c[0]->r), float(c[1]->r), float(c[2]->r)}, inverseArea);
        green = PlaneOf(p, {float(c[0]->g), float(c[1]->g), float(c[2]->g)}, inverseArea);
        blue = PlaneOf(p, {float(c[0]->b), float(c[1]->b), float(c[2]->b)}, inverseArea);
        alpha = PlaneOf(p, {float(c[0]->a), float(c[1]->a), float(c[2]->a)}, inverseArea);
    }

    // Top, middle, bottom: rows above the middle run between the long edge and the first short
    // edge, rows below it between the long edge and the second.
    std::sort(std::begin(p), std::end(p), [](const Point& a, const Point& b) { return a.y < b.y; });
    const int firstRow = std::max(FirstCentre(p[0].y), clip.y);
    const int middleRow = FirstCentre(p[1].y);
    const int endRow = std::min(FirstCentre(p[2].y), clip.y + clip.h);
    if (firstRow >= endRow) {
        return;
    }
    const auto slope = [](const Point& a, const Point& b) { return b.y > a.y ? (b.x - a.x) / (b.y - a.y) : 0.0f; };
    const float longSlope = slope(p[0], p[2]);
    const float upperSlope = slope(p[0], p[1]);
    const float lowerSlope = slope(p[1], p[2]);
    const int clipLeft = clip.x;
    const int clipRight = clip.x + clip.w;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    // The colour's set-up once for the whole triangle, not once a row.
    const UniformSpan uniformSpan(v0.color, f);

    const auto span = [&](int row, int from, int to) {
        auto* line = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(row) * surface->pitch);
        if (uniform) {
            uniformSpan.Paint(line + from, to - from);
            return;
        }
        const float x = static_cast<float>(from) + 0.5f;
        const float y = static_cast<float>(row) + 0.5f;
        float r = red.at + red.dx * x + red.dy * y;
        float g = green.at + green.dx * x + green.dy * y;
        float b = blue.at + blue.dx * x + blue.dy * y;
        float a = alpha.at + alpha.dx * x + alpha.dy * y;
        for (int column = from; column < to; ++column) {
            const int coverage = ToByte(a);
            const auto byte = [](float value) { return static_cast<std::uint8_t>(ToByte(value)); };
            if (coverage == 255) {
                line[column] = f.Pack(byte(r), byte(g), byte(b));
            } else if (coverage > 0) {
                line[column] = BlendPixel(
                    line[column], SDL_Color{byte(r), byte(g), byte(b), static_cast<std::uint8_t>(coverage)}, f);
            }
            r += red.dx;
            g += green.dx;
            b += blue.dx;
            a += alpha.dx;
        }
    };
    // The rows between the long edge (from p[0]) and the other (from `start`): first the span
    // ends of a batch of rows, four rows at a time where SSE2 is there, then the spans. Most rows of a small triangle
    // cover only a few pixels, so the ends cost as much as the pixels.
    const auto walk = [&](int first, int end, const Point& start, float otherSlope) {
        constexpr int kBatch = 64;
        int from[kBatch];
        int to[kBatch];
        // Copies, not the captured references: the span calls below could write anything, so
        // each reference would be read again for every row.
        const int left = clipLeft;
        const int right = clipRight;
        const CoveredArea hidden = covered;
        const SpanEdge longEdge{p[0].x, p[0].y, longSlope};
        const SpanEdge otherEdge{start.x, start.y, otherSlope};
        for (int batch = first; batch < end; batch += kBatch) {
            const int count = std::min(kBatch, end - batch);
            SpanEnds(batch, count, longEdge, otherEdge, from, to);
            for (int i = 0; i < count; ++i) {
                const int spanLeft = std::max(from[i], left);
                const int spanRight = std::min(to[i], right);
                if (spanLeft < spanRight) {
                    const int row = batch + i;
                    hidden.Split(row, spanLeft, spanRight, [&](int a, int b) { span(row, a, b); });
                }
            }
        }
    };
    // Above the middle vertex the other edge is the upper short one, from it the lower one.
    const int split = std::clamp(middleRow, firstRow, endRow);
    walk(firstRow, split, p[0], upperSlope);
    walk(split, endRow, p[1], lowerSlope);
}

SDL_FPoint PositionOf(const SDL_Vertex& vertex)
{
    return vertex.position;
}

SDL_FPoint PositionOf(const Vector2& point)
{
    return SDL_FPoint{point.x, point.y};
}

// One side of a polygon from its top vertex down to its bottom one, an edge at a time.
template <class Vertex> class Chain {
public:
    Chain(std::span<const Vertex> outline, std::size_t top, std::size_t bottom, bool forwards)
        : m_outline(outline)
        , m_at(top)
        , m_bottom(bottom)
        , m_forwards(forwards)
    {
    }
    /// True when the side never runs upwards on its way down.
    bool Descends() const
    {
        for (std::size_t i = m_at; i != m_bottom;) {
            const std::size_t next = Next(i);
            if (Y(next) < Y(i)) {
                return false;
            }
            i = next;
        }
        return true;
    }
    /// Moves to the edge that holds `row`, if the side reaches it: the edge whose rows
    /// [FirstCentre(top), FirstCentre(bottom)) include it.
    void Reach(int row)
    {
        while (m_at != m_bottom && FirstCentre(Y(Next(m_at))) <= row) {
            m_at = Next(m_at);
        }
    }
    /// The current edge, from its upper end, with the triangle walk's own slope.
    SpanEdge Edge() const
    {
        const SDL_FPoint a = PositionOf(m_outline[m_at]);
        const SDL_FPoint b = PositionOf(m_outline[m_at == m_bottom ? m_at : Next(m_at)]);
        return SpanEdge{a.x, a.y, b.y > a.y ? (b.x - a.x) / (b.y - a.y) : 0.0f};
    }
    /// The first row past the current edge.
    int EdgeEnd() const { return m_at == m_bottom ? std::numeric_limits<int>::max() : FirstCentre(Y(Next(m_at))); }

private:
    std::size_t Next(std::size_t i) const
    {
        const std::size_t n = m_outline.size();
        return m_forwards ? (i + 1) % n : (i + n - 1) % n;
    }
    float Y(std::size_t i) const { return PositionOf(m_outline[i]).y; }

    std::span<const Vertex> m_outline;
    std::size_t m_at;
    std::size_t m_bottom;
    bool m_forwards;
};

// The rows of a polygon whose outline runs down from its top on both sides, with the span ends
// of a fan of triangles over it: each row's ends from the edges of either side that hold it.
template <class Vertex> class ConvexRows {
public:
    explicit ConvexRows(std::span<const Vertex> outline)
        : m_outline(outline)
    {
        if (outline.size() < 3) {
            return;
        }
        m_leftmost = PositionOf(outline[0]).x;
        m_rightmost = m_leftmost;
        for (std::size_t i = 1; i < outline.size(); ++i) {
            const SDL_FPoint at = PositionOf(outline[i]);
            if (at.y < PositionOf(outline[m_top]).y) {
                m_top = i;
            }
            if (at.y > PositionOf(outline[m_bottom]).y) {
                m_bottom = i;
            }
            m_leftmost = std::min(m_leftmost, at.x);
            m_rightmost = std::max(m_rightmost, at.x);
        }
        m_valid = Chain<Vertex>(outline, m_top, m_bottom, true).Descends()
            && Chain<Vertex>(outline, m_top, m_bottom, false).Descends();
    }
    bool Valid() const { return m_valid; }
    float Leftmost() const { return m_leftmost; }
    float Rightmost() const { return m_rightmost; }
    float TopY() const { return PositionOf(m_outline[m_top]).y; }
    float BottomY() const { return PositionOf(m_outline[m_bottom]).y; }
    /// Calls `span(row, from, to)` for each of the polygon's rows within [firstRow, endRow).
    template <class Span> void Walk(int firstRow, int endRow, Span&& span) const
    {
        Chain<Vertex> one(m_outline, m_top, m_bottom, true);
        Chain<Vertex> other(m_outline, m_top, m_bottom, false);
        firstRow = std::max(FirstCentre(TopY()), firstRow);
        endRow = std::min(FirstCentre(BottomY()), endRow);
        constexpr int kBatch = 64;
        int from[kBatch];
        int to[kBatch];
        for (int row = firstRow; row < endRow;) {
            one.Reach(row);
            other.Reach(row);
            // Rows where both sides stay on their edges, a batch of span ends at a time.
            const int end = std::min(
                {endRow, std::max(row + 1, one.EdgeEnd()), std::max(row + 1, other.EdgeEnd()), row + kBatch});
            const int count = end - row;
            SpanEnds(row, count, one.Edge(), other.Edge(), from, to);
            for (int i = 0; i < count; ++i) {
                span(row + i, from[i], to[i]);
            }
            row = end;
        }
    }

private:
    std::span<const Vertex> m_outline;
    std::size_t m_top = 0;
    std::size_t m_bottom = 0;
    float m_leftmost = 0.0f;
    float m_rightmost = 0.0f;
    bool m_valid = false;
};

SDL_Rect Clamp(const SDL_Surface* surface, const SDL_Rect& clip)
{
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect result{};
    if (SDL_IntersectRect(&whole, &clip, &result) == SDL_FALSE) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return result;
}

} // namespace

void SpanEndsPortable(int first, int count, const SpanEdge& a, const SpanEdge& b, int* from, int* to)
{
    for (int i = 0; i < count; ++i) {
        const float y = static_cast<float>(first + i) + 0.5f;
        const float along = a.x + (y - a.y) * a.slope;
        const float other = b.x + (y - b.y) * b.slope;
        from[i] = FirstCentre(std::min(along, other));
        to[i] = FirstCentre(std::max(along, other));
    }
}

void SpanEnds(int first, int count, const SpanEdge& a, const SpanEdge& b, int* from, int* to)
{
#if defined(TD_RASTER_SSE2)
    // Lane by lane the same float operations in the same order as the plain loop.
    const __m128i step = _mm_setr_epi32(0, 1, 2, 3);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 ax = _mm_set1_ps(a.x);
    const __m128 ay = _mm_set1_ps(a.y);
    const __m128 bx = _mm_set1_ps(b.x);
    const __m128 by = _mm_set1_ps(b.y);
    const __m128 sa = _mm_set1_ps(a.slope);
    const __m128 sb = _mm_set1_ps(b.slope);
    const auto firstCentre = [&](__m128 edge) {
        const __m128 value = _mm_sub_ps(edge, half);
        const __m128i truncated = _mm_cvttps_epi32(value);
        const __m128 above = _mm_cmpgt_ps(value, _mm_cvtepi32_ps(truncated));
        return _mm_sub_epi32(truncated, _mm_castps_si128(above)); // a true lane is -1
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 y = _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(first + i), step)), half);
        const __m128 along = _mm_add_ps(ax, _mm_mul_ps(_mm_sub_ps(y, ay), sa));
        const __m128 other = _mm_add_ps(bx, _mm_mul_ps(_mm_sub_ps(y, by), sb));
        // minps/maxps return their second operand unless the first is strictly beyond it:
        // std::min(along, other) and std::max(along, other) exactly, NaNs included.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from + i), firstCentre(_mm_min_ps(other, along)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), firstCentre(_mm_max_ps(other, along)));
    }
    SpanEndsPortable(first + i, count - i, a, b, from + i, to + i);
#else
    SpanEndsPortable(first, count, a, b, from, to);
#endif
}

bool SoftwareRasterizer::Supports(const SDL_Surface* surface)
{
    if (surface == nullptr || surface->format == nullptr || surface->format->BytesPerPixel != 4) {
        return false;
    }
    const SDL_PixelFormat& f = *surface->format;
    const auto byteChannel = [](Uint32 mask, int shift) { return mask == (0xFFu << shift) && shift % 8 == 0; };
    return byteChannel(f.Rmask, f.Rshift) && byteChannel(f.Gmask, f.Gshift) && byteChannel(f.Bmask, f.Bshift)
        && (f.Amask == 0 || byteChannel(f.Amask, f.Ashift)) && !SDL_MUSTLOCK(surface);
}

void SoftwareRasterizer::FillTriangles(SDL_Surface* surface, const SDL_Rect& clip, std::span<const SDL_Vertex> vertices,
    std::span<const int> indices, const CoveredArea& covered)
{
    const SDL_Rect bounds = Clamp(surface, clip);
    if (bounds.w <= 0 || bounds.h <= 0) {
        return;
    }
    const PixelLayout format = PixelLayout::Of(*surface->format);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        FillTriangle(surface, bounds, covered, format, vertices[static_cast<std::size_t>(indices[i])],
            vertices[static_cast<std::size_t>(indices[i + 1])], vertices[static_cast<std::size_t>(indices[i + 2])]);
    }
}

bool SoftwareRasterizer::FillConvex(SDL_Surface* surface, const SDL_Rect& clip, std::span<const SDL_Vertex> outline,
    SDL_Color color, const CoveredArea& covered)
{
    const ConvexRows<SDL_Vertex> rows(outline);
    if (!rows.Valid()) {
        return false;
    }
    const SDL_Rect bounds = Clamp(surface, clip);
    if (color.a == 0 || bounds.w <= 0 || bounds.h <= 0 || rows.Rightmost() < static_cast<float>(bounds.x)
        || rows.Leftmost() > static_cast<float>(bounds.x + bounds.w)) {
        return true;
    }
    // As for a triangle: every pixel centre it holds is a covered pixel.
    if (!covered.Empty() && rows.Leftmost() >= static_cast<float>(covered.left)
        && rows.Rightmost() <= static_cast<float>(covered.right) && rows.TopY() >= static_cast<float>(covered.top)
        && rows.BottomY() <= static_cast<float>(covered.bottom)) {
        return true;
    }
    const PixelLayout format = PixelLayout::Of(*surface->format);
    const UniformSpan paint(color, format);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const int left = bounds.x;
    const int right = bounds.x + bounds.w;
    rows.Walk(bounds.y, bounds.y + bounds.h, [&](int y, int from, int to) {
        const int spanLeft = std::max(from, left);
        const int spanRight = std::min(to, right);
        if (spanLeft < spanRight) {
            auto* line = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch);
            covered.Split(y, spanLeft, spanRight, [&](int a, int b) { paint.Paint(line + a, b - a); });
        }
    });
    return true;
}

void RowCover::Reset(int top, int rows)
{
    m_top = top;
    m_rows.assign(static_cast<std::size_t>(std::max(0, rows)), std::pair<int, int>{0, 0});
    m_any = false;
}

bool RowCover::AddConvex(std::span<const Vector2> outline, float leastArea)
{
    const ConvexRows<Vector2> rows(outline);
    if (!rows.Valid()) {
        return false;
    }
    if ((rows.Rightmost() - rows.Leftmost()) * (rows.BottomY() - rows.TopY()) < leastArea) {
        return true;
    }
    const int bottom = m_top + static_cast<int>(m_rows.size());
    // Not the first and last rows of the fill.
    const int firstRow = std::max(FirstCentre(rows.TopY()) + 1, m_top);
    const int endRow = std::min(FirstCentre(rows.BottomY()) - 1, bottom);
    rows.Walk(firstRow, endRow, [&](int y, int from, int to) {
        from += 1;
        to -= 1;
        if (from >= to) {
            return;
        }
        std::pair<int, int>& run = m_rows[static_cast<std::size_t>(y - m_top)];
        if (run.first >= run.second) {
            run = {from, to};
        } else if (from <= run.second && to >= run.first) {
            run = {std::min(run.first, from), std::max(run.second, to)};
        } else if (to - from > run.second - run.first) {
            run = {from, to};
        }
        m_any = true;
    });
    return true;
}

void SoftwareRasterizer::FillRect(SDL_Surface* surface, const SDL_Rect& clip, const SDL_Rect& rect, SDL_Color color,
    const CoveredArea& covered, int holesTop, std::span<const std::pair<int, int>> holes)
{
    const SDL_Rect bounds = Clamp(surface, clip);
    SDL_Rect area{};
    if (color.a == 0 || SDL_IntersectRect(&bounds, &rect, &area) == SDL_FALSE) {
        return;
    }
    const PixelLayout format = PixelLayout::Of(*surface->format);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const UniformSpan span(color, format);
    const int right = area.x + area.w;
    for (int row = area.y; row < area.y + area.h; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(row) * surface->pitch);
        const auto paint = [&](int from, int to) {
            if (from < to) {
                covered.Split(row, from, to, [&](int a, int b) { span.Paint(line + a, b - a); });
            }
        };
        const auto hole = static_cast<std::size_t>(row - holesTop);
        if (row >= holesTop && hole < holes.size() && holes[hole].first < holes[hole].second) {
            paint(area.x, std::clamp(holes[hole].first, area.x, right));
            paint(std::clamp(holes[hole].second, area.x, right), right);
        } else {
            paint(area.x, right);
        }
    }
}

void SoftwareRasterizer::BlendMask(SDL_Surface* surface, const SDL_Rect& clip, const SDL_Surface& mask, int x, int y,
    SDL_Color tint, const CoveredArea& covered)
{
    const SDL_Rect bounds = Clamp(surface, clip);
    const SDL_Rect placed{x, y, mask.w, mask.h};
    SDL_Rect area{};
    if (tint.a == 0 || mask.format == nullptr || mask.format->format != SDL_PIXELFORMAT_ARGB8888
        || SDL_IntersectRect(&bounds, &placed, &area) == SDL_FALSE) {
        return;
    }
    const PixelLayout format = PixelLayout::Of(*surface->format);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const auto* source = static_cast<const std::uint8_t*>(mask.pixels);
    for (int row = area.y; row < area.y + area.h; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(row) * surface->pitch);
        const auto* coverage
            = reinterpret_cast<const std::uint32_t*>(source + static_cast<std::ptrdiff_t>(row - y) * mask.pitch);
        covered.Split(row, area.x, area.x + area.w,
            [&](int from, int to) { BlendCoverage(line + from, coverage + (from - x), to - from, tint, format); });
    }
}

void SoftwareRasterizer::BlendMaskScaled(SDL_Surface* surface, const SDL_Rect& clip, const SDL_Surface& mask, float x,
    float y, float scale, SDL_Color tint, const CoveredArea& covered)
{
    const SDL_Rect bounds = Clamp(surface, clip);
    if (tint.a == 0 || !(scale > 0.0f) || mask.format == nullptr || mask.format->format != SDL_PIXELFORMAT_ARGB8888
        || bounds.w <= 0 || bounds.h <= 0) {
        return;
    }
    const float width = static_cast<float>(mask.w) * scale;
    const float height = static_cast<float>(mask.h) * scale;
    const int left = std::max(bounds.x, static_cast<int>(std::floor(x)));
    const int right = std::min(bounds.x + bounds.w, static_cast<int>(std::ceil(x + width)));
    const int top = std::max(bounds.y, static_cast<int>(std::floor(y)));
    const int bottom = std::min(bounds.y + bounds.h, static_cast<int>(std::ceil(y + height)));
    if (left >= right || top >= bottom) {
        return;
    }
    const PixelLayout format = PixelLayout::Of(*surface->format);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const auto* source = static_cast<const std::uint8_t*>(mask.pixels);
    const float inverse = 1.0f / scale;
    // Where each pixel centre falls in the mask: the mask pixel at or left of it (or above it) and
    // the share of the next one, in 256ths.
    struct Sample {
        int at = 0;
        int share = 0;
    };
    const auto sampleOf = [&](int pixel, float origin) {
        const float u = (static_cast<float>(pixel) + 0.5f - origin) * inverse - 0.5f;
        const float whole = std::floor(u);
        return Sample{static_cast<int>(whole), static_cast<int>(std::lround((u - whole) * 256.0f))};
    };
    // Mask columns from -2 to w + 1 are read (the outer ones zero), so a column's pair is
    // clamped into that range: a pair wholly outside the mask reads zeros either way.
    thread_local std::vector<Sample> columns;
    columns.resize(static_cast<std::size_t>(right - left));
    for (int column = left; column < right; ++column) {
        Sample sample = sampleOf(column, x);
        sample.at = std::clamp(sample.at, -2, mask.w) + 2; // from here an index into a padded row
        columns[static_cast<std::size_t>(column - left)] = sample;
    }
    // A mask row's coverage with two zeros either side (all zeros outside the mask).
    constexpr std::size_t kPad = 2;
    const auto padded = [&](int row, std::vector<int>& out) {
        out.assign(static_cast<std::size_t>(mask.w) + 2 * kPad, 0);
        if (row < 0 || row >= mask.h) {
            return false;
        }
        const auto* line
            = reinterpret_cast<const std::uint32_t*>(source + static_cast<std::ptrdiff_t>(row) * mask.pitch);
        for (int i = 0; i < mask.w; ++i) {
            out[static_cast<std::size_t>(i) + kPad] = static_cast<int>(line[i] >> 24);
        }
        return true;
    };
    thread_local std::vector<int> upper;
    thread_local std::vector<int> lower;
    // Which mask rows the two hold (several output rows sample the same pair when stretched up).
    int upperRow = std::numeric_limits<int>::min();
    int lowerRow = std::numeric_limits<int>::min();
    bool anyUpper = false;
    bool anyLower = false;
    // A row of coverage at a time, sampled into the mask's own format and blended as a mask row.
    thread_local std::vector<std::uint32_t> sampled;
    sampled.resize(columns.size());
    for (int row = top; row < bottom; ++row) {
        const Sample down = sampleOf(row, y);
        if (down.at == lowerRow) {
            std::swap(upper, lower);
            std::swap(upperRow, lowerRow);
            std::swap(anyUpper, anyLower);
        }
        if (upperRow != down.at) {
            anyUpper = padded(down.at, upper);
            upperRow = down.at;
        }
        if (lowerRow != down.at + 1) {
            anyLower = padded(down.at + 1, lower);
            lowerRow = down.at + 1;
        }
        if (!anyUpper && !anyLower) {
            continue;
        }
        const int upperWeight = 256 - down.share;
        const int lowerWeight = down.share;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Sample across = columns[i];
            const auto at = static_cast<std::size_t>(across.at);
            const int a = upper[at];
            const int b = upper[at + 1];
            const int c = lower[at];
            const int d = lower[at + 1];
            const int rightWeight = across.share;
            const int leftWeight = 256 - rightWeight;
            const int coverage = ((a * leftWeight + b * rightWeight) * upperWeight
                                     + (c * leftWeight + d * rightWeight) * lowerWeight + 32768)
                >> 16;
            sampled[i] = static_cast<std::uint32_t>(coverage) << 24;
        }
        auto* line = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(row) * surface->pitch);
        covered.Split(row, left, right, [&](int from, int to) {
            BlendCoverage(line + from, sampled.data() + (from - left), to - from, tint, format);
        });
    }
}

} // namespace engine
