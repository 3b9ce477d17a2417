#include "app/lib/DataFolder.h"

#include <fstream>
#include <system_error>

namespace app {

bool PrepareDataFolder(const std::filesystem::path& folder, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = code.message();
        return false;
    }
    if (!std::filesystem::is_directory(folder, code)) {
        error = "not a folder";
        return false;
    }
    // Permissions alone do not tell (read-only mounts, ACLs, a full disk): try it.
    const std::filesystem::path probe = folder / ".write-probe";
    {
        std::ofstream file(probe, std::ios::binary | std::ios::trunc);
        file << "probe";
        file.flush();
        if (!file) {
            error = "files cannot be created in it";
            return false;
        }
    }
    std::filesystem::remove(probe, code);
    return true;
}

} // namespace app
