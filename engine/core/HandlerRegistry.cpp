/*
 * Keeps the process-wide table of named handlers and turns a name into a bound callback, or into a
 * message saying why it could not.
 */
#include "engine/core/HandlerRegistry.h"

namespace engine {

std::map<std::string, HandlerRegistry::Entry>& HandlerRegistry::Entries()
{
    static std::map<std::string, Entry> entries;
    return entries;
}

bool HandlerRegistry::Bind(std::string_view name, GameObject& from, Action& action, std::string& error)
{
    const auto found = Entries().find(std::string(name));
    if (found == Entries().end()) {
        error = "unknown handler \"" + std::string(name) + "\"";
        return false;
    }
    if (!found->second.bind(from, action)) {
        // The part before the first dot, so "PanelRate.BtnRate" gives "PanelRate"; a name without
        // a dot is used whole.
        const std::string type(name.substr(0, name.find('.')));
        error = "handler \"" + std::string(name) + "\": no " + type + " on " + from.Name() + " or its parents";
        return false;
    }
    return true;
}

} // namespace engine
