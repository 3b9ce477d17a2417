/*
 * Shapes are collected in one shared vertex and index list, with side lists for rectangles and
 * convex outlines, and replayed in append order when the batch is flushed. Each rectangle and
 * convex fill remembers how many indices existed when it was appended, and the flush uses that
 * position to slot it between the triangles. Binding a renderer decides whether it counts as
 * software; the flush then writes straight into a surface if it can reach one and otherwise goes
 * through SDL calls. Both ways end by clearing the lists, since the stored positions mean nothing
 * without each other.
 */
#include "engine/render/internal/GeometryBatch.h"

#include "engine/render/internal/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace engine {
namespace {

// A corner's offset grows to at most this multiple. 1 / cos of half the turn reaches 2.5 at a turn
// of about 133 degrees; sharper corners stop there instead of shooting out into a spike.
constexpr float kMiterLimit = 2.5f;

// Keeps red, green and blue, so that a fade towards this colour changes alpha alone; fading
// towards transparent black would darken the edge on the way.
SDL_Color Transparent(SDL_Color color)
{
    return {color.r, color.g, color.b, 0};
}

// For an edge of a contour with positive `SignedArea` this points outwards: the edge (1, 0) of a
// square that lies at larger y gives (0, -1).
Vector2 Perpendicular(Vector2 v)
{
    return {v.y, -v.x};
}

// The offset direction at a corner between edges with unit normals `before` and `after` (either
// may be zero at an end or a repeated point): their mean, lengthened so that offsetting by it
// keeps both edges parallel, up to the mitre limit.
Vector2 MiterNormal(Vector2 before, Vector2 after)
{
    // A missing side borrows the other one's normal, so the end of an open line is cut square to
    // its only edge.
    if (before.SqrMagnitude() == 0.0f) {
        before = after;
    }
    if (after.SqrMagnitude() == 0.0f) {
        after = before;
    }
    Vector2 normal = (before + after).Normalized();
    // The cosine of half the turn. At a right angle with normals (0, -1) and (1, 0) the mean is
    // (0.707, -0.707) and `along` is 0.707, so the result is (1, -1): one unit away from both
    // edges.
    const float along = Vector2::Dot(normal, after);
    // Where the line doubles back the two normals cancel and `along` is near zero; the division is
    // skipped there.
    if (along > 1e-3f) {
        normal = normal * std::min(kMiterLimit, 1.0f / along);
    }
    return normal;
}

// Unit normals at each point of a closed contour, pointing out of it, lengthened at corners
// so that offsetting by them keeps edges parallel (up to the mitre limit).
void OutwardNormals(std::span<const Vector2> contour, std::vector<Vector2>& normals)
{
    const std::size_t count = contour.size();
    normals.resize(count);
    // `Perpendicular` points outwards for a positive area only; the sign turns it round for the
    // other winding, so callers may pass either.
    const float sign = SignedArea(contour) >= 0.0f ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2 previous = contour[(i + count - 1) % count];
        const Vector2 current = contour[i];
        const Vector2 next = contour[(i + 1) % count];
        const Vector2 normal = MiterNormal(
            Perpendicular(current - previous).Normalized() * sign, Perpendicular(next - current).Normalized() * sign);
        normals[i] = normal;
    }
}

} // namespace

// Shoelace sum, with the modulo closing the outline. The square (0,0), (1,0), (1,1), (0,1) gives
// +1 and the same points in reverse give -1, so the sign tells the winding.
float SignedArea(std::span<const Vector2> contour)
{
    float twice = 0.0f;
    for (std::size_t i = 0, count = contour.size(); i < count; ++i) {
        const Vector2 a = contour[i];
        const Vector2 b = contour[(i + 1) % count];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

// Compares the direction of the turn at each corner, in either winding. Fewer than four points
// count as convex. Only turns are looked at, so the answer is meant for outlines that do not cross
// themselves.
bool IsConvex(std::span<const Vector2> contour)
{
    const std::size_t count = contour.size();
    if (count < 4) {
        return true;
    }
    int sign = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2 a = contour[i];
        const Vector2 b = contour[(i + 1) % count];
        const Vector2 c = contour[(i + 2) % count];
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // Points in a straight line or repeated points turn neither way, so they must not set or
        // contradict the sign.
        if (std::fabs(cross) < 1e-6f) {
            continue;
        }
        const int turn = cross > 0.0f ? 1 : -1;
        if (sign != 0 && turn != sign) {
            return false;
        }
        sign = turn;
    }
    return true;
}

// The white texture is the one SDL object the batch owns. SDL frees a renderer's textures along
// with it, so the batch has to be destroyed or bound elsewhere before its renderer goes.
GeometryBatch::~GeometryBatch()
{
    if (m_white != nullptr) {
        SDL_DestroyTexture(m_white);
    }
}

// Drops what belongs to the old renderer, including shapes not yet flushed, and picks the settings
// for the new one. It resets antialiasing to the default, so `SetAntialiasing` has to be called
// after it. The covered area is kept.
void GeometryBatch::Bind(SDL_Renderer* renderer, SDL_Surface* surface)
{
    m_surface = surface;
    if (m_white != nullptr) {
        SDL_DestroyTexture(m_white);
        m_white = nullptr;
    }
    Clear();
    m_renderer = renderer;
    SDL_RendererInfo info{};
    // Either the flag or the name marks the software renderer. A null renderer or a failed query
    // counts as not software.
    m_software = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0
        && ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::string_view(info.name) == "software");
    // Fringes triple the triangle count, and triangles are what software rendering pays for:
    // on by default with a GPU only (RendererOptions::antialiasing overrides).
    m_antialias = !m_software;
    if (m_software) {
        m_white = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        // When the texture cannot be made, `m_white` stays null and `DrawTriangles` sends
        // everything in one blended call.
        if (m_white != nullptr) {
            const Uint32 white = 0xFFFFFFFFu;
            SDL_UpdateTexture(m_white, nullptr, &white, 4);
            // For textured geometry SDL takes the blend mode from the texture, not from the
            // renderer's draw state, so it has to be set here.
            SDL_SetTextureBlendMode(m_white, SDL_BLENDMODE_BLEND);
        }
    }
}

// The five lists go together: rectangles and convex fills hold positions in the index, vertex and
// hole lists. The covered area and the counters stay.
void GeometryBatch::Clear()
{
    m_vertices.clear();
    m_indices.clear();
    m_rects.clear();
    m_convex.clear();
    m_holes.clear();
}

// Returns the position in the whole batch, valid until `Clear`. The texture coordinate (0, 0)
// falls on the single texel of the white texture, which leaves the colour as given.
int GeometryBatch::AddVertex(Vector2 position, SDL_Color color)
{
    m_vertices.push_back(SDL_Vertex{SDL_FPoint{position.x, position.y}, color, SDL_FPoint{0.0f, 0.0f}});
    return static_cast<int>(m_vertices.size()) - 1;
}

// May append a vertex of its own, so vertices that will be addressed as `first + i` must all be
// added before the first triangle that uses them.
void GeometryBatch::AddTriangle(int a, int b, int c)
{
    // One winding for every triangle, whatever mirroring the shape's transform had.
    const auto position = [&](int index) { return m_vertices[static_cast<std::size_t>(index)].position; };
    const SDL_FPoint pa = position(a);
    const SDL_FPoint pb = position(b);
    const SDL_FPoint pc = position(c);
    // Twice the signed area: (0,0), (0,1), (1,0) gives -1, so b and c trade places and it becomes
    // +1. The pixels covered are the same.
    if ((pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x) < 0.0f) {
        std::swap(b, c);
    }
    // SDL's software renderer takes two triangles in a row that share two vertices, are one colour
    // and line up with the axes as a filled rectangle, and draws that with truncated edges (and,
    // for some near-rectangles, the wrong shape). A copy of one vertex keeps such pairs triangles.
    if (m_indices.size() >= 3) {
        const int* previous = &m_indices[m_indices.size() - 3];
        int shared = 0;
        int other = -1;
        for (int i = 0; i < 3; ++i) {
            if (previous[i] == a || previous[i] == b || previous[i] == c) {
                ++shared;
            } else {
                other = previous[i];
            }
        }
        // `other` is the corner of the previous triangle that the new one lacks. It stays -1 when
        // all three are shared, and then there is no four-cornered pair to test.
        if (shared >= 2 && other >= 0) {
            const SDL_FPoint points[4] = {position(a), position(b), position(c), position(other)};
            // Some two of the four corners on one x and some two on one y is a wider test than a
            // true rectangle, and colours are not compared. A match that was not needed costs one
            // extra vertex and changes no pixel.
            bool sameX = false;
            bool sameY = false;
            for (int i = 0; i < 4; ++i) {
                for (int j = i + 1; j < 4; ++j) {
                    sameX = sameX || points[i].x == points[j].x;
                    sameY = sameY || points[i].y == points[j].y;
                }
            }
            if (sameX && sameY) {
                const bool aShared = previous[0] == a || previous[1] == a || previous[2] == a;
                int& replaced = aShared ? a : b; // with two shared, a or else b is one of them
                const SDL_Vertex copy = m_vertices[static_cast<std::size_t>(replaced)];
                m_vertices.push_back(copy);
                replaced = static_cast<int>(m_vertices.size()) - 1;
            }
        }
    }
    m_indices.insert(m_indices.end(), {a, b, c});
}

// Takes the corners in order round the quad, in either winding, and splits it along a-c. For
// (0,0), (4,0), (4,3), (0,3) the second triangle shares a and c with the first, so `AddTriangle`
// copies a and the quad ends up with five vertices.
void GeometryBatch::AddQuad(int a, int b, int c, int d)
{
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

// The inner edge reuses the shape's own vertices, so the fade starts at the full colour with no
// seam. `contour` must therefore be the same points, in the same order, as the vertices from
// `first` on.
void GeometryBatch::Fringe(std::span<const Vector2> contour, int first, SDL_Color color)
{
    // `Fill` and `Ring` pass their feather request on unchecked; this is where it is dropped when
    // antialiasing is off.
    if (!m_antialias) {
        return;
    }
    OutwardNormals(contour, m_normals);
    const int count = static_cast<int>(contour.size());
    const SDL_Color clear = Transparent(color);
    const int outerFirst = static_cast<int>(m_vertices.size());
    for (int i = 0; i < count; ++i) {
        AddVertex(contour[static_cast<std::size_t>(i)] + m_normals[static_cast<std::size_t>(i)] * kFringePixels, clear);
    }
    for (int i = 0; i < count; ++i) {
        const int next = (i + 1) % count;
        AddQuad(first + i, first + next, outerFirst + next, outerFirst + i);
    }
}

// The outline's vertices go in first and in a row, because the fans, the given triples, the convex
// record and the fringe all address them as `first + i`. Fewer than three points or a fully
// transparent colour add nothing.
void GeometryBatch::Fill(
    std::span<const Vector2> contour, SDL_Color color, std::span<const int> triangles, bool feather)
{
    if (contour.size() < 3 || color.a == 0) {
        return;
    }
    const int first = static_cast<int>(m_vertices.size());
    for (const Vector2 point : contour) {
        AddVertex(point, color);
    }
    // SDL's software rasteriser walks every pixel of each triangle's bounding box: a fan from a
    // corner makes each triangle's box nearly the whole shape's. Small opaque shapes still take
    // it (fewer triangles); large ones and translucent ones fan from the middle.
    Vector2 low = contour[0];
    Vector2 high = contour[0];
    for (const Vector2 point : contour) {
        low = {std::min(low.x, point.x), std::min(low.y, point.y)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    }
    constexpr float kSmallArea = 1500.0f; // pixels
    // The bounding box decides: 30 by 40 pixels (1200) is small and, when opaque, takes n - 2
    // triangles for n points; 50 by 40 (2000) takes n from the middle.
    const bool small = (high.x - low.x) * (high.y - low.y) < kSmallArea;
    // Marks where the fan starts. The convex record is closed before the fringe is added, so the
    // fringe's triangles stay outside its range and are still drawn when the fan is replaced.
    const std::size_t fanBegin = m_indices.size();
    if (triangles.empty() && color.a == 255 && small) {
        for (int i = 1; i + 1 < static_cast<int>(contour.size()); ++i) {
            AddTriangle(first, first + i, first + i + 1);
        }
    } else if (triangles.empty()) {
        // From the middle; for translucent shapes also because the long slivers of a fan from a
        // corner are covered unevenly along their long edges, and a pixel covered twice shows as
        // a darker dot.
        Vector2 middle;
        for (const Vector2 point : contour) {
            middle += point;
        }
        // The mean of a convex outline's corners lies inside it, so no triangle of the fan reaches
        // outside the shape.
        middle = middle / static_cast<float>(contour.size());
        const int centre = AddVertex(middle, color);
        const int count = static_cast<int>(contour.size());
        for (int i = 0; i < count; ++i) {
            AddTriangle(centre, first + i, first + (i + 1) % count);
        }
    } else {
        // The triples count from the start of the contour and are shifted to its place in the
        // batch. One or two indices left over at the end are ignored.
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            AddTriangle(first + triangles[i], first + triangles[i + 1], first + triangles[i + 2]);
        }
    }
    if (triangles.empty() && m_software) {
        // Either fan covers exactly the pixels of the outline, which the software path fills a
        // row at a time instead (`FlushDirect`).
        m_convex.push_back(ConvexCommand{fanBegin, m_indices.size(), static_cast<std::size_t>(first), contour.size()});
    }
    if (feather) {
        Fringe(contour, first, color);
    }
}

// Leaves no convex record, since a pie of more than half a turn is not convex: it is drawn as
// triangles on every path. It gets no fringe.
void GeometryBatch::FillFan(std::span<const Vector2> contour, SDL_Color color)
{
    if (contour.size() < 3 || color.a == 0) {
        return;
    }
    const int first = static_cast<int>(m_vertices.size());
    for (const Vector2 point : contour) {
        AddVertex(point, color);
    }
    // No wrap to the first point: the pie's two straight sides are the edges from it to the second
    // and to the last point. Five points give three triangles.
    for (int i = 1; i + 1 < static_cast<int>(contour.size()); ++i) {
        AddTriangle(first, first + i, first + i + 1);
    }
}

// Point i of `outer` is joined to point i of `inner`, so different counts draw nothing. Only the
// outer edge is feathered.
void GeometryBatch::Ring(std::span<const Vector2> outer, std::span<const Vector2> inner, SDL_Color color, bool feather)
{
    if (outer.size() < 3 || outer.size() != inner.size() || color.a == 0) {
        return;
    }
    const int count = static_cast<int>(outer.size());
    const int outerFirst = static_cast<int>(m_vertices.size());
    for (const Vector2 point : outer) {
        AddVertex(point, color);
    }
    const int innerFirst = static_cast<int>(m_vertices.size());
    for (const Vector2 point : inner) {
        AddVertex(point, color);
    }
    for (int i = 0; i < count; ++i) {
        const int next = (i + 1) % count;
        AddQuad(outerFirst + i, outerFirst + next, innerFirst + next, innerFirst + i);
    }
    if (feather) {
        Fringe(outer, outerFirst, color);
    }
}

void GeometryBatch::Stroke(std::span<const Vector2> points, float width, SDL_Color color, bool closed, bool feather)
{
    const std::size_t count = points.size();
    // Written as a negation so that a width that is not a number is refused too.
    if (count < 2 || color.a == 0 || !(width > 0.0f)) {
        return;
    }
    if (width < 1.0f) {
        color.a = static_cast<Uint8>(std::lround(color.a * width));
        width = 1.0f;
    }
    // Without a fringe the outer vertices fall on the solid edge and no quad uses them. They are
    // still added, so that each point takes four places and the `* 4` below holds.
    feather = feather && m_antialias;
    const float half = width * 0.5f;
    const float fringe = feather ? kFringePixels : 0.0f;
    const SDL_Color clear = Transparent(color);
    const int first = static_cast<int>(m_vertices.size());
    for (std::size_t i = 0; i < count; ++i) {
        const bool hasPrevious = closed || i > 0;
        const bool hasNext = closed || i + 1 < count;
        const Vector2 current = points[i];
        const Vector2 previous = hasPrevious ? points[(i + count - 1) % count] : current;
        const Vector2 next = hasNext ? points[(i + 1) % count] : current;
        const Vector2 normal = MiterNormal(hasPrevious ? Perpendicular(current - previous).Normalized() : Vector2{},
            hasNext ? Perpendicular(next - current).Normalized() : Vector2{});
        AddVertex(current + normal * (half + fringe), clear);
        AddVertex(current + normal * half, color);
        AddVertex(current - normal * half, color);
        AddVertex(current - normal * (half + fringe), clear);
    }
    // A closed line has one segment more, from the last point back to the first, which the modulo
    // below provides.
    const std::size_t segments = closed ? count : count - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const int a = first + static_cast<int>(i) * 4;
        const int b = first + static_cast<int>((i + 1) % count) * 4;
        AddQuad(a + 1, b + 1, b + 2, a + 2);
        if (feather) {
            AddQuad(a, b, b + 1, a + 1);
            AddQuad(a + 2, b + 2, b + 3, a + 3);
        }
    }
}

// Rounds both edges rather than the width, so rectangles that share an edge meet without a gap or
// overlap: x = 10.4 with width 5.3 covers 10 up to 16. One too thin to reach another whole pixel
// is dropped.
void GeometryBatch::Rect(float x, float y, float width, float height, SDL_Color color, const RowCover* holes)
{
    if (width <= 0.0f || height <= 0.0f || color.a == 0) {
        return;
    }
    // Whole-pixel edges, rounded the way the triangle rasteriser samples pixel centres.
    const int left = static_cast<int>(std::lround(x));
    const int top = static_cast<int>(std::lround(y));
    const int right = static_cast<int>(std::lround(x + width));
    const int bottom = static_cast<int>(std::lround(y + height));
    if (right > left && bottom > top) {
        // The current index count places the rectangle after every triangle appended so far and
        // before the next one.
        RectCommand command{m_indices.size(), SDL_Rect{left, top, right - left, bottom - top}, color};
        // The runs are copied, so the caller's `holes` need not live until the flush.
        if (holes != nullptr && !holes->Empty() && m_software) {
            command.holesTop = holes->Top();
            command.holesBegin = m_holes.size();
            command.holesCount = holes->Rows().size();
            m_holes.insert(m_holes.end(), holes->Rows().begin(), holes->Rows().end());
        }
        m_rects.push_back(command);
    }
}

// Goes in as two ordinary triangles, so the edges are not snapped as in `Rect`, and the colours
// blend between the corners. The vertex copy `AddTriangle` may make carries its colour along,
// which keeps the gradient intact.
void GeometryBatch::GradientRect(float x, float y, float width, float height, const SDL_Color (&corners)[4])
{
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    const int a = AddVertex({x, y}, corners[0]);
    const int b = AddVertex({x + width, y}, corners[1]);
    const int c = AddVertex({x + width, y + height}, corners[2]);
    const int d = AddVertex({x, y + height}, corners[3]);
    AddQuad(a, b, c, d);
}

// `triangle` is the position of its first index, not a triangle number. All three corners must be
// opaque, since colours between them are interpolated.
bool GeometryBatch::Opaque(std::size_t triangle) const
{
    for (std::size_t i = triangle; i < triangle + 3; ++i) {
        if (m_vertices[static_cast<std::size_t>(m_indices[i])].color.a != 255) {
            return false;
        }
    }
    return true;
}

// Draws indices [begin, end) through SDL; both must be multiples of three. On the software
// renderer the range is split where opacity changes, without reordering: opaque, opaque,
// translucent, opaque makes three calls.
bool GeometryBatch::DrawTriangles(std::size_t begin, std::size_t end)
{
    m_trianglesDrawn += (end - begin) / 3;
    // An opaque run goes without texture or blending, a translucent one through the white texture.
    // An empty run counts as success.
    const auto submit = [&](std::size_t from, std::size_t to, bool opaque) {
        if (to <= from) {
            return true;
        }
        SDL_Texture* texture = opaque ? nullptr : m_white;
        SDL_SetRenderDrawBlendMode(m_renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return SDL_RenderGeometry(m_renderer, texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                   m_indices.data() + from, static_cast<int>(to - from))
            == 0;
    };
    if (!m_software || m_white == nullptr) {
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        return SDL_RenderGeometry(m_renderer, nullptr, m_vertices.data(), static_cast<int>(m_vertices.size()),
                   m_indices.data() + begin, static_cast<int>(end - begin))
            == 0;
    }
    bool ok = true;
    std::size_t runStart = begin;
    bool runOpaque = begin < end && Opaque(begin);
    for (std::size_t triangle = begin; triangle < end; triangle += 3) {
        const bool opaque = Opaque(triangle);
        if (opaque != runOpaque) {
            // The call stands before `&& ok`, so later runs are still drawn after one has failed.
            ok = submit(runStart, triangle, runOpaque) && ok;
            runStart = triangle;
            runOpaque = opaque;
        }
    }
    ok = submit(runStart, end, runOpaque) && ok;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    return ok;
}

// Prefers the surface given to `Bind` over the window's. A null result, also for a surface the
// rasteriser does not support, sends `Flush` through SDL instead.
SDL_Surface* GeometryBatch::DirectTarget() const
{
    if (!m_software || m_renderer == nullptr) {
        return nullptr;
    }
    SDL_Surface* target = m_surface;
    if (target == nullptr) {
        // SDL's software renderer for a window draws into the window's surface itself; asking for
        // it returns that same surface (recreated by SDL after a resize, so asked for every time).
        if (SDL_Window* window = SDL_RenderGetWindow(m_renderer)) {
            target = SDL_GetWindowSurface(window);
        }
    }
    return SoftwareRasterizer::Supports(target) ? target : nullptr;
}

// Merges the three lists by index position. With rectangles at 0 and 12, a convex fill over [6,
// 12) and 15 indices, it draws the first rectangle, triangles 0 to 6, the fill, the second
// rectangle, then triangles 12 to 15.
void GeometryBatch::FlushDirect(SDL_Surface* target)
{
    // What SDL still has queued (the clear, text) lands first, so the painter's order holds.
    SDL_RenderFlush(m_renderer);
    // Writing to the surface goes past SDL's own clipping, so the renderer's clip rectangle has to
    // be applied by hand.
    SDL_Rect clip{0, 0, target->w, target->h};
    if (SDL_RenderIsClipEnabled(m_renderer) == SDL_TRUE) {
        SDL_RenderGetClipRect(m_renderer, &clip);
    }
    // The first index not drawn yet; it only moves forward.
    std::size_t position = 0;
    const auto triangles = [&](std::size_t end) {
        if (end > position) {
            SoftwareRasterizer::FillTriangles(
                target, clip, m_vertices, std::span<const int>(m_indices.data() + position, end - position), m_covered);
            m_trianglesDrawn += (end - position) / 3;
            position = end;
        }
    };
    // Rectangles and convex fills in the order they were appended (a rectangle appended just
    // before a fill has the fill's first index).
    auto convex = m_convex.begin();
    const auto fills = [&](std::size_t end) {
        // The strict comparison leaves a fill that begins exactly at `end` for later: it was
        // appended after the rectangle at that position.
        for (; convex != m_convex.end() && convex->beginIndex < end; ++convex) {
            triangles(convex->beginIndex);
            const std::span<const SDL_Vertex> outline(m_vertices.data() + convex->firstVertex, convex->count);
            // On false `position` stays at the start of the fan, so the next call of `triangles`
            // draws the fill as ordinary triangles.
            if (SoftwareRasterizer::FillConvex(target, clip, outline, outline.front().color, m_covered)) {
                m_trianglesDrawn += (convex->endIndex - convex->beginIndex) / 3;
                position = convex->endIndex;
            }
        }
        triangles(end);
    };
    for (const RectCommand& command : m_rects) {
        fills(command.atIndex);
        SoftwareRasterizer::FillRect(target, clip, command.rect, command.color, m_covered, command.holesTop,
            std::span<const std::pair<int, int>>(m_holes.data() + command.holesBegin, command.holesCount));
        ++m_rectsDrawn;
    }
    // Draws what follows the last rectangle, or the whole batch when there is none.
    fills(m_indices.size());
}

// Lands SDL's queue only. Shapes still waiting in this batch are not drawn, so a caller that needs
// them underneath has to call `Flush` first.
SDL_Surface* GeometryBatch::BeginDirect()
{
    SDL_Surface* target = DirectTarget();
    if (target != nullptr) {
        SDL_RenderFlush(m_renderer);
    }
    return target;
}

void GeometryBatch::SetCovered(const CoveredArea& covered)
{
    // The area is read when the batch is flushed, not when a shape is appended, so waiting shapes
    // would otherwise be cut by the new one.
    if (!Empty()) {
        Flush();
    }
    m_covered = covered;
}

// The SDL branch ignores the convex records and holes: the fans are in the index list anyway. The
// batch is emptied even when SDL refuses something or no renderer is bound, so nothing is drawn
// twice.
bool GeometryBatch::Flush()
{
    bool ok = true;
    if (SDL_Surface* target = DirectTarget()) {
        FlushDirect(target);
    } else if (m_renderer != nullptr) {
        std::size_t position = 0;
        for (const RectCommand& command : m_rects) {
            // Rectangles appended in a row share one position, with no triangles to draw between
            // them.
            if (command.atIndex > position) {
                ok = DrawTriangles(position, command.atIndex) && ok;
                position = command.atIndex;
            }
            // An opaque rectangle looks the same without blending, which spares reading the
            // target.
            SDL_SetRenderDrawBlendMode(m_renderer, command.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(m_renderer, command.color.r, command.color.g, command.color.b, command.color.a);
            ok = SDL_RenderFillRect(m_renderer, &command.rect) == 0 && ok;
            ++m_rectsDrawn;
        }
        if (m_indices.size() > position) {
            ok = DrawTriangles(position, m_indices.size()) && ok;
        }
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    }
    Clear();
    return ok;
}

} // namespace engine
