#pragma once

#include <filesystem>
#include <string>

namespace app {

/// Makes sure `folder` exists and the app can write into it (by writing and removing a small
/// probe file). Returns false with the reason in `error` otherwise.
bool PrepareDataFolder(const std::filesystem::path& folder, std::string& error);

/// One app at a time per data folder: an exclusive advisory lock (flock) on the file
/// "tumbledown.lock" in it, held for as long as the object lives. The kernel drops the lock when
/// the process ends in any way, a crash or SIGKILL included, so a lock is never left stale; the
/// file itself stays (removing it would let two processes lock two different files).
class DataFolderLock {
public:
    enum class Outcome {
        Taken, ///< this process holds the folder now
        HeldByOther, ///< another process holds it; `detail` names it when it can ("process 1234")
        Failed, ///< the lock file cannot be opened or locked; `detail` says why
    };
    static constexpr const char* kFileName = "tumbledown.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Takes the lock of `folder` (which must exist) without waiting. On success the lock file
    /// holds this process's id, for the message another launch shows.
    Outcome Take(const std::filesystem::path& folder, std::string& detail);
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace app
