#include "platform/MainThreadQueue.h"

#include <algorithm>

namespace platform {

MainThreadQueue::Owner MainThreadQueue::NewOwner()
{
    std::lock_guard lock(m_mutex);
    return ++m_nextOwner;
}

void MainThreadQueue::Post(Owner owner, std::function<void()> call, double delaySeconds)
{
    if (!call) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_entries.push_back(Entry{owner, m_now + std::max(0.0, delaySeconds), ++m_nextOrder, std::move(call)});
}

void MainThreadQueue::CancelAll(Owner owner)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [owner](const Entry& entry) { return entry.owner == owner; });
}

void MainThreadQueue::Clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

std::size_t MainThreadQueue::PendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

double MainThreadQueue::Now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

void MainThreadQueue::Advance(double seconds)
{
    std::uint64_t lastOrder = 0;
    {
        std::lock_guard lock(m_mutex);
        m_now += std::max(0.0, seconds);
        lastOrder = m_nextOrder;
    }
    // One due call at a time, taken out under the lock and run outside it, so a callback may post
    // or cancel. Calls posted from here on wait for the next Advance: a callback that posts again
    // at once cannot keep this frame busy.
    for (;;) {
        Entry next;
        {
            std::lock_guard lock(m_mutex);
            auto best = m_entries.end();
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (it->due <= m_now && it->order <= lastOrder
                    && (best == m_entries.end() || it->due < best->due
                        || (it->due == best->due && it->order < best->order))) {
                    best = it;
                }
            }
            if (best == m_entries.end()) {
                return;
            }
            next = std::move(*best);
            m_entries.erase(best);
        }
        next.call();
    }
}

} // namespace platform
