#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/AssetDatabase.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DataForce.h"
#include "game/play/CheckFocre.h"
#include "game/play/GameManager.h"
#include "game/screens/DataCoinMoney.h"
#include "game/screens/DataCoinPower.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PaneHome.h"
#include "game/screens/ScreenLayouts.h"
#include "game/screens/ScreenWiring.h"
#include "game/shell/UIController.h"

#include <array>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;
using engine::Vector2;

// The home screen over the freshly spawned level: the coin balance and settings at the top, the
// title, the shops down the left edge, the power meter and the push button in the middle of the
// lower half, and the two upgrade cards at the bottom.
namespace {

// The zones themselves (angles, bonuses, captions, handlers) are the meter's, `kMeterZones`; the
// dial colours them from red to green, weakest to strongest.
constexpr std::array<Color, kMeterZones.size()> kZoneColours{
    LoopLook::kRed, LoopLook::kOrange, LoopLook::kGold, LoopLook::kGreen};
constexpr float kSwingSeconds = 1.2f; ///< one way across the meter
constexpr float kMeterRadius = 250.0f;
constexpr float kMeterHub = 665.0f; ///< height of the needle's hub above the canvas's bottom
// The level frames the ragdoll left of the middle: the meter and the push button stand right of
// it, so the body stays in view while the meter swings.
constexpr float kPushColumnX = 130.0f;

/// The time into the swing at which the needle reaches `angle` going right, and coming back.
float RightwardTime(float angle)
{
    return (kMeterZones.front().from - angle) / (kMeterZones.front().from - kMeterZones.back().to) * kSwingSeconds;
}
float LeftwardTime(float angle)
{
    return 2.0f * kSwingSeconds - RightwardTime(angle);
}

/// A pie slice of the meter from angle `from` to `to`, as a radial fill of a circle.
engine::Image* Slice(
    engine::GameObject& parent, std::string_view name, float from, float to, float diameter, Color color)
{
    engine::Image* slice = UiFactory::CreateFilledImage(parent, name, "circle", UiLayout::Center({diameter, diameter}),
        engine::FillMethod::Radial360, (from - to) / 360.0f, color);
    slice->fillOrigin = engine::Image::kRadialTop;
    slice->fillClockwise = true;
    slice->raycastTarget = false;
    slice->transform().SetLocalRotation(from);
    return slice;
}

/// The power meter: four coloured zones on a dial, and a needle that the clip "Rotation" swings
/// across them; entering a zone calls its `CheckFocre` bonus.
engine::GameObject* BuildMeter(engine::GameObject& parent)
{
    engine::GameObject* meter = UiFactory::CreateGroup(parent, "Push",
        UiLayout::At({0.5f, 0.0f}, {2 * kMeterRadius + 40, kMeterRadius + 60}, {kPushColumnX, kMeterHub - 30.0f}));
    // Everything turns about the hub, at the middle of the meter's lower edge.
    engine::GameObject* hub
        = UiFactory::CreateGroup(meter, "Dial", UiLayout::At({0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 30.0f}));
    Slice(*hub, "Rim", 88.0f, -88.0f, 2 * kMeterRadius + 36, LoopLook::kInk);
    for (std::size_t i = 0; i < kMeterZones.size(); ++i) {
        const MeterZone& zone = kMeterZones[i];
        Slice(*hub, "Zone" + std::to_string(i), zone.from, zone.to, 2 * kMeterRadius, kZoneColours[i]);
        const float middle = (zone.from + zone.to) * 0.5f;
        const Vector2 at = Vector2::Rotate({0.0f, kMeterRadius * 0.78f}, middle);
        engine::Text* label
            = LoopLook::Caption(hub, "Label" + std::to_string(i), zone.label, 30, UiLayout::Center({150, 46}, at));
        label->transform().SetLocalRotation(middle);
    }
    Slice(*hub, "Inner", 88.0f, -88.0f, kMeterRadius * 1.05f, LoopLook::kCardDark);

    engine::Image* needle = UiFactory::CreateImage(
        hub, "Needle", "pill", UiLayout::Center({26.0f, kMeterRadius * 0.98f}), Color::White());
    needle->raycastTarget = false;
    auto* needleRect = needle->GetComponent<engine::RectTransform>();
    needleRect->pivot = {0.5f, 0.04f};
    needle->transform().SetLocalRotation(kMeterZones.front().from);
    LoopLook::Icon(hub, "Knob", "circle", UiLayout::Center({74, 74}), Color::White());
    LoopLook::Icon(hub, "KnobDot", "circle", UiLayout::Center({34, 34}), LoopLook::kInk);

    meter->AddComponent<CheckFocre>();
    auto clip = engine::AnimationClip::Create("Rotation", 2.0f * kSwingSeconds, engine::WrapMode::Loop);
    clip->AddCurve("Dial/Needle", engine::AnimatedProperty::LocalRotation,
        engine::AnimationCurve({{0.0f, kMeterZones.front().from}, {kSwingSeconds, kMeterZones.back().to},
            {2.0f * kSwingSeconds, kMeterZones.front().from}}));
    // Rightwards each zone counts from its left edge; on the way back from its right edge. The
    // strongest zone is where the needle turns, so it counts once per swing.
    for (const MeterZone& zone : kMeterZones) {
        clip->AddEvent(RightwardTime(zone.from), zone.handler);
    }
    for (std::size_t i = kMeterZones.size() - 1; i-- > 0;) {
        clip->AddEvent(LeftwardTime(kMeterZones[i].to), kMeterZones[i].handler);
    }
    auto* animation = meter->AddComponent<engine::Animation>();
    animation->AddClip(std::move(clip));
    animation->defaultClip = "Rotation";
    return meter;
}

/// A card of the bottom row: an icon, the upgrade's name and its price with a coin.
engine::Button* UpgradeCard(engine::GameObject& parent, std::string_view name, std::string_view title,
    std::string_view icon, std::string_view priceName, std::string_view levelName, Color color, Color iconColor,
    float x, engine::Text*& price, engine::Text*& level)
{
    engine::Button* card
        = LoopLook::ColourButton(parent, name, "", UiLayout::At({0.5f, 0.0f}, {470, 200}, {x, 195}), color);
    LoopLook::Icon(card, "Icon", icon, UiLayout::At({0.0f, 0.5f}, {100, 100}, {34, 26}), iconColor);
    // The level bought so far, in a badge under the icon.
    engine::Image* levelPill = UiFactory::CreateImage(
        card, "Level", "pill", UiLayout::At({0.0f, 0.0f}, {128, 52}, {20, 22}), Color{0.0f, 0.0f, 0.0f, 0.28f});
    levelPill->raycastTarget = false;
    level = LoopLook::Caption(levelPill, levelName, "Lv 0", 34, UiLayout::Stretch());
    LoopLook::Caption(
        card, "Title", title, 52, UiLayout::At({0.0f, 1.0f}, {300, 70}, {160, -26}), engine::TextAnchor::MiddleLeft);
    engine::Image* pricePill = UiFactory::CreateImage(
        card, "Price", "pill", UiLayout::At({0.0f, 0.0f}, {270, 74}, {160, 38}), Color{0.0f, 0.0f, 0.0f, 0.28f});
    pricePill->raycastTarget = false;
    LoopLook::Icon(pricePill, "CoinIcon", "icon_coin", UiLayout::At({0.0f, 0.5f}, {60, 60}, {8, 0}), LoopLook::kGold);
    price = LoopLook::Caption(
        pricePill, priceName, "0", 46, UiLayout::Stretch(76, 0, 12, 0), engine::TextAnchor::MiddleLeft);
    return card;
}

/// The celebration over a card after a purchase: a star burst and a caption; hidden until then.
engine::GameObject* Celebration(
    engine::GameObject& parent, std::string_view name, std::string_view caption, float x, Color color)
{
    engine::GameObject* effect = UiFactory::CreateGroup(parent, name, UiLayout::At({0.5f, 0.0f}, {470, 200}, {x, 380}));
    LoopLook::Icon(effect, "Burst", "icon_star", UiLayout::Center({200, 200}), color);
    LoopLook::Caption(effect, "Caption", caption, 64, UiLayout::Center({470, 90}, {0, 10}),
        engine::TextAnchor::MiddleCenter, Color::White());
    effect->SetActive(false);
    return effect;
}

/// A square shop button of the left column with its label under the icon.
engine::Button* ShopButton(engine::GameObject& column, std::string_view name, std::string_view label,
    std::string_view icon, Color color, float y)
{
    engine::Button* button
        = LoopLook::ColourButton(column, name, "", UiLayout::At({1.0f, 1.0f}, {150, 150}, {0, y}), color, icon);
    auto* iconRect = button->transform().Find("Icon")->gameObject().GetComponent<engine::RectTransform>();
    iconRect->anchoredPosition = {0.0f, 20.0f};
    LoopLook::Caption(button, "Text", label, 32, UiLayout::At({0.5f, 0.0f}, {150, 44}, {0, 16}));
    return button;
}

} // namespace

engine::GameObject* BuildPaneHome(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PaneHome");
    scene.ui.panelHome = root;
    UiFactory::SetLayout(*root, UiLayout::Stretch());
    auto* home = root->AddComponent<PaneHome>();

    engine::GameObject* top = UiFactory::CreateGroup(root, "TopBar", UiLayout::Row(200, 1.0f));
    engine::Text* coins
        = LoopLook::CoinBadge(top, "CoinBadge", "txtCoin[0]", UiLayout::At({0.0f, 1.0f}, {340, 100}, {36, -48}));
    engine::Button* settings = LoopLook::ColourButton(
        top, "BtnSetting", "", UiLayout::At({1.0f, 1.0f}, {128, 128}, {-36, -34}), LoopLook::kBlue, "icon_settings");
    LoopLook::OnClick(*settings, *home, &PaneHome::BtnSetting);

    engine::GameObject* title = UiFactory::CreateGroup(root, "Title", UiLayout::Row(260, 1.0f, -200));
    LoopLook::Caption(title, "Name", "TUMBLEDOWN", 128, UiLayout::Stretch(0, 70, 0, 0),
        engine::TextAnchor::MiddleCenter, LoopLook::kGold);
    LoopLook::Caption(title, "Tagline", "hold, release, tumble!", 48, UiLayout::Row(60, 0.0f, 20));
    engine::Image* mapPill = UiFactory::CreateImage(
        title, "NextMap", "pill", UiLayout::At({0.5f, 0.0f}, {380, 76}, {0, -70}), LoopLook::kShade);
    mapPill->raycastTarget = false;
    engine::Text* nextMap = LoopLook::Caption(mapPill, "txtNextMap", "NEXT: MAP 1", 44, UiLayout::Stretch(),
        engine::TextAnchor::MiddleCenter, LoopLook::kGold);

    // Down the right edge: the level frames the ragdoll left of the middle.
    engine::GameObject* shops
        = UiFactory::CreateGroup(root, "Shops", UiLayout::At({1.0f, 1.0f}, {150, 470}, {-30, -470}));
    LoopLook::OnClick(
        *ShopButton(*shops, "BtnShopMap", "MAPS", "icon_map", LoopLook::kPurple, 0), *home, &PaneHome::BtnShopMap);
    LoopLook::OnClick(*ShopButton(*shops, "BtnShopSkins", "SKINS", "icon_shirt", LoopLook::kTeal, -160), *home,
        &PaneHome::BtnShopSkins);
    LoopLook::OnClick(
        *ShopButton(*shops, "BtnShopCoin", "COINS", "icon_shop", LoopLook::kGold, -320), *home, &PaneHome::BtnShopCoin);

    engine::GameObject* upgrades = UiFactory::CreateGroup(root, "Upgrades", UiLayout::Stretch());
    engine::Text* powerPrice = nullptr;
    engine::Text* moneyPrice = nullptr;
    engine::Text* powerLevel = nullptr;
    engine::Text* moneyLevel = nullptr;
    LoopLook::OnClick(*UpgradeCard(*upgrades, "BtnUpdatePower", "POWER", "icon_hand", "txtCoinPower", "txtLevelPower",
                          LoopLook::kOrange, Color::White(), -250, powerPrice, powerLevel),
        *home, &PaneHome::BtnUpdatePower);
    LoopLook::OnClick(*UpgradeCard(*upgrades, "BtnUpdateCoin", "INCOME", "icon_coin", "txtCoinMoney", "txtLevelMoney",
                          LoopLook::kGreen, LoopLook::kGold, 250, moneyPrice, moneyLevel),
        *home, &PaneHome::BtnUpdateCoin);

    engine::GameObject* meter = BuildMeter(*root);
    engine::Button* push = LoopLook::ColourButton(root, "BtnPush", "HOLD TO PUSH",
        UiLayout::At({0.5f, 0.0f}, {600, 180}, {kPushColumnX, 420}), LoopLook::kRed, "icon_hand", 60);
    LoopLook::OnHold(*push, *home, &PaneHome::BtnPushDown, &PaneHome::BtnPushUp);

    // Built after the buttons so that they draw over them.
    home->effectPower = Celebration(*root, "effectPower", "POWER UP!", -250, LoopLook::kGold);
    home->effectPrize = Celebration(*root, "effectPrize", "INCOME UP!", 250, LoopLook::kGold);

    home->objOff = {top, title, shops, upgrades};
    home->txtCoinPower = powerPrice;
    home->txtCoinMoney = moneyPrice;
    home->txtLevelPower = powerLevel;
    home->txtLevelMoney = moneyLevel;
    home->txtNextMap = nextMap;
    auto& assets = engine::AssetDatabase::Instance();
    home->dataCoinPower = assets.Load<DataCoinPower>("data/DataCoinPower");
    home->dataCoinMoney = assets.Load<DataCoinMoney>("data/DataCoinMoney");
    home->dataForce = assets.Load<DataForce>("data/force");
    home->animPush = meter->GetComponent<engine::Animation>();
    home->Push = meter;

    if (GameManager* game = ScreenWiring::GameManagerOf(scene, "PaneHome")) {
        ScreenWiring::SetCoinLabel(*game, 0, coins);
    }
    return root;
}
