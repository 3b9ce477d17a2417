#pragma once

#include <filesystem>
#include <string>

namespace app {

/// The build settings the app itself reads from assets/settings.json.
struct AppSettings {
    std::string identifier = "org.tumbledown.game";
    std::string version = "1.0.0";

    /// Reads `file`; a missing, unreadable or malformed file (or a key of the wrong type) keeps
    /// the defaults and logs a warning naming the file.
    static AppSettings Load(const std::filesystem::path& file);
};

} // namespace app
