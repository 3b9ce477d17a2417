/*
 * Reads a game store back through SQLite and, on request, plants triggers in the live one that log
 * coin writes. The probe copies the database and its write-ahead log into a scratch folder, opens
 * the copy and gathers the integrity report, two stored values and the logged writes into one
 * verdict. The audit has to be installed before the run whose writes are wanted, since triggers
 * see only later writes. Both paths open through one helper, which does not create a database that
 * is absent.
 */
#include "StoreProbe.h"

#include <sqlite3.h>

#include <memory>

namespace reliability {
namespace {

// The identifier the game runs under by default (assets/settings.json).
constexpr const char* kIdentifier = "org.tumbledown.game";

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, Closer>;

Database Open(const std::filesystem::path& file, std::string& error)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite usually hands back a handle even when opening fails, and that handle must be closed
    // too, so the owner takes it before the result is checked.
    Database db(raw);
    if (rc != SQLITE_OK) {
        error = "cannot open " + file.string() + ": " + (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return nullptr;
    }
    sqlite3_busy_timeout(raw, 2000);
    return db;
}

std::optional<std::int64_t> QueryInt(sqlite3* db, const std::string& sql, const std::string& key)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        return std::nullopt;
    }
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<std::int64_t> value;
    // An absent key, a failed step and a value whose stored type is not integer all come back as
    // nothing.
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_INTEGER) {
        value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

} // namespace

std::string GameKey(const std::string& property)
{
    return property + "_none_" + kIdentifier;
}

StoreVerdict ProbeStore(const std::filesystem::path& dataFolder, const std::filesystem::path& scratch)
{
    StoreVerdict verdict;
    std::error_code code;
    std::filesystem::remove_all(scratch, code);
    std::filesystem::create_directories(scratch);
    const std::filesystem::path copy = scratch / "store.db";
    // Commits not yet checkpointed live only in the log, so a copy of store.db alone would lack
    // them.
    for (const char* suffix : {"", "-wal"}) {
        const std::filesystem::path from = dataFolder / (std::string("store.db") + suffix);
        if (std::filesystem::exists(from)) {
            std::filesystem::copy_file(
                from, scratch / (std::string("store.db") + suffix), std::filesystem::copy_options::overwrite_existing);
        }
    }
    if (!std::filesystem::exists(copy)) {
        verdict.error = "there is no store.db in " + dataFolder.string();
        return verdict;
    }
    Database db = Open(copy, verdict.error);
    if (!db) {
        return verdict;
    }
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
        verdict.error = std::string("integrity_check: ") + sqlite3_errmsg(db.get());
        return verdict;
    }
    while (sqlite3_step(check) == SQLITE_ROW) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        verdict.integrity += verdict.integrity.empty() ? "" : "; ";
        verdict.integrity += line != nullptr ? line : "";
    }
    sqlite3_finalize(check);
    // Set whatever the check reported: damage shows in the integrity text, not in this flag.
    verdict.opened = true;

    const std::string get = "SELECT value FROM entries WHERE key = ?1";
    verdict.coin = QueryInt(db.get(), get, GameKey("Coin"));
    verdict.scorce = QueryInt(db.get(), get, GameKey("scorce"));

    sqlite3_stmt* audit = nullptr;
    // Preparing fails when the audit table was never created. The statement then stays null, which
    // sqlite3_finalize accepts, and the list of writes stays empty.
    if (sqlite3_prepare_v2(db.get(), "SELECT value FROM reliability_coin_audit ORDER BY id", -1, &audit, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(audit) == SQLITE_ROW) {
            verdict.coinWrites.push_back(sqlite3_column_int64(audit, 0));
        }
    }
    sqlite3_finalize(audit);
    return verdict;
}

std::string InstallCoinAudit(const std::filesystem::path& dataFolder)
{
    std::string error;
    Database db = Open(dataFolder / "store.db", error);
    if (!db) {
        return error;
    }
    const std::string key = GameKey("Coin");
    // Inserts and updates need a trigger each, because an upsert that meets an existing key fires
    // the update one. IF NOT EXISTS lets a second install succeed and keeps the values logged so
    // far.
    const std::string sql
        = "CREATE TABLE IF NOT EXISTS reliability_coin_audit (id INTEGER PRIMARY KEY AUTOINCREMENT, value);"
          "CREATE TRIGGER IF NOT EXISTS reliability_coin_written AFTER INSERT ON entries WHEN NEW.key = '"
        + key
        + "' BEGIN INSERT INTO reliability_coin_audit (value) VALUES (NEW.value); END;"
          "CREATE TRIGGER IF NOT EXISTS reliability_coin_changed AFTER UPDATE ON entries WHEN NEW.key = '"
        + key + "' BEGIN INSERT INTO reliability_coin_audit (value) VALUES (NEW.value); END;";
    char* message = nullptr;
    if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = message != nullptr ? message : "cannot install the audit";
        sqlite3_free(message);
    }
    return error;
}

} // namespace reliability
