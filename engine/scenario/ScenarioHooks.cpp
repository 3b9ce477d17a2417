/*
 * Keeps the scenario hooks in one process-wide registry of three separate maps, for commands,
 * values and listings. Each public function only picks a map and hands it to a shared helper, so
 * one name can stand in several maps without conflict. Nothing here locks, so installs and lookups
 * must not run at the same time on different threads.
 */
#include "engine/scenario/ScenarioHooks.h"

#include <map>
#include <sstream>

namespace engine {
namespace {

using HookMap = std::map<std::string, ScenarioHooks::Hook, std::less<>>;

struct Registry {
    HookMap commands;
    HookMap values;
    HookMap listings;
};

// Built on the first call, so a hook installed from another file's static initialiser finds the
// registry ready.
Registry& Hooks()
{
    static Registry registry;
    return registry;
}

void Install(HookMap& map, std::string_view name, ScenarioHooks::Hook hook)
{
    map.insert_or_assign(std::string(name), std::move(hook));
}

void Uninstall(HookMap& map, std::string_view name)
{
    if (const auto found = map.find(name); found != map.end()) {
        map.erase(found);
    }
}

// An entry holding an empty function counts as absent, so a non-null result can be called. The
// pointer leads into the map: installing other names leaves it valid, but removing this one leaves
// it dangling.
const ScenarioHooks::Hook* Find(const HookMap& map, std::string_view name)
{
    const auto found = map.find(name);
    return found == map.end() || !found->second ? nullptr : &found->second;
}

} // namespace

void ScenarioHooks::InstallCommand(std::string_view name, Hook hook)
{
    Install(Hooks().commands, name, std::move(hook));
}
void ScenarioHooks::InstallValue(std::string_view what, Hook hook)
{
    Install(Hooks().values, what, std::move(hook));
}
void ScenarioHooks::InstallListing(std::string_view what, Hook hook)
{
    Install(Hooks().listings, what, std::move(hook));
}

void ScenarioHooks::UninstallCommand(std::string_view name)
{
    Uninstall(Hooks().commands, name);
}
void ScenarioHooks::UninstallValue(std::string_view what)
{
    Uninstall(Hooks().values, what);
}
void ScenarioHooks::UninstallListing(std::string_view what)
{
    Uninstall(Hooks().listings, what);
}

void ScenarioHooks::UninstallAll()
{
    Hooks() = Registry{};
}

const ScenarioHooks::Hook* ScenarioHooks::FindCommand(std::string_view name)
{
    return Find(Hooks().commands, name);
}
const ScenarioHooks::Hook* ScenarioHooks::FindValue(std::string_view what)
{
    return Find(Hooks().values, what);
}
const ScenarioHooks::Hook* ScenarioHooks::FindListing(std::string_view what)
{
    return Find(Hooks().listings, what);
}

std::string FormatScenarioNumber(double value)
{
    // Default streaming keeps six significant digits, so 1234567 comes out as "1.23457e+06".
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

} // namespace engine
