#pragma once

#include "engine/core/Math.h"
// Everything a screen built in code needs, in one include.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>
#include <string_view>

namespace engine {

class Component;
class GameObject;
class Transform;

/// Where a widget goes: any object, its transform, or any component on it. Null: the scene root.
struct UiParent {
    Transform* transform = nullptr;
    UiParent(std::nullptr_t) { }
    UiParent(Transform* parent)
        : transform(parent)
    {
    }
    UiParent(GameObject* parent);
    UiParent(GameObject& parent);
    UiParent(const Component* parent);
};

/// A RectTransform's placement, written the way one describes it: "centred, 400 by 120, 200
/// above the middle", "stretched with a 40 margin", "top-left corner, 300 by 80".
/// Positions and sizes in canvas units.
struct UiLayout {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position; ///< anchoredPosition
    Vector2 size{100.0f, 100.0f}; ///< sizeDelta

    /// Pinned at the parent's centre, `offset` from it.
    static UiLayout Center(Vector2 size, Vector2 offset = {});
    /// Pinned at `anchor` of the parent (0..1 each axis, e.g. {0.5, 1} = top centre); the pivot
    /// is the same point of the widget, so {0, 1} puts the widget's top-left corner at the
    /// parent's top-left corner, then moved by `offset`.
    static UiLayout At(Vector2 anchor, Vector2 size, Vector2 offset = {});
    /// Fills the parent, with margins from its left, bottom, right and top edges.
    static UiLayout Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
    /// Spans the parent's width at a fixed height, pinned to the top (1), middle (0.5) or bottom
    /// (0) at `anchorY`, moved up by `offsetY`.
    static UiLayout Row(float height, float anchorY, float offsetY = 0.0f, float marginX = 0.0f);

    UiLayout& WithPivot(Vector2 value)
    {
        pivot = value;
        return *this;
    }
    void ApplyTo(RectTransform& rect) const;
};

/// Builds UI in code: every call makes a game object with a RectTransform under `parent` and
/// returns the widget. Objects are named as given, so scenario paths and field names line up.
class UiFactory {
public:
    /// A root canvas (Canvas + CanvasScaler at 1080x1920) at the scene root or under `parent`.
    static Canvas* CreateCanvas(std::string_view name, int sortingOrder = 0, UiParent parent = nullptr);
    /// A plain container: takes no pointer, draws nothing.
    static GameObject* CreateGroup(
        UiParent parent, std::string_view name, const UiLayout& layout = UiLayout::Stretch());
    /// A panel: a container with a background Image that blocks the pointer (transparent by
    /// default, so it blocks without showing).
    static GameObject* CreatePanel(UiParent parent, std::string_view name, const UiLayout& layout = UiLayout::Stretch(),
        Color background = Color::Clear());
    static Text* CreateText(UiParent parent, std::string_view name, std::string_view text, int fontSize,
        const UiLayout& layout = UiLayout::Stretch(), TextAnchor alignment = TextAnchor::MiddleCenter);
    static Image* CreateImage(UiParent parent, std::string_view name, std::string_view sprite, const UiLayout& layout,
        Color color = Color::White());
    /// A Filled image (a bar or a pie) at `amount`.
    static Image* CreateFilledImage(UiParent parent, std::string_view name, std::string_view sprite,
        const UiLayout& layout, FillMethod method, float amount, Color color = Color::White());
    /// A button: an Image (its target graphic) and, when `label` is not empty, a child "Text"
    /// with the label, centred.
    static Button* CreateButton(UiParent parent, std::string_view name, std::string_view label, const UiLayout& layout,
        int fontSize = 48, Color color = Color::White());
    /// A slider: children "Background" (Image), "Fill Area"/"Fill" (Image) and, with `handle`,
    /// "Handle Slide Area"/"Handle" (Image), wired to the Slider's fill and handle.
    static Slider* CreateSlider(UiParent parent, std::string_view name, const UiLayout& layout, float minValue = 0.0f,
        float maxValue = 1.0f, float value = 0.0f, bool handle = true);
    /// A scroll view: the scroll view's object (ScrollRect and a transparent Image that catches
    /// drags), a child "Viewport" (stretched, RectMask2D) and under it "Content", sized
    /// `contentSize`: top-anchored and full-width for vertical scrolling, left-anchored and
    /// full-height for horizontal only. Put the rows under `ScrollRect::content`.
    static ScrollRect* CreateScrollView(UiParent parent, std::string_view name, const UiLayout& layout,
        Vector2 contentSize, bool vertical = true, bool horizontal = false);

    /// Sets the RectTransform of `object` (adding one if missing).
    static RectTransform* SetLayout(GameObject& object, const UiLayout& layout);
};

} // namespace engine
