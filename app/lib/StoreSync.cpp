/*
 * Starts bulk copies of the data folder, one at a time, by comparing commit counts. One flag, set
 * before the start call and cleared when the copy ends, holds back the next. Another limits the
 * log to one warning per run of failures.
 */
#include "app/lib/StoreSync.h"

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"

#include <string>
#include <utility>

namespace app {

StoreSync::StoreSync(std::function<void()> start)
    : m_start(std::move(start))
{
}

void StoreSync::AfterFrame(engine::KeyValueStore& store)
{
    if (m_syncing || store.Commits() == m_copiedCommits) {
        return;
    }
    store.Checkpoint();
    // Read before the copy starts, so a commit made during it leaves the counts unequal and causes
    // another copy.
    m_copiedCommits = store.Commits();
    m_syncing = true;
    ++m_started;
    m_start();
}

bool StoreSync::UpToDate(const engine::KeyValueStore& store) const
{
    return !m_syncing && store.Commits() == m_copiedCommits;
}

void StoreSync::Finished(bool ok, const char* error)
{
    m_syncing = false;
    if (ok) {
        if (m_failing) {
            engine::Debug::Log("The saved progress is written to the browser's storage again.");
        }
        m_failing = false;
        return;
    }
    if (!m_failing) {
        engine::Debug::LogWarning(std::string("The saved progress cannot be written to the browser's storage: ")
            + (error != nullptr ? error : "unknown error") + "; the game keeps trying after each change.");
    }
    m_failing = true;
}

} // namespace app
