#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiFactory.h"

#include <array>
#include <vector>

class GameManager;

namespace engine {
class Image;
} // namespace engine

/// The win screen's damage figure as a heat map: each body piece takes the colour of the impact
/// energy its part took this level (`GameManager::impactEnergy`, every hard impact summed), from
/// cold to hot on `Palette`'s ramp; a part with no hard impact stays pale. A small legend runs
/// from cold to hot. It paints as the win screen opens, so the figure shows the level just ended;
/// the HUD's diagram is left as the zone tallies colour it.
class HeatMap : public engine::Component {
    TD_COMPONENT(HeatMap)
public:
    /// Energy at the cold end of the ramp: one hard impact just at the threshold.
    static constexpr float kColdEnergy = 65000.0f; ///< kg·unit²/s²
    /// Energy at the hot end, and above: about a dozen hard knocks, or a few very hard ones.
    static constexpr float kHotEnergy = kColdEnergy * 25.0f;
    static constexpr int kLegendSteps = 10;

    /// The figure's pieces, in the order of the heat map's piece table (head first).
    std::vector<engine::Ref<engine::Image>> pieces;
    /// The legend's colour steps, coldest first.
    std::vector<engine::Ref<engine::Image>> legend;

    void Fields(engine::FieldVisitor& visitor) override;
    /// Paints the figure and the legend.
    void OnEnable() override;

    /// Colours every piece from the game manager's energies, and the legend from the palette.
    void Paint();

    /// Where `energy` lies on the ramp: 0 at `kColdEnergy` and below, 1 at `kHotEnergy` and
    /// above, in between by the logarithm (each doubling of the energy is the same step).
    static float Level(float energy);
    /// The energy a figure piece shows: the sum of its parts' (the lower torso piece shows both
    /// lower torso parts; a hand or foot piece shows its forearm's or shin's part). `piece` is an
    /// index into the piece table; one outside it gives 0.
    static float PieceEnergy(const std::array<float, 12>& energies, int piece);
    /// The name of piece `piece` on the win screen's diagram (`head_1`, …), or "" outside it.
    static const char* PieceName(int piece);
    static int PieceCount();

    /// Puts a heat map on `diagram` (the win screen's damage diagram, filled by `DamageDiagram`
    /// with the suffix "_1"; the heat map there, or a new one) with the figure's pieces, and makes
    /// the legend's steps in `ramp`, the strip between the legend's COLD and HOT.
    static HeatMap* Fill(engine::GameObject& diagram, engine::GameObject& ramp);
};
