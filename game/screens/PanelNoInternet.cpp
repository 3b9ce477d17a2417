/*
 * Handles the no-connection panel's buttons: one opens the Wi-Fi settings, the other closes the
 * panel or falls back to those settings, with device calls left to DeviceServices.
 */
#include "game/screens/PanelNoInternet.h"

#include "game/screens/ScreenSupport.h"
#include "game/services/DeviceServices.h"
#include "game/shell/UIController.h"
#include "game/shell/UtilGame.h"

void PanelNoInternet::Btn_Okey()
{
    ScreenSupport::Click();
    SettinWifi();
}

void PanelNoInternet::SettinWifi()
{
    DeviceServices::OpenWifiSettings();
}

void PanelNoInternet::BtnExit()
{
    ScreenSupport::Click();
    // Connectivity is tested at the moment of the press, so no earlier result is reused.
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
    return DeviceServices::SetWifiEnabled(enabled);
}

bool PanelNoInternet::isWifiEnabled()
{
    return DeviceServices::IsWifiEnabled();
}
