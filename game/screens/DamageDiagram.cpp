/*
 * Makes a body figure out of a table of images, with a percentage label beneath. `Build` creates
 * the card and hands it to `Fill`, which makes the figure and the label in it; a card that already
 * exists can go to `Fill` directly. One table serves both diagrams: the suffix completes the
 * pieces' names and picks which of two sets of `GameManager` fields receives the references. With
 * no game manager the objects are still made, just not stored.
 */
#include "game/screens/DamageDiagram.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/screens/LoopLook.h"

#include <array>
#include <string>

using engine::UiFactory;
using engine::UiLayout;
using engine::Vector2;

namespace {

using ImageField = engine::Ref<engine::Image> GameManager::*;

// The two member pointers let one loop store an image in either diagram's field. `HeatMap` looks
// up the second diagram's pieces by `name` plus "_1", so renaming a row here breaks that lookup
// too.
struct Piece {
    const char* name; ///< the game manager's field of the first diagram
    ImageField first;
    ImageField second; ///< the same piece on the second diagram
    const char* sprite;
    Vector2 centre; ///< in a 260 x 440 figure, origin in its middle
    Vector2 size;
    float degrees;
};

// The figure as seen from the front; its left side is on the viewer's left.
const std::array<Piece, 15> kPieces{{
    {"head", &GameManager::head, &GameManager::head_1, "circle", {0, 168}, {84, 84}, 0},
    {"body1", &GameManager::body1, &GameManager::body1_1, "rounded", {0, 80}, {62, 92}, 0},
    {"body2", &GameManager::body2, &GameManager::body2_1, "rounded", {0, -14}, {58, 88}, 0},
    {"UpHandLeft", &GameManager::UpHandLeft, &GameManager::UpHandLeft_1, "pill", {-52, 82}, {26, 88}, -28},
    {"LowHandLeft", &GameManager::LowHandLeft, &GameManager::LowHandLeft_1, "pill", {-80, 8}, {24, 82}, -14},
    {"handleft", &GameManager::handleft, &GameManager::handleft_1, "circle", {-90, -44}, {32, 32}, 0},
    {"UpHandRight", &GameManager::UpHandRight, &GameManager::UpHandRight_1, "pill", {52, 82}, {26, 88}, 28},
    {"LowHandRight", &GameManager::LowHandRight, &GameManager::LowHandRight_1, "pill", {80, 8}, {24, 82}, 14},
    {"handRight", &GameManager::handRight, &GameManager::handRight_1, "circle", {90, -44}, {32, 32}, 0},
    {"UpLegLeft", &GameManager::UpLegLeft, &GameManager::UpLegLeft_1, "pill", {-22, -106}, {30, 96}, -8},
    {"LowLegLeft", &GameManager::LowLegLeft, &GameManager::LowLegLeft_1, "pill", {-30, -196}, {28, 90}, -4},
    {"legLeft", &GameManager::legLeft, &GameManager::legLeft_1, "rounded", {-44, -246}, {48, 22}, 0},
    {"UpLegRight", &GameManager::UpLegRight, &GameManager::UpLegRight_1, "pill", {22, -106}, {30, 96}, 8},
    {"LowLegRight", &GameManager::LowLegRight, &GameManager::LowLegRight_1, "pill", {30, -196}, {28, 90}, 4},
    {"legRight", &GameManager::legRight, &GameManager::legRight_1, "rounded", {44, -246}, {48, 22}, 0},
}};

} // namespace

engine::GameObject* DamageDiagram::Build(
    engine::UiParent parent, const UiLayout& layout, std::string_view suffix, GameManager* game)
{
    engine::Image* card = UiFactory::CreateImage(
        parent, std::string("Damage") + std::string(suffix), "panel", layout, LoopLook::kCardDark);
    card->raycastTarget = false;
    Fill(card->gameObject(), suffix, game);
    return &card->gameObject();
}

void DamageDiagram::Fill(engine::GameObject& card, std::string_view suffix, GameManager* game)
{
    // Any suffix but "_1" selects the first set of fields, though the pieces still carry it in
    // their names.
    const bool second = suffix == "_1";
    const auto* rect = card.GetComponent<engine::RectTransform>();
    const float height = rect != nullptr ? rect->sizeDelta.y : 0.0f;
    // The figure is drawn at its own size and scaled to the card, leaving room for the label.
    const float scale = (height - 110.0f) / 540.0f;
    // A card 650 high gives (650 - 110) / 540 = 1, the full size; one 380 high gives 0.5. The card
    // must be taller than 110, or the scale is no longer positive. With the pivot at the top
    // centre, the figure's top stays 20 below the card's top whatever the scale.
    engine::GameObject* figure = UiFactory::CreateGroup(
        card, "Figure", UiLayout::At({0.5f, 1.0f}, {260, 540}, {0, -20}).WithPivot({0.5f, 1.0f}));
    figure->transform().SetLocalScale({scale, scale});
    for (const Piece& piece : kPieces) {
        // The shift of 10 down still leaves the feet inside the group: their lower edge is at -246
        // - 11 - 10 = -267, and the group ends at -270.
        const UiLayout at = UiLayout::Center(piece.size, {piece.centre.x, piece.centre.y - 10});
        engine::Image* image = UiFactory::CreateImage(
            figure, std::string(piece.name) + std::string(suffix), piece.sprite, at, engine::Color::White());
        image->raycastTarget = false;
        image->transform().SetLocalRotation(piece.degrees);
        if (game != nullptr) {
            game->*(second ? piece.second : piece.first) = image;
        }
    }
    // Made under the card and not under the figure, so the label keeps its size when the figure is
    // scaled.
    engine::Text* percent = LoopLook::Caption(card, second ? "txtPercent_1" : "txtPercent", "0%", 56,
        UiLayout::Row(80, 0.0f, 16), engine::TextAnchor::MiddleCenter, LoopLook::kGold);
    if (game != nullptr) {
        (second ? game->txtPercent_1 : game->txtPercent) = percent;
    }
}
