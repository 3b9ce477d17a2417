/*
 * Keeps settings as text in two maps guarded by one mutex, and answers a read from the activated
 * map before the defaults. A fetch contacts nothing: it records a failure, then posts the caller's
 * completion to the main-thread queue under this store's owner token. The destructor cancels by
 * that token, so a completion still queued does not outlive the store.
 */
#include "platform/RemoteConfig.h"

#include "platform/MainThreadQueue.h"

#include <map>
#include <mutex>
#include <sstream>

namespace platform {
// Each alternative has an exact overload; without the bool one, true would promote to an integer
// and read "1". Doubles use the stream's default six significant digits: 0.1234567 becomes
// "0.123457" and 2.0 becomes "2".
std::string ToConfigText(const ConfigDefault& value)
{
    struct Visitor {
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(std::int32_t number) const { return std::to_string(number); }
        std::string operator()(double number) const
        {
            std::ostringstream out;
            out << number;
            return out.str();
        }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
    };
    return std::visit(Visitor{}, value);
}

struct MemoryRemoteConfig::Impl {
    mutable std::mutex mutex;
    // The transparent comparator lets GetValue search by string_view without building a string.
    std::map<std::string, std::string, std::less<>> defaults;
    std::map<std::string, std::string, std::less<>> activated;
    ConfigInfo info;
    MainThreadQueue::Owner owner = MainThreadQueue::Instance().NewOwner();
};

MemoryRemoteConfig::MemoryRemoteConfig()
    : m_impl(std::make_unique<Impl>())
{
}

MemoryRemoteConfig::~MemoryRemoteConfig()
{
    MainThreadQueue::Instance().CancelAll(m_impl->owner);
}

void MemoryRemoteConfig::SetDefaults(const std::vector<std::pair<std::string, ConfigDefault>>& defaults)
{
    std::lock_guard lock(m_impl->mutex);
    // Replaces the whole set; a key listed twice keeps its last value.
    m_impl->defaults.clear();
    for (const auto& [key, value] : defaults) {
        m_impl->defaults[key] = ToConfigText(value);
    }
}

ConfigValue MemoryRemoteConfig::GetValue(std::string_view key) const
{
    std::lock_guard lock(m_impl->mutex);
    if (const auto found = m_impl->activated.find(key); found != m_impl->activated.end()) {
        return ConfigValue(found->second, ValueSource::Remote);
    }
    if (const auto found = m_impl->defaults.find(key); found != m_impl->defaults.end()) {
        return ConfigValue(found->second, ValueSource::Default);
    }
    return {};
}

void MemoryRemoteConfig::FetchAsync(
    std::chrono::seconds /*cacheExpiration*/, std::function<void(FetchOutcome)> onComplete)
{
    {
        // Written before the post, so the completion finds this failure in Info(). The inner scope
        // releases the mutex before the queue is entered.
        std::lock_guard lock(m_impl->mutex);
        m_impl->info.lastFetchStatus = LastFetchStatus::Failure;
        m_impl->info.lastFetchFailureReason = FetchFailureReason::Error;
    }
    if (onComplete) {
        // No server behind this store: the task faults, delivered like any other completion.
        MainThreadQueue::Instance().Post(
            m_impl->owner, [done = std::move(onComplete)] { done(FetchOutcome::Faulted); });
    }
}

ConfigInfo MemoryRemoteConfig::Info() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->info;
}

bool MemoryRemoteConfig::Activate()
{
    return false;
}

void MemoryRemoteConfig::SetActivatedValue(std::string key, std::string value)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->activated[std::move(key)] = std::move(value);
}

} // namespace platform
