#pragma once

#include "platform/OsBridge.h"

#include <functional>

namespace platform {

/// The desktop's answer to the mobile runtime calls the game makes: starting the Wi-Fi settings
/// intent logs the request and opens the desktop's network settings where one is offered (never
/// headless); the Wi-Fi queries answer from the OS's network interfaces, and switching Wi-Fi is
/// refused (the desktop does not let an app do it). In the browser build the settings request is
/// only logged (a page cannot open them) and the Wi-Fi counts as on while the browser is online.
class DesktopOsBridge final : public OsBridge {
public:
    /// Runs a program with arguments, no shell; true when it started. Replaceable for tests.
    using Launcher = std::function<bool(const std::vector<std::string>& command)>;

    DesktopOsBridge();
    explicit DesktopOsBridge(Launcher launcher);

    BridgeObjectPtr GetStatic(std::string_view className, std::string_view field) override;
    BridgeObjectPtr NewObject(std::string_view className, std::vector<BridgeValue> arguments) override;
    BridgeValue Call(
        const BridgeObjectPtr& target, std::string_view method, std::vector<BridgeValue> arguments) override;

    /// True when some wireless interface of the OS is up.
    static bool AnyWirelessInterfaceUp();

private:
    void OpenNetworkSettings();

    Launcher m_launcher;
};

} // namespace platform
