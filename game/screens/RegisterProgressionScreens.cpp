/*
 * Does for the shops, the small panels and the rank pop-up what RegisterLoopScreens does for the
 * level loop: component types and the data asset first, then each panel's button names with the
 * member functions behind them. A new button needs its method, its entry here and the same name in
 * the panel's JSON.
 */
#include "game/screens/RegisterProgressionScreens.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/HandlerRegistry.h"
#include "game/screens/Counter_Custom.h"
#include "game/screens/Demo_Custom.h"
#include "game/screens/Item_Custom.h"
#include "game/screens/LeaderBoardData_Custom.h"
#include "game/screens/Leaderboard_Custom.h"
#include "game/screens/PanelNoInternet.h"
#include "game/screens/PanelRate.h"
#include "game/screens/PanelSetting.h"
#include "game/screens/PanelShopCoin.h"
#include "game/screens/PanelShopMap.h"
#include "game/screens/PanelShopPlayer.h"
#include "game/screens/PanelUnlockMap.h"
#include "game/screens/Popup_Custom.h"

void RegisterProgressionScreensComponents()
{
    using engine::ComponentRegistry;
    ComponentRegistry::Register<PanelShopMap>();
    ComponentRegistry::Register<PanelUnlockMap>();
    ComponentRegistry::Register<PanelShopPlayer>();
    ComponentRegistry::Register<PanelShopCoin>();
    ComponentRegistry::Register<PanelSetting>();
    ComponentRegistry::Register<PanelRate>();
    ComponentRegistry::Register<PanelNoInternet>();
    // BuildRankPopup looks for a Popup_Custom and an Item_Custom on the roots of its built
    // templates and returns nullptr when either is absent, so the rank pop-up's types belong here
    // even though only Demo_Custom has handlers.
    ComponentRegistry::Register<Leaderboard_Custom>();
    ComponentRegistry::Register<Popup_Custom>();
    ComponentRegistry::Register<Item_Custom>();
    ComponentRegistry::Register<Counter_Custom>();
    ComponentRegistry::Register<Demo_Custom>();
    ComponentRegistry::RegisterData<LeaderBoardData_Custom>();

    // The handlers the panels' buttons name in assets/panels/*.json.
    using engine::HandlerRegistry;
    // All seven maps can be selected, but only maps 4 to 7 have a buy handler.
    HandlerRegistry::Register<PanelShopMap>({{"Select_Map1", &PanelShopMap::Select_Map1},
        {"Select_Map2", &PanelShopMap::Select_Map2}, {"Select_Map3", &PanelShopMap::Select_Map3},
        {"Select_Map4", &PanelShopMap::Select_Map4}, {"Select_Map5", &PanelShopMap::Select_Map5},
        {"Select_Map6", &PanelShopMap::Select_Map6}, {"Select_Map7", &PanelShopMap::Select_Map7},
        {"Buy_Map4", &PanelShopMap::Buy_Map4}, {"Buy_Map5", &PanelShopMap::Buy_Map5},
        {"Buy_Map6", &PanelShopMap::Buy_Map6}, {"Buy_Map7", &PanelShopMap::Buy_Map7},
        {"BtnBack", &PanelShopMap::BtnBack}, {"BtnShopCoin", &PanelShopMap::BtnShopCoin}});
    // The plain "BtnCoin" has no number, unlike its neighbours for 5, 6 and 7; keep it so, as the
    // name is matched as text.
    HandlerRegistry::Register<PanelUnlockMap>({{"BtnCoin", &PanelUnlockMap::BtnCoin},
        {"BtnCoin5", &PanelUnlockMap::BtnCoin5}, {"BtnCoin6", &PanelUnlockMap::BtnCoin6},
        {"BtnCoin7", &PanelUnlockMap::BtnCoin7}, {"BtnExit", &PanelUnlockMap::BtnExit}});
    // Gym has a select handler but no buy handler, while the other four skins have both. "Nomarl"
    // is spelled the same in the string and the method, and the JSON has to use that spelling too.
    HandlerRegistry::Register<PanelShopPlayer>({{"BtnCharacter_Gym", &PanelShopPlayer::BtnCharacter_Gym},
        {"BtnCharacter_Clown", &PanelShopPlayer::BtnCharacter_Clown},
        {"BtnCharacter_Soccer", &PanelShopPlayer::BtnCharacter_Soccer},
        {"BtnCharacter_Suit", &PanelShopPlayer::BtnCharacter_Suit},
        {"BtnCharacter_Nomarl", &PanelShopPlayer::BtnCharacter_Nomarl},
        {"BtnBuy_Clown", &PanelShopPlayer::BtnBuy_Clown}, {"BtnBuy_Soccer", &PanelShopPlayer::BtnBuy_Soccer},
        {"BtnBuy_Suit", &PanelShopPlayer::BtnBuy_Suit}, {"BtnBuy_Nomarl", &PanelShopPlayer::BtnBuy_Nomarl},
        {"BtnBack", &PanelShopPlayer::BtnBack}, {"BtnShopCoin", &PanelShopPlayer::BtnShopCoin}});
    // "BtnBack" and "BtnShopCoin" also occur in the map and skin shops; each panel type binds them
    // to its own methods.
    HandlerRegistry::Register<PanelShopCoin>({{"Bag_RewardCoin", &PanelShopCoin::Bag_RewardCoin},
        {"BtnBack", &PanelShopCoin::BtnBack}, {"BtnShopCoin", &PanelShopCoin::BtnShopCoin}});
    // Each of the seven settings has two handlers, one for on and one for off, rather than a
    // single toggle, so a new setting needs both entries.
    HandlerRegistry::Register<PanelSetting>({{"Music_On", &PanelSetting::Music_On},
        {"Music_Off", &PanelSetting::Music_Off}, {"Sound_On", &PanelSetting::Sound_On},
        {"Sound_Off", &PanelSetting::Sound_Off}, {"Vib_On", &PanelSetting::Vib_On}, {"Vib_Off", &PanelSetting::Vib_Off},
        {"Slow_On", &PanelSetting::Slow_On}, {"Slow_Off", &PanelSetting::Slow_Off},
        {"Motion_On", &PanelSetting::Motion_On}, {"Motion_Off", &PanelSetting::Motion_Off},
        {"Palette_On", &PanelSetting::Palette_On}, {"Palette_Off", &PanelSetting::Palette_Off},
        {"Text_On", &PanelSetting::Text_On}, {"Text_Off", &PanelSetting::Text_Off},
        {"BtnRateUs", &PanelSetting::BtnRateUs}, {"BtnExit", &PanelSetting::BtnExit}});
    HandlerRegistry::Register<PanelRate>({{"BtnRate", &PanelRate::BtnRate}, {"BtnExit", &PanelRate::BtnExit}});
    HandlerRegistry::Register<PanelNoInternet>(
        {{"Btn_Okey", &PanelNoInternet::Btn_Okey}, {"BtnExit", &PanelNoInternet::BtnExit}});
    HandlerRegistry::Register<Demo_Custom>({{"OnClickShow", &Demo_Custom::OnClickShow},
        {"OnClickHide", &Demo_Custom::OnClickHide}, {"OnClickReset", &Demo_Custom::OnClickReset}});
}
