/*
 * Builds the coin shop's widget tree under a new panel root and wires it to the PanelShopCoin
 * component on that root. The component is added before any button, because the header's back and
 * coin buttons and the offer's button all bind their clicks to it. The header's balance text is
 * handed to the game manager at the end. The root is both recorded in the scene parts and returned
 * to the caller.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/screens/LoopLook.h"
#include "game/screens/PanelShopCoin.h"
#include "game/screens/ProgressionLook.h"
#include "game/screens/ScreenLayouts.h"
#include "game/screens/ScreenWiring.h"
#include "game/shell/UIController.h"

#include <array>
#include <string>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;
using engine::Vector2;

// The coin shop: a title bar with the balance, and one offer: a bag of coins for a video.
engine::GameObject* BuildPanelShopCoin(MainSceneParts& scene)
{
    engine::GameObject* root = CreatePanelRoot(scene, "PanelShopCoin");
    scene.ui.panelShopCoin = root;
    auto* shop = root->AddComponent<PanelShopCoin>();

    const ProgressionLook::ShopHeader header = ProgressionLook::ShopPage(*root, "COINS", "txtCoin[3]", Color::Hex(0xF2A93B));
    LoopLook::OnClick(*header.back, *shop, &PanelShopCoin::BtnBack);
    LoopLook::OnClick(*header.coinShop, *shop, &PanelShopCoin::BtnShopCoin);

    engine::Image* card = UiFactory::CreateImage(root, "Offer", "panel", UiLayout::Center({880, 1080}, {0, 20}), LoopLook::kCard);
    card->raycastTarget = false;
    engine::Image* glow = UiFactory::CreateImage(card, "Glow", "circle", UiLayout::At({0.5f, 1.0f}, {560, 560}, {0, -60}),
                                                 Color::Hex(0xFFE9A8));
    glow->raycastTarget = false;
    LoopLook::Icon(glow, "Burst", "icon_star", UiLayout::Center({540, 540}), Color::Hex(0xFFD76A));
    // A heap of coins, back row first.
    const std::array<Vector2, 7> heap{{{-120, -40}, {0, -40}, {120, -40}, {-60, 40}, {60, 40}, {0, 120}, {0, -120}}};
    // Each icon is 170 wide while neighbours in a row sit 120 apart, so they overlap by 50 and
    // read as a pile.
    for (std::size_t i = 0; i < heap.size(); ++i) {
        LoopLook::Icon(glow, "Coin" + std::to_string(i), "icon_coin", UiLayout::Center({170, 170}, heap[i]), LoopLook::kGold);
    }
    // Appended, not "+" + ...: that form trips a false -Wrestrict in GCC 12's optimised builds.
    std::string amount = "+";
    // Built from the panel's reward constant, so the caption reads +250 and follows any change to
    // it.
    amount += std::to_string(PanelShopCoin::kRewardCoins);
    LoopLook::Caption(card, "Amount", amount, 130,
                      UiLayout::At({0.5f, 1.0f}, {700, 160}, {0, -630}), engine::TextAnchor::MiddleCenter, LoopLook::kGold);
    engine::Text* hint = LoopLook::Caption(card, "Hint", "Watch a short video for free coins", 48,
                                           UiLayout::At({0.5f, 1.0f}, {800, 80}, {0, -790}), engine::TextAnchor::MiddleCenter,
                                           LoopLook::kInk);
    hint->outline = false;
    engine::Button* reward = LoopLook::ColourButton(card, "Bag_RewardCoin", "FREE", UiLayout::At({0.5f, 0.0f}, {560, 160}, {0, 50}),
                                                    ProgressionLook::kVideo, "icon_video", 70);
    LoopLook::OnClick(*reward, *shop, &PanelShopCoin::Bag_RewardCoin);

    // Slot 3 matches the txtCoin[3] name given to the header's text; the map shop uses 1 and the
    // skin shop 2. Without a game manager the label is not registered, but the panel is still
    // returned.
    if (GameManager* game = ScreenWiring::GameManagerOf(scene, "PanelShopCoin")) {
        ScreenWiring::SetCoinLabel(*game, 3, header.coins);
    }
    return root;
}
