/*
 * Starts from the defaults built into the struct and overwrites a field only when the file holds a
 * usable value for it, so the caller gets complete settings whichever check fails.
 */
#include "app/lib/AppSettings.h"

#include "engine/log/Log.h"
#include "platform/JsonFile.h"

#include <nlohmann/json.hpp>

namespace app {
namespace {

// `out` must already hold the default: it is what the warning quotes and what stays when the value
// is refused. An absent key keeps it silently, while `"version": 3` or `"version": ""` keeps
// "1.0.0" with a warning.
void ReadString(const nlohmann::json& root, const char* key, std::string& out, const std::filesystem::path& file)
{
    const auto found = root.find(key);
    if (found == root.end()) {
        return;
    }
    if (!found->is_string() || found->get<std::string>().empty()) {
        engine::Debug::LogWarning(file.string() + ": \"" + key + "\" must be a non-empty string; using " + out);
        return;
    }
    out = found->get<std::string>();
}

} // namespace

AppSettings AppSettings::Load(const std::filesystem::path& file)
{
    AppSettings settings;
    // The installed assets may be read-only: a bad file is reported and left where it is.
    const platform::JsonFileRead read = platform::ReadJsonFile(file);
    if (read.state != platform::JsonFileRead::State::Ok) {
        engine::Debug::LogWarning(file.string() + " "
            + (read.state == platform::JsonFileRead::State::Missing ? "cannot be read" : read.problem)
            + "; using the default settings");
        return settings;
    }
    const nlohmann::json& root = read.document;
    // Well-formed JSON such as `[]` gets this far. Without this check no key would be found in it,
    // and the defaults would be used without a word in the log.
    if (!root.is_object()) {
        engine::Debug::LogWarning(file.string() + " is not a JSON object; using the default settings");
        return settings;
    }
    ReadString(root, "applicationIdentifier", settings.identifier, file);
    ReadString(root, "version", settings.version, file);
    return settings;
}

} // namespace app
