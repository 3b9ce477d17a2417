#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class KeyValueStore;
}

namespace app {

/// Keeps a copy of the data folder that is written in bulk (the browser's IndexedDB) up to date
/// with the store. After a frame in which the store committed, one copy starts, after a
/// checkpoint that leaves the whole store in its database file; never while one is under way:
/// commits made meanwhile wait for the next frame after it ends. So a frame starts at most one,
/// however many writes it made, and the last commit is always copied in the end.
class StoreSync {
public:
    /// `start` begins one copy and returns at once; its owner calls `Finished` when it is done.
    explicit StoreSync(std::function<void()> start);

    /// Called after each frame: starts a copy when `store` committed since the last one began and
    /// none is under way. A checkpoint that fails still copies (the log holds the values).
    void AfterFrame(engine::KeyValueStore& store);
    /// The copy under way has ended; `ok` false logs a warning, once until one succeeds again.
    void Finished(bool ok, const char* error = nullptr);

    bool Syncing() const { return m_syncing; }
    /// True when every commit of `store` is in a copy that has ended.
    bool UpToDate(const engine::KeyValueStore& store) const;
    std::uint64_t Started() const { return m_started; }

private:
    std::function<void()> m_start;
    std::uint64_t m_copiedCommits = 0; ///< the store's commit count when the latest copy began
    std::uint64_t m_started = 0;
    bool m_syncing = false;
    bool m_failing = false;
};

} // namespace app
