/*
 * Mounts a tmpfs of a chosen size on a folder for as long as the object lives, and can fill it,
 * empty it or switch it read-only. A failed mount is recorded, not thrown, so callers have to
 * check for it before they use the other methods.
 */
#include "TinyDisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace reliability {
namespace {

std::string SizeOption(std::size_t bytes)
{
    return "size=" + std::to_string(bytes) + ",mode=0755";
}

} // namespace

TinyDisk::TinyDisk(const std::filesystem::path& folder, std::size_t bytes)
    : m_folder(folder)
    , m_bytes(bytes)
{
    std::filesystem::create_directories(folder);
    const std::string options = SizeOption(bytes);
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        m_problem
            = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + "); run as root to include this case";
        return;
    }
    m_mounted = true;
}

TinyDisk::~TinyDisk()
{
    if (m_mounted) {
        // MNT_DETACH unhooks the folder at once, even while a file on it is still open.
        umount2(m_folder.c_str(), MNT_DETACH);
    }
}

std::size_t TinyDisk::Fill(std::size_t leaveBytes)
{
    const std::filesystem::path filler = m_folder / "filler.bin";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    struct statvfs info { };
    if (fd >= 0) {
        const std::vector<char> block(4096, 'x');
        for (;;) {
            if (statvfs(m_folder.c_str(), &info) != 0) {
                break;
            }
            const std::size_t free = static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
            if (free <= leaveBytes) {
                break;
            }
            // With 8192 bytes free and 1000 to leave, a full block goes first, then 3096 bytes.
            // That tail still takes a whole 4096-byte page, so 0 bytes are left, not 1000.
            const std::size_t chunk = std::min(block.size(), free - leaveBytes);
            if (write(fd, block.data(), chunk) <= 0) {
                break;
            }
        }
        close(fd);
    }
    if (statvfs(m_folder.c_str(), &info) != 0) {
        return 0;
    }
    return static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
}

void TinyDisk::Unfill()
{
    std::error_code ignored;
    std::filesystem::remove(m_folder / "filler.bin", ignored);
}

bool TinyDisk::SetReadOnly(bool readOnly)
{
    const std::string options = SizeOption(m_bytes);
    // A remount sets the flags anew instead of adding to them, so MS_NOSUID and MS_NODEV are
    // repeated.
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    return mount("tmpfs", m_folder.c_str(), "tmpfs", flags, options.c_str()) == 0;
}

} // namespace reliability
