/*
 * Turns anchors, pivots and offsets into rectangles and transforms in canvas units. Compute is the
 * core: it recurses up through the parents to the root canvas, or to a default-sized area when
 * there is none, and on the way back gives each object its rectangle around the pivot and its
 * mapping to the canvas. The rectangle, corner and point queries go through it. Nothing is cached,
 * so each query walks up the hierarchy again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Fields.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// The defaults stretch an object without a RectTransform over its parent; the component's own
// defaults differ (centred, 100 x 100).
struct Placement {
    Vector2 anchorMin{0.0f, 0.0f};
    Vector2 anchorMax{1.0f, 1.0f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta;
};

Placement PlacementOf(const GameObject& object)
{
    Placement placement;
    if (const auto* rect = object.GetComponent<RectTransform>()) {
        placement = {rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition, rect->sizeDelta};
    }
    return placement;
}

// The pivot becomes the origin, so rotation and scale turn around it: size 100 x 40 with pivot (0,
// 0.5) gives x 0 and y -20.
Rect RectAroundPivot(Vector2 size, Vector2 pivot)
{
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

} // namespace

namespace ui_layout {

Node Compute(const GameObject& object)
{
    const auto* canvas = object.GetComponent<Canvas>();
    // A nested canvas does not stop the walk; it is placed like any other object.
    if (canvas != nullptr && canvas->IsRootCanvas()) {
        // The canvas's own space has its origin at the bottom-left corner of the canvas.
        return {Affine2::Identity(), Rect{0.0f, 0.0f, canvas->Size().x, canvas->Size().y}};
    }
    const GameObject* parent = object.ParentObject();
    Node parentNode;
    if (parent != nullptr) {
        parentNode = Compute(*parent);
    } else {
        // A UI object outside any canvas is laid out in a reference-sized canvas.
        parentNode = {Affine2::Identity(), Rect{0.0f, 0.0f, Canvas::kDefaultSize.x, Canvas::kDefaultSize.y}};
    }
    const Placement placement = PlacementOf(object);
    const Rect& parentRect = parentNode.localRect;
    const Vector2 regionMin{parentRect.x + placement.anchorMin.x * parentRect.width,
        parentRect.y + placement.anchorMin.y * parentRect.height};
    const Vector2 regionMax{parentRect.x + placement.anchorMax.x * parentRect.width,
        parentRect.y + placement.anchorMax.y * parentRect.height};
    const Vector2 regionSize = regionMax - regionMin;
    const Vector2 size = regionSize + placement.sizeDelta;
    // In a parent of 200 x 100 with a centred pivot, centre anchors give an empty region at (0,
    // 0), so anchoredPosition (10, 0) puts the pivot at (10, 0) in the parent's space.
    const Vector2 pivotInParent{regionMin.x + regionSize.x * placement.pivot.x + placement.anchoredPosition.x,
        regionMin.y + regionSize.y * placement.pivot.y + placement.anchoredPosition.y};
    const Transform& transform = object.transform();
    const Affine2 local
        = Affine2::TranslateRotateScale(pivotInParent, transform.LocalRotation(), transform.LocalScale());
    return {parentNode.localToCanvas * local, RectAroundPivot(size, placement.pivot)};
}

Rect WorldRectOf(const GameObject& object)
{
    const Node node = Compute(object);
    const Rect& r = node.localRect;
    const Vector2 corners[4]
        = {node.localToCanvas.Apply({r.XMin(), r.YMin()}), node.localToCanvas.Apply({r.XMin(), r.YMax()}),
            node.localToCanvas.Apply({r.XMax(), r.YMax()}), node.localToCanvas.Apply({r.XMax(), r.YMin()})};
    // Rotation or a negative scale can make any corner the lowest, so all four are compared.
    Vector2 low = corners[0];
    Vector2 high = corners[0];
    for (const Vector2& corner : corners) {
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
        high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
    }
    return Rect::FromCorners(low, high);
}

bool Contains(const GameObject& object, Vector2 canvasPoint)
{
    const Node node = Compute(object);
    // Testing in the object's own space keeps rotated rectangles exact, where the box from
    // WorldRectOf would also accept points beside them.
    return node.localRect.Contains(node.localToCanvas.Inverse().Apply(canvasPoint));
}

} // namespace ui_layout

void RectTransform::Fields(FieldVisitor& visitor)
{
    visitor.Field("anchorMin", anchorMin);
    visitor.Field("anchorMax", anchorMax);
    visitor.Field("pivot", pivot);
    visitor.Field("anchoredPosition", anchoredPosition);
    visitor.Field("sizeDelta", sizeDelta);
}

Rect RectTransform::LocalRect() const
{
    return ui_layout::Compute(gameObject()).localRect;
}

Affine2 RectTransform::LocalToCanvas() const
{
    return ui_layout::Compute(gameObject()).localToCanvas;
}

std::array<Vector2, 4> RectTransform::WorldCorners() const
{
    const ui_layout::Node node = ui_layout::Compute(gameObject());
    const Rect& r = node.localRect;
    return {node.localToCanvas.Apply({r.XMin(), r.YMin()}), node.localToCanvas.Apply({r.XMin(), r.YMax()}),
        node.localToCanvas.Apply({r.XMax(), r.YMax()}), node.localToCanvas.Apply({r.XMax(), r.YMin()})};
}

Rect RectTransform::WorldRect() const
{
    return ui_layout::WorldRectOf(gameObject());
}

Vector2 RectTransform::CanvasToLocal(Vector2 canvasPoint) const
{
    return LocalToCanvas().Inverse().Apply(canvasPoint);
}

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const
{
    return ui_layout::Contains(gameObject(), canvasPoint);
}

void RectTransform::Stretch(float left, float bottom, float right, float top)
{
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    // Offsets count right and up as positive, so the right and top margins go in negated.
    SetOffsets({left, bottom}, {-right, -top});
}

Vector2 RectTransform::OffsetMin() const
{
    // The anchor region's size cancels out between the pivot's place and the rectangle's edge,
    // which leaves sizeDelta alone.
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::OffsetMax() const
{
    return {anchoredPosition.x + sizeDelta.x * (1.0f - pivot.x), anchoredPosition.y + sizeDelta.y * (1.0f - pivot.y)};
}

void RectTransform::SetOffsets(Vector2 offsetMin, Vector2 offsetMax)
{
    // sizeDelta must be set first because the next line reads it. Offsets (10, 10) and (-10, -10)
    // with a centred pivot give sizeDelta (-20, -20) and anchoredPosition (0, 0). A later change
    // of pivot moves the edges unless sizeDelta is zero.
    sizeDelta = offsetMax - offsetMin;
    anchoredPosition = {offsetMin.x + sizeDelta.x * pivot.x, offsetMin.y + sizeDelta.y * pivot.y};
}

} // namespace engine
