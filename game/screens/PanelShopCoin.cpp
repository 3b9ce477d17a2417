/*
 * Runs the coin shop: pays a fixed number of coins for a watched video and leads back to the home
 * screen. The reward is paid in the ad's callback, not on the button press.
 */
#include "game/screens/PanelShopCoin.h"

#include "game/screens/ProgressionSupport.h"
#include "game/screens/ScreenSupport.h"
#include "game/shell/GameData.h"
#include "game/shell/UIController.h"
#include "game/shell/UtilGame.h"

#include <string>

void PanelShopCoin::OnEnable()
{
    ProgressionSupport::HideBanner();
}

void PanelShopCoin::Bag_RewardCoin()
{
    ScreenSupport::Click();
    ScreenSupport::ShowVideoReward(
        [](bool earned) {
            // An unearned video pays nothing. The callback captures nothing and `PayReward` is
            // static, so paying does not depend on this panel still existing.
            if (earned) {
                ScreenSupport::LoadRewardedAd();
                PayReward();
            }
        },
        kPlacement);
}

void PanelShopCoin::PayReward()
{
    // Saturating addition keeps a balance near the limit from wrapping around.
    GameData::Coin(UtilGame::SaturatingAdd(GameData::Coin(), kRewardCoins));
    ProgressionSupport::UpdateCoin();
    ScreenSupport::LogEvent(std::string("ads_reward_show_") + kPlacement);
}

void PanelShopCoin::BtnBack()
{
    // The interstitial request comes before the click.
    ScreenSupport::ShowInterstitial();
    ScreenSupport::Click();
    // Runs before the hub check, so the level starts even without a hub.
    ProgressionSupport::StartCurrentLevel();
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Hide(&UIController::panelShopCoin);
        ui->Show(&UIController::panelHome);
    }
}

void PanelShopCoin::BtnShopCoin()
{
    ScreenSupport::Click();
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Show(&UIController::panelShopCoin);
    }
}
