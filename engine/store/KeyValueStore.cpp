#include "engine/store/KeyValueStore.h"

#include "engine/core/Assert.h"
#include "engine/core/FileAside.h"
#include "engine/log/Log.h"
#include "engine/store/internal/WalCheckpointer.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <strings.h>
#include <thread>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The kind column says what a value is, so a float that happens to be whole stays a float.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

constexpr int kBusyTimeoutMilliseconds = 2000;
constexpr std::int64_t kPageBytes = 4096; // SQLite's default page size
constexpr std::size_t kLostKeysNamed = 20; // a closing log line names at most this many keys

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS entries ("
                                " key TEXT PRIMARY KEY NOT NULL,"
                                " kind INTEGER NOT NULL,"
                                " value"
                                ") WITHOUT ROWID";
constexpr const char* kPutSql = "INSERT OR REPLACE INTO entries (key, kind, value) VALUES (?1, ?2, ?3)";
constexpr const char* kGetSql = "SELECT kind, value FROM entries WHERE key = ?1";
constexpr const char* kDeleteSql = "DELETE FROM entries WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM entries";

/// The columns of kSchema, as `PRAGMA table_info` reports them: name, declared type, primary key.
struct Column {
    const char* name;
    const char* type;
    bool primaryKey;
};
constexpr Column kColumns[] = {{"key", "TEXT", true}, {"kind", "INTEGER", false}, {"value", "", false}};

/// Busy handler. In play the only lock the writer can meet is its own checkpointer's, which holds
/// the write lock only while it cuts the log file back, after the writes have paused. SQLite's
/// busy_timeout would sleep a millisecond or more at its first retry; this looks again every
/// 50 microseconds, for up to kBusyTimeoutMilliseconds in all.
int RetrySoon(void*, int retries)
{
    constexpr int kRetryMicroseconds = 50;
    if (std::int64_t{retries} * kRetryMicroseconds >= std::int64_t{kBusyTimeoutMilliseconds} * 1000) {
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(kRetryMicroseconds));
    return 1;
}

/// The name sqlite3_open_v2 takes for the options' VFS: nullptr for SQLite's default.
const char* VfsName(const StoreOptions& options)
{
    return options.vfs.empty() ? nullptr : options.vfs.c_str();
}

bool IsNotADatabase(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    // An empty view may have a null data pointer, which SQLite would bind as NULL, not as "".
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void Rewind(sqlite3_stmt* statement)
{
    // A statement left unreset would hold a read transaction open and pin the log.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

/// Runs a one-row query and gives back the text of its first column.
int QueryText(sqlite3* db, const char* sql, std::string* text)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            *text = value ? value : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

/// Empty when `folder` exists (or could be made) and a file can be created in it.
std::string CheckWritableFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return "Cannot create the data folder '" + folder.string() + "': " + error.message();
    }
    // Only creating a file tells: permission bits say nothing for root or on a read-only mount.
    const fs::path probe = folder / (".store-probe-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "Cannot write to the data folder '" + folder.string() + "': " + std::strerror(errno);
    }
    ::close(fd);
    fs::remove(probe, error);
    return {};
}

/// Renames a bad store file, with its log and index, out of the way. Never deletes anything.
bool MoveAside(const fs::path& file, fs::path* aside, std::string* reason)
{
    const std::optional<fs::path> moved = MoveFileAside(file, reason);
    if (!moved) {
        return false;
    }
    const fs::path& target = *moved;
    std::error_code error;
    // The log belongs to the bad file; a fresh database beside it would replay its frames.
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path side = file.string() + suffix;
        if (fs::exists(side, error)) {
            fs::rename(side, target.string() + suffix, error);
            if (error) {
                *reason = side.string() + ": " + error.message();
                return false;
            }
        }
    }
    *aside = target;
    return true;
}

/// Empty when `db` holds the table "entries" with exactly the store's columns; otherwise why the
/// file is someone else's. Other tables beside it are left alone. A query error is in `*rc`.
std::string SchemaProblem(sqlite3* db, int* rc)
{
    sqlite3_stmt* statement = nullptr;
    *rc = sqlite3_prepare_v2(db, "PRAGMA table_info(entries)", -1, &statement, nullptr);
    std::string found;
    std::size_t count = 0;
    bool same = true;
    while (*rc == SQLITE_OK && (*rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        const bool primaryKey = sqlite3_column_int(statement, 5) != 0;
        name = name ? name : "";
        type = type ? type : "";
        same = same && count < std::size(kColumns) && std::strcmp(name, kColumns[count].name) == 0
            && ::strcasecmp(type, kColumns[count].type) == 0 && primaryKey == kColumns[count].primaryKey;
        found.append(count == 0 ? "" : ", ").append(name).append(*type ? " " : "").append(type);
        ++count;
        *rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (*rc != SQLITE_DONE && *rc != SQLITE_OK) {
        return "cannot read its tables";
    }
    *rc = SQLITE_OK;
    if (count == 0) {
        return "another program's database: it has no table 'entries'";
    }
    if (!same || count != std::size(kColumns)) {
        return "another program's database: its table 'entries' has the columns (" + found
            + "), not (key TEXT, kind INTEGER, value)";
    }
    return {};
}

void SyncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

/// Builds an empty store under a scratch name beside `file` and only then gives it the name
/// `file`. So a file by that name is always a whole store of ours, and an empty or foreign file
/// found there can be moved aside without doubt. A file that appeared meanwhile is not replaced.
bool CreateStoreFile(const fs::path& file, std::string* reason)
{
    const fs::path building = file.string() + ".new";
    std::error_code ignored;
    // A leftover of a launch that died while building: it never held a value.
    fs::remove(building, ignored);
    fs::remove(building.string() + "-journal", ignored);
    sqlite3* db = nullptr;
    // In the default rollback mode with synchronous=FULL the table is on disk when this returns.
    int rc = sqlite3_open_v2(
        building.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        *reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        fs::remove(building, ignored);
        return false;
    }
    sqlite3_close(db);
    // link, unlike rename, never replaces a file that appeared meanwhile; rename serves where a
    // file system has no hard links.
    if (::link(building.c_str(), file.c_str()) != 0 && errno != EEXIST
        && ::rename(building.c_str(), file.c_str()) != 0) {
        *reason = std::strerror(errno);
        fs::remove(building, ignored);
        return false;
    }
    fs::remove(building, ignored);
    SyncFolder(file.has_parent_path() ? file.parent_path() : fs::path("."));
    return true;
}

/// The integer column of a row of kind int. This build writes only 32-bit integers, but the file
/// is the user's: a wider integer is held at the nearest 32-bit limit (sqlite3_column_int would
/// keep its low bits, so 2^63 − 1 read as −1), a real is rounded and held likewise, and text is
/// handed on as a string for the reader of its own kind to judge. Each is logged as a warning.
std::optional<StoreValue> ReadStoredInt(sqlite3_stmt* statement, std::string_view key)
{
    constexpr auto kLow = std::numeric_limits<std::int32_t>::min();
    constexpr auto kHigh = std::numeric_limits<std::int32_t>::max();
    const auto warn = [key](const std::string& found, std::int32_t read) {
        Debug::LogWarning("Store value of '" + std::string(key) + "' (" + found + ") is not a 32-bit integer; read as "
            + std::to_string(read));
    };
    switch (sqlite3_column_type(statement, 1)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 wide = sqlite3_column_int64(statement, 1);
        if (wide >= kLow && wide <= kHigh) {
            return StoreValue(std::in_place_type<std::int32_t>, static_cast<std::int32_t>(wide));
        }
        const std::int32_t held = wide < kLow ? kLow : kHigh;
        warn(std::to_string(wide), held);
        return StoreValue(std::in_place_type<std::int32_t>, held);
    }
    case SQLITE_FLOAT: {
        const double real = sqlite3_column_double(statement, 1);
        // Compared before converting: a double beyond the int range does not convert, it is undefined.
        const std::int32_t held = real <= kLow ? kLow
            : real >= kHigh                    ? kHigh
                                               : static_cast<std::int32_t>(std::lround(real));
        warn(std::to_string(real), held);
        return StoreValue(std::in_place_type<std::int32_t>, held);
    }
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(statement, 1));
        return StoreValue(std::in_place_type<std::string>, text ? text : "", text ? bytes : 0);
    }
    default:
        Debug::LogWarning(
            "Store value of '" + std::string(key) + "' is empty where an integer belongs; read as absent");
        return std::nullopt;
    }
}

} // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const StoreOptions& options, std::string* error)
{
    auto fail = [error](std::string text) {
        if (error) {
            *error = std::move(text);
        }
        return std::unique_ptr<KeyValueStore>();
    };
    if (options.file.empty()) {
        return fail("The store needs a file name.");
    }
    const fs::path folder = options.file.has_parent_path() ? options.file.parent_path() : fs::path(".");
    if (std::string problem = CheckWritableFolder(folder); !problem.empty()) {
        return fail(problem);
    }

    const std::string fileName = options.file.string();
    std::string reason;
    auto createWhenMissing = [&]() {
        std::error_code missing;
        if (fs::exists(options.file, missing) || CreateStoreFile(options.file, &reason)) {
            return true;
        }
        reason = "cannot create it: " + reason;
        return false;
    };
    if (!createWhenMissing()) {
        return fail("Cannot open the store file '" + fileName + "': " + reason);
    }
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    ConnectResult result = ConnectResult::NotADatabase;
    std::error_code sizeError;
    if (fs::is_regular_file(options.file, sizeError) && fs::file_size(options.file, sizeError) == 0 && !sizeError) {
        // SQLite would take it for an empty database and add our table to it; but a store file
        // is never empty (see CreateStoreFile), so this is someone else's or a damaged one.
        reason = "the file is empty";
    } else {
        result = store->Connect(fileName, &options, &reason);
    }
    if (result == ConnectResult::NotADatabase) {
        store.reset(new KeyValueStore()); // closes the bad file before it moves
        fs::path aside;
        std::string moveError;
        if (!MoveAside(options.file, &aside, &moveError)) {
            return fail("The store file '" + fileName + "' is not a valid database (" + reason
                + ") and cannot be moved aside: " + moveError);
        }
        Debug::LogError("The store file '" + fileName + "' is not a valid database (" + reason + "); moved it to '"
            + aside.string() + "' and started a fresh store.");
        result = createWhenMissing() ? store->Connect(fileName, &options, &reason) : ConnectResult::Failed;
    }
    if (result != ConnectResult::Ok) {
        return fail("Cannot open the store file '" + fileName + "': " + reason);
    }
    store->m_file = options.file;

    std::string why;
    // Under a long run of writes the checkpoints never quite catch up and the log keeps growing;
    // it is cut back to nothing once it is past twice its usual size.
    const std::int64_t logLimitBytes = std::int64_t{options.checkpointPages} * kPageBytes * 2;
    store->m_checkpointer = WalCheckpointer::Start(
        options.file, VfsName(options), options.powerLossDurable, options.checkpointPages, logLimitBytes, &why);
    if (store->m_checkpointer) {
        sqlite3_wal_hook(store->m_db, &WalCheckpointer::OnCommit, store->m_checkpointer.get());
        if (!options.powerLossDurable) {
            // With synchronous=NORMAL a commit does not sync; the one sync the writer would still
            // make is the log header's, on the first commit after each complete checkpoint, when
            // the log starts over. That sync only has to land before any page of the new log
            // reaches the database file, and only a checkpoint writes that file: the
            // checkpointer's, which syncs the log first, header and all. So the writer leaves
            // every sync to it. A commit is still in the OS's hands when it returns, and so
            // survives the app being killed; a power cut loses the latest commits and never
            // leaves a damaged file, as with NORMAL.
            sqlite3_exec(store->m_db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
            store->m_syncsLeftToCheckpointer = true;
        }
    } else {
        Debug::LogWarning("The store checkpoints inside writes, as it cannot open a second connection: " + why);
        sqlite3_wal_autocheckpoint(store->m_db, static_cast<int>(options.checkpointPages));
        const std::string sizeLimit = "PRAGMA journal_size_limit=" + std::to_string(logLimitBytes);
        sqlite3_exec(store->m_db, sizeLimit.c_str(), nullptr, nullptr, nullptr);
    }
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory()
{
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    std::string reason;
    if (store->Connect(":memory:", nullptr, &reason) != ConnectResult::Ok) {
        Debug::LogError("Cannot create an in-memory store: " + reason);
        return nullptr;
    }
    // Nothing outlives an in-memory store, so a rollback journal protects nothing a crash could
    // leave behind; without it a one-key write costs about 40% less (headless levels and replays
    // write the impact count on every hard impact). The one cost: a statement that fails part way
    // cannot be undone. In memory only running out of memory fails one (every statement here binds
    // all its columns, so none can break a constraint), and a batched commit that fails so keeps
    // its changes held: the next write applies them all again.
    if (sqlite3_exec(store->m_db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Debug::LogWarning(std::string("An in-memory store keeps its rollback journal: ") + sqlite3_errmsg(store->m_db));
    }
    return store;
}

KeyValueStore::ConnectResult KeyValueStore::Connect(
    const std::string& location, const StoreOptions* options, std::string* reason)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(location.c_str(), &m_db, flags, options ? VfsName(*options) : nullptr);
    auto failWith = [&](int code) {
        *reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        return IsNotADatabase(code) ? ConnectResult::NotADatabase : ConnectResult::Failed;
    };
    if (rc != SQLITE_OK) {
        return failWith(rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_handler(m_db, &RetrySoon, nullptr);

    if (options) {
        if (sqlite3_db_readonly(m_db, "main") == 1) {
            *reason = "the file is read-only";
            return ConnectResult::Failed;
        }
        // Checked before anything is written, so a file that is moved aside is moved as found.
        std::string verdict;
        rc = QueryText(m_db, "PRAGMA quick_check", &verdict);
        if ((rc & 0xff) == SQLITE_BUSY) {
            // Its first read waited for the file lock, which another process holds for as long as
            // it has the store open (the game itself never gets here: its data folder lock stops
            // a second copy before it opens the store).
            *reason = "another program has it open";
            return ConnectResult::Failed;
        }
        if (rc != SQLITE_OK) {
            return failWith(rc);
        }
        if (verdict != "ok") {
            *reason = "quick_check: " + verdict;
            return ConnectResult::NotADatabase;
        }
    }
    if (options) {
        // A file store has its table from the start (CreateStoreFile); one without it, or with
        // other columns, is another program's, and adding our table to it would hide that.
        std::string problem = SchemaProblem(m_db, &rc);
        if (rc != SQLITE_OK) {
            return failWith(rc);
        }
        if (!problem.empty()) {
            *reason = std::move(problem);
            return ConnectResult::NotADatabase;
        }
    } else {
        rc = sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return failWith(rc);
        }
    }
    for (auto [statement, sql] : {std::pair{&m_put, kPutSql}, std::pair{&m_get, kGetSql},
             std::pair{&m_delete, kDeleteSql}, std::pair{&m_deleteAll, kDeleteAllSql}}) {
        rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (rc != SQLITE_OK) {
            // Some other program's database, with a table of that name but other columns.
            *reason = std::string("not a store: ") + sqlite3_errmsg(m_db);
            return ConnectResult::NotADatabase;
        }
    }
    if (options) {
        std::string mode;
        rc = QueryText(m_db, "PRAGMA journal_mode=WAL", &mode);
        if (rc != SQLITE_OK) {
            return failWith(rc);
        }
        if (mode != "wal") {
            *reason = "the write-ahead log is not available here (journal mode '" + mode + "')";
            return ConnectResult::Failed;
        }
        rc = sqlite3_exec(m_db, options->powerLossDurable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
            nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return failWith(rc);
        }
        // The background checkpointer does this job; inside a commit it would stall the write.
        // No journal_size_limit either: with one, the commit that starts the log over cuts the
        // file there and then, which took tens of milliseconds on a grown log. The checkpointer
        // cuts it back instead, when the writes pause (WalCheckpointer).
        sqlite3_wal_autocheckpoint(m_db, 0);
    }
    return ConnectResult::Ok;
}

KeyValueStore::~KeyValueStore()
{
    if (m_db && !Save()) {
        std::string keys;
        std::size_t named = 0;
        for (const auto& [key, value] : m_unsaved) {
            if (named++ == kLostKeysNamed) {
                keys.append(", ...");
                break;
            }
            keys.append(named == 1 ? "'" : ", '").append(key).append("'");
        }
        Debug::LogError("The store closes with " + std::to_string(m_unsaved.size() + (m_unsavedDeleteAll ? 1 : 0))
            + " changes that never committed; they are lost: " + (keys.empty() ? "a delete-all" : keys) + ".");
    }
    if (m_checkpointer) {
        sqlite3_wal_hook(m_db, nullptr, nullptr);
        m_checkpointer.reset();
    }
    if (m_syncsLeftToCheckpointer) {
        // Closing checkpoints on this connection and then deletes the log, so this checkpoint
        // must sync the database first, as the checkpointer's did.
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt* statement : {m_put, m_get, m_delete, m_deleteAll}) {
        sqlite3_finalize(statement);
    }
    // As the last connection to the file, closing checkpoints what is left and removes the log.
    sqlite3_close(m_db);
}

int KeyValueStore::Apply(std::string_view key, const Unsaved& value)
{
    sqlite3_stmt* statement = value ? m_put : m_delete;
    // A store exists only once Connect prepared every statement; a write without them is held
    // as unsaved (the misuse code goes down the failed-write path) rather than handed to SQLite.
    if (!TD_CHECK(statement != nullptr, "a store writes before its statements are prepared")) {
        return SQLITE_MISUSE;
    }
    BindText(statement, 1, key);
    if (value) {
        if (const auto* number = std::get_if<std::int32_t>(&*value)) {
            sqlite3_bind_int(m_put, 2, kKindInt);
            sqlite3_bind_int(m_put, 3, *number);
        } else if (const auto* real = std::get_if<float>(&*value)) {
            sqlite3_bind_int(m_put, 2, kKindFloat);
            sqlite3_bind_double(m_put, 3, static_cast<double>(*real));
        } else {
            sqlite3_bind_int(m_put, 2, kKindString);
            BindText(m_put, 3, std::get<std::string>(*value));
        }
    }
    const int rc = sqlite3_step(statement);
    Rewind(statement);
    return rc;
}

int KeyValueStore::CommitWithUnsaved(std::string_view key, const Unsaved* value)
{
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = sqlite3_errmsg(m_db);
        return rc;
    }
    rc = SQLITE_DONE;
    if (m_unsavedDeleteAll) {
        rc = sqlite3_step(m_deleteAll);
        Rewind(m_deleteAll);
    }
    for (auto it = m_unsaved.begin(); it != m_unsaved.end() && rc == SQLITE_DONE; ++it) {
        if (!value || it->first != key) { // the change being made supersedes its key's older one
            rc = Apply(it->first, it->second);
        }
    }
    if (value && rc == SQLITE_DONE) {
        rc = Apply(key, *value);
    }
    if (rc == SQLITE_DONE) {
        rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        rc = rc == SQLITE_OK ? SQLITE_DONE : rc;
    }
    if (rc != SQLITE_DONE && !sqlite3_get_autocommit(m_db)) {
        // Keep the message of the failure, not of the rollback.
        const std::string message = sqlite3_errmsg(m_db);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_lastError = message;
    } else if (rc != SQLITE_DONE) {
        m_lastError = sqlite3_errmsg(m_db);
    }
    return rc;
}

void KeyValueStore::Write(std::string_view what, std::string_view key, Unsaved value, bool all)
{
    int rc = SQLITE_DONE;
    if (all) {
        // Everything held back is gone with the rest; only the delete-all itself must land.
        m_unsaved.clear();
        m_unsavedDeleteAll = false;
        rc = sqlite3_step(m_deleteAll);
        m_lastError = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(m_db);
        Rewind(m_deleteAll);
    } else if (m_unsaved.empty() && !m_unsavedDeleteAll) {
        // The usual case: one statement, committed on its own, exactly as durable as always.
        rc = Apply(key, value);
        m_lastError = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(m_db);
    } else {
        rc = CommitWithUnsaved(key, &value);
    }
    // What the file now holds for the key, as a read would give it back: an integer or an
    // absence exactly; a float or text is left to the next read (a NaN comes back as another NaN).
    // Any other outcome changes more keys, or none: every remembered read is dropped.
    if (rc == SQLITE_DONE && !all && m_unsaved.empty() && !m_unsavedDeleteAll
        && (!value || std::holds_alternative<std::int32_t>(*value))) {
        // A key written again (the impact count) is found without making a string of it.
        if (const auto known = m_known.find(key); known != m_known.end()) {
            known->second = value;
        } else {
            m_known.emplace(std::string(key), value);
        }
    } else if (rc == SQLITE_DONE && !all && m_unsaved.empty() && !m_unsavedDeleteAll) {
        if (const auto known = m_known.find(key); known != m_known.end()) {
            m_known.erase(known);
        }
    } else {
        m_known.clear();
    }
    if (rc == SQLITE_DONE) {
        ++m_commits;
        Recovered();
        return;
    }
    if (all) {
        m_unsavedDeleteAll = true;
    } else {
        m_unsaved.insert_or_assign(std::string(key), std::move(value));
    }
    Failed(what, key, all);
}

void KeyValueStore::Failed(std::string_view what, std::string_view key, bool all)
{
    ++m_failedInARow;
    ++m_health.failedWrites;
    if (!m_health.failing) {
        m_health.failing = true;
        ++m_health.failureSpells;
    }
    m_health.unsavedKeys = m_unsaved.size();
    // Every failure gets its line, with its count, so the log shows how long a spell lasted.
    std::string text = "Store write failed (" + std::string(what);
    if (!all && !key.empty()) {
        text.append(" '").append(key).append("'");
    } else if (!all) {
        text.append(" ''");
    }
    Debug::LogError(text + "): " + m_lastError + "; failure " + std::to_string(m_failedInARow) + " in a row, "
        + std::to_string(m_health.unsavedKeys + (m_unsavedDeleteAll ? 1 : 0))
        + " changes held in memory until a write succeeds.");
}

void KeyValueStore::Recovered()
{
    if (m_health.failing) {
        Debug::Log("Store writes succeed again after " + std::to_string(m_failedInARow) + " failed ones; the "
            + std::to_string(m_health.unsavedKeys + (m_unsavedDeleteAll ? 1 : 0))
            + " changes held in memory are saved now.");
    }
    m_unsaved.clear();
    m_unsavedDeleteAll = false;
    m_failedInARow = 0;
    m_health.failing = false;
    m_health.unsavedKeys = 0;
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value)
{
    Write("set", key, StoreValue(std::in_place_type<std::int32_t>, value));
}

void KeyValueStore::SetFloat(std::string_view key, float value)
{
    Write("set", key, StoreValue(std::in_place_type<float>, value));
}

void KeyValueStore::SetString(std::string_view key, std::string_view value)
{
    Write("set", key, StoreValue(std::in_place_type<std::string>, value));
}

std::optional<StoreValue> KeyValueStore::Find(std::string_view key) const
{
    // A value that failed to commit is still the key's latest one.
    if (const auto unsaved = m_unsaved.find(key); unsaved != m_unsaved.end()) {
        return unsaved->second;
    }
    if (m_unsavedDeleteAll) {
        return std::nullopt;
    }
    if (const auto known = m_known.find(key); known != m_known.end()) {
        return known->second;
    }
    if (!TD_CHECK(m_get != nullptr, "a store reads before its statements are prepared")) {
        return std::nullopt;
    }
    BindText(m_get, 1, key);
    const int rc = sqlite3_step(m_get);
    std::optional<StoreValue> result;
    // A read that logs (an integer entry that is not a plain 32-bit one) or fails is not kept:
    // the next read says so again.
    bool keep = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_int(m_get, 0)) {
        case kKindInt:
            keep = sqlite3_column_type(m_get, 1) == SQLITE_INTEGER
                && sqlite3_column_int64(m_get, 1) == static_cast<sqlite3_int64>(sqlite3_column_int(m_get, 1));
            result = ReadStoredInt(m_get, key);
            break;
        case kKindFloat:
            // SQLite keeps a NaN as NULL.
            result.emplace(std::in_place_type<float>,
                sqlite3_column_type(m_get, 1) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                             : static_cast<float>(sqlite3_column_double(m_get, 1)));
            break;
        case kKindString: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_get, 1));
            const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(m_get, 1));
            result.emplace(std::in_place_type<std::string>, text ? text : "", text ? bytes : 0);
            break;
        }
        default:
            break; // a kind some later build wrote reads as absent
        }
    } else if (rc != SQLITE_DONE) {
        Debug::LogError("Store read failed ('" + std::string(key) + "'): " + sqlite3_errmsg(m_db));
    }
    Rewind(m_get);
    if (keep) {
        m_known.insert_or_assign(std::string(key), result);
    }
    return result;
}

std::optional<std::int32_t> KeyValueStore::FindInt(std::string_view key) const
{
    std::optional<StoreValue> value = Find(key);
    if (const auto* number = value ? std::get_if<std::int32_t>(&*value) : nullptr) {
        return *number;
    }
    return std::nullopt;
}

std::optional<float> KeyValueStore::FindFloat(std::string_view key) const
{
    std::optional<StoreValue> value = Find(key);
    if (const auto* number = value ? std::get_if<float>(&*value) : nullptr) {
        return *number;
    }
    return std::nullopt;
}

std::optional<std::string> KeyValueStore::FindString(std::string_view key) const
{
    std::optional<StoreValue> value = Find(key);
    if (auto* text = value ? std::get_if<std::string>(&*value) : nullptr) {
        return std::move(*text);
    }
    return std::nullopt;
}

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t fallback) const
{
    return FindInt(key).value_or(fallback);
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const
{
    return FindFloat(key).value_or(fallback);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const
{
    std::optional<std::string> text = FindString(key);
    return text ? std::move(*text) : std::string(fallback);
}

bool KeyValueStore::HasKey(std::string_view key) const
{
    return Find(key).has_value();
}

void KeyValueStore::DeleteKey(std::string_view key)
{
    Write("delete", key, std::nullopt);
}

void KeyValueStore::DeleteAll()
{
    Write("delete all", {}, std::nullopt, true);
}

bool KeyValueStore::Save()
{
    // Each write that succeeded committed before it returned; only held-back changes are left.
    if (m_unsaved.empty() && !m_unsavedDeleteAll) {
        return true;
    }
    m_known.clear();
    if (CommitWithUnsaved({}, nullptr) == SQLITE_DONE) {
        ++m_commits;
        Recovered();
        return true;
    }
    Failed("save", {}, true);
    return false;
}

bool KeyValueStore::Checkpoint()
{
    if (m_file.empty()) {
        return true; // in memory: there is no file to complete
    }
    // TRUNCATE waits for the background checkpointer (the busy handler), copies every frame and
    // leaves the log empty, so the database file alone is the whole store.
    int logFrames = 0;
    int copiedFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copiedFrames);
    if (rc != SQLITE_OK) {
        Debug::LogWarning(std::string("Store checkpoint failed: ") + sqlite3_errmsg(m_db)
            + "; the database file lacks the latest writes until the next one succeeds.");
        return false;
    }
    return true;
}

std::uint64_t KeyValueStore::CheckpointsRun() const
{
    return m_checkpointer ? m_checkpointer->CheckpointsRun() : 0;
}

} // namespace engine
