/*
 * Reaches the Android Wi-Fi settings and Wi-Fi manager through the OS bridge, and reads the store
 * host from the build's settings. The Wi-Fi calls begin at the player's current activity and give
 * up quietly when a link of that chain is null.
 */
#include "game/services/DeviceServices.h"

#include "platform/OsBridge.h"
#include "platform/ServiceSettings.h"

namespace DeviceServices {
namespace {

platform::BridgeObjectPtr CurrentActivity(platform::OsBridge& bridge)
{
    return bridge.GetStatic(platform::OsBridge::kPlayerClass, "currentActivity");
}

platform::BridgeObjectPtr WifiManager(platform::OsBridge& bridge)
{
    const platform::BridgeObjectPtr activity = CurrentActivity(bridge);
    // The system service is looked up on the activity, so without one there is no manager, and
    // both callers turn that null into false.
    if (!activity) {
        return nullptr;
    }
    return bridge.CallAs<platform::BridgeObjectPtr>(activity, "getSystemService", {std::string("wifi")});
}

} // namespace

void OpenWifiSettings()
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

bool SetWifiEnabled(bool enabled)
{
    platform::OsBridge& bridge = platform::OsBridge::Instance();
    const platform::BridgeObjectPtr manager = WifiManager(bridge);
    // The result is the system's answer to the request, so a caller must not take the new state
    // for granted when it is false.
    return manager ? bridge.CallAs<bool>(manager, "setWifiEnabled", {enabled}, false) : false;
}

bool IsWifiEnabled()
{
    platform::OsBridge& bridge = platform::OsBridge::Instance();
    const platform::BridgeObjectPtr manager = WifiManager(bridge);
    return manager ? bridge.CallAs<bool>(manager, "isWifiEnabled", {}, false) : false;
}

std::string StoreHost()
{
    return platform::ActiveServiceSettings().storeHost;
}

} // namespace DeviceServices
