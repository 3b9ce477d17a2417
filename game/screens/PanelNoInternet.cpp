#include "game/screens/PanelNoInternet.h"

#include "game/screens/ScreenSupport.h"
#include "game/shell/UIController.h"
#include "game/shell/UtilGame.h"
#include "platform/OsBridge.h"

namespace {

platform::BridgeObjectPtr CurrentActivity(platform::OsBridge& bridge)
{
    return bridge.GetStatic(platform::OsBridge::kPlayerClass, "currentActivity");
}

platform::BridgeObjectPtr WifiManager(platform::OsBridge& bridge)
{
    const platform::BridgeObjectPtr activity = CurrentActivity(bridge);
    if (!activity) {
        return nullptr;
    }
    return bridge.CallAs<platform::BridgeObjectPtr>(activity, "getSystemService", {std::string("wifi")});
}

} // namespace

void PanelNoInternet::Btn_Okey()
{
    ScreenSupport::Click();
    SettinWifi();
}

void PanelNoInternet::SettinWifi()
{
    platform::OsBridge& bridge = platform::OsBridge::Instance();
    const platform::BridgeObjectPtr activity = CurrentActivity(bridge);
    if (!activity) {
        return;
    }
    const platform::BridgeObjectPtr intent = bridge.NewObject(kIntentClass, {std::string(kWifiSettingsAction)});
    bridge.Call(activity, "startActivity", {intent});
    // The bridge objects are released as the last pointers to them go here.
}

void PanelNoInternet::BtnExit()
{
    ScreenSupport::Click();
    if (UtilGame::IsConnectionNetwork()) {
        if (UIController* ui = ScreenSupport::Hub()) {
            ui->Hide(&UIController::panelInternet);
        }
        return;
    }
    SettinWifi();
}

bool PanelNoInternet::setWifiEnabled(bool enabled)
{
    platform::OsBridge& bridge = platform::OsBridge::Instance();
    const platform::BridgeObjectPtr manager = WifiManager(bridge);
    return manager ? bridge.CallAs<bool>(manager, "setWifiEnabled", {enabled}, false) : false;
}

bool PanelNoInternet::isWifiEnabled()
{
    platform::OsBridge& bridge = platform::OsBridge::Instance();
    const platform::BridgeObjectPtr manager = WifiManager(bridge);
    return manager ? bridge.CallAs<bool>(manager, "isWifiEnabled", {}, false) : false;
}
