/*
 * Brings up analytics and remote configuration and gives the game short calls for logging events.
 * The first instance to wake keeps the singleton slot and survives scene changes. Its first
 * OnEnable starts an asynchronous dependency check, and only an Available answer leads on to
 * enabling collection, setting the configuration defaults and fetching remote values. The logging
 * calls go straight to the shared analytics service and use no state of this object.
 */
#include "game/services/HandleFireBase.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "platform/RecordFile.h"
#include "platform/RemoteConfig.h"

namespace {

using engine::Debug;

/// What a finished fetch reports, in the order the service's answer is read. Touches only the
/// remote-configuration service and the log.
void HandleFetchCompletion(platform::FetchOutcome outcome)
{
    // The outcome only selects a log line. Whether values are activated depends on the service's
    // own status, read below, so a canceled or faulted fetch still goes through that second
    // switch.
    switch (outcome) {
    case platform::FetchOutcome::Canceled:
        Debug::Log("Fetch canceled.");
        break;
    case platform::FetchOutcome::Faulted:
        Debug::Log("Fetch encountered an error.");
        break;
    case platform::FetchOutcome::Completed:
        Debug::Log("Fetch completed successfully!");
        break;
    }
    platform::RemoteConfig& remote = platform::RemoteConfig::DefaultInstance();
    const platform::ConfigInfo info = remote.Info();
    switch (info.lastFetchStatus) {
    case platform::LastFetchStatus::Success:
        // Fetched values take effect only when activated, so in the other branches the game keeps
        // the values it already had.
        remote.Activate();
        Debug::Log("Remote data loaded and ready (last fetch time " + platform::ToIso8601Utc(info.fetchTime) + ").");
        break;
    case platform::LastFetchStatus::Failure:
        switch (info.lastFetchFailureReason) {
        case platform::FetchFailureReason::Throttled:
            Debug::Log("Fetch throttled until " + platform::ToIso8601Utc(info.throttledEndTime));
            break;
        case platform::FetchFailureReason::Error:
            Debug::Log("Fetch failed for unknown reason");
            break;
        case platform::FetchFailureReason::Invalid:
            break;
        }
        break;
    case platform::LastFetchStatus::Pending:
        Debug::Log("Latest Fetch call still pending.");
        break;
    }
}

} // namespace

void HandleFireBase::Awake()
{
    // An empty slot is claimed here; an instance that already holds it falls through both branches
    // unchanged.
    if (!Instance) {
        Instance = this;
        engine::DontDestroyOnLoad(&gameObject());
    } else if (Instance.Get() != this) {
        // The whole duplicate goes, at once for its own behaviour.
        SetEnabled(false);
        engine::Destroy(&gameObject());
    }
}

void HandleFireBase::OnEnable()
{
    // Keeps a later re-enable from repeating the dependency check, and keeps a duplicate from
    // starting one.
    if (m_started || Instance.Get() != this) {
        return;
    }
    m_started = true;
    // The answer can arrive after this component has gone, so the callback holds a Ref and asks it
    // for the object instead of capturing this.
    engine::Ref<HandleFireBase> self = this;
    platform::Analytics::Instance().CheckAndFixDependenciesAsync([self](platform::DependencyStatus status) {
        if (HandleFireBase* facade = self.Get()) {
            facade->OnDependencies(status);
        }
    });
}

void HandleFireBase::OnDestroy()
{
    // A duplicate is destroyed while the first instance lives on, so only the holder of the slot
    // may clear it.
    if (Instance.Get() == this) {
        Instance = nullptr;
    }
}

void HandleFireBase::OnDependencies(platform::DependencyStatus status)
{
    dependencyStatus = status;
    Debug::Log(std::string("Dependency status: ") + platform::ToString(status));
    if (status != platform::DependencyStatus::Available) {
        Debug::LogError(std::string("Could not resolve all analytics dependencies: ") + platform::ToString(status));
        // Stopping here leaves collection not enabled by this class, the defaults unset and no
        // fetch started.
        return;
    }
    platform::Analytics& analytics = platform::Analytics::Instance();
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.SetUserProperty(platform::Analytics::kUserPropertySignUpMethod, "Google");

    // The defaults are set before the fetch, so these four keys have a value even if the fetch
    // fails.
    platform::RemoteConfig::DefaultInstance().SetDefaults({
        {"config_test_string", std::string("default local string")},
        {"config_test_int", std::int32_t{1}},
        {"config_test_float", 1.0},
        {"config_test_bool", false},
    });
    Debug::Log("Remote config ready!");
    FetchDataAsync();
}

void HandleFireBase::FetchDataAsync()
{
    Debug::Log("Fetching data...");
    // The completion handler is a free function with no pointer to this component, so it can run
    // after the component is destroyed.
    platform::RemoteConfig::DefaultInstance().FetchAsync(std::chrono::seconds(0), HandleFetchCompletion);
}

void HandleFireBase::LogEventWithString(const std::string& eventName)
{
    platform::Analytics::Instance().LogEvent(eventName);
}

void HandleFireBase::LogEventWithFloat(const std::string& eventName, const std::string& parameterName, float value)
{
    // Widening to double keeps the float's rounding: 0.1f is sent as about 0.100000001.
    platform::Analytics::Instance().LogEvent(eventName, parameterName, static_cast<double>(value));
}

void HandleFireBase::LogLevelStart(int level)
{
    platform::Analytics::Instance().LogEvent(
        platform::Analytics::kEventLevelStart, platform::Analytics::kParameterLevel, static_cast<std::int64_t>(level));
}

void HandleFireBase::LogLevelEnd(int level)
{
    // The end of a level is recorded under the service's level-up event, with the level number as
    // its parameter.
    platform::Analytics::Instance().LogEvent(
        platform::Analytics::kEventLevelUp, platform::Analytics::kParameterLevel, static_cast<std::int64_t>(level));
}
