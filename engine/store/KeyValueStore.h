#pragma once

#include <cstdint>
#include <filesystem>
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
    /// copies the log back into the database file.
    std::uint32_t checkpointPages = 1000;
};

/// A value as the store holds it: a 32-bit integer, a 32-bit float or a string.
using StoreValue = std::variant<std::int32_t, float, std::string>;

/// The engine's persistent key-value store: one SQLite database in WAL mode.
///
/// Every write is committed before it returns, so it survives a crash of the app right after.
/// Each key holds one value of one kind; reading a key as another kind gives the fallback.
/// A write that fails (disk full, I/O error) is logged and leaves the old value in place.
/// Main thread only: one instance must not be used from two threads. Checkpoints run on a
/// background thread of the store's own, so a write never waits for one; the one cost left to
/// the writer is a sync of the log's header on the first write after each checkpoint cycle.
class KeyValueStore {
public:
    /// Opens (creating when missing) the store at `options.file`. A file that is not a valid
    /// database is renamed aside as "<file>.corrupt-<UTC time>", never deleted, the error is
    /// logged naming both files, and a fresh store is started. Returns nullptr, with the reason
    /// in `*error` (when not null), when the folder or file cannot be written or opened.
    static std::unique_ptr<KeyValueStore> Open(const StoreOptions& options, std::string* error);
    /// A store that lives in memory only and is gone with the object; for tests and fallbacks.
    /// Returns nullptr only when SQLite cannot allocate it.
    static std::unique_ptr<KeyValueStore> OpenInMemory();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Stores `value` under `key`, replacing whatever the key held, of any kind. Committed when
    /// it returns; on failure the error is logged and the previous value stays.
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
    /// Every write is already committed when it returns; kept so callers can say what they mean.
    void Save();

    /// The database file; empty for an in-memory store.
    const std::filesystem::path& File() const { return m_file; }
    /// How many background checkpoints have run so far (diagnostics).
    std::uint64_t CheckpointsRun() const;

private:
    enum class ConnectResult { Ok, NotADatabase, Failed };

    KeyValueStore() = default;
    ConnectResult Connect(const std::string& location, const StoreOptions* options, std::string* reason);
    bool Execute(sqlite3_stmt* statement, std::string_view what, std::string_view key);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_put = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    std::filesystem::path m_file;
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    int m_failedWritesInARow = 0;
};

} // namespace engine
