#pragma once

#include <filesystem>
#include <string>

namespace app {

/// The build settings the app itself reads from assets/settings.json.
struct AppSettings {
    std::string identifier = "org.tumbledown.game";
    std::string version = "1.0.0";

    /// Reads `file`; a missing, unreadable or malformed file (a folder in its place, bad JSON,
    /// nesting deeper than `platform::kMaxJsonDepth`) or a key of the wrong type keeps the
    /// defaults and logs a warning naming the file (and the key). Never throws; the file is left
    /// in place, as the assets may be read-only.
    static AppSettings Load(const std::filesystem::path& file);
};

} // namespace app
