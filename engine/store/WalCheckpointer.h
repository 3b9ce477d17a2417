#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

/// Copies a store's write-ahead log back into its database file on a thread of its own, through
/// a connection of its own. SQLite's automatic checkpoint would do this inside a commit and stall
/// that write for several milliseconds; a passive checkpoint here runs beside the writes instead.
/// Used by KeyValueStore only.
class WalCheckpointer {
public:
    /// Opens the second connection to `file` (which must already be in WAL mode) and starts the
    /// thread. Returns nullptr, with the reason in `*reason`, when the connection cannot be opened.
    static std::unique_ptr<WalCheckpointer> Start(const std::filesystem::path& file, bool powerLossDurable,
        std::uint32_t thresholdPages, std::string* reason);

    /// Stops the thread after one last checkpoint and closes the connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    /// To be installed with sqlite3_wal_hook on the writing connection, with the checkpointer as
    /// context: after each commit, asks for a checkpoint once the log holds `thresholdPages`.
    /// Never touches the disk, so the commit returns at once.
    static int OnCommit(void* checkpointer, sqlite3* db, const char* schema, int walPages);

    std::uint64_t CheckpointsRun() const { return m_checkpointsRun.load(std::memory_order_relaxed); }

private:
    WalCheckpointer(sqlite3* db, std::uint32_t thresholdPages);
    void Run();
    void Checkpoint();

    sqlite3* m_db;
    const std::uint32_t m_thresholdPages;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false; ///< guarded by m_mutex
    bool m_stopping = false;  ///< guarded by m_mutex
    bool m_failing = false;   ///< thread only: the last checkpoint failed
    std::atomic<std::uint64_t> m_checkpointsRun{0};
    std::thread m_thread;
};

} // namespace engine
