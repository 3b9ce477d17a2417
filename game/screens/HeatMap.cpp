/*
 * Colours the images of a body figure by energy, and a legend strip by the same ramp. `Fill` wires
 * it up once the figure exists: it collects the images by name and makes the legend's steps.
 * `Paint`, run at each enable, reads the game manager's energies, lets `PieceEnergy` add them up
 * per piece, maps the sum to 0..1 with `Level` and asks `Palette` for the colour. Entry i of
 * `pieces` must belong to row i of `kHeatPieces`, since the index is all that ties them together.
 */
#include "game/screens/HeatMap.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/BodyZones.h"
#include "game/play/GameManager.h"
#include "game/shell/Palette.h"

#include <cmath>
#include <string>

using engine::UiFactory;
using engine::UiLayout;

namespace {

struct HeatPiece {
    const char* name; ///< the piece on the win screen's diagram
    BodyPlayer part;
    int alsoPart; ///< a second part the piece shows, or -1
};

// The fifteen pieces of the diagram and the parts whose energy each shows.
constexpr std::array<HeatPiece, 15> kHeatPieces{{
    {"head_1", BodyPlayer::Head, -1},
    {"body1_1", BodyPlayer::Body1, -1},
    {"body2_1", BodyPlayer::Body2, static_cast<int>(BodyPlayer::Body3)},
    {"UpHandLeft_1", BodyPlayer::UpHandLeft, -1},
    {"LowHandLeft_1", BodyPlayer::LowerHandLeft, -1},
    {"handleft_1", BodyPlayer::LowerHandLeft, -1},
    {"UpHandRight_1", BodyPlayer::UpHandRight, -1},
    {"LowHandRight_1", BodyPlayer::LowerHandRight, -1},
    {"handRight_1", BodyPlayer::LowerHandRight, -1},
    {"UpLegLeft_1", BodyPlayer::UpLegLeft, -1},
    {"LowLegLeft_1", BodyPlayer::LowerLegLeft, -1},
    {"legLeft_1", BodyPlayer::LowerLegLeft, -1},
    {"UpLegRight_1", BodyPlayer::UpLegRight, -1},
    {"LowLegRight_1", BodyPlayer::LowerLegRight, -1},
    {"legRight_1", BodyPlayer::LowerLegRight, -1},
}};

} // namespace

void HeatMap::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("pieces", pieces);
    visitor.Field("legend", legend);
}

void HeatMap::OnEnable()
{
    Paint();
}

float HeatMap::Level(float energy)
{
    // Written as a negated test so that NaN ends here too, as 0.
    if (!(energy > kColdEnergy)) {
        return 0.0f;
    }
    if (!std::isfinite(energy) || energy >= kHotEnergy) {
        return 1.0f;
    }
    // Five times the cold energy, 325000, gives log 5 / log 25 = 0.5, the middle of the ramp.
    return std::log(energy / kColdEnergy) / std::log(kHotEnergy / kColdEnergy);
}

int HeatMap::PieceCount()
{
    return static_cast<int>(kHeatPieces.size());
}

const char* HeatMap::PieceName(int piece)
{
    return piece >= 0 && piece < PieceCount() ? kHeatPieces[static_cast<std::size_t>(piece)].name : "";
}

float HeatMap::PieceEnergy(const std::array<float, 12>& energies, int piece)
{
    if (piece < 0 || piece >= PieceCount()) {
        return 0.0f;
    }
    const HeatPiece& entry = kHeatPieces[static_cast<std::size_t>(piece)];
    float energy = energies[static_cast<std::size_t>(entry.part)];
    if (entry.alsoPart >= 0) {
        energy += energies[static_cast<std::size_t>(entry.alsoPart)];
    }
    return energy;
}

void HeatMap::Paint()
{
    const GameManager* game = GameManager::Instance.Get();
    const std::array<float, 12> none{};
    const std::array<float, 12>& energies = game != nullptr ? game->impactEnergy : none;
    for (std::size_t i = 0; i < pieces.size() && i < kHeatPieces.size(); ++i) {
        if (!pieces[i]) {
            continue;
        }
        const float energy = PieceEnergy(energies, static_cast<int>(i));
        // A sum of 30000 lies below the cold end, so the piece takes the ramp's coldest colour,
        // `Heat(0)`; a sum of 0 is painted as untouched instead.
        pieces[i]->color = energy > 0.0f ? Palette::Heat(Level(energy)) : Palette::Untouched();
    }
    for (std::size_t i = 0; i < legend.size(); ++i) {
        if (legend[i]) {
            // With ten steps t is i / 9, so the last step reaches exactly 1. A single step would
            // divide by zero, so it gets 0.
            const float t = legend.size() > 1 ? static_cast<float>(i) / static_cast<float>(legend.size() - 1) : 0.0f;
            legend[i]->color = Palette::Heat(t);
        }
    }
}

HeatMap* HeatMap::Fill(engine::GameObject& diagram, engine::GameObject& ramp)
{
    auto* map = diagram.GetComponent<HeatMap>();
    if (map == nullptr) {
        map = diagram.AddComponent<HeatMap>();
    }
    map->pieces.clear();
    map->legend.clear();
    for (const HeatPiece& piece : kHeatPieces) {
        engine::Transform* found = diagram.transform().Find(std::string("Figure/") + piece.name);
        // A piece that is not found leaves an empty entry, so the later ones keep their row
        // numbers; `Paint` skips it.
        map->pieces.emplace_back(found != nullptr ? found->gameObject().GetComponent<engine::Image>() : nullptr);
    }
    for (int i = 0; i < kLegendSteps; ++i) {
        UiLayout at;
        at.anchorMin = {static_cast<float>(i) / kLegendSteps, 0.0f};
        at.anchorMax = {static_cast<float>(i + 1) / kLegendSteps, 1.0f};
        at.size = {0.0f, 0.0f};
        engine::Image* step = UiFactory::CreateImage(ramp, "Step" + std::to_string(i), "", at, engine::Color::White());
        step->raycastTarget = false;
        map->legend.emplace_back(step);
    }
    return map;
}
