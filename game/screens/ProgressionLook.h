#pragma once

#include "engine/ui/UiFactory.h"

#include <string_view>

namespace engine {
class GameObject;
} // namespace engine

/// The skin portraits of the skin shop drawn by code, from the UI's procedural sprites (the shop's
/// template holds its own copies; the desktop icon, gen_icon, draws one). Layout code only.
class ProgressionLook {
public:
    /// The portrait of skin `skin` (0 Gym to 4 Normal) standing in its colours.
    static engine::GameObject* SkinPortrait(
        engine::UiParent parent, std::string_view name, int skin, const engine::UiLayout& layout);
};
