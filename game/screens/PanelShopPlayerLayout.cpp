#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PanelShopPlayer.h"
#include "game/screens/ProgressionLook.h"
#include "game/screens/ScreenLayouts.h"
#include "game/screens/ScreenWiring.h"
#include "game/shell/UIController.h"

#include <array>
#include <string>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

// The skin shop: a title bar with the balance, and the five skins as cards in two columns (the
// fifth alone in the middle). Each card shows the skin's portrait and name over either its
// select control (a shirt to wear it, a check on the skin worn) or its video button with the
// progress.
namespace {

constexpr float kCardWidth = 480.0f;
constexpr float kCardHeight = 420.0f;
constexpr float kFirstRowTop = -250.0f;
constexpr float kRowPitch = 445.0f;

struct SkinCard {
    const char* name;       ///< "Gym": the controls are btnFreeGym and btnBuyGym
    const char* caption;
    Color backdrop;
    void (PanelShopPlayer::*select)();
    void (PanelShopPlayer::*buy)(); ///< nullptr: Gym, owned from the start
};

// In the shop's index order (`GameData.Character`).
const std::array<SkinCard, PanelShopPlayer::kSkins> kCards{{
    {"Gym", "GYM", Color::Hex(0xFFE0DC), &PanelShopPlayer::BtnCharacter_Gym, nullptr},
    {"Clown", "CLOWN", Color::Hex(0xFFF3C4), &PanelShopPlayer::BtnCharacter_Clown, &PanelShopPlayer::BtnBuy_Clown},
    {"Soccer", "SOCCER", Color::Hex(0xD7F2D9), &PanelShopPlayer::BtnCharacter_Soccer, &PanelShopPlayer::BtnBuy_Soccer},
    {"Suit", "SUIT", Color::Hex(0xE3E6EE), &PanelShopPlayer::BtnCharacter_Suit, &PanelShopPlayer::BtnBuy_Suit},
    {"Normal", "NORMAL", Color::Hex(0xDCEBFF), &PanelShopPlayer::BtnCharacter_Nomarl, &PanelShopPlayer::BtnBuy_Nomarl},
}};

void BuildCard(engine::GameObject& grid, PanelShopPlayer& shop, int index)
{
    const SkinCard& look = kCards[static_cast<std::size_t>(index)];
    const PanelShopPlayer::SkinControls& controls = PanelShopPlayer::kControls[static_cast<std::size_t>(index)];
    const int row = index / 2;
    const bool alone = index == PanelShopPlayer::kSkins - 1;
    const float x = alone ? 0.0f : (index % 2 == 0 ? -255.0f : 255.0f);
    engine::Image* card = UiFactory::CreateImage(grid, look.name, "panel",
                                                 UiLayout::At({0.5f, 1.0f}, {kCardWidth, kCardHeight}, {x, kFirstRowTop - row * kRowPitch}),
                                                 LoopLook::kCard);
    card->raycastTarget = false;
    engine::Image* stage = UiFactory::CreateImage(card, "Stage", "rounded", UiLayout::At({0.5f, 1.0f}, {kCardWidth - 40, 270}, {0, -20}),
                                                  look.backdrop);
    stage->raycastTarget = false;
    ProgressionLook::SkinPortrait(stage, "Portrait", index, UiLayout::Center({230, 262}, {60, 0}));
    engine::Image* tag = UiFactory::CreateImage(stage, "NameTag", "pill", UiLayout::At({0.0f, 0.0f}, {190, 60}, {12, 12}),
                                                LoopLook::kShade);
    tag->raycastTarget = false;
    LoopLook::Caption(tag, "Name", look.caption, 40, UiLayout::Stretch());

    const UiLayout strip = UiLayout::At({0.5f, 0.0f}, {kCardWidth - 60, 100}, {0, 22});
    // The select control's own image is its mark, over a green key that is always there (the
    // video button covers it while the skin is locked).
    engine::Image* key = UiFactory::CreateImage(card, "Key", "button", strip, LoopLook::kGreen);
    key->raycastTarget = false;
    engine::Button* select = UiFactory::CreateButton(card, std::string("btnFree") + look.name, "", strip, 40, Color::White());
    auto* mark = select->GetComponent<engine::Image>();
    mark->sprite = "icon_shirt";
    mark->preserveAspect = true;
    LoopLook::OnClick(*select, shop, look.select);
    shop.*controls.select = &select->gameObject();

    engine::Text* progress = nullptr;
    const std::string progressName = controls.progress != nullptr ? std::string("txtVideo") + look.name : "Progress";
    engine::Button* buy = ProgressionLook::VideoButton(card, std::string("btnBuy") + look.name, progressName, strip, progress);
    shop.*controls.buy = &buy->gameObject();
    if (controls.progress != nullptr) {
        shop.*controls.progress = progress;
    }
    if (look.buy != nullptr) {
        LoopLook::OnClick(*buy, shop, look.buy);
    }
}

} // namespace

engine::GameObject* BuildPanelShopPlayer(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PanelShopPlayer");
    scene.ui.panelShopPlayer = root;
    auto* shop = root->AddComponent<PanelShopPlayer>();
    shop->freeOn = "icon_check";
    shop->freeOff = "icon_shirt";

    const ProgressionLook::ShopHeader header = ProgressionLook::ShopPage(*root, "SKINS", "txtCoin[2]", Color::Hex(0x1FB5B8));
    LoopLook::OnClick(*header.back, *shop, &PanelShopPlayer::BtnBack);
    LoopLook::OnClick(*header.coinShop, *shop, &PanelShopPlayer::BtnShopCoin);

    engine::GameObject* grid = UiFactory::CreateGroup(root, "Skins", UiLayout::Stretch());
    for (int index = 0; index < PanelShopPlayer::kSkins; ++index) {
        BuildCard(*grid, *shop, index);
    }
    // Gym is owned from the start; its video button shows only for a stored flag that is not 1.
    if (shop->btnBuyGym) {
        shop->btnBuyGym->SetActive(false);
    }

    if (GameManager* game = ScreenWiring::GameManagerOf(scene, "PanelShopPlayer")) {
        ScreenWiring::SetCoinLabel(*game, 2, header.coins);
    }
    return root;
}
