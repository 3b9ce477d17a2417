#include "platform/LocalRemoteConfig.h"

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "platform/Clock.h"

namespace platform {
namespace {

std::map<std::string, std::string, std::less<>> ValuesFrom(const nlohmann::json& object)
{
    std::map<std::string, std::string, std::less<>> values;
    if (!object.is_object()) {
        return values;
    }
    for (const auto& [key, value] : object.items()) {
        // The server hands out strings; numbers and booleans typed into the file by hand are
        // served as their JSON text, as a console would show them.
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return values;
}

} // namespace

LocalRemoteConfig::LocalRemoteConfig(const std::filesystem::path& folder, Options options)
    : m_options(options),
      m_serverFile(folder, "remote_server.json"),
      m_stateFile(folder, "remote_config.json"),
      m_owner(MainThreadQueue::Instance().NewOwner())
{
    LoadSaved();
}

LocalRemoteConfig::~LocalRemoteConfig()
{
    MainThreadQueue::Instance().CancelAll(m_owner);
    std::vector<std::shared_ptr<FetchJob>> jobs;
    {
        std::lock_guard lock(m_mutex);
        jobs.swap(m_jobs);
    }
    for (const auto& job : jobs) {
        if (job->worker.joinable()) {
            job->worker.join();
        }
    }
}

void LocalRemoteConfig::SetDefaults(const std::vector<std::pair<std::string, ConfigDefault>>& defaults)
{
    std::lock_guard lock(m_mutex);
    m_defaults.clear();
    for (const auto& [key, value] : defaults) {
        m_defaults[key] = ToConfigText(value);
    }
}

ConfigValue LocalRemoteConfig::GetValue(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    if (const auto found = m_activated.find(key); found != m_activated.end()) {
        return ConfigValue(found->second, ValueSource::Remote);
    }
    if (const auto found = m_defaults.find(key); found != m_defaults.end()) {
        return ConfigValue(found->second, ValueSource::Default);
    }
    return {};
}

void LocalRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> onComplete)
{
    const bool online = engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
    std::lock_guard lock(m_mutex);
    if (cacheExpiration.count() > 0 && m_hasFetched && WallClock::Now() - m_info.fetchTime < cacheExpiration) {
        // Young enough: served from the cache without asking the server.
        m_info.lastFetchStatus = LastFetchStatus::Success;
        if (onComplete) {
            MainThreadQueue::Instance().Post(m_owner, [done = std::move(onComplete)] { done(FetchOutcome::Completed); });
        }
        return;
    }
    m_info.lastFetchStatus = LastFetchStatus::Pending;
    ++m_inFlight;
    auto job = std::make_shared<FetchJob>();
    job->worker = std::thread([this, job, online] { RunFetch(*job, online); });
    m_jobs.push_back(job);
    // The answer arrives after the fetch's delay on the pump's clock, so a headless run sees it
    // in the same frame every time, however fast the worker was.
    MainThreadQueue::Instance().Post(m_owner, [this, job, done = std::move(onComplete)] { Deliver(job, done); },
                                     m_options.fetchDelay);
}

void LocalRemoteConfig::RunFetch(FetchJob& job, bool online)
{
    FetchResult result;
    if (!online) {
        result.reason = FetchFailureReason::Error;
    } else if (m_options.throttled) {
        result.reason = FetchFailureReason::Throttled;
    } else {
        // A missing server file is a server with no values; a broken one is a server error.
        std::optional<nlohmann::json> served;
        bool serverBroken = false;
        if (m_serverFile.Enabled() && std::filesystem::exists(m_serverFile.Path())) {
            served = m_serverFile.Read();
            serverBroken = !served || !served->is_object();
        }
        if (serverBroken) {
            result.reason = FetchFailureReason::Error;
        } else {
            result.success = true;
            result.values = served ? ValuesFrom(*served) : Values{};
        }
    }
    std::lock_guard lock(m_mutex);
    job.result = std::move(result);
}

void LocalRemoteConfig::Deliver(const std::shared_ptr<FetchJob>& job, const std::function<void(FetchOutcome)>& onComplete)
{
    // Nearly always finished long ago; waiting here keeps the answer on its frame.
    if (job->worker.joinable()) {
        job->worker.join();
    }
    FetchOutcome outcome = FetchOutcome::Completed;
    {
        std::lock_guard lock(m_mutex);
        const auto now = WallClock::Now();
        if (job->result.success) {
            m_fetched = std::move(job->result.values);
            ++m_fetchedGeneration;
            m_hasFetched = true;
            m_info.lastFetchStatus = LastFetchStatus::Success;
            m_info.lastFetchFailureReason = FetchFailureReason::Invalid;
            m_info.fetchTime = now;
            SaveLocked();
        } else {
            m_info.lastFetchStatus = LastFetchStatus::Failure;
            m_info.lastFetchFailureReason = job->result.reason;
            if (job->result.reason == FetchFailureReason::Throttled) {
                m_info.throttledEndTime = now + std::chrono::hours(1);
            }
            outcome = FetchOutcome::Faulted;
        }
        --m_inFlight;
        std::erase(m_jobs, job);
    }
    if (onComplete) {
        onComplete(outcome);
    }
}

ConfigInfo LocalRemoteConfig::Info() const
{
    std::lock_guard lock(m_mutex);
    return m_info;
}

bool LocalRemoteConfig::Activate()
{
    std::lock_guard lock(m_mutex);
    if (!m_hasFetched || m_activatedGeneration == m_fetchedGeneration) {
        return false;
    }
    m_activated = m_fetched;
    m_activatedGeneration = m_fetchedGeneration;
    SaveLocked();
    return true;
}

bool LocalRemoteConfig::FetchInFlight() const
{
    std::lock_guard lock(m_mutex);
    return m_inFlight > 0;
}

void LocalRemoteConfig::SetServerValue(const std::string& key, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    nlohmann::json document = m_serverFile.Read().value_or(nlohmann::json::object());
    if (!document.is_object()) {
        document = nlohmann::json::object();
    }
    document[key] = value;
    m_serverFile.WriteAtomically(document);
}

void LocalRemoteConfig::WriteServerValue(const std::filesystem::path& folder, const std::string& key, const std::string& value)
{
    RecordFile file(folder, "remote_server.json");
    nlohmann::json document = file.Read().value_or(nlohmann::json::object());
    if (!document.is_object()) {
        document = nlohmann::json::object();
    }
    document[key] = value;
    file.WriteAtomically(document);
}

void LocalRemoteConfig::SaveLocked()
{
    nlohmann::json document = {
        {"fetched", m_fetched},
        {"activated", m_activated},
        {"hasFetched", m_hasFetched},
        {"fetchedIsActive", m_activatedGeneration == m_fetchedGeneration},
        {"fetchTime", ToIso8601Utc(m_info.fetchTime)},
    };
    m_stateFile.WriteAtomically(document);
}

void LocalRemoteConfig::LoadSaved()
{
    const std::optional<nlohmann::json> saved = m_stateFile.Read();
    if (!saved || !saved->is_object()) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_fetched = ValuesFrom(saved->value("fetched", nlohmann::json::object()));
    m_activated = ValuesFrom(saved->value("activated", nlohmann::json::object()));
    m_hasFetched = saved->value("hasFetched", false);
    // Generations only need to say whether the fetched set is newer than the active one.
    m_fetchedGeneration = m_hasFetched ? 1 : 0;
    m_activatedGeneration = saved->value("fetchedIsActive", false) ? m_fetchedGeneration : 0;
    if (const auto fetchTime = ParseIso8601(saved->value("fetchTime", std::string())); fetchTime && m_hasFetched) {
        m_info.fetchTime = *fetchTime;
        m_info.lastFetchStatus = LastFetchStatus::Success;
    }
}

} // namespace platform
