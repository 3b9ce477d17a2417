/*
 * Fills the two engine registries for the level-loop screens. Component and data types go in
 * first, then the button handlers, each as a text name paired with a member function of its panel.
 * The panels' JSON files refer to those handlers by the text, so the two sides are tied by
 * spelling alone and the compiler checks only the function pointers.
 */
#include "game/screens/RegisterLoopScreens.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/HandlerRegistry.h"
#include "game/screens/DataCoinMoney.h"
#include "game/screens/DataCoinPower.h"
#include "game/screens/HeatMap.h"
#include "game/screens/Item_Cus2.h"
#include "game/screens/KeyRouter.h"
#include "game/screens/MultiplierBar.h"
#include "game/screens/PaletteSwatch.h"
#include "game/screens/PaneHome.h"
#include "game/screens/PaneLeaderBoard.h"
#include "game/screens/PaneWin.h"
#include "game/screens/PanelGamePlay.h"
#include "game/screens/PanelPause.h"
#include "game/screens/PanelQuit.h"
#include "game/screens/PanelReplay.h"
#include "game/screens/Popup_cus2.h"

void RegisterLoopScreensComponents()
{
    using engine::ComponentRegistry;
    // Types without an entry in the handler list further down, such as HeatMap and KeyRouter, are
    // registered as components only.
    ComponentRegistry::Register<PaneHome>();
    ComponentRegistry::Register<PanelGamePlay>();
    ComponentRegistry::Register<PaneWin>();
    ComponentRegistry::Register<MultiplierBar>();
    ComponentRegistry::Register<HeatMap>();
    ComponentRegistry::Register<PaletteSwatch>();
    ComponentRegistry::Register<PaneLeaderBoard>();
    ComponentRegistry::Register<Popup_cus2>();
    ComponentRegistry::Register<Item_Cus2>();
    ComponentRegistry::Register<PanelPause>();
    ComponentRegistry::Register<PanelReplay>();
    ComponentRegistry::Register<ReplayViewDrag>();
    ComponentRegistry::Register<PanelQuit>();
    ComponentRegistry::Register<KeyRouter>();
    // The price tables are data assets rather than components on an object, hence the separate
    // call.
    ComponentRegistry::RegisterData<DataCoinPower>();
    ComponentRegistry::RegisterData<DataCoinMoney>();

    // The handlers the panels' buttons name in assets/panels/*.json.
    using engine::HandlerRegistry;
    // Renaming a method here leaves its string untouched; changing the string also means changing
    // the panel's JSON.
    HandlerRegistry::Register<PaneHome>({{"BtnSetting", &PaneHome::BtnSetting}, {"BtnShopCoin", &PaneHome::BtnShopCoin},
        {"BtnShopMap", &PaneHome::BtnShopMap}, {"BtnShopSkins", &PaneHome::BtnShopSkins},
        {"BtnUpdatePower", &PaneHome::BtnUpdatePower}, {"BtnUpdateCoin", &PaneHome::BtnUpdateCoin},
        {"BtnPushDown", &PaneHome::BtnPushDown}, {"BtnPushUp", &PaneHome::BtnPushUp}});
    HandlerRegistry::Register<PanelGamePlay>({{"BtnSkip", &PanelGamePlay::BtnSkip}});
    HandlerRegistry::Register<PaneWin>(
        {{"BtnCollect", &PaneWin::BtnCollect}, {"BtnNext", &PaneWin::BtnNext}, {"BtnReplay", &PaneWin::BtnReplay}});
    HandlerRegistry::Register<PanelReplay>(
        {{"BtnReplayPlay", &PanelReplay::BtnReplayPlay}, {"BtnReplayClose", &PanelReplay::BtnReplayClose},
            {"BtnReplaySpeed", &PanelReplay::BtnReplaySpeed}, {"BtnReplayCamera", &PanelReplay::BtnReplayCamera}});
    // PaneWin has a "BtnNext" as well. Each list belongs to the type in the template argument, so
    // the two names lead to different methods.
    HandlerRegistry::Register<PaneLeaderBoard>({{"BtnNext", &PaneLeaderBoard::BtnNext}});
    HandlerRegistry::Register<PanelPause>({{"BtnResume", &PanelPause::BtnResume},
        {"BtnPauseSettings", &PanelPause::BtnPauseSettings}, {"BtnPauseHome", &PanelPause::BtnPauseHome}});
    HandlerRegistry::Register<PanelQuit>(
        {{"BtnQuitYes", &PanelQuit::BtnQuitYes}, {"BtnQuitNo", &PanelQuit::BtnQuitNo}});
}
