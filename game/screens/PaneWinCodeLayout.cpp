#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/screens/DamageDiagram.h"
#include "game/screens/HeatMap.h"
#include "game/screens/LoopLook.h"
#include "game/screens/MultiplierBar.h"
#include "game/screens/NeedleBands.h"
#include "game/screens/PaletteSwatch.h"
#include "game/screens/PaneWin.h"
#include "game/screens/ScreenLayouts.h"
#include "game/screens/ScreenPalette.h"
#include "game/screens/ScreenWiring.h"
#include "game/shell/UIController.h"

#include <array>
#include <vector>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

// The win screen: a card over the dimmed level with the damage diagram and the zone tallies, the
// progress bar, the multiplier bar with its swinging needle, the coins on offer, the collect
// button, and "No, thanks" under it once two seconds have passed.
namespace {

constexpr float kCardWidth = 960.0f;
constexpr float kBarWidth = 840.0f;

// The bands' labels, left to right as `kNeedleBands` lists them.
constexpr std::array<const char*, 5> kBandLabels{"x6", "x5", "x4", "x3", "x2"};
constexpr float kNeedleSweepSeconds = 1.1f; ///< one way across the multiplier bar

engine::Text* TallyRow(engine::GameObject& parent, std::string_view title, std::string_view field, float y)
{
    engine::Image* row = UiFactory::CreateImage(
        parent, std::string(title), "rounded", UiLayout::Row(84, 1.0f, y), Color{1, 1, 1, 0.12f});
    row->raycastTarget = false;
    LoopLook::Caption(row, "Title", title, 46, UiLayout::Stretch(28, 0, 150, 0), engine::TextAnchor::MiddleLeft);
    return LoopLook::Caption(
        row, field, "0", 54, UiLayout::Stretch(300, 0, 32, 0), engine::TextAnchor::MiddleRight, LoopLook::kGold);
}

/// A slider that only shows its handle, `handleSize` big (its height counted over the slider's):
/// the bars under it draw the rest.
engine::Slider* MarkerSlider(engine::UiParent parent, std::string_view name, const UiLayout& layout, float sliderHeight,
    std::string_view sprite, engine::Vector2 handleSize, Color color)
{
    engine::Slider* slider = UiFactory::CreateSlider(parent, name, layout, 0.0f, 1.0f, 0.0f, true);
    slider->interactable = false;
    for (const char* part : {"Background", "Fill Area/Fill"}) {
        if (engine::Transform* piece = slider->transform().Find(part)) {
            piece->gameObject().SetActive(false);
        }
    }
    if (slider->handleRect) {
        auto* handle = slider->handleRect->GetComponent<engine::Image>();
        handle->sprite = sprite;
        handle->color = color;
        handle->raycastTarget = false;
        // The handle spans the slider's height; the difference makes it taller or shorter.
        slider->handleRect->sizeDelta = {handleSize.x, handleSize.y - sliderHeight};
    }
    return slider;
}

} // namespace

engine::GameObject* BuildPaneWin(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PaneWin");
    scene.ui.panelWin = root;
    auto* win = root->AddComponent<PaneWin>();
    GameManager* game = ScreenWiring::GameManagerOf(scene, "PaneWin");
    engine::GameObject* card
        = LoopLook::ModalCard(*root, UiLayout::Center({kCardWidth, 1640}, {0, 40}), LoopLook::kCardDark);

    LoopLook::Caption(card, "Title", "LEVEL CLEAR!", 104, UiLayout::Row(140, 1.0f, -40),
        engine::TextAnchor::MiddleCenter, LoopLook::kGold);

    // Damage: the diagram on the left, the zone tallies on the right.
    engine::GameObject* damage
        = DamageDiagram::Build(card, UiLayout::At({0.0f, 1.0f}, {300, 460}, {48, -200}), "_1", game);
    engine::GameObject* tallies
        = UiFactory::CreateGroup(card, "Tallies", UiLayout::At({1.0f, 1.0f}, {540, 460}, {-48, -200}));
    // The heading leaves the row's right end to the heat map's legend.
    LoopLook::Caption(
        tallies, "Heading", "ZONES HIT", 44, UiLayout::At({0.0f, 1.0f}, {246, 70}), engine::TextAnchor::MiddleLeft);
    HeatMap::Build(*damage, tallies, UiLayout::At({1.0f, 1.0f}, {286, 56}, {0, -7}));
    win->txtHead = TallyRow(*tallies, "HEAD", "txtHead", -86);
    win->txtBody = TallyRow(*tallies, "BODY", "txtBody", -180);
    win->txtHand = TallyRow(*tallies, "HANDS", "txtHand", -274);
    win->txtLeg = TallyRow(*tallies, "LEGS", "txtLeg", -368);

    // Progress: a tenth per win.
    engine::GameObject* progress
        = UiFactory::CreateGroup(card, "Progress", UiLayout::At({0.5f, 1.0f}, {kBarWidth, 150}, {0, -700}));
    LoopLook::Caption(progress, "Caption", "PROGRESS", 40, UiLayout::Row(56, 1.0f), engine::TextAnchor::MiddleLeft);
    engine::Image* track
        = UiFactory::CreateImage(progress, "Track", "pill", UiLayout::Row(56, 0.0f, 14), Color{0, 0, 0, 0.45f});
    track->raycastTarget = false;
    engine::Image* fill = UiFactory::CreateFilledImage(track, "fillMask", "pill", UiLayout::Stretch(6, 6, 6, 6),
        engine::FillMethod::Horizontal, 0.0f, LoopLook::kGold);
    fill->raycastTarget = false;
    LoopLook::Icon(track, "Gift", "icon_gift", UiLayout::At({1.0f, 0.5f}, {96, 96}, {30, 6}), LoopLook::kPurple);
    win->fillMask = fill;
    win->sliderMask = MarkerSlider(track, "sliderMask", UiLayout::Stretch(), 56, "icon_star", {84, 84}, Color::White());

    // The multiplier bar and its needle.
    engine::GameObject* multiplier
        = UiFactory::CreateGroup(card, "Multiplier", UiLayout::At({0.5f, 1.0f}, {kBarWidth, 200}, {0, -900}));
    LoopLook::Caption(
        multiplier, "Caption", "MULTIPLIER", 40, UiLayout::Row(56, 1.0f, 20), engine::TextAnchor::MiddleLeft);
    engine::GameObject* bands = UiFactory::CreateGroup(multiplier, "Bands", UiLayout::Row(100, 0.0f, 20));
    const ScreenPalette& palette = ScreenPalette::Current();
    std::vector<engine::Ref<engine::Image>> segments;
    for (std::size_t i = 0; i < kNeedleBands.size(); ++i) {
        const NeedleBand& band = kNeedleBands[i];
        UiLayout at;
        at.anchorMin = {band.drawnFrom, 0.0f};
        at.anchorMax = {band.drawnTo, 1.0f};
        at.size = {-6.0f, 0.0f};
        engine::Image* segment = UiFactory::CreateImage(bands, kBandLabels[i], "rounded", at, palette.bands[i]);
        segment->raycastTarget = false;
        // The colour-blind palette, when it is on, repaints the band (PaletteSwatch).
        auto* swatch = segment->gameObject().AddComponent<PaletteSwatch>();
        swatch->band = static_cast<int>(i);
        swatch->colour = palette.bands[i];
        LoopLook::Caption(segment, "Text", kBandLabels[i], 46, UiLayout::Stretch());
        segments.emplace_back(segment);
    }
    // The slider holds the needle's value; the needle drawn over the bands follows it there.
    engine::Slider* needle
        = MarkerSlider(multiplier, "sliderCoin", UiLayout::Row(140, 0.0f, 0), 140, "pill", {24, 140}, Color::White());
    if (needle->handleRect) {
        needle->handleRect->gameObject().SetActive(false);
    }
    engine::Image* drawnNeedle
        = UiFactory::CreateImage(bands, "Needle", "pill", UiLayout::At({0.0f, 0.5f}, {24, 140}), Color::White());
    drawnNeedle->raycastTarget = false;
    auto clip = engine::AnimationClip::Create("Needle", kNeedleSweepSeconds, engine::WrapMode::PingPong);
    clip->AddCurve(
        "", engine::AnimatedProperty::SliderValue, engine::AnimationCurve::Line(0.0f, 0.0f, kNeedleSweepSeconds, 1.0f));
    auto* needleAnimation = needle->gameObject().AddComponent<engine::Animation>();
    needleAnimation->AddClip(std::move(clip));
    auto* bar = needle->gameObject().AddComponent<MultiplierBar>();
    bar->segments = std::move(segments);
    bar->needle = drawnNeedle->GetComponent<engine::RectTransform>();
    win->sliderCoin = needle;

    // The offer and the two ways out.
    engine::GameObject* offer
        = UiFactory::CreateGroup(card, "Offer", UiLayout::At({0.5f, 1.0f}, {600, 130}, {0, -1120}));
    LoopLook::Icon(offer, "CoinIcon", "icon_coin", UiLayout::At({0.0f, 0.5f}, {120, 120}, {40, 0}), LoopLook::kGold);
    win->txtCoin = LoopLook::Caption(
        offer, "txtCoin", "0", 110, UiLayout::Stretch(190, 0, 0, 0), engine::TextAnchor::MiddleLeft, LoopLook::kGold);

    // The level again, over this screen (`PanelReplay`).
    engine::Button* replay = LoopLook::ColourButton(card, "BtnReplay", "REPLAY",
        UiLayout::At({1.0f, 1.0f}, {270, 110}, {-36, -1130}), LoopLook::kPurple, "icon_play", 40);
    LoopLook::OnClick(*replay, *win, &PaneWin::BtnReplay);

    // Collect: the video icon, the caption, and under it the offer worked out ("216 ×4 → 864").
    engine::Button* collect = LoopLook::ColourButton(
        card, "BtnCollect", "", UiLayout::At({0.5f, 0.0f}, {700, 190}, {0, 165}), LoopLook::kGreen);
    LoopLook::Icon(collect, "Icon", "icon_video", UiLayout::At({0.0f, 0.5f}, {110, 110}, {36, 8}));
    LoopLook::Caption(collect, "Text", "COLLECT", 56, UiLayout::Stretch(160, 100, 24, 14));
    bar->txtResult = LoopLook::Caption(collect, "txtResult", "", 50, UiLayout::Stretch(160, 24, 24, 92),
        engine::TextAnchor::MiddleCenter, LoopLook::kGold);
    LoopLook::OnClick(*collect, *win, &PaneWin::BtnCollect);

    engine::GameObject* enought
        = UiFactory::CreateGroup(card, "enought", UiLayout::At({0.5f, 0.0f}, {520, 110}, {0, 40}));
    engine::Button* decline = UiFactory::CreateButton(enought, "BtnNext", "", UiLayout::Stretch(), 48, Color::Clear());
    win->txtEnought = LoopLook::Caption(
        decline, "txtEnought", "", 52, UiLayout::Stretch(), engine::TextAnchor::MiddleCenter, Color{1, 1, 1, 0.85f});
    LoopLook::OnClick(*decline, *win, &PaneWin::BtnNext);
    enought->SetActive(false);
    win->enought = enought;
    return root;
}
