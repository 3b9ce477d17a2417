#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The words after a command's or a WHAT's name, quotes removed: for `set remote inter_capping 30`
/// a hook installed as "set remote" gets {"inter_capping", "30"}.
using ScenarioArgs = std::vector<std::string>;

/// What a scenario hook answers: success (with a value or lines to print) or the reason it
/// failed, which the driver reports as `FAIL line N: <reason>`.
struct ScenarioResult {
    std::string error; ///< empty on success
    std::string value; ///< value hooks: what `print` writes after " = " and `expect` compares
    std::vector<std::string> lines; ///< listing hooks: the lines `print` writes, in order

    bool Ok() const { return error.empty(); }

    static ScenarioResult Done() { return {}; }
    static ScenarioResult Of(std::string value) { return ScenarioResult{{}, std::move(value), {}}; }
    static ScenarioResult Listing(std::vector<std::string> lines) { return ScenarioResult{{}, {}, std::move(lines)}; }
    static ScenarioResult Failed(std::string reason) { return ScenarioResult{std::move(reason), {}, {}}; }
};

/// Extension points of the scenario driver, so that layers above the engine can add what only
/// they know (persistent game properties, analytics events, ad controls, screenshots) without
/// the engine knowing them. Hooks are global and live until uninstalled; install them once at
/// start-up, before a script runs. Main thread only.
///
///     engine::ScenarioHooks::InstallValue("pref", [](const engine::ScenarioArgs& args) {
///         return engine::ScenarioResult::Of(...);      // `print pref Coin` -> "pref Coin = 100"
///     });
///     engine::ScenarioHooks::InstallListing("events", ...);   // `print events` -> its lines
///     engine::ScenarioHooks::InstallCommand("set ads-fill", ...); // `set ads-fill on` -> {"on"}
///
/// A command hook's name is one word ("ad", "screenshot") or two ("set remote"); the driver tries
/// the two-word name first. Installing under a name that has a hook replaces it. The driver's
/// own commands and WHATs (`wait`, `tap`, `text`, `store`, ...) cannot be replaced.
class ScenarioHooks {
public:
    using Hook = std::function<ScenarioResult(const ScenarioArgs& args)>;

    /// A command: runs now, between frames; its result's value and lines are ignored.
    static void InstallCommand(std::string_view name, Hook hook);
    /// A single-valued WHAT for `print`, `expect ... = VALUE` and `wait-until ... = VALUE`.
    static void InstallValue(std::string_view what, Hook hook);
    /// A multi-line WHAT for `print` only (`events`, `notifications`).
    static void InstallListing(std::string_view what, Hook hook);

    static void UninstallCommand(std::string_view name);
    static void UninstallValue(std::string_view what);
    static void UninstallListing(std::string_view what);
    /// Removes every hook (tests).
    static void UninstallAll();

    /// The installed hook, or nullptr.
    static const Hook* FindCommand(std::string_view name);
    static const Hook* FindValue(std::string_view what);
    static const Hook* FindListing(std::string_view what);
};

/// A number as C++ streams it by default ("0.1", "30", "1e-05"); scenario output uses this
/// everywhere, so hooks should too.
std::string FormatScenarioNumber(double value);

} // namespace engine
