/*
 * Answers a small set of Android runtime calls on a desktop or in a browser page. Objects here are
 * only a class name plus constructor arguments, so `Call` recognises its target by name rather
 * than identity: `GetStatic` hands out an activity, the activity hands out a Wi-Fi manager, and
 * `NewObject` wraps whatever intent the caller describes. A Wi-Fi settings intent goes through
 * `OpenNetworkSettings` to the launcher, which is `Spawn` unless the constructor got another one.
 * Calls that match nothing end in a warning and an empty value, so a caller must cope with an
 * answer that holds nothing.
 */
#include "platform/DesktopOsBridge.h"

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "platform/MainThreadQueue.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

extern char** environ;

namespace platform {
namespace {

constexpr const char* kIntentClass = "android.content.Intent";
constexpr const char* kWifiSettingsAction = "android.settings.WIFI_SETTINGS";
constexpr const char* kActivityClass = "android.app.Activity";
constexpr const char* kWifiManagerClass = "android.net.wifi.WifiManager";

// Renders a value for the log, and also serves as a type-aware comparison in `Call`. Strings alone
// gain quotes, so the text "true" comes out as "\"true\"" and cannot be mistaken for the flag
// true. A null object pointer reads the same as no value.
std::string Describe(const BridgeValue& value)
{
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(int number) const { return std::to_string(number); }
        std::string operator()(const std::string& text) const { return '"' + text + '"'; }
        std::string operator()(const BridgeObjectPtr& object) const { return object ? object->ClassName() : "null"; }
    };
    return std::visit(Visitor{}, value);
}

// Walks PATH piece by piece. With "/usr/bin:/bin" (13 characters) the first piece ends at 8, the
// next starts at 9 and ends at 13, and `start` becomes 14, which ends the loop. Empty pieces are
// skipped, so the working directory is not searched through them.
[[maybe_unused]] bool FoundOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return false;
    }
    std::string folders(path);
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        std::error_code error;
        if (!folders.substr(start, end - start).empty() && std::filesystem::is_regular_file(candidate, error)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool Spawn(const std::vector<std::string>& command)
{
#if defined(__EMSCRIPTEN__)
    // A page starts no programs.
    (void)command;
    return false;
#else
    // The lookup comes first because `posix_spawnp` may report success for a program that does not
    // exist and let the child exit with 127. The caller would then stop trying other programs.
    if (command.empty() || !FoundOnPath(command.front())) {
        return false;
    }
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& part : command) {
        // The pointers refer to the strings inside `command`, which stays alive until the spawn
        // call has returned. The cast only meets the C signature.
        argv.push_back(const_cast<char*>(part.c_str()));
    }
    // The argument list has no count, so its end must be marked by a null pointer; the reserve
    // above includes this slot.
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    // Reaped in the background so the settings window can stay open as long as the user likes.
    std::thread([child] {
        int status = 0;
        // Waiting lets the system discard the ended child instead of keeping it as a zombie. The
        // exit status is not used, so a program that starts and then fails still counts as
        // launched.
        waitpid(child, &status, 0);
    }).detach();
    return true;
#endif
}

} // namespace

DesktopOsBridge::DesktopOsBridge()
    : DesktopOsBridge(Spawn)
{
}

DesktopOsBridge::DesktopOsBridge(Launcher launcher)
    : m_launcher(std::move(launcher))
{
}

BridgeObjectPtr DesktopOsBridge::GetStatic(std::string_view className, std::string_view field)
{
    if (className == kPlayerClass && field == "currentActivity") {
        return std::make_shared<BridgeObject>(kActivityClass, std::vector<BridgeValue>{});
    }
    engine::Debug::LogWarning("OS bridge: no static field " + std::string(className) + "." + std::string(field));
    return nullptr;
}

BridgeObjectPtr DesktopOsBridge::NewObject(std::string_view className, std::vector<BridgeValue> arguments)
{
    return std::make_shared<BridgeObject>(std::string(className), std::move(arguments));
}

// Each branch checks class, method and argument count before it looks at an argument, so indexing
// `arguments[0]` stays in range. A null target takes the name "null", matches no branch and
// reaches the warning at the end.
BridgeValue DesktopOsBridge::Call(
    const BridgeObjectPtr& target, std::string_view method, std::vector<BridgeValue> arguments)
{
    const std::string className = target ? target->ClassName() : "null";
    if (className == kActivityClass && method == "startActivity" && arguments.size() == 1) {
        const auto* intent = std::get_if<BridgeObjectPtr>(&arguments[0]);
        // The order of these tests matters: the argument must be an object, then non-null, then an
        // intent with at least one argument. The action is compared in its quoted form, so only a
        // string argument matches. An intent with another action falls through to the warning.
        const bool wifiSettings = intent != nullptr && *intent && (*intent)->ClassName() == kIntentClass
            && !(*intent)->Arguments().empty()
            && Describe((*intent)->Arguments()[0]) == std::string("\"") + kWifiSettingsAction + '"';
        if (wifiSettings) {
            engine::Debug::Log(std::string("OS bridge: startActivity ") + kWifiSettingsAction);
            OpenNetworkSettings();
            return {};
        }
    }
    if (className == kActivityClass && method == "getSystemService" && arguments.size() == 1
        && Describe(arguments[0]) == "\"wifi\"") {
        return std::make_shared<BridgeObject>(kWifiManagerClass, std::vector<BridgeValue>{});
    }
    if (className == kWifiManagerClass && method == "isWifiEnabled" && arguments.empty()) {
        return AnyWirelessInterfaceUp();
    }
    if (className == kWifiManagerClass && method == "setWifiEnabled" && arguments.size() == 1
        && std::holds_alternative<bool>(arguments[0])) {
        engine::Debug::Log("OS bridge: setWifiEnabled " + Describe(arguments[0]) + " is not offered on the desktop");
        return false;
    }
    std::string described;
    for (const BridgeValue& argument : arguments) {
        described += (described.empty() ? "" : ", ") + Describe(argument);
    }
    engine::Debug::LogWarning(
        "OS bridge: no desktop answer to " + className + "." + std::string(method) + "(" + described + ")");
    return {};
}

// Headless runs leave before the launcher is touched, so even a replaced launcher is not called
// there.
void DesktopOsBridge::OpenNetworkSettings()
{
    if (engine::Application::IsHeadless()) {
        return;
    }
#if defined(__EMSCRIPTEN__)
    // A page cannot reach the OS's settings; the request itself is in the log.
    engine::Debug::Log("OS bridge: the browser offers no network settings to open");
    return;
#endif
    // The settings tools of the common desktops, best first; the first one present is used.
    static const std::vector<std::vector<std::string>> kCandidates
        = {{"gnome-control-center", "wifi"}, {"systemsettings", "kcm_networkmanagement"}, {"nm-connection-editor"}};
    for (const auto& command : kCandidates) {
        // A false result moves on to the next candidate, and the first true ends the search. With
        // an empty launcher each candidate is skipped and just the log line remains.
        if (m_launcher && m_launcher(command)) {
            return;
        }
    }
    engine::Debug::Log("OS bridge: this desktop offers no network settings program");
}

bool DesktopOsBridge::AnyWirelessInterfaceUp()
{
#if defined(__EMSCRIPTEN__)
    // A page sees no network interfaces: the browser's online state stands for the Wi-Fi's.
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
#endif
    std::error_code error;
    const std::filesystem::path root = "/sys/class/net";
    // Systems without this folder answer false here.
    if (!std::filesystem::is_directory(root, error)) {
        return false;
    }
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        // Linux gives wireless interfaces a `wireless` entry, so wired and loopback ones are
        // passed over even when they are up.
        if (!std::filesystem::exists(entry.path() / "wireless", error)) {
            continue;
        }
        std::ifstream state(entry.path() / "operstate");
        std::string text;
        // Extraction stops at whitespace, which drops the newline after the state. Other states,
        // such as "down" or "dormant", do not count.
        if (state >> text && text == "up") {
            return true;
        }
    }
    return false;
}

} // namespace platform
