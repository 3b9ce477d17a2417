#pragma once

#include "engine/core/Math.h"

#include <SDL.h>

#include <span>
#include <utility>
#include <vector>

namespace engine {

/// A triangle's edge as its rows see it: through (x, y), `slope` pixels right per row down.
struct SpanEdge {
    float x = 0.0f;
    float y = 0.0f;
    float slope = 0.0f;
};

/// For the `count` rows from `first` (sampled at their centres, row + 0.5): where the span between
/// edges `a` and `b` starts and ends, each the first pixel whose centre is at or right of it
/// (unclipped, half-open). Four rows at a time where the build has SSE2; the same ends as
/// `SpanEndsPortable`, row for row.
void SpanEnds(int first, int count, const SpanEdge& a, const SpanEdge& b, int* from, int* to);
/// The same one row at a time: the path of targets without SSE2, and the tail of the SIMD one.
void SpanEndsPortable(int first, int count, const SpanEdge& a, const SpanEdge& b, int* from, int* to);

/// Where a later opaque draw will paint every pixel (an opaque card over the level): spans skip
/// it. Empty (the default) covers nothing.
struct CoveredArea {
    int left = 0;
    int top = 0;
    int right = 0; ///< one past the last column
    int bottom = 0; ///< one past the last row

    bool Empty() const { return right <= left || bottom <= top; }
    long long Pixels() const { return Empty() ? 0 : static_cast<long long>(right - left) * (bottom - top); }
    /// Calls `paint(from, to)` for the parts of the span [from, to) of `row` outside the area.
    template <class Paint> void Split(int row, int from, int to, Paint&& paint) const
    {
        if (row < top || row >= bottom || to <= left || from >= right) {
            paint(from, to);
            return;
        }
        if (from < left) {
            paint(from, left);
        }
        if (right < to) {
            paint(right, to);
        }
    }
};

/// Per row of a picture, one run of columns that opaque fills still to come will paint, so that a
/// clear under them can leave it out. Rows start empty.
class RowCover {
public:
    /// Rows [top, top + rows), each empty.
    void Reset(int top, int rows);
    /// Adds, row by row, the pixels a convex fill of `outline` (output pixels) paints, less a
    /// pixel at either end of each row and its first and last rows: room for any other way of
    /// filling it. A row's run grows to take in a run that overlaps or touches it; otherwise the
    /// longer of the two stays. An outline whose bounding box is under `leastArea` pixels adds
    /// nothing (each costs a walk of its rows). False, adding nothing, for an outline `FillConvex`
    /// does not take.
    bool AddConvex(std::span<const Vector2> outline, float leastArea = 0.0f);
    int Top() const { return m_top; }
    /// Each row's run, [first, second) columns; empty where first >= second.
    std::span<const std::pair<int, int>> Rows() const { return m_rows; }
    bool Empty() const { return !m_any; }

private:
    int m_top = 0;
    std::vector<std::pair<int, int>> m_rows;
    bool m_any = false;
};

/// Fills triangles and rectangles straight into a 32-bit surface: scanline spans with pixel-centre
/// sampling and a top-left fill rule, so triangles that share an edge neither overlap nor leave a
/// seam. Blends source-over like SDL_BLENDMODE_BLEND; uniform triangles (nearly all) fill spans
/// without per-pixel colour work. Several times faster than SDL's own software geometry, which
/// tests every pixel of each triangle's bounding box.
class SoftwareRasterizer {
public:
    /// True when `surface` has a format this rasteriser writes (32 bits, 8-bit channels).
    static bool Supports(const SDL_Surface* surface);

    /// Draws the triangles `indices` (triples) of `vertices` into `surface`, inside `clip` and
    /// outside `covered`. Vertex positions are output pixels; texture coordinates are ignored.
    static void FillTriangles(SDL_Surface* surface, const SDL_Rect& clip, std::span<const SDL_Vertex> vertices,
        std::span<const int> indices, const CoveredArea& covered = {});
    /// Fills the polygon `outline` (vertex positions in output pixels, either winding) with
    /// `color`, a row at a time, inside `clip` and outside `covered`: the pixels a fan of
    /// triangles over it would fill (the same pixel-centre sampling, fill rule and edge
    /// arithmetic), without walking each row once per triangle. Needs a polygon whose outline
    /// runs down from its top on both sides (any convex one); returns false, drawing nothing,
    /// for any other.
    static bool FillConvex(SDL_Surface* surface, const SDL_Rect& clip, std::span<const SDL_Vertex> outline,
        SDL_Color color, const CoveredArea& covered = {});
    /// Fills `rect` (whole pixels) with `color`, blended unless opaque, inside `clip` and outside
    /// `covered`; row `holesTop + i` leaves out the columns [holes[i].first, holes[i].second).
    static void FillRect(SDL_Surface* surface, const SDL_Rect& clip, const SDL_Rect& rect, SDL_Color color,
        const CoveredArea& covered = {}, int holesTop = 0, std::span<const std::pair<int, int>> holes = {});
    /// Blends `tint` through the alpha of `mask` (ARGB8888, white glyphs) with its top left at
    /// `x, y`, inside `clip` and outside `covered`: the picture SDL draws for such a texture with
    /// colour and alpha modulation, at a fraction of the cost (within one step of SDL's rounding
    /// per channel).
    static void BlendMask(SDL_Surface* surface, const SDL_Rect& clip, const SDL_Surface& mask, int x, int y,
        SDL_Color tint, const CoveredArea& covered = {});
    /// `BlendMask` with the mask stretched `scale` times, its top left at `x, y` (output pixels):
    /// each pixel's coverage sampled bilinearly at its centre. For text that grows and shrinks on
    /// screen, drawn from one image instead of one built at every size it passes through.
    static void BlendMaskScaled(SDL_Surface* surface, const SDL_Rect& clip, const SDL_Surface& mask, float x, float y,
        float scale, SDL_Color tint, const CoveredArea& covered = {});
};

} // namespace engine
