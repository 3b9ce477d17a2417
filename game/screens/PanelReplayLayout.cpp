#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PanelReplay.h"
#include "game/screens/ScreenLayouts.h"

#include <array>
#include <string_view>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

// The replay over the win screen: the level's picture over the whole game area, a bar at the top
// with the title and the close button, and at the bottom the scrub bar with its impact markers,
// the zones' legend, and play, speed and camera.
namespace {

/// The button's label, renamed after the panel's field that holds it.
engine::Text* ButtonLabel(engine::Button& button, std::string_view field)
{
    engine::Transform* label = button.transform().Find("Text");
    if (label == nullptr) {
        return nullptr;
    }
    label->gameObject().SetName(field);
    return label->gameObject().GetComponent<engine::Text>();
}

} // namespace

engine::GameObject* BuildPanelReplay(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PanelReplay");
    auto* panel = root->AddComponent<PanelReplay>();
    root->GetComponent<engine::Image>()->color = Color::Hex(0x20242C); // until the first picture

    engine::GameObject* viewObject = UiFactory::CreateGroup(root, "ReplayView", UiLayout::Stretch());
    auto* picture = viewObject->AddComponent<engine::RawImage>();
    picture->color = Color::White();
    viewObject->AddComponent<ReplayViewDrag>()->panel = panel;
    panel->view = picture;

    // Top: what this is, and the way back.
    engine::Image* top
        = UiFactory::CreateImage(root, "TopBar", "rounded", UiLayout::Row(150, 1.0f, -24, 24), LoopLook::kShade);
    top->raycastTarget = false;
    LoopLook::Icon(top, "Icon", "icon_play", UiLayout::At({0.0f, 0.5f}, {80, 80}, {36, 0}), LoopLook::kGold);
    LoopLook::Caption(
        top, "Title", "REPLAY", 76, UiLayout::Stretch(140, 0, 300, 0), engine::TextAnchor::MiddleLeft, LoopLook::kGold);
    LoopLook::OnClick(*LoopLook::ColourButton(top, "BtnReplayClose", "",
                          UiLayout::At({1.0f, 0.5f}, {120, 120}, {-16, 0}), LoopLook::kRed, "icon_close"),
        *panel, &PanelReplay::BtnReplayClose);

    // Bottom: the scrub bar, its markers and the controls.
    engine::Image* controls = UiFactory::CreateImage(root, "Controls", "rounded",
        UiLayout::At({0.5f, 0.0f}, {1032, 470}, {0, 24}), Color{0.05f, 0.07f, 0.16f, 0.82f});
    panel->txtTime = LoopLook::Caption(controls, "txtTime", "0.0 / 0.0 s", 44,
        UiLayout::At({1.0f, 1.0f}, {360, 64}, {-36, -18}), engine::TextAnchor::MiddleRight);
    // The legend: which colour is which zone.
    engine::GameObject* legend
        = UiFactory::CreateGroup(controls, "Legend", UiLayout::At({0.0f, 1.0f}, {600, 64}, {36, -18}));
    constexpr std::array<const char*, PanelReplay::kZoneGroups> kZoneNames{"HEAD", "BODY", "HANDS", "LEGS"};
    constexpr std::array<Color, PanelReplay::kZoneGroups> kZoneColours{
        LoopLook::kRed, LoopLook::kOrange, LoopLook::kGold, LoopLook::kBlue};
    for (std::size_t i = 0; i < kZoneNames.size(); ++i) {
        engine::GameObject* key
            = UiFactory::CreateGroup(legend, kZoneNames[i], UiLayout::At({0.0f, 0.5f}, {150, 64}, {i * 150.0f, 0}));
        LoopLook::Icon(key, "Dot", "circle", UiLayout::At({0.0f, 0.5f}, {28, 28}, {0, 0}), kZoneColours[i]);
        LoopLook::Caption(
            key, "Text", kZoneNames[i], 30, UiLayout::Stretch(36, 0, 0, 0), engine::TextAnchor::MiddleLeft);
    }

    // The markers sit in a strip right above the bar, so the fill never hides them.
    engine::GameObject* scrubArea = UiFactory::CreateGroup(controls, "ScrubArea", UiLayout::Row(130, 1.0f, -96, 56));
    panel->markers = UiFactory::CreateGroup(scrubArea, "ReplayMarkers", UiLayout::Row(44, 1.0f, 0, 0));
    engine::Slider* scrub
        = UiFactory::CreateSlider(scrubArea, "ReplayScrub", UiLayout::Row(72, 0.0f, 0, 0), 1.0f, 2.0f, 1.0f, true);
    if (engine::Transform* background = scrub->transform().Find("Background")) {
        auto* image = background->gameObject().GetComponent<engine::Image>();
        image->sprite = "pill";
        image->color = Color{1, 1, 1, 0.18f};
        background->gameObject().GetComponent<engine::RectTransform>()->sizeDelta = {0.0f, -36.0f};
    }
    if (engine::Transform* fill = scrub->transform().Find("Fill Area")) {
        fill->gameObject().GetComponent<engine::RectTransform>()->sizeDelta = {0.0f, -36.0f};
        if (engine::Transform* bar = fill->Find("Fill")) {
            bar->gameObject().GetComponent<engine::Image>()->color = LoopLook::kTeal;
        }
    }
    if (scrub->handleRect) {
        auto* handle = scrub->handleRect->GetComponent<engine::Image>();
        handle->sprite = "circle";
        handle->color = Color::White();
        scrub->handleRect->sizeDelta = {56.0f, -16.0f};
    }
    scrub->wholeNumbers = true;
    const engine::Ref<PanelReplay> owner(panel);
    scrub->onValueChanged.Add([owner](float frame) {
        if (owner) {
            owner->OnScrub(frame);
        }
    });
    panel->scrub = scrub;

    engine::Button* play = LoopLook::ColourButton(controls, "BtnReplayPlay", "PLAY",
        UiLayout::At({0.0f, 0.0f}, {360, 160}, {36, 36}), LoopLook::kGreen, "icon_play", 56);
    LoopLook::OnClick(*play, *panel, &PanelReplay::BtnReplayPlay);
    panel->txtPlay = ButtonLabel(*play, "txtPlay");
    if (engine::Transform* icon = play->transform().Find("Icon")) {
        icon->gameObject().SetName("iconPlay");
        panel->iconPlay = icon->gameObject().GetComponent<engine::Image>();
    }
    engine::Button* speed = LoopLook::ColourButton(
        controls, "BtnReplaySpeed", "1x", UiLayout::At({0.0f, 0.0f}, {240, 160}, {420, 36}), LoopLook::kPurple, {}, 56);
    LoopLook::OnClick(*speed, *panel, &PanelReplay::BtnReplaySpeed);
    panel->txtSpeed = ButtonLabel(*speed, "txtSpeed");
    engine::Button* camera = LoopLook::ColourButton(controls, "BtnReplayCamera", "FOLLOW",
        UiLayout::At({1.0f, 0.0f}, {280, 160}, {-36, 36}), LoopLook::kBlue, {}, 48);
    LoopLook::OnClick(*camera, *panel, &PanelReplay::BtnReplayCamera);
    panel->txtCamera = ButtonLabel(*camera, "txtCamera");
    return root;
}
