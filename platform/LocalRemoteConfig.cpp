#include "platform/LocalRemoteConfig.h"

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "platform/Clock.h"
#include "platform/JsonFile.h"

namespace platform {
namespace {

using Values = std::map<std::string, std::string, std::less<>>;

/// The values of the server file: an object whose values are strings, numbers or booleans.
/// Numbers and booleans typed into the file by hand are served as their JSON text, as a console
/// would show them. Nothing, with `problem` set, for anything else.
std::optional<Values> ServedValues(const nlohmann::json& document, std::string* problem)
{
    if (!document.is_object()) {
        *problem = "is not a JSON object of keys and values";
        return std::nullopt;
    }
    Values values;
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string() && !value.is_number() && !value.is_boolean()) {
            *problem = WrongTypeProblem(key, "a string, a number or true or false");
            return std::nullopt;
        }
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return values;
}

/// A saved set of values: an object of strings, or missing (empty).
Values SavedValues(JsonFields& fields, const char* key, std::string* problem)
{
    Values values;
    const nlohmann::json* object = fields.Find(key);
    if (object == nullptr) {
        return values;
    }
    if (!object->is_object()) {
        fields.Fail(key, "an object of strings");
        return values;
    }
    for (const auto& [name, value] : object->items()) {
        if (!value.is_string()) {
            if (problem->empty()) {
                *problem = WrongTypeProblem(std::string(key) + "." + name, "a string");
            }
            return {};
        }
        values[name] = value.get<std::string>();
    }
    return values;
}

/// The server's values from its file: nothing when the file is broken (it has been moved aside),
/// empty when there is none.
std::optional<Values> ReadServerFile(const RecordFile& file, bool* broken)
{
    *broken = false;
    if (!file.Enabled()) {
        return Values{};
    }
    const std::optional<nlohmann::json> served = file.Read(broken);
    if (!served) {
        return *broken ? std::nullopt : std::optional<Values>(Values{});
    }
    std::string problem;
    std::optional<Values> values = ServedValues(*served, &problem);
    if (!values) {
        file.Reject(problem);
        *broken = true;
    }
    return values;
}

/// Sets one value in the server file, keeping the others as written; a broken file is moved aside
/// first and a fresh one started.
void WriteServerFile(RecordFile& file, const std::string& key, const std::string& value)
{
    nlohmann::json document = file.Read().value_or(nlohmann::json::object());
    if (std::string problem; !ServedValues(document, &problem)) {
        file.Reject(problem);
        document = nlohmann::json::object();
    }
    document[key] = value;
    file.WriteAtomically(document);
}

} // namespace

LocalRemoteConfig::LocalRemoteConfig(const std::filesystem::path& folder, Options options)
    : m_options(options)
    , m_serverFile(folder, "remote_server.json")
    , m_stateFile(folder, "remote_config.json")
    , m_owner(MainThreadQueue::Instance().NewOwner())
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
            MainThreadQueue::Instance().Post(
                m_owner, [done = std::move(onComplete)] { done(FetchOutcome::Completed); });
        }
        return;
    }
    m_info.lastFetchStatus = LastFetchStatus::Pending;
    ++m_inFlight;
    auto job = std::make_shared<FetchJob>();
#if defined(__EMSCRIPTEN__)
    // No threads in the browser build: the fetch runs on the main loop, before its delivery.
    MainThreadQueue::Instance().Post(m_owner, [this, job, online] { RunFetch(*job, online); });
#else
    job->worker = std::thread([this, job, online] { RunFetch(*job, online); });
#endif
    m_jobs.push_back(job);
    // The answer arrives after the fetch's delay on the pump's clock, so a headless run sees it
    // in the same frame every time, however fast the worker was.
    MainThreadQueue::Instance().Post(
        m_owner, [this, job, done = std::move(onComplete)] { Deliver(job, done); }, m_options.fetchDelay);
}

void LocalRemoteConfig::RunFetch(FetchJob& job, bool online)
{
    FetchResult result;
    if (!online) {
        result.reason = FetchFailureReason::Error;
    } else if (m_options.throttled) {
        result.reason = FetchFailureReason::Throttled;
    } else {
        // A missing server file is a server with no values; a broken one is a server error (and is
        // moved aside, so the next fetch finds a server with no values).
        bool serverBroken = false;
        if (std::optional<Values> served = ReadServerFile(m_serverFile, &serverBroken)) {
            result.success = true;
            result.values = std::move(*served);
        } else {
            result.reason = FetchFailureReason::Error;
        }
    }
    std::lock_guard lock(m_mutex);
    job.result = std::move(result);
}

void LocalRemoteConfig::Deliver(
    const std::shared_ptr<FetchJob>& job, const std::function<void(FetchOutcome)>& onComplete)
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
    WriteServerFile(m_serverFile, key, value);
}

void LocalRemoteConfig::WriteServerValue(
    const std::filesystem::path& folder, const std::string& key, const std::string& value)
{
    RecordFile file(folder, "remote_server.json");
    WriteServerFile(file, key, value);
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
    if (!saved) {
        return;
    }
    std::string problem;
    if (!saved->is_object()) {
        problem = "is not a JSON object";
    }
    JsonFields fields(*saved, "", &problem);
    Values fetched = SavedValues(fields, "fetched", &problem);
    Values activated = SavedValues(fields, "activated", &problem);
    bool hasFetched = false;
    bool fetchedIsActive = false;
    std::string fetchTimeText;
    fields.Read("hasFetched", hasFetched);
    fields.Read("fetchedIsActive", fetchedIsActive);
    fields.Read("fetchTime", fetchTimeText);
    if (!problem.empty()) {
        // As if nothing had ever been fetched: the readers fall back until the next fetch.
        m_stateFile.Reject(problem);
        return;
    }
    std::lock_guard lock(m_mutex);
    m_fetched = std::move(fetched);
    m_activated = std::move(activated);
    m_hasFetched = hasFetched;
    // Generations only need to say whether the fetched set is newer than the active one.
    m_fetchedGeneration = m_hasFetched ? 1 : 0;
    m_activatedGeneration = fetchedIsActive ? m_fetchedGeneration : 0;
    if (const auto fetchTime = ParseIso8601(fetchTimeText); fetchTime && m_hasFetched) {
        m_info.fetchTime = *fetchTime;
        m_info.lastFetchStatus = LastFetchStatus::Success;
    }
}

} // namespace platform
