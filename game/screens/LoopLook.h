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

/// The look of what code still lays out beside the templates (the launch scene, the rank pop-up's
/// demo, the slow-motion badge, the damage diagrams, the meter's captions, the multiplier's bands,
/// the desktop icon): bold outlined captions that stay readable over the level, and chunky
/// coloured buttons with procedural icons. Layout code only; nothing here runs during play.
class LoopLook {
public:
    static constexpr engine::Color kInk = engine::Color::Hex(0x1B2440); ///< outlines, dark text
    static constexpr engine::Color kCardDark = engine::Color::Hex(0x2B3A67); ///< dark card face
    static constexpr engine::Color kGold = engine::Color::Hex(0xFFC531);
    static constexpr engine::Color kOrange = engine::Color::Hex(0xFF8A23);
    static constexpr engine::Color kRed = engine::Color::Hex(0xF2474B);
    static constexpr engine::Color kGreen = engine::Color::Hex(0x3CC65E);
    static constexpr engine::Color kBlue = engine::Color::Hex(0x3D8EF7);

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

private:
    static void NoteHandler(std::vector<std::string>& names, std::string name)
    {
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
    }
};
