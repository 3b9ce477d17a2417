/*
 * Works out clip areas on demand from the layout of an object's ancestors, in canvas units.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/ui/RectTransform.h"

namespace engine {

Rect RectMask2D::ClipRect() const
{
    return ui_layout::WorldRectOf(gameObject());
}

std::optional<Rect> RectMask2D::ClipFor(const GameObject& object)
{
    std::optional<Rect> clip;
    for (const GameObject* node = object.ParentObject(); node != nullptr; node = node->ParentObject()) {
        const auto* mask = node->GetComponent<RectMask2D>();
        if (mask != nullptr && mask->Enabled()) {
            // Masks that do not overlap leave a zero-sized rectangle, which still differs from the
            // empty optional.
            clip = clip ? Rect::Intersect(*clip, mask->ClipRect()) : mask->ClipRect();
        }
    }
    return clip;
}

} // namespace engine
