#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UiFactory.h"
#include "game/screens/LoopLook.h"

#include <string_view>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

/// The look of the shops and the small panels, on top of the level loop's (`LoopLook`): shop
/// pages with a title bar and a coin badge, map pictures and skin portraits drawn from the UI's
/// procedural sprites, video buttons with their progress, and on/off switches. Layout code only.
class ProgressionLook {
public:
    static constexpr engine::Color kVideo = engine::Color::Hex(0xFF6F3C); ///< video buttons
    static constexpr engine::Color kOff = engine::Color::Hex(0x8D93A8); ///< a switch that is off

    /// What a shop page's title bar holds.
    struct ShopHeader {
        engine::Button* back = nullptr; ///< "BtnBack"
        engine::Text* coins = nullptr; ///< the coin balance label
        engine::Button* coinShop = nullptr; ///< "BtnShopCoin", the "+" by the balance
    };
    /// Dresses a shop panel: an opaque backdrop in `colour` (the level is cleared behind shops),
    /// and a title bar with the back button, `title`, and the balance in a label named
    /// `coinLabel` with the coin-shop button beside it.
    static ShopHeader ShopPage(
        engine::GameObject& panel, std::string_view title, std::string_view coinLabel, engine::Color colour);

    /// The picture of map `map` (1 to 7): its sky, slopes and a hazard or two, in the map's colours.
    static engine::GameObject* MapPicture(
        engine::UiParent parent, std::string_view name, int map, const engine::UiLayout& layout);
    /// The portrait of skin `skin` (0 Gym to 4 Normal) standing in its colours.
    static engine::GameObject* SkinPortrait(
        engine::UiParent parent, std::string_view name, int skin, const engine::UiLayout& layout);
    /// The colour that names map `map` on its card.
    static engine::Color MapColour(int map);

    /// A video button: the video icon and the progress label named `progressName`.
    static engine::Button* VideoButton(engine::UiParent parent, std::string_view name, std::string_view progressName,
        const engine::UiLayout& layout, engine::Text*& progress, int fontSize = 52);
    /// One state of an on/off switch: a pill with its knob on the right ("ON", green) or the
    /// left ("OFF", grey).
    static engine::Button* SwitchState(
        engine::UiParent parent, std::string_view name, bool on, const engine::UiLayout& layout);
    /// The round close button of a modal card, at its top-right corner.
    static engine::Button* CloseButton(engine::GameObject& card, std::string_view name);
    /// A modal card's title ribbon across its top edge.
    static engine::Text* CardTitle(engine::GameObject& card, std::string_view text, engine::Color ribbon);
};
