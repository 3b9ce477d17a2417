#include "engine/store/WalCheckpointer.h"

#include "engine/log/Log.h"

#include <sqlite3.h>

namespace engine {

std::unique_ptr<WalCheckpointer> WalCheckpointer::Start(const std::filesystem::path& file, bool powerLossDurable,
    std::uint32_t thresholdPages, std::string* reason)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        *reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // A checkpoint syncs the log before copying it and the database after; FULL adds nothing here
    // but keeps both connections saying the same thing.
    sqlite3_exec(db, powerLossDurable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
        nullptr);
    sqlite3_wal_autocheckpoint(db, 0);
    return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(db, thresholdPages));
}

WalCheckpointer::WalCheckpointer(sqlite3* db, std::uint32_t thresholdPages)
    : m_db(db)
    , m_thresholdPages(thresholdPages == 0 ? 1 : thresholdPages)
{
    m_thread = std::thread([this] { Run(); });
}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    sqlite3_close(m_db);
}

int WalCheckpointer::OnCommit(void* checkpointer, sqlite3*, const char*, int walPages)
{
    auto* self = static_cast<WalCheckpointer*>(checkpointer);
    if (walPages < 0 || static_cast<std::uint32_t>(walPages) < self->m_thresholdPages) {
        return SQLITE_OK;
    }
    {
        std::lock_guard lock(self->m_mutex);
        if (self->m_requested) {
            return SQLITE_OK;
        }
        self->m_requested = true;
    }
    self->m_wake.notify_one();
    return SQLITE_OK;
}

void WalCheckpointer::Run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_requested || m_stopping; });
        if (m_stopping) {
            break;
        }
        m_requested = false;
        lock.unlock();
        Checkpoint();
        lock.lock();
    }
    lock.unlock();
    Checkpoint();
}

void WalCheckpointer::Checkpoint()
{
    // PASSIVE copies what it can without taking the write lock, so writes carry on meanwhile;
    // frames appended during the copy are left for the next request, which the next commit makes.
    int logFrames = 0;
    int copiedFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
    if (rc == SQLITE_OK) {
        m_checkpointsRun.fetch_add(1, std::memory_order_relaxed);
        m_failing = false;
    } else if (rc != SQLITE_BUSY && !m_failing) {
        // Once per failing spell: a full disk would otherwise repeat this on every commit.
        m_failing = true;
        Debug::LogWarning(std::string("Store checkpoint failed: ") + sqlite3_errmsg(m_db));
    }
}

} // namespace engine
