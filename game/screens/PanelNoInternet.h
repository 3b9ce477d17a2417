#pragma once

#include "engine/core/Component.h"

/// The no-connection panel, shown whenever a level is started while no network is reachable.
/// It sends the player to the system's Wi-Fi settings through the OS bridge and can be closed
/// only once a network is reachable; until then its close button opens the settings instead.
class PanelNoInternet : public engine::Component {
    TD_COMPONENT(PanelNoInternet)
public:
    /// Click, then `SettinWifi()`; the panel stays up.
    void Btn_Okey();
    /// Starts the Wi-Fi settings activity over the game.
    void SettinWifi();
    /// Closes the panel when a network is reachable; otherwise opens the Wi-Fi settings.
    void BtnExit();

    /// Asks the Wi-Fi manager to switch Wi-Fi on or off; what the system answers (false when it
    /// refuses or there is no Wi-Fi manager).
    bool setWifiEnabled(bool enabled);
    /// Whether the Wi-Fi manager reports Wi-Fi on (false without one).
    bool isWifiEnabled();
};
