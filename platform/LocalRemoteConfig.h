#pragma once

#include "platform/MainThreadQueue.h"
#include "platform/RecordFile.h"
#include "platform/RemoteConfig.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

/// The local remote-configuration stand-in.
///
/// The simulated server serves the JSON object (key to string) in `remote_server.json` of the
/// data folder; `SetServerValue` writes it, as the scenario command `set remote` does. A fetch
/// reads the server file on a worker thread of this service, which writes only its own job's
/// result, under the service's lock. `fetchDelay` seconds of pump time after the request the
/// main thread takes the result over (waiting for the worker in the rare case it is slower),
/// updates the fetch info and calls the completion. Fetched and activated values, with their
/// fetch time, are kept in `remote_config.json`, so a value fetched in one launch can be
/// activated in the next.
class LocalRemoteConfig final : public RemoteConfig {
public:
    struct Options {
        float fetchDelay = 0.25f; ///< seconds of pump time from the request to its answer
        bool throttled = false; ///< every fetch that reaches the server is throttled
    };

    /// `folder` empty: memory only (no server file, nothing kept).
    LocalRemoteConfig(const std::filesystem::path& folder, Options options);
    /// Waits for a running fetch's worker; its answer is dropped.
    ~LocalRemoteConfig() override;

    void SetDefaults(const std::vector<std::pair<std::string, ConfigDefault>>& defaults) override;
    ConfigValue GetValue(std::string_view key) const override;
    /// Offline (as the app sees the network when this is called) the task faults with an error.
    void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> onComplete) override;
    ConfigInfo Info() const override;
    bool Activate() override;

    /// Writes `key` = `value` into the simulated server's file (main thread).
    void SetServerValue(const std::string& key, const std::string& value);
    /// Writes `key` = `value` into the server file of `folder` (no service needed).
    static void WriteServerValue(const std::filesystem::path& folder, const std::string& key, const std::string& value);
    /// True from a fetch request until its answer has been delivered.
    bool FetchInFlight() const;

private:
    using Values = std::map<std::string, std::string, std::less<>>;

    struct FetchResult {
        bool success = false;
        FetchFailureReason reason = FetchFailureReason::Invalid;
        Values values;
    };
    struct FetchJob {
        std::thread worker;
        FetchResult result; ///< written by the worker under `m_mutex`
    };

    void RunFetch(FetchJob& job, bool online);
    void Deliver(const std::shared_ptr<FetchJob>& job, const std::function<void(FetchOutcome)>& onComplete);
    void SaveLocked();
    void LoadSaved();

    Options m_options;
    RecordFile m_serverFile;
    RecordFile m_stateFile;
    MainThreadQueue::Owner m_owner;

    mutable std::mutex m_mutex; // guards everything below; the worker touches nothing else
    Values m_defaults;
    Values m_fetched;
    Values m_activated;
    std::uint64_t m_fetchedGeneration = 0;
    std::uint64_t m_activatedGeneration = 0;
    ConfigInfo m_info;
    bool m_hasFetched = false;
    int m_inFlight = 0;
    std::vector<std::shared_ptr<FetchJob>> m_jobs;
};

} // namespace platform
