#pragma once

#include <string>

/// What the screens ask of the device and the build's settings, so that only the services
/// subsystem talks to the platform layer.
namespace DeviceServices {

/// The Android intent that opens the Wi-Fi settings, and the class that carries it.
inline constexpr const char* kWifiSettingsAction = "android.settings.WIFI_SETTINGS";
inline constexpr const char* kIntentClass = "android.content.Intent";

/// Opens the system's Wi-Fi settings through the OS bridge; nothing when the bridge has no activity.
void OpenWifiSettings();
/// Switches Wi-Fi through the OS bridge's Wi-Fi manager; false when there is none or it refused.
bool SetWifiEnabled(bool enabled);
/// Whether Wi-Fi is on, as the OS bridge's Wi-Fi manager says; false when there is none.
bool IsWifiEnabled();
/// The host of the app store's product page, from the build's service settings.
std::string StoreHost();

} // namespace DeviceServices
