#include "game/screens/RegisterProgressionScreens.h"

#include "engine/core/ComponentRegistry.h"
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
    ComponentRegistry::Register<Leaderboard_Custom>();
    ComponentRegistry::Register<Popup_Custom>();
    ComponentRegistry::Register<Item_Custom>();
    ComponentRegistry::Register<Counter_Custom>();
    ComponentRegistry::Register<Demo_Custom>();
    ComponentRegistry::RegisterData<LeaderBoardData_Custom>();
}
