#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

#include <optional>
#include <vector>

namespace engine {

class Graphic;

/// One graphic to draw, in order, with the clip rectangle (canvas units) that masks above it set.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    std::optional<Rect> clip; ///< nothing outside it shows; empty optional: no clipping
};

/// The root of a UI tree. Its rectangle is (0, 0) to `Size()` in canvas units (origin bottom
/// left); the window letterboxes that rectangle into whatever size it has (see Letterbox.h).
/// UI objects are game objects under the canvas object, each with a `RectTransform`. Drawing and
/// pointer order is hierarchy order: a parent under its children, later siblings over earlier
/// ones; canvases stack by `sortingOrder` (higher on top), then by creation.
/// A Canvas inside another canvas's tree is part of that tree (it does not stack on its own).
class Canvas final : public Component {
    TD_COMPONENT(Canvas)
public:
    static constexpr Vector2 kDefaultSize{1080.0f, 1920.0f}; ///< portrait reference resolution

    int sortingOrder = 0; ///< higher canvases draw over and take the pointer before lower ones

    void Fields(FieldVisitor& visitor) override;

    /// Canvas units: the reference resolution of the CanvasScaler on the same object, or 1080x1920.
    Vector2 Size() const;
    /// False when another Canvas is above this one in the hierarchy.
    bool IsRootCanvas() const;

    /// Root canvases that are active and enabled, bottom first (the order to draw them in).
    static std::vector<Canvas*> ActiveCanvases();
    /// The active, enabled graphics of this canvas's tree in drawing order (first drawn first).
    std::vector<UiDrawItem> DrawList() const;
};

} // namespace engine
