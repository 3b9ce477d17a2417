#include "app/lib/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

DataFolderLock::~DataFolderLock()
{
    if (m_fd >= 0) {
        ::close(m_fd); // drops the lock
    }
}

DataFolderLock::Outcome DataFolderLock::Take(const std::filesystem::path& folder, std::string& detail)
{
    const std::filesystem::path file = folder / kFileName;
    // Close-on-exec: a program the app starts (a URL opener) must not inherit the lock and keep
    // the folder held after the app is gone.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        detail = file.string() + ": " + std::strerror(errno);
        return Outcome::Failed;
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            char text[32] = {};
            const ssize_t count = ::pread(fd, text, sizeof text - 1, 0);
            const long pid = count > 0 ? std::strtol(text, nullptr, 10) : 0;
            detail = pid > 0 ? "process " + std::to_string(pid) : "";
            ::close(fd);
            return Outcome::HeldByOther;
        }
        detail = file.string() + ": " + std::strerror(error);
        ::close(fd);
        return Outcome::Failed;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The id is only for another launch's message; the lock itself holds without it.
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
    return Outcome::Taken;
}

} // namespace app
