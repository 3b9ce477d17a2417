/*
 * Keeps the application's settings and flags in one record that the current context's services
 * hand out, so the static methods here read and write per-context state, not process globals. Most
 * methods only store or return a field. The data path and the reachability do more: a stored value
 * wins, and otherwise the answer comes from the environment or the operating system. Quit merely
 * raises a flag, which stays up until ResetQuit lowers it.
 */
#include "engine/core/Application.h"

#include "engine/core/Context.h"
#include "engine/log/Log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <cstdlib>
#include <ifaddrs.h>
#include <net/if.h>

namespace engine {
namespace {

struct AppState {
    std::string identifier = "org.tumbledown.game";
    std::string version = "1.0.0";
    std::filesystem::path dataPath;
    std::optional<NetworkReachability> reachabilityOverride;
    std::function<void(std::string_view)> urlOpener;
    std::string lastUrl;
    int targetFrameRate = 60;
    bool focused = true;
    bool headless = false;
    bool quit = false;
};

AppState& State()
{
    return Context::Current().Services().Get<AppState>();
}

// Stops at the first interface that qualifies, and a failed query counts as not reachable. The
// carrier value is never produced here, so only an override can report it.
NetworkReachability AskOs()
{
#if defined(__EMSCRIPTEN__)
    // A page sees no network interfaces; the browser says whether it is online.
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0 ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                                 : NetworkReachability::NotReachable;
#endif
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return NetworkReachability::NotReachable;
    }
    NetworkReachability result = NetworkReachability::NotReachable;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if (entry->ifa_addr != nullptr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            result = NetworkReachability::ReachableViaLocalAreaNetwork;
            break;
        }
    }
    // getifaddrs allocated the list, so the loop above leaves by break rather than return to reach
    // this call.
    freeifaddrs(list);
    return result;
}

} // namespace

const std::string& Application::Identifier()
{
    return State().identifier;
}
void Application::SetIdentifier(std::string identifier)
{
    State().identifier = std::move(identifier);
}
const std::string& Application::Version()
{
    return State().version;
}
void Application::SetVersion(std::string version)
{
    State().version = std::move(version);
}

const std::filesystem::path& Application::DataPath()
{
    // The default is worked out on the first read and then kept, so later changes to the
    // environment go unnoticed. Setting an empty path makes the next read work it out again.
    if (State().dataPath.empty()) {
        State().dataPath = DefaultDataPath();
    }
    return State().dataPath;
}
void Application::SetDataPath(std::filesystem::path path)
{
    State().dataPath = std::move(path);
}

std::filesystem::path Application::DefaultDataPath()
{
    // Only an absolute path counts: "/data" gives "/data/tumbledown", while "data" is ignored and
    // HOME is tried next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / "tumbledown";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "tumbledown";
    }
    return std::filesystem::current_path() / "tumbledown-data";
}

NetworkReachability Application::InternetReachability()
{
    // An engaged optional holding NotReachable still counts as an override, which lets offline be
    // forced. Without one, each call asks the system afresh.
    if (State().reachabilityOverride) {
        return *State().reachabilityOverride;
    }
    return AskOs();
}

void Application::OverrideReachability(std::optional<NetworkReachability> value)
{
    State().reachabilityOverride = value;
}

void Application::OpenURL(std::string_view url)
{
    // Recorded before the opener runs, so LastOpenedUrl is up to date inside the opener and also
    // when none is set.
    State().lastUrl = std::string(url);
    Debug::Log("OpenURL " + std::string(url));
    if (State().urlOpener) {
        State().urlOpener(url);
    }
}

void Application::SetUrlOpener(std::function<void(std::string_view)> opener)
{
    State().urlOpener = std::move(opener);
}
const std::string& Application::LastOpenedUrl()
{
    return State().lastUrl;
}

int Application::TargetFrameRate()
{
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond)
{
    State().targetFrameRate = framesPerSecond;
}

bool Application::IsFocused()
{
    return State().focused;
}
void Application::SetFocused(bool focused)
{
    State().focused = focused;
}
bool Application::IsHeadless()
{
    return State().headless;
}
void Application::SetHeadless(bool headless)
{
    State().headless = headless;
}

void Application::Quit()
{
    State().quit = true;
}
bool Application::QuitRequested()
{
    return State().quit;
}
void Application::ResetQuit()
{
    State().quit = false;
}

} // namespace engine
