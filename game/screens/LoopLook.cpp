/*
 * Builds styled captions, buttons and icons on top of UiFactory's plain elements. ColourButton
 * puts its parts together from the other two helpers, sizing the icon and its offsets from the
 * button's height so that the proportions hold at any size.
 */
#include "game/screens/LoopLook.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

engine::Text* LoopLook::Caption(engine::UiParent parent, std::string_view name, std::string_view text, int fontSize,
    const UiLayout& layout, engine::TextAnchor alignment, Color color)
{
    engine::Text* label = UiFactory::CreateText(parent, name, text, fontSize, layout, alignment);
    label->color = color;
    label->bold = true;
    label->wrap = false;
    label->outline = true;
    label->outlineColor = kInk;
    // The outline steps up with the text: size 80 and above gets 6, while the default button size
    // of 56 gets 4.
    label->outlineWidth = fontSize >= 80 ? 6.0f : 4.0f;
    return label;
}

engine::Button* LoopLook::ColourButton(engine::UiParent parent, std::string_view name, std::string_view label,
    const UiLayout& layout, Color color, std::string_view icon, int fontSize)
{
    // Created with an empty label because the outlined Caption below supplies the visible text.
    engine::Button* button = UiFactory::CreateButton(parent, name, "", layout, fontSize, color);
    button->GetComponent<engine::Image>()->sprite = "button";
    const float height = layout.size.y;
    if (!icon.empty()) {
        const float side = height * 0.58f;
        const UiLayout at = label.empty() ? UiLayout::Center({side, side}, {0.0f, height * 0.04f})
                                          : UiLayout::At({0.0f, 0.5f}, {side, side}, {height * 0.28f, height * 0.04f});
        Icon(button, "Icon", icon, at);
    }
    if (!label.empty()) {
        // Clears the icon's offset plus its width: at height 100 the icon is 58 wide and offset by
        // 28, so the label starts at 86. Without an icon a margin of 16 is enough.
        const float left = icon.empty() ? 16.0f : height * 0.28f + height * 0.58f;
        Caption(button, "Text", label, fontSize, UiLayout::Stretch(left, height * 0.12f, 16.0f, 0.0f));
    }
    return button;
}

engine::Image* LoopLook::Icon(
    engine::UiParent parent, std::string_view name, std::string_view icon, const UiLayout& layout, Color color)
{
    engine::Image* image = UiFactory::CreateImage(parent, name, icon, layout, color);
    // An icon lies over its button, so it must not take the pointer hits meant for the button.
    image->raycastTarget = false;
    return image;
}
