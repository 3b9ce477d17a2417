#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

#include <optional>

namespace engine {

/// Clips everything below its object (not the object's own graphic) to the object's rectangle:
/// nothing outside shows, and the pointer cannot reach what lies outside. Scroll views put one on
/// their viewport.
class RectMask2D final : public Component {
    TD_COMPONENT(RectMask2D)
public:
    /// The clip rectangle in canvas units.
    Rect ClipRect() const;

    /// The clip that applies to `object`: the overlap of the enabled masks on its ancestors;
    /// empty optional when no mask is above it.
    static std::optional<Rect> ClipFor(const GameObject& object);
};

} // namespace engine
