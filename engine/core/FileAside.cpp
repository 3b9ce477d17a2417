/*
 * Moves a file out of the way by probing for an unused time-stamped name and renaming to it, with
 * a failed rename reported through the return value instead of an exception.
 */
#include "engine/core/FileAside.h"

#include <ctime>
#include <system_error>

namespace engine {
namespace {

std::string UtcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

} // namespace

std::optional<std::filesystem::path> MoveFileAside(const std::filesystem::path& file, std::string* reason)
{
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as a taken name too. The
    // plain name is tried first, then "-2", "-3" and so on.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, error)); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, target, error);
    if (error) {
        if (reason != nullptr) {
            *reason = error.message();
        }
        return std::nullopt;
    }
    return target;
}

} // namespace engine
