#pragma once

#include <filesystem>
#include <string>

namespace app {

/// Makes sure `folder` exists and the app can write into it (by writing and removing a small
/// probe file). Returns false with the reason in `error` otherwise.
bool PrepareDataFolder(const std::filesystem::path& folder, std::string& error);

} // namespace app
