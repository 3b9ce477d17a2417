/*
 * Draws UI canvases back to front into the game area, leaving out what is known to be hidden.
 * Prepare has to run before Paint: it sorts the enabled canvases, finds the topmost one that hides
 * those below it, and picks the largest opaque image as the cover. Paint then walks the same
 * objects, sets clips, draws images, texts and pictures, and calls Uncover when it reaches the
 * cover. Place sets the canvas-to-pixel map that both walks read, so it must be called for a
 * canvas before anything in it is measured or drawn. The polygon, window and shape buffers are
 * shared members that each use overwrites.
 */
#include "engine/render/internal/CanvasPainter.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/internal/GeometryBatch.h"
#include "engine/render/internal/ShapeTessellator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Affine2D stores its matrix by columns, so m10 goes second and m01 third; swapping them would
// reverse rotations.
Affine2D ToAffine(const Affine2& map)
{
    return {map.m00, map.m10, map.m01, map.m11, map.tx, map.ty};
}

// Keeps the part of convex-or-not `subject` inside the convex `window` (Sutherland-Hodgman).
void ClipPolygon(std::span<const Vector2> subject, std::span<const Vector2> window, std::vector<Vector2>& out,
    std::vector<Vector2>& scratch)
{
    // The out buffer holds the polygon as cut so far, and each window edge cuts it once more.
    out.assign(subject.begin(), subject.end());
    const std::size_t edges = window.size();
    // Fewer than three points enclose no area, so nothing of the subject is kept.
    if (edges < 3) {
        out.clear();
        return;
    }
    // The sign makes the inside of an edge positive for either winding, since mapping to pixels
    // flips y and may reverse the window's order.
    const float orientation = SignedArea(window) >= 0.0f ? 1.0f : -1.0f;
    for (std::size_t e = 0; e < edges && !out.empty(); ++e) {
        const Vector2 a = window[e];
        const Vector2 b = window[(e + 1) % edges];
        const auto side
            = [&](Vector2 p) { return orientation * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)); };
        // Swapping turns the last pass's result into this pass's input and lets both buffers keep
        // their memory.
        scratch.swap(out);
        out.clear();
        for (std::size_t i = 0, count = scratch.size(); i < count; ++i) {
            const Vector2 current = scratch[i];
            const Vector2 next = scratch[(i + 1) % count];
            const float sideCurrent = side(current);
            const float sideNext = side(next);
            // Points exactly on the edge count as inside, so a polygon that shares an edge with
            // the window keeps its corners.
            if (sideCurrent >= 0.0f) {
                out.push_back(current);
            }
            if ((sideCurrent >= 0.0f) != (sideNext >= 0.0f)) {
                // The two sides differ in sign here, so the divisor is not zero. With sides 3 and
                // -1, t is 3 / 4 and the new point lies three quarters of the way to next.
                const float t = sideCurrent / (sideCurrent - sideNext);
                out.push_back(current + (next - current) * t);
            }
        }
    }
}

// Takes the extremes of all four mapped corners, because the y flip, a turn or a mirroring can
// make any of them the top left one.
Rect PixelBounds(const Affine2D& map, const Rect& rect)
{
    const Vector2 corners[4] = {map.Apply(rect.Min()), map.Apply({rect.XMax(), rect.YMin()}), map.Apply(rect.Max()),
        map.Apply({rect.XMin(), rect.YMax()})};
    Vector2 low = corners[0];
    Vector2 high = corners[0];
    for (const Vector2 corner : corners) {
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
        high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y}; // top-left origin here
}

// Appends without clearing, so callers empty the buffer first. The corners go round the rectangle,
// which makes them usable as a polygon outline.
void PushCorners(const Rect& r, std::vector<Vector2>& out)
{
    out.insert(out.end(), {r.Min(), {r.XMax(), r.YMin()}, r.Max(), {r.XMin(), r.YMax()}});
}

// Reads the turn from where the map sends the x axis. A canvas turn of 30 degrees anticlockwise
// gives a negative b after the y flip, so atan2 yields 30 and the result is -30. Angles under a
// hundredth of a degree become exactly 0, which hides rounding noise.
float ScreenDegrees(const Affine2D& map)
{
    // Canvas y runs up and the screen's down: an anticlockwise turn is a negative SDL angle.
    const float degrees = -std::atan2(-map.b, map.a) * Mathf::kRad2Deg;
    return std::fabs(degrees) < 0.01f ? 0.0f : degrees;
}

} // namespace

CanvasPainter::CanvasPainter(Renderer& renderer)
    : m_renderer(renderer)
{
}

// Returns true when one canvas hides the whole game area, so nothing beneath the UI can show.
// Keeps raw pointers to the roots in m_sorted, so those objects must live until Paint has run.
bool CanvasPainter::Prepare(const std::vector<GameObject*>& roots, const Letterbox& area)
{
    m_sorted.clear();
    for (GameObject* root : roots) {
        const Canvas* canvas = root->GetComponent<Canvas>();
        if (canvas != nullptr && canvas->Enabled()) {
            m_sorted.push_back(root);
        }
    }
    // Creation order makes every key unique, so a plain sort is stable enough (and needs no buffer).
    std::sort(m_sorted.begin(), m_sorted.end(), [](const GameObject* a, const GameObject* b) {
        // The filter above lets only objects with a Canvas in, which is why the pointer is used
        // unchecked.
        const int orderA = a->GetComponent<Canvas>()->sortingOrder;
        const int orderB = b->GetComponent<Canvas>()->sortingOrder;
        return orderA != orderB ? orderA < orderB : a->CreationOrder() < b->CreationOrder();
    });

    // The clip is the game area rounded to whole pixels; the exact floating-point area is kept for
    // placing canvases.
    m_areaPixels = area.ViewportPixels();
    m_areaClip = SDL_Rect{static_cast<int>(std::lround(m_areaPixels.x)), static_cast<int>(std::lround(m_areaPixels.y)),
        static_cast<int>(std::lround(m_areaPixels.width)), static_cast<int>(std::lround(m_areaPixels.height))};
    m_firstShown = 0;
    bool coversArea = false;
    // Searches from the topmost canvas down and stops at the first that covers the area;
    // everything sorted before it is skipped by Paint. Without such a canvas m_firstShown stays 0
    // and all are drawn.
    for (std::size_t i = m_sorted.size(); i-- > 0;) {
        Place(*m_sorted[i]);
        if (CoversArea(*m_sorted[i])) {
            m_firstShown = i;
            coversArea = true;
            break;
        }
    }
    // Only a card of some size is worth the split spans under it.
    m_cover = nullptr;
    m_covered = CoveredArea{};
    // The least cover is a share of the area's pixel count, worked out in double so that large
    // areas keep their precision.
    m_leastCover = static_cast<long long>(static_cast<double>(m_areaClip.w) * m_areaClip.h * kLeastCoverShare);
    for (std::size_t i = m_firstShown; i < m_sorted.size(); ++i) {
        // The search above left the map of whichever canvas it tried last, so each canvas is
        // placed again before its images are measured.
        Place(*m_sorted[i]);
        FindCover(*m_sorted[i]);
    }
    return coversArea;
}

// Looks through a tree for the opaque image with the largest hidden area and records it in
// m_covered, m_cover and m_coverShape. A candidate must beat both the minimum and the best so far,
// so of two equal ones the first drawn stays.
void CanvasPainter::FindCover(const GameObject& object)
{
    // The same walk as PaintTree's: enabled components, active children.
    for (const auto& component : object.Components()) {
        if (const auto* image = ComponentAs<Image>(component.get()); image != nullptr && image->Enabled()) {
            std::size_t shape = 0;
            if (const CoveredArea inside = OpaqueInterior(*image, &shape);
                inside.Pixels() > std::max(m_leastCover, m_covered.Pixels())) {
                m_covered = inside;
                m_cover = image;
                m_coverShape = shape;
            }
        }
    }
    // What a mask clips may not be drawn whole.
    if (const auto* mask = object.GetComponent<RectMask2D>(); mask != nullptr && mask->Enabled()) {
        // The object's own images were already considered above, since a mask clips children and
        // not the object that carries it.
        return;
    }
    for (const auto& child : object.Children()) {
        if (child->ActiveInHierarchy()) {
            FindCover(*child);
        }
    }
}

// Finds the pixel area an image surely fills with full opacity, or an empty area if there is none.
// For a sprite it also reports which of its shapes does the covering, because shapes drawn before
// that one still lie beneath it.
CoveredArea CanvasPainter::OpaqueInterior(const Image& image, std::size_t* coveringShape)
{
    *coveringShape = 0;
    Affine2D map;
    Rect rect;
    // An upright, unfilled gradient leaves PaintImage before the shape loop that calls Uncover, so
    // it could not serve as the cover.
    if (image.sprite == "gradient" || !OpaqueUpright(image, map, rect)) {
        return {};
    }
    const Color color = image.DrawColor();
    Rect inside = rect;
    if (!image.sprite.empty()) {
        m_shapes.Clear();
        // Built with the same arguments as in PaintImage, so that the shape index found here
        // points at the same shape there.
        if (!SpriteLibrary::Build(image.sprite, rect, color, Pressed(image), m_shapes)) {
            return {};
        }
        float best = 0.0f;
        const std::span<const Shape> shapes = m_shapes.Shapes();
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const Shape& shape = shapes[i];
            const bool box = shape.kind == ShapeKind::Box || shape.kind == ShapeKind::RoundedBox;
            // Only unturned boxes with an opaque body, and an opaque outline if they have one,
            // count. Alpha is tested after conversion to 8 bits, as it will be drawn.
            if (!box || shape.rotation != 0.0f || Renderer::ToSdl(shape.color).a != 255
                || (shape.outlineWidth > 0.0f && Renderer::ToSdl(shape.outlineColor).a != 255)) {
                continue;
            }
            // The corners' arcs lie outside the box shrunk by the radius on every side.
            const float radius = shape.kind == ShapeKind::RoundedBox
                ? std::clamp(shape.cornerRadius, 0.0f, 0.5f * std::min(shape.size.x, shape.size.y))
                : 0.0f;
            // A rounded box of 100 by 60 with radius 10 gives an inner rectangle of 80 by 40
            // around the same centre.
            const Rect candidate{shape.offset.x - 0.5f * shape.size.x + radius,
                shape.offset.y - 0.5f * shape.size.y + radius, shape.size.x - 2.0f * radius,
                shape.size.y - 2.0f * radius};
            if (candidate.width * candidate.height > best) {
                best = candidate.width * candidate.height;
                inside = candidate;
                *coveringShape = i;
            }
        }
        // No shape qualified, so inside still holds the full image rectangle and must not be used.
        if (best <= 0.0f) {
            return {};
        }
    }
    const Rect box = PixelBounds(map, inside);
    // A pixel in from every edge: the fill rule, snapped rectangles and fringes stay outside.
    CoveredArea area;
    // Edges round inward before the extra pixel is taken off: a box from 10.2 to 110.2 becomes 12
    // to 109. The result is also limited to the game area.
    area.left = std::max(m_areaClip.x, static_cast<int>(std::ceil(box.x)) + 1);
    area.top = std::max(m_areaClip.y, static_cast<int>(std::ceil(box.y)) + 1);
    area.right = std::min(m_areaClip.x + m_areaClip.w, static_cast<int>(std::floor(box.x + box.width)) - 1);
    area.bottom = std::min(m_areaClip.y + m_areaClip.h, static_cast<int>(std::floor(box.y + box.height)) - 1);
    return area.Empty() ? CoveredArea{} : area;
}

// Tells whether an image is opaque, completely filled and neither turned nor skewed. The map and
// rectangle are set only once the opacity and fill tests pass, so callers use them on true.
bool CanvasPainter::OpaqueUpright(const Image& image, Affine2D& map, Rect& rect)
{
    if (Renderer::ToSdl(image.DrawColor()).a != 255 || (image.type == ImageType::Filled && image.FillAmount() < 1.0f)) {
        return false;
    }
    const ui_layout::Node node = ui_layout::Compute(image.gameObject());
    map = m_canvasToPixels * ToAffine(node.localToCanvas);
    rect = DrawnRect(image, node.localRect);
    return map.b == 0.0f && map.c == 0.0f; // turned, its corners are not where its box is
}

// Sprites that preserve their aspect are drawn as a centred square with the shorter side: in a 200
// by 80 layout it is 80 by 80 and starts 60 in. Plain rectangles ignore the flag.
Rect CanvasPainter::DrawnRect(const Image& image, const Rect& layout)
{
    if (image.preserveAspect && !image.sprite.empty()) {
        const float side = std::min(layout.width, layout.height);
        return {layout.Center().x - side * 0.5f, layout.Center().y - side * 0.5f, side, side};
    }
    return layout;
}

// The pressed look needs a Button that is held down and interactable; an image without one looks
// released.
bool CanvasPainter::Pressed(const Image& image)
{
    const auto* button = image.GetComponent<Button>();
    return button != nullptr && button->IsPressed() && button->IsInteractable();
}

// Sets the scale, width and canvas-to-pixel map for one canvas, from the area that Prepare stored.
void CanvasPainter::Place(const GameObject& root)
{
    const Vector2 size = root.GetComponent<Canvas>()->Size();
    // A canvas of another size than the game area is letterboxed inside it.
    const Letterbox fit = Letterbox::Fit({m_areaPixels.width, m_areaPixels.height}, size);
    m_scale = fit.scale;
    m_canvasWidth = size.x;
    const Vector2 origin{m_areaPixels.x + fit.offset.x, m_areaPixels.y + fit.offset.y};
    // Canvas y runs up, so the y scale is negative and the origin sits at the bottom. With height
    // 1920, scale 0.5 and an offset of 0, canvas y 0 lands on pixel 960 and y 1920 on pixel 0.
    m_canvasToPixels = Affine2D{m_scale, 0.0f, 0.0f, -m_scale, origin.x, origin.y + size.y * m_scale};
}

// Tests the canvas object and its direct active children. Panels deeper down or several that cover
// the area together are not noticed, which costs some hidden drawing but drops nothing visible.
bool CanvasPainter::CoversArea(const GameObject& root)
{
    if (IsOpaquePanelOverArea(root)) {
        return true;
    }
    // A mask on the canvas clips its children; then no child is counted on.
    if (const auto* mask = root.GetComponent<RectMask2D>(); mask != nullptr && mask->Enabled()) {
        return false;
    }
    for (const auto& child : root.Children()) {
        if (child->ActiveInHierarchy() && IsOpaquePanelOverArea(*child)) {
            return true;
        }
    }
    return false;
}

bool CanvasPainter::IsOpaquePanelOverArea(const GameObject& object)
{
    for (const auto& component : object.Components()) {
        const auto* image = ComponentAs<Image>(component.get());
        Affine2D map;
        Rect rect;
        // The null test comes first because the rest read the image, and OpaqueUpright comes last
        // because it computes a layout.
        if (image == nullptr || !image->Enabled() || !image->sprite.empty() || !OpaqueUpright(*image, map, rect)) {
            continue;
        }
        // Drawn as a fan over its corners, it fills every pixel whose centre it holds.
        const Rect box = PixelBounds(map, rect);
        // The panel has to reach or pass all four edges of the rounded clip; one uncovered strip
        // would expose the canvases that get skipped.
        if (box.x <= static_cast<float>(m_areaClip.x) && box.y <= static_cast<float>(m_areaClip.y)
            && box.x + box.width >= static_cast<float>(m_areaClip.x + m_areaClip.w)
            && box.y + box.height >= static_cast<float>(m_areaClip.y + m_areaClip.h)) {
            return true;
        }
    }
    return false;
}

void CanvasPainter::Paint()
{
    for (std::size_t i = m_firstShown; i < m_sorted.size(); ++i) {
        Place(*m_sorted[i]);
        // Clips are remembered in canvas units, and an equal rectangle means other pixels under
        // the new map, so the remembered one is dropped.
        m_clipValid = false;
        PaintTree(*m_sorted[i], std::nullopt);
    }
    if (m_cover != nullptr) {
        // Prepare's walk and this one disagree: what lies under the card was left undrawn.
        TD_CHECK(false, "the covering image was not drawn");
        Uncover();
    }
    // Puts the clip back to the whole game area, so the last mask does not affect what is drawn
    // next.
    m_renderer.SetClip(&m_areaClip);
}

// Must run just before the covering shape is drawn: earlier, hidden pixels are drawn for nothing;
// later, the cover itself would be cut away.
void CanvasPainter::Uncover()
{
    // From here on the card is drawn over what was skipped, and what is drawn after it shows.
    m_renderer.Batch().SetCovered({});
    m_cover = nullptr;
}

// Sets the renderer's clip to a canvas rectangle, or to the whole game area when there is none.
// Callers draw only when it returns true.
bool CanvasPainter::ApplyClip(const std::optional<Rect>& clip)
{
    if (m_clipValid && m_appliedClip == clip) {
        return !clip || (clip->width > 0.0f && clip->height > 0.0f);
    }
    m_clipValid = true;
    m_appliedClip = clip;
    if (!clip) {
        m_renderer.SetClip(&m_areaClip);
        return true;
    }
    // The top pixel edge comes from the canvas's YMax because y is flipped. Two corners are
    // enough, as the canvas map has no rotation.
    const Vector2 topLeft = m_canvasToPixels.Apply({clip->XMin(), clip->YMax()});
    const Vector2 bottomRight = m_canvasToPixels.Apply({clip->XMax(), clip->YMin()});
    const int left = std::max(m_areaClip.x, static_cast<int>(std::lround(topLeft.x)));
    const int top = std::max(m_areaClip.y, static_cast<int>(std::lround(topLeft.y)));
    const int right = std::min(m_areaClip.x + m_areaClip.w, static_cast<int>(std::lround(bottomRight.x)));
    const int bottom = std::min(m_areaClip.y + m_areaClip.h, static_cast<int>(std::lround(bottomRight.y)));
    if (right <= left || bottom <= top) {
        // SDL reads an empty clip as "no clipping": draw nothing instead.
        return false;
    }
    const SDL_Rect rect{left, top, right - left, bottom - top};
    m_renderer.SetClip(&rect);
    return true;
}

// Draws an object's own components first and its children after them, so children appear on top
// and later siblings cover earlier ones. FindCover follows the same order and conditions; a change
// to one walk has to be made in the other.
void CanvasPainter::PaintTree(const GameObject& object, const std::optional<Rect>& clip)
{
    for (const auto& component : object.Components()) {
        if (!component->Enabled()) {
            continue;
        }
        if (const auto* image = ComponentAs<Image>(component.get())) {
            if (ApplyClip(clip)) {
                PaintImage(*image);
            }
        } else if (const auto* text = ComponentAs<Text>(component.get())) {
            if (ApplyClip(clip)) {
                PaintText(*text);
            }
        } else if (const auto* raw = ComponentAs<RawImage>(component.get())) {
            if (ApplyClip(clip)) {
                PaintRawImage(*raw);
            }
        }
    }
    std::optional<Rect> childClip = clip;
    if (const auto* mask = object.GetComponent<RectMask2D>(); mask != nullptr && mask->Enabled()) {
        // Nested masks narrow each other: a child shows only where all masks above it overlap. The
        // object's own components were drawn with the incoming clip.
        childClip = clip ? Rect::Intersect(*clip, mask->ClipRect()) : mask->ClipRect();
    }
    for (const auto& child : object.Children()) {
        if (child->ActiveInHierarchy()) {
            PaintTree(*child, childClip);
        }
    }
}

// Draws an image in one of four ways: a flat polygon, a gradient rectangle, whole sprite shapes,
// or sprite shapes cut to the filled part.
void CanvasPainter::PaintImage(const Image& image)
{
    // The covering card's shapes before the covering one (a shadow under it) still skip what it covers.
    const bool covering = &image == m_cover;
    // A plain card is one polygon, so the covered area is released before it. A card with a sprite
    // waits for its covering shape in the loop below.
    if (covering && image.sprite.empty()) {
        Uncover();
    }
    const Color color = image.DrawColor();
    if (color.a <= 0.0f) {
        return; // an invisible blocker: takes the pointer, shows nothing
    }
    const ui_layout::Node node = ui_layout::Compute(image.gameObject());
    const Affine2D map = m_canvasToPixels * ToAffine(node.localToCanvas);
    const Rect rect = DrawnRect(image, node.localRect);
    m_renderer.CountUiElement();

    const bool filled = image.type == ImageType::Filled && image.FillAmount() < 1.0f;
    // A fill of zero shows nothing, though the element has been counted by then.
    if (filled && image.FillAmount() <= 0.0f) {
        return;
    }
    // Plain rectangles stay crisp: no soft fringe on the edges of panels and bars.
    if (image.sprite.empty()) {
        if (filled) {
            // The polygon is made in canvas units and mapped point by point afterwards, so partly
            // filled bars turn and scale with their object.
            Image::FillPolygonInto(rect, ImageType::Filled, image.fillMethod, image.fillOrigin, image.fillClockwise,
                image.FillAmount(), m_polygon);
        } else {
            m_polygon.clear();
            PushCorners(rect, m_polygon);
        }
        m_fill.clear();
        for (const Vector2 point : m_polygon) {
            m_fill.push_back(map.Apply(point));
        }
        m_renderer.Batch().FillFan(m_fill, Renderer::ToSdl(color));
        return;
    }
    if (image.sprite == "gradient" && !filled && map.b == 0.0f && map.c == 0.0f) {
        const Rect box = PixelBounds(map, rect);
        // The top moves 12 percent toward white and the bottom drops to 72 percent: a channel of
        // 0.5 runs from 0.56 to 0.36. Alpha stays the same throughout.
        const SDL_Color top = Renderer::ToSdl(Color::Lerp(color, Color{1, 1, 1, color.a}, 0.12f));
        const SDL_Color bottom = Renderer::ToSdl(Color{color.r * 0.72f, color.g * 0.72f, color.b * 0.72f, color.a});
        const SDL_Color corners[4] = {top, top, bottom, bottom};
        m_renderer.Batch().GradientRect(box.x, box.y, box.width, box.height, corners);
        return;
    }

    m_shapes.Clear();
    if (!SpriteLibrary::Build(image.sprite, rect, color, Pressed(image), m_shapes)) {
        // The insert succeeds the first time a name is met, so a missing sprite does not log a
        // warning every frame.
        if (m_unknownSprites.insert(image.sprite).second) {
            Debug::LogWarning("render: no sprite named \"" + image.sprite + "\" (" + image.gameObject().Name()
                + "); drawn as a plain rectangle");
        }
        SpriteLibrary::Build("", rect, color, false, m_shapes);
    }
    if (!filled) {
        const std::span<const Shape> shapes = m_shapes.Shapes();
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            // Shapes before the covering one are drawn while its area is still marked as covered,
            // and it and those after it are drawn in full.
            if (covering && i == m_coverShape) {
                Uncover();
            }
            m_renderer.DrawShape(shapes[i], map, 1.0f);
        }
        return;
    }
    // Cut every shape to the visible part: convex windows, the fill rectangle or the pie's slices.
    Image::FillPolygonInto(rect, ImageType::Filled, image.fillMethod, image.fillOrigin, image.fillClockwise,
        image.FillAmount(), m_polygon);
    const std::vector<Vector2>& polygon = m_polygon;
    m_windowCount = 0;
    // Hands out an emptied window and reuses old ones to save allocations. A returned reference is
    // good until the next call, since adding a window may move the others.
    const auto window = [&]() -> std::vector<Vector2>& {
        if (m_windowCount == m_windows.size()) {
            m_windows.emplace_back();
        }
        std::vector<Vector2>& slot = m_windows[m_windowCount++];
        slot.clear();
        return slot;
    };
    if (image.fillMethod == FillMethod::Radial360) {
        // A pie of more than half a turn is not convex, and ClipPolygon needs convex windows.
        // Triangles that share the first point are; five points give three of them.
        for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
            std::vector<Vector2>& slice = window();
            slice.push_back(map.Apply(polygon[0]));
            slice.push_back(map.Apply(polygon[i]));
            slice.push_back(map.Apply(polygon[i + 1]));
        }
    } else {
        std::vector<Vector2>& bar = window();
        for (const Vector2 point : polygon) {
            bar.push_back(map.Apply(point));
        }
    }
    // No Uncover is needed on this path, because OpaqueUpright refuses partly filled images as
    // covers.
    for (const Shape& shape : m_shapes.Shapes()) {
        DrawClipped(shape, map);
    }
}

// Fills the parts of a shape that lie inside the windows PaintImage has just prepared. Contour and
// windows are both in pixels by then, so they can be cut against each other directly.
void CanvasPainter::DrawClipped(const Shape& shape, const Affine2D& map)
{
    ShapeTessellator& tessellator = m_renderer.Tessellator();
    GeometryBatch& batch = m_renderer.Batch();
    const auto cutAndFill = [&](float inset, Color color) {
        if (color.a <= 0.0f) {
            return;
        }
        if (shape.kind == ShapeKind::Line) {
            return; // strokes are not cut; filled images are made of areas
        }
        tessellator.Contour(shape, inset, map, m_contour);
        for (std::size_t w = 0; w < m_windowCount; ++w) {
            ClipPolygon(m_contour, m_windows[w], m_clipped, m_scratch);
            if (m_clipped.size() >= 3) {
                batch.Fill(m_clipped, Renderer::ToSdl(color), {}, false);
            }
        }
    };
    if (shape.outlineWidth > 0.0f) {
        // The whole shape is filled in the outline colour first, then the body is laid over it,
        // drawn in by the outline's width; what stays visible around it is the outline.
        cutAndFill(0.0f, shape.outlineColor);
        cutAndFill(shape.outlineWidth, shape.color);
    } else {
        cutAndFill(0.0f, shape.color);
    }
}

// Picks the pixel size for text enlarged by the display scale, so that it still fits its box. The
// size stays between 1 and 512.
int CanvasPainter::ScaledPixelSize(const TextKey& key, float wanted, Vector2 box)
{
    const auto [width, height] = m_renderer.Text().Measure(key);
    // Wrapped text keeps to its width by breaking lines; only its height can run over.
    const float measuredWidth = key.wrapWidth > 0 ? 0.0f : static_cast<float>(width);
    float scale = Text::FittedScale(wanted, {measuredWidth, static_cast<float>(height)}, box);
    TextKey grown = key;
    grown.pixelSize = std::clamp(static_cast<int>(std::lround(static_cast<float>(key.pixelSize) * scale)), 1, 512);
    // Wrapped text gains lines as it grows, faster than in proportion: step back while it spills.
    while (key.wrapWidth > 0 && grown.pixelSize > key.pixelSize
        && static_cast<float>(m_renderer.Text().Measure(grown).second) > box.y) {
        // Each step halves the growth that is left. If size 20 doubled keeps spilling, it tries
        // 40, 30, 25, 23 and 21.
        scale = 1.0f + (scale - 1.0f) * 0.5f;
        const int next = std::clamp(static_cast<int>(std::lround(static_cast<float>(key.pixelSize) * scale)), 1, 512);
        // When rounding gives no smaller size, it falls back to the original one, which ends the
        // loop. Above, that happens when 21 comes up twice, and the result is 20.
        grown.pixelSize = next < grown.pixelSize ? next : key.pixelSize;
    }
    return grown.pixelSize;
}

void CanvasPainter::PaintRawImage(const RawImage& image)
{
    const Color color = image.DrawColor();
    if (color.a <= 0.0f) {
        return;
    }
    const ui_layout::Node node = ui_layout::Compute(image.gameObject());
    const Affine2D map = m_canvasToPixels * ToAffine(node.localToCanvas);
    if (!image.pixels || !image.pixels->Valid()) {
        m_fill.clear();
        m_polygon.clear();
        PushCorners(node.localRect, m_polygon);
        for (const Vector2 point : m_polygon) {
            m_fill.push_back(map.Apply(point));
        }
        m_renderer.Batch().FillFan(m_fill, Renderer::ToSdl(color));
        m_renderer.CountUiElement();
        return;
    }
    // Pictures are shown upright: a turned one is drawn in its bounding box.
    const Rect box = PixelBounds(map, node.localRect);
    m_renderer.DrawPixels(image.pixels, SDL_FRect{box.x, box.y, box.width, box.height}, color);
}

namespace {

TextLineAlign TextLineAlignOf(TextAnchor alignment)
{
    const Vector2 fraction = Text::AlignmentFraction(alignment);
    // Compares against quarter points rather than exact values; a fraction of 0.5 passes both
    // tests and means Center.
    return fraction.x < 0.25f ? TextLineAlign::Left : fraction.x > 0.75f ? TextLineAlign::Right : TextLineAlign::Center;
}

} // namespace

// Chooses a pixel size, gets the text's image from the cache, places it by its alignment, then
// draws shadow, outline and fill in that order so the fill ends on top.
void CanvasPainter::PaintText(const Text& text)
{
    if (text.text.empty()) {
        return;
    }
    const Color color = text.DrawColor();
    if (color.a <= 0.0f) {
        return;
    }
    const ui_layout::Node node = ui_layout::Compute(text.gameObject());
    const Affine2D map = m_canvasToPixels * ToAffine(node.localToCanvas);
    // The lengths of the mapped axes give pixels per canvas unit in each direction, whatever the
    // rotation.
    const float stretchY = std::hypot(map.c, map.d);
    const float stretchX = std::hypot(map.a, map.b);
    // Canvas font sizes are line heights; SDL_ttf sizes are em sizes.
    const float lineSkip = m_renderer.Text().LineSkipRatio();
    // A font size of 48 at stretch 0.5 with a line skip ratio of 1.2 gives 24 / 1.2, which is 20
    // pixels.
    const auto pixelSizeAt = [&](float stretch) {
        return std::clamp(
            static_cast<int>(std::lround(static_cast<float>(text.fontSize) * stretch / lineSkip)), 1, 512);
    };
    if (pixelSizeAt(stretchY) < 2) {
        return;
    }
    // A text scaled on its way in or out (a panel that pops, a pulsing hint: nothing is scaled at
    // rest) is drawn from its image at its size at rest, stretched, instead of being built at every
    // size it passes through: a new size costs a font set up and its glyphs drawn, in a frame.
    const auto keyAt = [&](float stretchAcross, float stretchDown) {
        TextKey made;
        made.text = text.text;
        made.pixelSize = pixelSizeAt(stretchDown);
        made.bold = text.bold;
        // A width of 0 stands for no wrapping, so wrapped text in a very narrow rectangle is held
        // at 1 or more.
        made.wrapWidth
            = text.wrap ? std::max(1, static_cast<int>(std::lround(node.localRect.width * stretchAcross))) : 0;
        made.lineAlign = TextLineAlignOf(text.alignment);
        return made;
    };
    TextCache& cache = m_renderer.Text();
    // The size at rest comes from the canvas map alone, without any scale set on the text or its
    // parents.
    const float restStretchY = std::hypot(m_canvasToPixels.c, m_canvasToPixels.d);
    const float restStretchX = std::hypot(m_canvasToPixels.a, m_canvasToPixels.b);
    float scale = restStretchY > 0.0f ? stretchY / restStretchY : 1.0f;
    // Text is built at its true size when it is within 0.2 percent of rest, when the display scale
    // enlarges it and ScaledPixelSize fits it anyway, or when its size at rest is too small to
    // build.
    if (std::fabs(scale - 1.0f) < 0.002f || Text::DisplayScale() > 1.0f || pixelSizeAt(restStretchY) < 2) {
        scale = 1.0f;
    } else if (const TextKey exact = keyAt(stretchX, stretchY);
               cache.Find(exact) != nullptr || cache.AskedBefore(exact)) {
        scale = 1.0f; // a size that comes back (a hint that pulses between a few sizes) is built and kept
    }
    m_renderer.CountUiElement();
    const Vector2 fraction = Text::AlignmentFraction(text.alignment);
    TextKey key = scale == 1.0f ? keyAt(stretchX, stretchY) : keyAt(restStretchX, restStretchY);
    // Outline widths are measured in the pixels of the image being built; stretching that image
    // later scales the outline with it.
    const float builtStretchY = scale == 1.0f ? stretchY : restStretchY;
    if (const float wanted = Text::DisplayScale(); wanted > 1.0f) {
        // A label's rectangle may be wider than the screen (titles); grown text stops short of its edges.
        const float screenWidth = m_canvasWidth * m_scale * kGrownTextScreenShare;
        key.pixelSize = ScaledPixelSize(
            key, wanted, {std::min(node.localRect.width * stretchX, screenWidth), node.localRect.height * stretchY});
    }
    const TextImage* fill = cache.Get(key);
    if (fill == nullptr) {
        return;
    }
    // Placed in the unrotated rectangle's pixel box; the texture turns about its own centre.
    const Vector2 centre = map.Apply(node.localRect.Center());
    const float boxWidth = node.localRect.width * stretchX;
    const float boxHeight = node.localRect.height * stretchY;
    // The alignment fraction is the share of spare width left of the text: 120 pixels centred in
    // 200 start 40 in. Text wider than its box gives a negative share and sticks out.
    const float left = centre.x - boxWidth * 0.5f + (boxWidth - static_cast<float>(fill->width) * scale) * fraction.x;
    // The vertical fraction counts from the bottom up while pixels count down, hence one minus it.
    const float top
        = centre.y - boxHeight * 0.5f + (boxHeight - static_cast<float>(fill->height) * scale) * (1.0f - fraction.y);
    const float degrees = ScreenDegrees(map);

    if (text.shadow) {
        Color shadow = text.shadowColor;
        // The text's own alpha scales the shadow's, so both fade together.
        shadow.a *= color.a;
        const Vector2 shift{text.shadowOffset.x * stretchX, -text.shadowOffset.y * stretchY};
        m_renderer.DrawText(*fill, left + shift.x, top + shift.y, shadow, degrees, scale);
    }
    if (text.outline && text.outlineWidth > 0.0f) {
        const int outline = std::max(1, static_cast<int>(std::lround(text.outlineWidth * builtStretchY)));
        key.outline = outline;
        if (const TextImage* grown = cache.Get(key)) {
            Color edge = text.outlineColor;
            edge.a *= color.a;
            // The outlined image is larger by the outline on each side, so it starts that much
            // further up and left to keep the letters aligned.
            const float margin = static_cast<float>(outline) * scale;
            m_renderer.DrawText(*grown, left - margin, top - margin, edge, degrees, scale);
        }
        key.outline = 0;
        fill = cache.Get(key); // the grown texture may have pushed it out of a tiny cache
        if (fill == nullptr) {
            return;
        }
    }
    m_renderer.DrawText(*fill, left, top, color, degrees, scale);
}

} // namespace engine
