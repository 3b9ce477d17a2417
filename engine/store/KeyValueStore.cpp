#include "engine/store/KeyValueStore.h"

#include "engine/log/Log.h"
#include "engine/store/WalCheckpointer.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The kind column says what a value is, so a float that happens to be whole stays a float.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

constexpr int kBusyTimeoutMilliseconds = 2000;
constexpr std::int64_t kPageBytes = 4096; // SQLite's default page size
constexpr int kLoggedFailuresInARow = 10;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";
constexpr const char* kPutSql = "INSERT OR REPLACE INTO entries (key, kind, value) VALUES (?1, ?2, ?3)";
constexpr const char* kGetSql = "SELECT kind, value FROM entries WHERE key = ?1";
constexpr const char* kDeleteSql = "DELETE FROM entries WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM entries";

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

std::string UtcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

/// Renames a bad store file, with its log and index, out of the way. Never deletes anything.
bool MoveAside(const fs::path& file, fs::path* aside, std::string* reason)
{
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    fs::path target = base;
    std::error_code error;
    for (int n = 2; fs::exists(target, error); ++n) {
        target = base + "-" + std::to_string(n);
    }
    fs::rename(file, target, error);
    if (error) {
        *reason = error.message();
        return false;
    }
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

/// The integer column of a row of kind int. This build writes only 32-bit integers, but the file
/// is the user's: a wider integer is held at the nearest 32-bit limit (sqlite3_column_int would
/// keep its low bits, so 2^63 − 1 read as −1), a real is rounded and held likewise, and text is
/// handed on as a string for the reader of its own kind to judge. Each is logged as a warning.
std::optional<StoreValue> ReadStoredInt(sqlite3_stmt* statement, std::string_view key)
{
    constexpr auto kLow = std::numeric_limits<std::int32_t>::min();
    constexpr auto kHigh = std::numeric_limits<std::int32_t>::max();
    const auto warn = [key](const std::string& found, std::int32_t read) {
        Debug::LogWarning("Store value of '" + std::string(key) + "' (" + found +
                          ") is not a 32-bit integer; read as " + std::to_string(read));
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
                                  : real >= kHigh ? kHigh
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
        Debug::LogWarning("Store value of '" + std::string(key) + "' is empty where an integer belongs; read as absent");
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
    std::unique_ptr<KeyValueStore> store(new KeyValueStore());
    std::string reason;
    ConnectResult result = store->Connect(fileName, &options, &reason);
    if (result == ConnectResult::NotADatabase) {
        store.reset(new KeyValueStore()); // closes the bad file before it moves
        fs::path aside;
        std::string moveError;
        if (!MoveAside(options.file, &aside, &moveError)) {
            return fail("The store file '" + fileName + "' is not a valid database (" + reason +
                        ") and cannot be moved aside: " + moveError);
        }
        Debug::LogError("The store file '" + fileName + "' is not a valid database (" + reason + "); moved it to '" +
                        aside.string() + "' and started a fresh store.");
        result = store->Connect(fileName, &options, &reason);
    }
    if (result != ConnectResult::Ok) {
        return fail("Cannot open the store file '" + fileName + "': " + reason);
    }
    store->m_file = options.file;

    std::string why;
    store->m_checkpointer = WalCheckpointer::Start(options.file, options.powerLossDurable, options.checkpointPages, &why);
    if (store->m_checkpointer) {
        sqlite3_wal_hook(store->m_db, &WalCheckpointer::OnCommit, store->m_checkpointer.get());
    } else {
        Debug::LogWarning("The store checkpoints inside writes, as it cannot open a second connection: " + why);
        sqlite3_wal_autocheckpoint(store->m_db, static_cast<int>(options.checkpointPages));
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
    return store;
}

KeyValueStore::ConnectResult KeyValueStore::Connect(const std::string& location, const StoreOptions* options,
    std::string* reason)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(location.c_str(), &m_db, flags, nullptr);
    auto failWith = [&](int code) {
        *reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        return IsNotADatabase(code) ? ConnectResult::NotADatabase : ConnectResult::Failed;
    };
    if (rc != SQLITE_OK) {
        return failWith(rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMilliseconds);

    if (options) {
        if (sqlite3_db_readonly(m_db, "main") == 1) {
            *reason = "the file is read-only";
            return ConnectResult::Failed;
        }
        // Checked before anything is written, so a file that is moved aside is moved as found.
        std::string verdict;
        rc = QueryText(m_db, "PRAGMA quick_check", &verdict);
        if (rc != SQLITE_OK) {
            return failWith(rc);
        }
        if (verdict != "ok") {
            *reason = "quick_check: " + verdict;
            return ConnectResult::NotADatabase;
        }
    }
    rc = sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return failWith(rc);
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
        sqlite3_wal_autocheckpoint(m_db, 0);
        // Under a long run of writes the checkpoints never quite catch up and the log keeps
        // growing; once it restarts, it is cut back to twice its usual size.
        const std::string sizeLimit = "PRAGMA journal_size_limit=" +
                                      std::to_string(std::int64_t{options->checkpointPages} * kPageBytes * 2);
        sqlite3_exec(m_db, sizeLimit.c_str(), nullptr, nullptr, nullptr);
    }
    return ConnectResult::Ok;
}

KeyValueStore::~KeyValueStore()
{
    if (m_checkpointer) {
        sqlite3_wal_hook(m_db, nullptr, nullptr);
        m_checkpointer.reset();
    }
    for (sqlite3_stmt* statement : {m_put, m_get, m_delete, m_deleteAll}) {
        sqlite3_finalize(statement);
    }
    // As the last connection to the file, closing checkpoints what is left and removes the log.
    sqlite3_close(m_db);
}

bool KeyValueStore::Execute(sqlite3_stmt* statement, std::string_view what, std::string_view key)
{
    const int rc = sqlite3_step(statement);
    const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(m_db);
    Rewind(statement);
    if (rc == SQLITE_DONE) {
        if (m_failedWritesInARow > kLoggedFailuresInARow) {
            Debug::Log("Store writes succeed again after " + std::to_string(m_failedWritesInARow) + " failed ones.");
        }
        m_failedWritesInARow = 0;
        return true;
    }
    // A full disk fails every write; after a few lines the rest of the spell is only counted.
    ++m_failedWritesInARow;
    if (m_failedWritesInARow <= kLoggedFailuresInARow) {
        std::string text = "Store write failed (" + std::string(what);
        if (statement != m_deleteAll) {
            text.append(" '").append(key).append("'");
        }
        Debug::LogError(text + "): " + message + "; the previous value stays.");
        if (m_failedWritesInARow == kLoggedFailuresInARow) {
            Debug::LogError("Further failed store writes are not logged until one succeeds.");
        }
    }
    return false;
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value)
{
    BindText(m_put, 1, key);
    sqlite3_bind_int(m_put, 2, kKindInt);
    sqlite3_bind_int(m_put, 3, value);
    Execute(m_put, "set", key);
}

void KeyValueStore::SetFloat(std::string_view key, float value)
{
    BindText(m_put, 1, key);
    sqlite3_bind_int(m_put, 2, kKindFloat);
    sqlite3_bind_double(m_put, 3, static_cast<double>(value));
    Execute(m_put, "set", key);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value)
{
    BindText(m_put, 1, key);
    sqlite3_bind_int(m_put, 2, kKindString);
    BindText(m_put, 3, value);
    Execute(m_put, "set", key);
}

std::optional<StoreValue> KeyValueStore::Find(std::string_view key) const
{
    BindText(m_get, 1, key);
    const int rc = sqlite3_step(m_get);
    std::optional<StoreValue> result;
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_int(m_get, 0)) {
        case kKindInt:
            result = ReadStoredInt(m_get, key);
            break;
        case kKindFloat:
            // SQLite keeps a NaN as NULL.
            result.emplace(std::in_place_type<float>, sqlite3_column_type(m_get, 1) == SQLITE_NULL
                    ? std::numeric_limits<float>::quiet_NaN()
                    : static_cast<float>(sqlite3_column_double(m_get, 1)));
            break;
        case kKindString: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_get, 1));
            const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(m_get, 1));
            result.emplace(std::in_place_type<std::string>, text ? text : "", text ? bytes : 0);
            break;
        }
        default: break; // a kind some later build wrote reads as absent
        }
    } else if (rc != SQLITE_DONE) {
        Debug::LogError("Store read failed ('" + std::string(key) + "'): " + sqlite3_errmsg(m_db));
    }
    Rewind(m_get);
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
    BindText(m_delete, 1, key);
    Execute(m_delete, "delete", key);
}

void KeyValueStore::DeleteAll()
{
    Execute(m_deleteAll, "delete all", {});
}

void KeyValueStore::Save()
{
    // Nothing is pending: each write committed before it returned.
}

std::uint64_t KeyValueStore::CheckpointsRun() const
{
    return m_checkpointer ? m_checkpointer->CheckpointsRun() : 0;
}

} // namespace engine
