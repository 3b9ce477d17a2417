#include "app/lib/AppSettings.h"

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace app {
namespace {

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
    std::ifstream stream(file);
    if (!stream) {
        engine::Debug::LogWarning(file.string() + " cannot be read; using the default settings");
        return settings;
    }
    const nlohmann::json root = nlohmann::json::parse(stream, nullptr, false);
    if (!root.is_object()) {
        engine::Debug::LogWarning(file.string() + " is not a JSON object; using the default settings");
        return settings;
    }
    ReadString(root, "applicationIdentifier", settings.identifier, file);
    ReadString(root, "version", settings.version, file);
    return settings;
}

} // namespace app
