#pragma once

#include "engine/core/Component.h"

/// The coin shop: a rewarded video pays 250 coins, as often as the player likes. Reached from
/// the home screen and from both shops, each of which has cleared the level; leaving it spawns
/// the current map's level again.
class PanelShopCoin : public engine::Component {
    TD_COMPONENT(PanelShopCoin)
public:
    static constexpr int kRewardCoins = 250;
    static constexpr const char* kPlacement = "Reward_Free_Coin_Shop";

    /// Hides the banner while the shop is up.
    void OnEnable() override;

    /// The free-coin video. With ads switched off the request does nothing: only the click.
    void Bag_RewardCoin();
    /// Back to the home screen, with the current map's level.
    void BtnBack();
    /// The coin button inside the coin shop: the shop is already up, so only the click.
    void BtnShopCoin();

    /// What a completed free-coin video pays: the coins, every balance label, the event.
    static void PayReward();
};
