#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

/// The running application as the game sees it: identity, data folder, internet reachability,
/// the URL opener, the target frame rate and focus. Main thread only.
class Application {
public:
    /// Application identifier (a setting; "org.tumbledown.game" unless configured).
    static const std::string& Identifier();
    static void SetIdentifier(std::string identifier);
    static const std::string& Version();
    static void SetVersion(std::string version);

    /// Folder for the store, the log and the services' records.
    static const std::filesystem::path& DataPath();
    static void SetDataPath(std::filesystem::path path);
    /// `$XDG_DATA_HOME/tumbledown`, else `~/.local/share/tumbledown`.
    static std::filesystem::path DefaultDataPath();

    /// From the OS's network interfaces (any interface up, running and not loopback with an
    /// address means a local network), unless overridden.
    static NetworkReachability InternetReachability();
    /// Forces what `InternetReachability` answers; nullopt returns to asking the OS.
    static void OverrideReachability(std::optional<NetworkReachability> value);

    /// Asks the desktop to open `url`. The handler is the window's (a desktop opener) or, headless,
    /// one that only logs; the URL goes to it as one argument, never through a shell.
    static void OpenURL(std::string_view url);
    static void SetUrlOpener(std::function<void(std::string_view)> opener);
    static const std::string& LastOpenedUrl();

    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    static bool IsFocused();
    static void SetFocused(bool focused);
    static bool IsHeadless();
    static void SetHeadless(bool headless);

    /// Asks the frame loop to end after this frame.
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();
};

} // namespace engine
