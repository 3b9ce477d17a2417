/*
 * Builds widgets in two steps: a named object is created under the parent and given its layout,
 * then the components that make it a button, slider or other widget are added and wired together.
 * UiLayout turns margins, rows and pinned corners into RectTransform values, and SetLayout writes
 * them. The larger widgets are put together from the smaller calls, each new object serving as the
 * parent of the next. Nothing is kept between calls, so the returned pointer is the caller's way
 * to the widget.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace engine {

// A null parent becomes a null transform, which stands for the scene root. A parent that was not
// found therefore raises no error here: the widget ends up at the root.
UiParent::UiParent(GameObject* parent)
    : transform(parent != nullptr ? &parent->transform() : nullptr)
{
}
UiParent::UiParent(GameObject& parent)
    : transform(&parent.transform())
{
}
UiParent::UiParent(const Component* parent)
    : transform(parent != nullptr ? &parent->transform() : nullptr)
{
}

UiLayout UiLayout::Center(Vector2 size, Vector2 offset)
{
    // The default anchors and pivot are already the middle, so only size and offset are filled in.
    UiLayout layout;
    layout.size = size;
    layout.position = offset;
    return layout;
}

UiLayout UiLayout::At(Vector2 anchor, Vector2 size, Vector2 offset)
{
    UiLayout layout;
    // With both anchors on one point there is no span to add to, so sizeDelta is the widget's
    // actual size.
    layout.anchorMin = anchor;
    layout.anchorMax = anchor;
    layout.pivot = anchor;
    layout.size = size;
    layout.position = offset;
    return layout;
}

UiLayout UiLayout::Stretch(float left, float bottom, float right, float top)
{
    UiLayout layout;
    layout.anchorMin = {0.0f, 0.0f};
    layout.anchorMax = {1.0f, 1.0f};
    // With stretched anchors sizeDelta is added to the parent's size, hence the minus. In a parent
    // 1000 wide, left 40 and right 10 give a size of -50 and a position of 15: 950 wide, from 40
    // to 990. The position formula holds only for the default centred pivot, so changing the pivot
    // afterwards shifts the margins.
    layout.size = {-(left + right), -(bottom + top)};
    layout.position = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    return layout;
}

UiLayout UiLayout::Row(float height, float anchorY, float offsetY, float marginX)
{
    UiLayout layout;
    layout.anchorMin = {0.0f, anchorY};
    layout.anchorMax = {1.0f, anchorY};
    // The pivot follows the anchor, so a row pinned at the top (1) extends downwards from that
    // edge and one at the bottom (0) upwards.
    layout.pivot = {0.5f, anchorY};
    // A marginX of 20 takes 40 off the width, 20 from each side because the pivot is centred
    // across.
    layout.size = {-2.0f * marginX, height};
    layout.position = {0.0f, offsetY};
    return layout;
}

void UiLayout::ApplyTo(RectTransform& rect) const
{
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
}

namespace {

// The layout is applied before the caller adds its own components, so the object already has its
// RectTransform by then.
GameObject* MakeObject(UiParent parent, std::string_view name, const UiLayout& layout)
{
    GameObject* object = GameObject::Create(name, parent.transform);
    UiFactory::SetLayout(*object, layout);
    return object;
}

} // namespace

RectTransform* UiFactory::SetLayout(GameObject& object, const UiLayout& layout)
{
    // An existing RectTransform is reused, so calling this again moves the object; all five layout
    // values are overwritten.
    RectTransform* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr) {
        rect = object.AddComponent<RectTransform>();
    }
    layout.ApplyTo(*rect);
    return rect;
}

Canvas* UiFactory::CreateCanvas(std::string_view name, int sortingOrder, UiParent parent)
{
    GameObject* object = GameObject::Create(name, parent.transform);
    // No layout is applied here, unlike the other widgets: the RectTransform starts with its own
    // defaults.
    object->AddComponent<RectTransform>();
    object->AddComponent<CanvasScaler>();
    auto* canvas = object->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

GameObject* UiFactory::CreateGroup(UiParent parent, std::string_view name, const UiLayout& layout)
{
    return MakeObject(parent, name, layout);
}

GameObject* UiFactory::CreatePanel(UiParent parent, std::string_view name, const UiLayout& layout, Color background)
{
    GameObject* object = MakeObject(parent, name, layout);
    object->AddComponent<Image>()->color = background;
    return object;
}

Text* UiFactory::CreateText(UiParent parent, std::string_view name, std::string_view text, int fontSize,
    const UiLayout& layout, TextAnchor alignment)
{
    auto* label = MakeObject(parent, name, layout)->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    return label;
}

Image* UiFactory::CreateImage(
    UiParent parent, std::string_view name, std::string_view sprite, const UiLayout& layout, Color color)
{
    auto* image = MakeObject(parent, name, layout)->AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    return image;
}

Image* UiFactory::CreateFilledImage(UiParent parent, std::string_view name, std::string_view sprite,
    const UiLayout& layout, FillMethod method, float amount, Color color)
{
    Image* image = CreateImage(parent, name, sprite, layout, color);
    image->type = ImageType::Filled;
    image->fillMethod = method;
    image->SetFillAmount(amount);
    return image;
}

Button* UiFactory::CreateButton(
    UiParent parent, std::string_view name, std::string_view label, const UiLayout& layout, int fontSize, Color color)
{
    GameObject* object = MakeObject(parent, name, layout);
    auto* image = object->AddComponent<Image>();
    image->color = color;
    auto* button = object->AddComponent<Button>();
    button->targetGraphic = image;
    // With an empty label there is no "Text" child, so code that looks it up must expect none.
    // Text turns its raycastTarget off when constructed, so the label does not take the pointer
    // from the button's image.
    if (!label.empty()) {
        Text* text = CreateText(object, "Text", label, fontSize, UiLayout::Stretch(), TextAnchor::MiddleCenter);
        text->color = Color::Black();
    }
    return button;
}

Slider* UiFactory::CreateSlider(UiParent parent, std::string_view name, const UiLayout& layout, float minValue,
    float maxValue, float value, bool handle)
{
    GameObject* object = MakeObject(parent, name, layout);
    auto* slider = object->AddComponent<Slider>();
    slider->minValue = minValue;
    slider->maxValue = maxValue;
    CreateImage(object, "Background", "", UiLayout::Stretch(), Color{0.25f, 0.25f, 0.25f, 1.0f});
    GameObject* fillArea = CreateGroup(object, "Fill Area", UiLayout::Stretch());
    Image* fill = CreateImage(fillArea, "Fill", "", UiLayout::Stretch(), Color::White());
    // The lookup finds a RectTransform because CreateImage lays out its object before returning.
    slider->fillRect = fill->GetComponent<RectTransform>();
    if (handle) {
        GameObject* handleArea = CreateGroup(object, "Handle Slide Area", UiLayout::Stretch());
        // The knob is as wide as the slider is high: a height of 60 gives 60. A vertically
        // stretched layout has a size of zero or less there, so 40 is used instead.
        const float side = layout.size.y > 0.0f ? layout.size.y : 40.0f;
        UiLayout handleLayout = UiLayout::Center({side, 0.0f});
        // Anchored to the left edge over the full height. The zero height in handleLayout then
        // means exactly as high as the slide area, and the centred pivot puts the knob's middle on
        // the anchor line.
        handleLayout.anchorMin = {0.0f, 0.0f};
        handleLayout.anchorMax = {0.0f, 1.0f};
        Image* knob = CreateImage(handleArea, "Handle", "", handleLayout, Color::White());
        slider->handleRect = knob->GetComponent<RectTransform>();
    }
    // Comes after the range and both rects are set, so that the value and the visuals are worked
    // out from the finished slider.
    slider->SetValueWithoutNotify(value);
    slider->UpdateVisuals();
    return slider;
}

ScrollRect* UiFactory::CreateScrollView(
    UiParent parent, std::string_view name, const UiLayout& layout, Vector2 contentSize, bool vertical, bool horizontal)
{
    GameObject* object = MakeObject(parent, name, layout);
    // The ScrollRect comes before the Image, so reading the object's value reads the scroll position.
    auto* scroll = object->AddComponent<ScrollRect>();
    object->AddComponent<Image>()->color = Color::Clear();
    scroll->vertical = vertical;
    scroll->horizontal = horizontal;
    GameObject* viewport = CreateGroup(object, "Viewport", UiLayout::Stretch());
    viewport->AddComponent<RectMask2D>();
    UiLayout contentLayout;
    if (vertical) {
        // Full width, so contentSize.x is not used; the pivot at the top makes taller content
        // extend downwards.
        contentLayout = UiLayout::Row(contentSize.y, 1.0f);
        if (horizontal) {
            // Scrolling both ways needs a real width too, so the content is pinned at the top-left
            // corner with both sizes.
            contentLayout = UiLayout::At({0.0f, 1.0f}, contentSize);
        }
    } else {
        // Also taken when neither direction is on. The height follows the viewport and
        // contentSize.y is not used; the left pivot makes wider content extend to the right.
        contentLayout.anchorMin = {0.0f, 0.0f};
        contentLayout.anchorMax = {0.0f, 1.0f};
        contentLayout.pivot = {0.0f, 0.5f};
        contentLayout.size = {contentSize.x, 0.0f};
    }
    GameObject* content = CreateGroup(viewport, "Content", contentLayout);
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->content = content->GetComponent<RectTransform>();
    return scroll;
}

} // namespace engine
