#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

/// The newest records a stand-in keeps in memory for tests, tools and the scenario driver, so a
/// long run does not grow without end (the files in the data folder keep the whole history).
/// Holds at least the newest `kKept` records and fewer than 2 × `kKept`: past that the oldest
/// are dropped in one go, and the storage, once grown to 2 × `kKept`, is reused, never grown
/// again. Positions stay countable across drops: the record at index `i` of `Items()` is the
/// `Dropped() + i`-th of the run.
template <class T> class RecentRecords {
public:
    /// At the game's pace some 20 levels of analytics events or attribution records. Either list
    /// holds about 110 KB at most with the game's mix of records, and under 250 KB even if every
    /// record were an ad-revenue report (the largest, just under 1 KB).
    static constexpr std::size_t kKept = 128;

    void Add(T record)
    {
        m_items.push_back(std::move(record));
        if (m_items.size() >= 2 * kKept) {
            const std::size_t drop = m_items.size() - kKept;
            m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(drop));
            m_dropped += drop;
        }
    }
    /// The kept records, oldest first.
    const std::vector<T>& Items() const { return m_items; }
    /// How many records of this run were dropped from the front.
    std::uint64_t Dropped() const { return m_dropped; }

private:
    std::vector<T> m_items;
    std::uint64_t m_dropped = 0;
};

} // namespace platform
