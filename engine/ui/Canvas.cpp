/*
 * Lists the canvases that stack against each other and turns one canvas's object tree into an
 * ordered list of graphics to draw. ActiveCanvases gives the roots bottom first; DrawList then
 * walks a tree depth first, adding an object's graphics before those of its children. The walk
 * passes the clip rectangle down as a parameter, so a mask affects its descendants and not its
 * siblings.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

#include <algorithm>

namespace engine {

namespace {

void CollectDrawItems(const GameObject& object, const std::optional<Rect>& clip, std::vector<UiDrawItem>& items)
{
    for (const auto& component : object.Components()) {
        if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic != nullptr && graphic->Enabled()) {
            items.push_back({graphic, clip});
        }
    }
    // The object's own graphics were pushed above with the outer clip, so a mask never clips them.
    // Nested masks intersect, so going deeper can only narrow the clip.
    std::optional<Rect> childClip = clip;
    if (const auto* mask = object.GetComponent<RectMask2D>(); mask != nullptr && mask->Enabled()) {
        childClip = clip ? Rect::Intersect(*clip, mask->ClipRect()) : mask->ClipRect();
    }
    for (const auto& child : object.Children()) {
        if (child->ActiveInHierarchy()) {
            CollectDrawItems(*child, childClip, items);
        }
    }
}

} // namespace

void Canvas::Fields(FieldVisitor& visitor)
{
    visitor.Field("sortingOrder", sortingOrder);
}

Vector2 Canvas::Size() const
{
    if (const auto* scaler = GetComponent<CanvasScaler>()) {
        return scaler->referenceResolution;
    }
    return kDefaultSize;
}

bool Canvas::IsRootCanvas() const
{
    // A disabled Canvas above counts too: the one below it does not become a root.
    for (const GameObject* node = gameObject().ParentObject(); node != nullptr; node = node->ParentObject()) {
        if (node->GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

std::vector<Canvas*> Canvas::ActiveCanvases()
{
    std::vector<Canvas*> canvases = FindObjectsOfType<Canvas>();
    // Nested canvases are dropped because the walk from their root already collects their
    // graphics; keeping them would list those twice.
    std::erase_if(canvases, [](const Canvas* canvas) { return !canvas->Enabled() || !canvas->IsRootCanvas(); });
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) {
            return a->sortingOrder < b->sortingOrder;
        }
        return a->gameObject().CreationOrder() < b->gameObject().CreationOrder();
    });
    return canvases;
}

std::vector<UiDrawItem> Canvas::DrawList() const
{
    std::vector<UiDrawItem> items;
    if (gameObject().ActiveInHierarchy()) {
        CollectDrawItems(gameObject(), std::nullopt, items);
    }
    return items;
}

} // namespace engine
