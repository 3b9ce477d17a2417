#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HandlerRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"

#include <string_view>

namespace engine {
class Image;
class Text;
} // namespace engine

/// The look of the level-loop screens (home, HUD, win, leaderboard): a bright palette, bold
/// outlined captions that stay readable over the level, and chunky coloured buttons with
/// procedural icons. Layout code only; nothing here runs during play.
class LoopLook {
public:
    static constexpr engine::Color kInk = engine::Color::Hex(0x1B2440); ///< outlines, dark text
    static constexpr engine::Color kCard = engine::Color::Hex(0xFFF8EC); ///< light card face
    static constexpr engine::Color kCardDark = engine::Color::Hex(0x2B3A67); ///< dark card face
    static constexpr engine::Color kGold = engine::Color::Hex(0xFFC531);
    static constexpr engine::Color kOrange = engine::Color::Hex(0xFF8A23);
    static constexpr engine::Color kRed = engine::Color::Hex(0xF2474B);
    static constexpr engine::Color kGreen = engine::Color::Hex(0x3CC65E);
    static constexpr engine::Color kBlue = engine::Color::Hex(0x3D8EF7);
    static constexpr engine::Color kPurple = engine::Color::Hex(0x9A5CF5);
    static constexpr engine::Color kTeal = engine::Color::Hex(0x22C1C3);
    static constexpr engine::Color kDim{0.05f, 0.07f, 0.16f, 0.72f}; ///< behind a modal panel
    static constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.38f}; ///< badges over the level

    /// A bold caption with a dark outline.
    static engine::Text* Caption(engine::UiParent parent, std::string_view name, std::string_view text, int fontSize,
        const engine::UiLayout& layout, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
        engine::Color color = engine::Color::White());
    /// A chunky coloured button; `icon` (a sprite name) sits left of the label, or alone in the
    /// middle when the label is empty.
    static engine::Button* ColourButton(engine::UiParent parent, std::string_view name, std::string_view label,
        const engine::UiLayout& layout, engine::Color color, std::string_view icon = {}, int fontSize = 56);
    /// An icon image.
    static engine::Image* Icon(engine::UiParent parent, std::string_view name, std::string_view icon,
        const engine::UiLayout& layout, engine::Color color = engine::Color::White());
    /// A dark pill with a coin icon and a number label named `labelName`; returns the label.
    static engine::Text* CoinBadge(engine::UiParent parent, std::string_view name, std::string_view labelName,
        const engine::UiLayout& layout, int fontSize = 56);
    /// A full-screen dim backdrop that blocks the pointer, with a rounded card in it.
    static engine::GameObject* ModalCard(
        engine::GameObject& panel, const engine::UiLayout& card, engine::Color face = kCard);

    /// Calls `method` on `target` when `button` is clicked, for as long as `target` exists.
    template <class T> static void OnClick(engine::Button& button, T& target, void (T::*method)())
    {
        const engine::Ref<T> ref(&target);
        NoteHandler(button.onClickHandlers, engine::HandlerRegistry::NameOf(method));
        button.onClick.Add([ref, method] {
            if (ref) {
                (ref.Get()->*method)();
            }
        });
    }
    /// Calls `down` and `up` on `target` as a press on `button` starts and ends (a hold button).
    template <class T> static void OnHold(engine::Button& button, T& target, void (T::*down)(), void (T::*up)())
    {
        const engine::Ref<T> ref(&target);
        NoteHandler(button.onPointerDownHandlers, engine::HandlerRegistry::NameOf(down));
        NoteHandler(button.onPointerUpHandlers, engine::HandlerRegistry::NameOf(up));
        button.onPointerDown.Add([ref, down] {
            if (ref) {
                (ref.Get()->*down)();
            }
        });
        button.onPointerUp.Add([ref, up] {
            if (ref) {
                (ref.Get()->*up)();
            }
        });
    }

private:
    static void NoteHandler(std::vector<std::string>& names, std::string name)
    {
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
    }
};
