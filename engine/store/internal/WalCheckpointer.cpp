#include "engine/store/internal/WalCheckpointer.h"

#include "engine/log/Log.h"

#include <sqlite3.h>

#include <chrono>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

} // namespace

std::unique_ptr<WalCheckpointer> WalCheckpointer::Start(const std::filesystem::path& file, const char* vfs,
    bool powerLossDurable, std::uint32_t thresholdPages, std::int64_t logLimitBytes, std::string* reason)
{
#if defined(__EMSCRIPTEN__)
    // The browser build has no threads; its store checkpoints on the main loop instead.
    (void)file, (void)vfs, (void)powerLossDurable, (void)thresholdPages, (void)logLimitBytes;
    *reason = "the browser build runs without threads";
    return nullptr;
#else
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs);
    if (rc != SQLITE_OK) {
        *reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    // No waiting on this connection: whatever it meets busy, it leaves for a later turn, so it
    // never sits on a lock the writer is about to need.
    sqlite3_busy_timeout(db, 0);
    // This connection's syncs are the ones that keep the database whole: a checkpoint syncs the
    // log (its header included, whoever wrote it) before it copies a page into the database, and
    // syncs the database after. The writer leaves its own to it (KeyValueStore::Open).
    sqlite3_exec(
        db, powerLossDurable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(db, 0);
    return std::unique_ptr<WalCheckpointer>(
        new WalCheckpointer(db, file.string() + "-wal", thresholdPages, logLimitBytes));
#endif
}

WalCheckpointer::WalCheckpointer(
    sqlite3* db, std::filesystem::path log, std::uint32_t thresholdPages, std::int64_t logLimitBytes)
    : m_db(db)
    , m_log(std::move(log))
    , m_thresholdPages(thresholdPages == 0 ? 1 : thresholdPages)
    , m_logLimitBytes(logLimitBytes)
{
    m_thread = std::thread([this] { Run(); });
}

WalCheckpointer::~WalCheckpointer()
{
    m_stopping.store(true);
    m_wake.release();
    m_thread.join();
    sqlite3_close(m_db);
}

int WalCheckpointer::OnCommit(void* checkpointer, sqlite3*, const char*, int walPages)
{
    auto* self = static_cast<WalCheckpointer*>(checkpointer);
    self->m_lastCommit.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    if (walPages < 0 || static_cast<std::uint32_t>(walPages) < self->m_thresholdPages) {
        return SQLITE_OK;
    }
    if (!self->m_requested.exchange(true)) {
        self->m_wake.release();
    }
    return SQLITE_OK;
}

void WalCheckpointer::Run()
{
    while (true) {
        if (m_logOversized) {
            m_wake.try_acquire_for(kQuietBeforeCut);
        } else {
            m_wake.acquire();
        }
        if (m_stopping.load()) {
            break;
        }
        // Cleared before the checkpoint starts, so a commit made during it asks for another.
        if (m_requested.exchange(false)) {
            Checkpoint();
            m_logOversized = LogOversized();
        } else if (m_logOversized) {
            CutBackIfQuiet(); // a quiet spell has passed, or a wake-up left by a request taken early
        }
    }
    Checkpoint();
}

int WalCheckpointer::Checkpoint()
{
    // PASSIVE copies what it can without taking the write lock, so writes carry on meanwhile;
    // frames appended during the copy are left for the next request, which the next commit makes.
    // Once every frame is copied, the writer's next commit starts the log over from its
    // beginning, in place: the file keeps its size and nothing is cut or synced by the writer.
    int logFrames = 0;
    int copiedFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
    Report(rc, "checkpoint");
    return rc;
}

void WalCheckpointer::CutBackIfQuiet()
{
    const Clock::duration sinceCommit
        = Clock::now().time_since_epoch() - Clock::duration(m_lastCommit.load(std::memory_order_relaxed));
    if (sinceCommit < kQuietBeforeCut) {
        return; // still writing: look again after the next quiet spell
    }
    // The copying and its syncs happen here, outside the write lock; the TRUNCATE below then
    // finds nothing left to copy and holds the lock only while the file is cut.
    if (Checkpoint() != SQLITE_OK) {
        return;
    }
    int logFrames = 0;
    int copiedFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copiedFrames);
    Report(rc, "log cut-back");
    m_logOversized = rc != SQLITE_OK && LogOversized();
}

bool WalCheckpointer::LogOversized() const
{
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(m_log, error);
    return !error && static_cast<std::int64_t>(bytes) > m_logLimitBytes;
}

void WalCheckpointer::Report(int rc, const char* what)
{
    if (rc == SQLITE_OK) {
        m_checkpointsRun.fetch_add(1, std::memory_order_relaxed);
        m_failing = false;
    } else if ((rc & 0xff) != SQLITE_BUSY && !m_failing) {
        // Once per failing spell: a full disk would otherwise repeat this on every commit.
        m_failing = true;
        Debug::LogWarning(std::string("Store ") + what + " failed: " + sqlite3_errmsg(m_db));
    }
}

} // namespace engine
