#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

/// Where a value read from remote configuration came from.
enum class ValueSource { Static, Default, Remote };

/// One remote setting as a reader gets it: always readable as a string (empty when the key has
/// neither an activated value nor a default).
class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source)
        : m_text(std::move(text))
        , m_source(source)
    {
    }

    const std::string& StringValue() const { return m_text; }
    ValueSource Source() const { return m_source; }

private:
    std::string m_text;
    ValueSource m_source = ValueSource::Static;
};

/// A local default as the game installs it; stored and served as its text form
/// (bool as "true"/"false", numbers as C++ streams them).
using ConfigDefault = std::variant<std::string, std::int32_t, double, bool>;

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
/// How a fetch task ended, tested by the caller in this order: canceled, faulted, completed.
enum class FetchOutcome { Completed, Faulted, Canceled };

/// What the service knows about its latest fetch.
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    std::chrono::system_clock::time_point throttledEndTime{}; ///< meaningful after a throttled fetch
    std::chrono::system_clock::time_point fetchTime{}; ///< time of the latest successful fetch
};

/// Remote configuration: server-side key/value settings with local defaults.
///
/// Values move in three stages: defaults (installed by the game), fetched (downloaded, not yet
/// visible) and activated (what readers get). Readers never wait: `GetValue` answers at once
/// from the activated values, then the defaults. Every call is safe from any thread; the fetch
/// itself runs on a worker thread of the service, and its completion is delivered on the main
/// thread (through the services' event pump).
class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;

    /// The service the game talks to. Until the app installs the local stand-in bound to the
    /// data folder, this is a memory-only store (defaults and activated values, nothing fetched),
    /// so code and tests can read values without any set-up.
    static RemoteConfig& DefaultInstance();
    /// Replaces the service (the app at start, tests); nullptr returns to the memory-only store.
    static void SetDefaultInstance(std::shared_ptr<RemoteConfig> instance);

    /// Installs local defaults, replacing earlier ones; keys keep the given order.
    virtual void SetDefaults(const std::vector<std::pair<std::string, ConfigDefault>>& defaults) = 0;
    /// The activated value of `key`, else its default, else an empty static value.
    virtual ConfigValue GetValue(std::string_view key) const = 0;
    std::string GetString(std::string_view key) const { return GetValue(key).StringValue(); }

    /// Starts a fetch from the server. With a cache expiration of zero the server is always
    /// asked; otherwise a fetch younger than the expiration completes at once from the cache.
    /// `onComplete` (may be empty) runs once on the main thread with the task's outcome; by then
    /// `Info()` already describes this fetch. Fetched values stay invisible until `Activate`.
    virtual void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> onComplete) = 0;
    /// Status of the latest fetch.
    virtual ConfigInfo Info() const = 0;
    /// Makes the fetched values the activated ones (kept across launches where the service
    /// persists them). Returns false when there was nothing new to activate.
    virtual bool Activate() = 0;
};

/// A plain in-memory remote configuration: defaults and activated values, no server. `Fetch`
/// completes as failed. Used until a real stand-in is installed, and for tests.
class MemoryRemoteConfig : public RemoteConfig {
public:
    MemoryRemoteConfig();
    ~MemoryRemoteConfig() override;

    void SetDefaults(const std::vector<std::pair<std::string, ConfigDefault>>& defaults) override;
    ConfigValue GetValue(std::string_view key) const override;
    void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> onComplete) override;
    ConfigInfo Info() const override;
    bool Activate() override;

    /// Sets an activated value directly, as if fetched and activated (tests).
    void SetActivatedValue(std::string key, std::string value);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// The text a default is stored and served as.
std::string ToConfigText(const ConfigDefault& value);

} // namespace platform
