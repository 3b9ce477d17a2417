#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class WalCheckpointer;

/// Where a store keeps its data and how hard it tries to keep it.
struct StoreOptions {
    std::filesystem::path file; ///< the database file; its folder is created when missing
    /// false: a committed write survives a crash or kill of the app (it is in the OS's hands);
    /// true: it also survives a power cut, at the price of one disk flush per write.
    bool powerLossDurable = false;
    /// Write-ahead log size, in database pages (4 KB each), past which the background thread
    /// copies the log back into the database file. A log file grown past twice this size (under
    /// a long run of writes) is cut back by that thread once the writes pause for a second.
    std::uint32_t checkpointPages = 1000;
    /// The SQLite VFS the file is opened through, by name; empty for SQLite's default.
    std::string vfs = kDefaultFileVfs;

    /// "unix-excl" locks other processes out of the file for as long as the store is open and
    /// in return keeps the log's index in this process's memory, not in a shared "-shm" file:
    /// a commit takes its locks on that index under a mutex, where the shared file costs about
    /// seven fcntl calls a write, a third of its time. Other connections of this process (the
    /// checkpointer's) share that index. The browser build keeps SQLite's default.
#if defined(__EMSCRIPTEN__)
    static constexpr const char* kDefaultFileVfs = "";
#else
    static constexpr const char* kDefaultFileVfs = "unix-excl";
#endif
};

/// A value as the store holds it: a 32-bit integer, a 32-bit float or a string.
using StoreValue = std::variant<std::int32_t, float, std::string>;

/// How a store's writes are going; what a "progress could not be saved" notice watches.
struct StoreWriteHealth {
    bool failing = false; ///< the latest write did not commit; some values are in memory only
    std::uint64_t failedWrites = 0; ///< writes that did not commit since the store opened
    std::uint64_t failureSpells = 0; ///< times the writes began to fail: one per burst, not per write
    std::size_t unsavedKeys = 0; ///< keys whose latest value (or deletion) is not on disk yet
};

/// The engine's persistent key-value store: one SQLite database in WAL mode.
///
/// Every write is committed before it returns, so it survives a crash of the app right after.
/// Each key holds one value of one kind; reading a key as another kind gives the fallback.
/// A write that fails (disk full, I/O error) is logged, every one of them, and its value is kept
/// in memory: reads see it, and the next write that commits (or `Save`) writes every such value
/// in the same transaction, so the disk ends with the latest values. `WriteHealth` tells a
/// watcher when writes began to fail and whether they have recovered.
/// Main thread only: one instance must not be used from two threads. Checkpoints, the syncs they
/// make and the cutting back of the log file all happen on a background thread of the store's
/// own (WalCheckpointer), so a write never waits for any of them; unless `powerLossDurable`, a
/// write never syncs at all.
class KeyValueStore {
public:
    /// Opens (creating when missing) the store at `options.file`. A missing file is built under
    /// another name and moved into place complete, so a store file is never seen half made. A
    /// file that is not one of these stores (random bytes, an empty file, a damaged database,
    /// another program's database: no table "entries", or one with other columns) is renamed
    /// aside as "<file>.corrupt-<UTC time>", never deleted, the error is logged naming both
    /// files, and a fresh store is started; a store without rows is kept. Returns nullptr, with
    /// the reason in `*error` (when not null), when the folder or file cannot be written or opened.
    static std::unique_ptr<KeyValueStore> Open(const StoreOptions& options, std::string* error);
    /// A store that lives in memory only and is gone with the object; for tests and fallbacks.
    /// Returns nullptr only when SQLite cannot allocate it.
    static std::unique_ptr<KeyValueStore> OpenInMemory();

    /// Tries once more to write what failed to commit; what still cannot be written is logged
    /// as lost, key by key.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Stores `value` under `key`, replacing whatever the key held, of any kind. Committed when
    /// it returns; on failure the error is logged, reads see the new value, and it is written
    /// with the next write that commits.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    /// The stored value, or `fallback` when the key is absent or holds another kind.
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    /// The stored value, or nothing when the key is absent or holds another kind.
    std::optional<std::int32_t> FindInt(std::string_view key) const;
    std::optional<float> FindFloat(std::string_view key) const;
    std::optional<std::string> FindString(std::string_view key) const;
    /// The stored value of whatever kind, or nothing when the key is absent. An integer entry
    /// that does not fit 32 bits (only another program writes one) reads as the nearest 32-bit
    /// limit, with a warning in the log.
    std::optional<StoreValue> Find(std::string_view key) const;

    /// True when `key` holds a value of any kind.
    bool HasKey(std::string_view key) const;
    /// Removes `key`; a key that is not there is no error. Committed when it returns.
    void DeleteKey(std::string_view key);
    /// Removes every key. Committed when it returns.
    void DeleteAll();
    /// Every write that succeeded is already committed; this retries the values that failed to
    /// commit, if any. Returns true when nothing is left unsaved.
    bool Save();

    /// How the writes are going (see StoreWriteHealth).
    const StoreWriteHealth& WriteHealth() const { return m_health; }
    /// Transactions committed since the store opened: each write that succeeded, and each `Save`
    /// that wrote held-back changes. A watcher compares it to see whether anything new is on disk.
    std::uint64_t Commits() const { return m_commits; }
    /// Copies the write-ahead log into the database file now and empties the log, so that the
    /// database file by itself holds every committed value (a copy of that one file is the whole
    /// store). Waits for a background checkpoint under way. True for an in-memory store; false,
    /// with a warning in the log, when SQLite cannot (the values stay safe in the log).
    bool Checkpoint();

    /// The database file; empty for an in-memory store.
    const std::filesystem::path& File() const { return m_file; }
    /// How many background checkpoints have run so far (diagnostics).
    std::uint64_t CheckpointsRun() const;

private:
    enum class ConnectResult { Ok, NotADatabase, Failed };
    /// A value that failed to commit, or nothing for a deletion.
    using Unsaved = std::optional<StoreValue>;

    KeyValueStore() = default;
    ConnectResult Connect(const std::string& location, const StoreOptions* options, std::string* reason);
    int Apply(std::string_view key, const Unsaved& value);
    /// Commits one change (or a delete-all when `all`), with every unsaved one before it.
    void Write(std::string_view what, std::string_view key, Unsaved value, bool all = false);
    /// Writes every held-back change and then `*value` (when not null) in one transaction.
    /// Returns SQLITE_DONE when it committed; otherwise nothing of it is on disk.
    int CommitWithUnsaved(std::string_view key, const Unsaved* value);
    void Failed(std::string_view what, std::string_view key, bool all);
    void Recovered();

    std::map<std::string, Unsaved, std::less<>> m_unsaved; ///< latest value of each key not on disk
    bool m_unsavedDeleteAll = false; ///< a delete-all not on disk, older than every m_unsaved entry
    /// What the file holds for keys this connection read or committed (nothing: absent), so a
    /// key read again does not go to SQLite. The file has no other writer while it is open.
    mutable std::map<std::string, std::optional<StoreValue>, std::less<>> m_known;
    std::uint64_t m_failedInARow = 0;
    std::uint64_t m_commits = 0;
    std::string m_lastError; ///< SQLite's message for the latest failed write
    StoreWriteHealth m_health;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_put = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    std::filesystem::path m_file;
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    bool m_syncsLeftToCheckpointer = false; ///< this connection runs with synchronous=OFF (see Open)
};

} // namespace engine
