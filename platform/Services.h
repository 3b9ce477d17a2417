#pragma once

#include "platform/ServiceSettings.h"

#include <filesystem>

namespace engine {
class Engine;
}

namespace platform {

/// Installs and reaches the local stand-ins as a whole, in the current context's registry. Until
/// `InstallLocal` runs, each service's `Instance()` is a memory-only stand-in with default knobs
/// (tests, tools), registered on first use.
class Services {
public:
    /// Makes `settings` the active ones, puts every local stand-in in place with its records in
    /// `dataFolder` (analytics.jsonl, attribution.jsonl, notifications.json, remote_config.json,
    /// remote_server.json, consent.json), adds the event pump to `engine`, and with
    /// `settings.offline` forces the internet as not reachable. Main thread; call once at start,
    /// before the first scene is built.
    static void InstallLocal(
        engine::Engine& engine, const ServiceSettings& settings, const std::filesystem::path& dataFolder);
    /// Adds the event pump to `engine` unless it has one (tests that use the memory stand-ins).
    static void AddPump(engine::Engine& engine);
    /// Returns every service to its memory-only stand-in and drops the pump's pending events.
    static void Uninstall();

    /// Folder the installed stand-ins record into; empty when none is installed.
    static const std::filesystem::path& DataFolder();
    /// Whether the simulated ad networks serve ads from now on.
    static void SetAdsFill(bool fill);
    /// The value the simulated remote-config server serves for `key` from the next fetch on.
    static void SetRemoteServerValue(const std::string& key, const std::string& value);
};

} // namespace platform
