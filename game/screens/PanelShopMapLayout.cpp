#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PanelShopMap.h"
#include "game/screens/ProgressionLook.h"
#include "game/screens/ScreenLayouts.h"
#include "game/screens/ScreenWiring.h"
#include "game/shell/UIController.h"

#include <string>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

// The map shop: a title bar with the balance, and the seven maps as cards in two columns (map 7
// alone in the middle of the last row). Each card shows the map's picture and name over either
// its select control (play, or a check on the current map) or, while locked, a padlock over the
// picture and the video button with its progress.
namespace {

constexpr float kCardWidth = 480.0f;
constexpr float kCardHeight = 350.0f;
constexpr float kFirstRowTop = -250.0f; ///< top edge of the first row, from the panel's top
constexpr float kRowPitch = 370.0f;

engine::Button* MapCard(engine::GameObject& grid, PanelShopMap& shop, int map)
{
    const int row = (map - 1) / 2;
    const bool alone = map == PanelShopMap::kMaps;
    const float x = alone ? 0.0f : ((map - 1) % 2 == 0 ? -255.0f : 255.0f);
    const std::string n = std::to_string(map);
    engine::Image* card = UiFactory::CreateImage(grid, "Map" + n, "panel",
                                                 UiLayout::At({0.5f, 1.0f}, {kCardWidth, kCardHeight}, {x, kFirstRowTop - row * kRowPitch}),
                                                 LoopLook::kCard);
    card->raycastTarget = false;
    engine::GameObject* picture =
        ProgressionLook::MapPicture(card, "Picture", map, UiLayout::At({0.5f, 1.0f}, {kCardWidth - 40, 200}, {0, -20}));
    engine::Image* tag = UiFactory::CreateImage(picture, "NameTag", "pill", UiLayout::At({0.0f, 0.0f}, {190, 64}, {12, 12}),
                                                LoopLook::kShade);
    tag->raycastTarget = false;
    LoopLook::Caption(tag, "Name", "MAP " + n, 44, UiLayout::Stretch());

    const UiLayout strip = UiLayout::At({0.5f, 0.0f}, {kCardWidth - 60, 100}, {0, 22});
    // Select control: the mark shows play, or a check on the current map.
    engine::Button* select = LoopLook::ColourButton(card, "btnFreeMap" + n, "", strip, LoopLook::kGreen);
    engine::Image* mark = LoopLook::Icon(select, "imgFreeMap" + n, "icon_play", UiLayout::Center({78, 78}, {0, 4}));
    shop.*PanelShopMap::kSelectControls[static_cast<std::size_t>(map - 1)] = &select->gameObject();
    shop.*PanelShopMap::kMarks[static_cast<std::size_t>(map - 1)] = mark;

    // Unlock control: the video button; its padlock sits over the picture and goes with it.
    engine::Text* progress = nullptr;
    engine::Button* buy =
        ProgressionLook::VideoButton(card, "btnBuyMap" + n, map >= 4 ? "txtVideo" + n : "Progress", strip, progress);
    engine::Image* veil = UiFactory::CreateImage(buy, "Locked", "rounded", UiLayout::At({0.5f, 1.0f}, {kCardWidth - 40, 200}, {0, 220}),
                                                 Color{0.05f, 0.07f, 0.16f, 0.55f});
    veil->raycastTarget = false;
    LoopLook::Icon(veil, "Lock", "icon_lock", UiLayout::Center({120, 120}, {0, 10}), LoopLook::kGold);
    shop.*PanelShopMap::kBuyControls[static_cast<std::size_t>(map - 1)] = &buy->gameObject();
    if (map >= 4) {
        shop.*PanelShopMap::kProgressTexts[static_cast<std::size_t>(map - 4)] = progress;
    } else {
        // Maps 1 to 3 are always open: their unlock controls exist for the scene, never shown.
        buy->gameObject().SetActive(false);
    }
    return select;
}

} // namespace

engine::GameObject* BuildPanelShopMap(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PanelShopMap");
    scene.ui.panelShopMap = root;
    auto* shop = root->AddComponent<PanelShopMap>();
    shop->freeOn = "icon_check";
    shop->freeOff = "icon_play";

    const ProgressionLook::ShopHeader header = ProgressionLook::ShopPage(*root, "MAPS", "txtCoin[1]", Color::Hex(0x5B7BE0));
    LoopLook::OnClick(*header.back, *shop, &PanelShopMap::BtnBack);
    LoopLook::OnClick(*header.coinShop, *shop, &PanelShopMap::BtnShopCoin);

    engine::GameObject* grid = UiFactory::CreateGroup(root, "Maps", UiLayout::Stretch());
    using Handler = void (PanelShopMap::*)();
    constexpr Handler kSelect[] = {&PanelShopMap::Select_Map1, &PanelShopMap::Select_Map2, &PanelShopMap::Select_Map3,
                                   &PanelShopMap::Select_Map4, &PanelShopMap::Select_Map5, &PanelShopMap::Select_Map6,
                                   &PanelShopMap::Select_Map7};
    constexpr Handler kBuy[] = {&PanelShopMap::Buy_Map4, &PanelShopMap::Buy_Map5, &PanelShopMap::Buy_Map6,
                                &PanelShopMap::Buy_Map7};
    for (int map = 1; map <= PanelShopMap::kMaps; ++map) {
        LoopLook::OnClick(*MapCard(*grid, *shop, map), *shop, kSelect[map - 1]);
        if (map >= 4) {
            engine::GameObject* buy = (shop->*PanelShopMap::kBuyControls[static_cast<std::size_t>(map - 1)]).Get();
            LoopLook::OnClick(*buy->GetComponent<engine::Button>(), *shop, kBuy[map - 4]);
        }
    }

    if (GameManager* game = ScreenWiring::GameManagerOf(scene, "PanelShopMap")) {
        ScreenWiring::SetCoinLabel(*game, 1, header.coins);
    }
    return root;
}
