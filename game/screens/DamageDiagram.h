#pragma once

#include "engine/ui/UiFactory.h"

#include <string_view>

class GameManager;

/// The stick-figure damage diagram of the HUD and the win screen: fifteen body pieces that the
/// game manager colours as zones are hit, and the damage percentage label under them.
class DamageDiagram {
public:
    /// Builds the diagram under `parent` and, when `game` is given, puts its pieces into the
    /// game manager's image fields of the first diagram (`suffix` "") or the second ("_1"), and
    /// its label into `txtPercent` / `txtPercent_1`. Objects are named as those fields.
    static engine::GameObject* Build(
        engine::UiParent parent, const engine::UiLayout& layout, std::string_view suffix, GameManager* game);
    /// As `Build`, into `card`, a diagram's card authored elsewhere (a panel template's
    /// "Damage"): adds the figure and the label, scaled to the card's height.
    static void Fill(engine::GameObject& card, std::string_view suffix, GameManager* game);
};
