#include "engine/core/Context.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/TypeLookup.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace engine {
namespace {

// The process's one global: which context is current. Atomic because a service's worker thread
// may look a service up while the main thread is running.
std::atomic<Context*> g_current{nullptr};

/// The registry entry for `type` in `entries`, or their end.
template <class Entries> auto Locate(Entries& entries, const std::type_info& type)
{
    return FindByType(entries.begin(), entries.end(), type, [](const auto& entry) { return entry.type; });
}

} // namespace

ServiceRegistry::~ServiceRegistry()
{
    Clear();
}

std::shared_ptr<void> ServiceRegistry::FindAny(const std::type_info& type) const
{
    std::lock_guard lock(m_mutex);
    const auto found = Locate(m_entries, type);
    return found == m_entries.end() ? nullptr : found->object;
}

void* ServiceRegistry::FindPointer(const std::type_info& type) const
{
    std::lock_guard lock(m_mutex);
    const auto found = Locate(m_entries, type);
    return found == m_entries.end() ? nullptr : found->object.get();
}

void ServiceRegistry::SetAny(const std::type_info& type, std::shared_ptr<void> object)
{
    std::shared_ptr<void> replaced;
    {
        std::lock_guard lock(m_mutex);
        const auto found = Locate(m_entries, type);
        if (found != m_entries.end()) {
            replaced = std::exchange(found->object, std::move(object));
            if (!found->object) {
                m_entries.erase(found);
            }
        } else if (object) {
            m_entries.push_back(Entry{&type, std::move(object)});
        }
    }
    // `replaced` goes here, outside the lock: its destructor may look others up.
}

std::shared_ptr<void> ServiceRegistry::AddIfAbsent(const std::type_info& type, std::shared_ptr<void> object)
{
    std::lock_guard lock(m_mutex);
    const auto found = Locate(m_entries, type);
    if (found != m_entries.end()) {
        // Another registration won while `object` was being made; it is dropped unused.
        return found->object;
    }
    m_entries.push_back(Entry{&type, object});
    return object;
}

void ServiceRegistry::Clear()
{
    for (;;) {
        std::shared_ptr<void> newest;
        {
            std::lock_guard lock(m_mutex);
            if (m_entries.empty()) {
                return;
            }
            newest = std::move(m_entries.back().object);
            m_entries.pop_back();
        }
        // Destroyed outside the lock, while every older registration is still there.
        newest.reset();
    }
}

std::size_t ServiceRegistry::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

Context::Context()
    : m_assets(std::make_unique<AssetDatabase>())
{
}

Context::~Context()
{
    // Current while it tears down: a service going away reaches the others (its event pump)
    // through the current context. The registry first, as it may still read an asset.
    Context* const previous = g_current.exchange(this);
    m_services.Clear();
    m_assets.reset();
    // A context destroyed while current (a scope left open) does not stay reachable.
    g_current.store(previous == this ? nullptr : previous);
}

Context& Context::Current()
{
    Context* current = g_current.load();
    if (current == nullptr) {
        // Engine code ran before the program made its context: a programming error.
        Debug::LogError("no context is current; make an engine::Context and a ScopedContext first");
        std::abort();
    }
    return *current;
}

Context* Context::CurrentOrNull()
{
    return g_current.load();
}

ScopedContext::ScopedContext(Context& context)
    : m_previous(g_current.exchange(&context))
{
}

ScopedContext::~ScopedContext()
{
    g_current.store(m_previous);
}

} // namespace engine
