#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/DamageDiagram.h"
#include "game/screens/HeatMap.h"
#include "game/screens/LoopLook.h"
#include "game/screens/MultiplierBar.h"
#include "game/screens/NeedleBands.h"
#include "game/screens/PaletteSwatch.h"
#include "game/screens/ScreenLayouts.h"
#include "game/screens/ScreenWiring.h"
#include "game/shell/Palette.h"

#include <array>
#include <string>

using engine::UiFactory;
using engine::UiLayout;

// The win screen is the template panels/PaneWin: a card over the dimmed level with the damage
// diagram's card and the zone tallies, the progress bar, the multiplier bar with its needle, the
// coins on offer, the replay and collect buttons, and "No, thanks" under them. What follows from
// the game's tables is made here: the diagram's figure and its heat map, the multiplier's bands
// (`kNeedleBands`) and the needle's sweep.
namespace {

// The bands' labels, left to right as `kNeedleBands` lists them.
constexpr std::array<const char*, kNeedleBands.size()> kBandLabels{"x6", "x5", "x4", "x3", "x2"};
constexpr float kNeedleSweepSeconds = 1.1f; ///< one way across the multiplier bar

engine::Transform* Required(engine::GameObject& root, std::string_view path, std::string_view without)
{
    engine::Transform* found = root.transform().Find(path);
    if (found == nullptr) {
        engine::Debug::LogError("main scene: PaneWin has no " + std::string(path) + "; " + std::string(without));
    }
    return found;
}

/// The bands, drawn on `bands` under the needle: each over its share of the bar, in its palette
/// colour, with its label.
std::vector<engine::Ref<engine::Image>> DrawBands(engine::GameObject& bands)
{
    std::vector<engine::Ref<engine::Image>> segments;
    for (std::size_t i = 0; i < kNeedleBands.size(); ++i) {
        const NeedleBand& band = kNeedleBands[i];
        UiLayout at;
        at.anchorMin = {band.drawnFrom, 0.0f};
        at.anchorMax = {band.drawnTo, 1.0f};
        at.size = {-6.0f, 0.0f};
        engine::Image* segment
            = UiFactory::CreateImage(bands, kBandLabels[i], "rounded", at, Palette::Band(static_cast<int>(i)));
        segment->raycastTarget = false;
        segment->transform().SetSiblingIndex(static_cast<int>(i));
        // The colour-blind palette, when it is on, repaints the band (PaletteSwatch).
        auto* swatch = segment->gameObject().AddComponent<PaletteSwatch>();
        swatch->band = static_cast<int>(i);
        LoopLook::Caption(segment, "Text", kBandLabels[i], 46, UiLayout::Stretch());
        segments.emplace_back(segment);
    }
    return segments;
}

} // namespace

void FinishPaneWin(MainSceneParts& scene, engine::GameObject& root)
{
    GameManager* game = ScreenWiring::GameManagerOf(scene, "PaneWin");
    if (engine::Transform* card = Required(root, "Card/Damage_1", "the win screen shows no damage diagram")) {
        DamageDiagram::Fill(card->gameObject(), "_1", game);
        if (engine::Transform* ramp = Required(root, "Card/Tallies/HeatLegend/Ramp", "the heat map has no legend")) {
            HeatMap::Fill(card->gameObject(), ramp->gameObject());
        }
    }

    engine::Transform* bands = Required(root, "Card/Multiplier/Bands", "the multiplier shows no bands");
    engine::Transform* needle = Required(root, "Card/Multiplier/sliderCoin", "the multiplier's needle stands still");
    if (bands == nullptr || needle == nullptr) {
        return;
    }
    auto* bar = needle->gameObject().GetComponent<MultiplierBar>();
    auto* sweep = needle->gameObject().GetComponent<engine::Animation>();
    if (bar == nullptr || sweep == nullptr) {
        engine::Debug::LogError("main scene: PaneWin's sliderCoin needs a MultiplierBar and an Animation; the "
                                "multiplier's needle stands still");
        return;
    }
    bar->segments = DrawBands(bands->gameObject());
    auto clip = engine::AnimationClip::Create("Needle", kNeedleSweepSeconds, engine::WrapMode::PingPong);
    clip->AddCurve(
        "", engine::AnimatedProperty::SliderValue, engine::AnimationCurve::Line(0.0f, 0.0f, kNeedleSweepSeconds, 1.0f));
    sweep->AddClip(std::move(clip));
}
