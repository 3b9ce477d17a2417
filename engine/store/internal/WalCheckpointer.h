#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

/// Copies a store's write-ahead log back into its database file on a thread of its own, through
/// a connection of its own, and is the only one that cuts the log file back. SQLite's automatic
/// checkpoint would do this inside a commit and stall that write for several milliseconds; a
/// passive checkpoint here runs beside the writes instead, and never takes the write lock.
///
/// The log file is cut back (a TRUNCATE checkpoint) only once it has grown past `logLimitBytes`
/// and no commit has come for `kQuietBeforeCut`: that checkpoint holds the write lock while the
/// file shrinks, so it is kept to moments when the game is not writing, and it gives up at once
/// (to try again after the next quiet spell) when a reader or writer is in the way.
/// Used by KeyValueStore only.
class WalCheckpointer {
public:
    /// How long the writes must have paused before the log file is cut back.
    static constexpr std::chrono::milliseconds kQuietBeforeCut{1000};

    /// Opens the second connection to `file` (which must already be in WAL mode) through the
    /// writer's SQLite `vfs` (nullptr for the default), and starts the thread. Returns nullptr,
    /// with the reason in `*reason`, when the connection cannot be opened.
    static std::unique_ptr<WalCheckpointer> Start(const std::filesystem::path& file, const char* vfs,
        bool powerLossDurable, std::uint32_t thresholdPages, std::int64_t logLimitBytes, std::string* reason);

    /// Stops the thread after one last checkpoint and closes the connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    /// To be installed with sqlite3_wal_hook on the writing connection, with the checkpointer as
    /// context: notes the commit's time, and after each commit asks for a checkpoint once the log
    /// holds `thresholdPages`. Never touches the disk, so the commit returns at once.
    static int OnCommit(void* checkpointer, sqlite3* db, const char* schema, int walPages);

    std::uint64_t CheckpointsRun() const { return m_checkpointsRun.load(std::memory_order_relaxed); }

private:
    WalCheckpointer(sqlite3* db, std::filesystem::path log, std::uint32_t thresholdPages, std::int64_t logLimitBytes);
    void Run();
    /// A passive checkpoint; returns SQLite's result.
    int Checkpoint();
    /// Cuts the log file back when the writes have paused long enough; otherwise leaves it.
    void CutBackIfQuiet();
    bool LogOversized() const;
    void Report(int rc, const char* what);

    sqlite3* m_db;
    const std::filesystem::path m_log; ///< the "-wal" file
    const std::uint32_t m_thresholdPages;
    const std::int64_t m_logLimitBytes;
    // No mutex between the two threads: a commit that had to take one could wait for this
    // thread to be scheduled again, should it be preempted while holding it.
    std::counting_semaphore<> m_wake{0}; ///< released once per request, and once to stop
    std::atomic<bool> m_requested{false};
    std::atomic<bool> m_stopping{false};
    bool m_failing = false; ///< thread only: the last checkpoint failed
    bool m_logOversized = false; ///< thread only: the log file is past m_logLimitBytes
    std::atomic<std::int64_t> m_lastCommit{0}; ///< steady-clock ticks of the latest commit
    std::atomic<std::uint64_t> m_checkpointsRun{0};
    std::thread m_thread;
};

} // namespace engine
