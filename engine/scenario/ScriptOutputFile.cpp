/*
 * Opens a script's output file in stages, so that nothing is emptied before the checks are done.
 * Open gets a handle on the folder, compares it with the guarded one, opens the file relative to
 * that handle, inspects what it got, and only then truncates it and wraps it in a stdio stream.
 * Descriptor closes the handles on each early return. The resulting object owns the stream, which
 * Close or the destructor gives back.
 */
#include "engine/scenario/ScriptOutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {

/// Closes a descriptor when it goes out of scope, unless released.
class Descriptor {
public:
    // Takes a failed open's negative result too; the destructor then has nothing to close.
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Inode numbers are unique only within one file system, so the device must match as well.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads errno, so call it before another system call can overwrite the cause.
std::string Reason()
{
    return std::strerror(errno);
}

} // namespace

std::optional<ScriptOutputFile> ScriptOutputFile::Open(
    const std::filesystem::path& file, const GuardedFolder& guarded, std::string& error)
{
    const std::string shown = file.string();
    const std::string name = file.filename().string();
    // A path ending in a slash, such as "shots/", has an empty file name and is refused here.
    if (name.empty() || name == "." || name == "..") {
        error = shown + " names a folder, not a file";
        return std::nullopt;
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored); // a failure shows when the folder is opened

    // Every later step works relative to this handle, so the folder checked is the folder written.
    Descriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.Get() < 0) {
        error = "cannot write " + shown + ": its folder cannot be opened (" + Reason() + ")";
        return std::nullopt;
    }
    struct stat folderStat { };
    struct stat guardedStat { };
    // Compares the folders themselves rather than their spelling, so a path through ".." or a
    // linked folder is still recognised as the guarded one.
    const bool inGuarded = !guarded.folder.empty() && guarded.isGuarded && ::fstat(folderFd.Get(), &folderStat) == 0
        && ::stat(guarded.folder.c_str(), &guardedStat) == 0 && SameFile(folderStat, guardedStat);
    const auto refuseStoreFile = [&] {
        error = "refusing to write " + shown + ": it is one of the data folder's own files; write it elsewhere";
        return std::nullopt;
    };
    // Must come before the open below: O_CREAT would otherwise create a guarded file that does not
    // exist yet.
    if (inGuarded && guarded.isGuarded(name)) {
        return refuseStoreFile();
    }

    // O_NOFOLLOW: a link as the last component fails with ELOOP instead of being written through.
    // O_NONBLOCK: a FIFO without a reader fails at once instead of hanging the script.
    Descriptor fd(::openat(
        folderFd.Get(), name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
    if (fd.Get() < 0) {
        if (errno == ELOOP) {
            error = "refusing to write " + shown + ": it is a symbolic link, and links are not followed";
        } else if (errno == ENXIO) {
            error = "refusing to write " + shown + ": it is not a regular file"; // a FIFO nobody reads
        } else {
            error = "cannot write " + shown + ": " + Reason();
        }
        return std::nullopt;
    }
    struct stat opened { };
    if (::fstat(fd.Get(), &opened) != 0) {
        error = "cannot write " + shown + ": " + Reason();
        return std::nullopt;
    }
    // A device, or a FIFO that has a reader, opens without an error and is caught only here.
    if (!S_ISREG(opened.st_mode)) {
        error = "refusing to write " + shown + ": it is not a regular file";
        return std::nullopt;
    }
    // A hard link elsewhere is the guarded file itself under another name.
    if (opened.st_nlink > 1 && !guarded.folder.empty() && guarded.isGuarded) {
        // The name check above sees only the name the script used. If "shots/a.png" is a hard link
        // to a guarded file, its own name passes, and only comparing it with each guarded entry
        // reveals the match. A link count of 1 rules this out, so the scan is skipped for ordinary
        // files.
        for (const auto& entry : std::filesystem::directory_iterator(guarded.folder, ignored)) {
            struct stat candidate { };
            const std::string candidateName = entry.path().filename().string();
            if (guarded.isGuarded(candidateName) && ::lstat(entry.path().c_str(), &candidate) == 0
                && SameFile(candidate, opened)) {
                return refuseStoreFile();
            }
        }
    }

    // The open left out O_TRUNC so that a refused file keeps its content; emptying it waits until
    // here. O_NONBLOCK was needed only for opening and is cleared before the stream is used.
    if (::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK) != 0 || ::ftruncate(fd.Get(), 0) != 0) {
        error = "cannot write " + shown + ": " + Reason();
        return std::nullopt;
    }
    std::FILE* stream = ::fdopen(fd.Get(), "wb");
    if (stream == nullptr) {
        error = "cannot write " + shown + ": " + Reason();
        return std::nullopt;
    }
    // From fdopen's success on, the stream owns the descriptor; without the release it would be
    // closed twice. When fdopen fails, `fd` still closes it.
    fd.Release();
    return ScriptOutputFile(stream, file);
}

// The moved-from object is left with a null stream, so its destructor does not close the file.
ScriptOutputFile::ScriptOutputFile(ScriptOutputFile&& other) noexcept
    : m_stream(std::exchange(other.m_stream, nullptr))
    , m_file(std::move(other.m_file))
{
}

ScriptOutputFile& ScriptOutputFile::operator=(ScriptOutputFile&& other) noexcept
{
    // Without this test, assigning an object to itself would close its own stream.
    if (this != &other) {
        if (m_stream != nullptr) {
            std::fclose(m_stream);
        }
        m_stream = std::exchange(other.m_stream, nullptr);
        m_file = std::move(other.m_file);
    }
    return *this;
}

ScriptOutputFile::~ScriptOutputFile()
{
    // A failure of this fclose goes unreported, so a caller that must know whether the data was
    // written has to call Close first.
    if (m_stream != nullptr) {
        std::fclose(m_stream);
    }
}

bool ScriptOutputFile::Close(std::string& error)
{
    // Taken out before anything can fail, because fclose ends the stream even when it reports an
    // error, and the destructor must not close it again.
    std::FILE* stream = std::exchange(m_stream, nullptr);
    errno = 0;
    // ferror remembers a write that failed earlier, even if the final flush succeeds. That earlier
    // cause may no longer be in errno, which was zeroed above, so the message then falls back to
    // "write failed".
    const bool failedBefore = stream == nullptr || std::ferror(stream) != 0;
    const bool closed = stream != nullptr && std::fclose(stream) == 0;
    if (failedBefore || !closed) {
        error = "cannot write " + m_file.string() + ": " + (errno != 0 ? Reason() : std::string("write failed"));
        return false;
    }
    return true;
}

} // namespace engine
