#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

/// Result of the analytics platform's dependency check.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus status); ///< "Available", "UnavailableOther", ...

/// One named parameter of an analytics event: a string, an integer or a floating-point value.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;
};

/// One event as the service collected it.
struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
};

/// The analytics service: a dependency check, collection, user properties and events.
/// Main thread only; results arrive on the main thread.
class Analytics {
public:
    /// Predefined names of the service.
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kEventLevelUp = "level_up";
    static constexpr const char* kParameterLevel = "level";
    static constexpr const char* kUserPropertySignUpMethod = "sign_up_method";

    virtual ~Analytics() = default;

    /// The service the game talks to; a memory-only stand-in until the app installs one bound to
    /// the data folder.
    static Analytics& Instance();
    static void SetInstance(std::shared_ptr<Analytics> instance);

    /// Checks (and would repair) what the platform needs; `done` runs later on the main thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    /// Events are collected while enabled (the service starts enabled).
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::string_view parameterName, double value) = 0;
    virtual void LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value) = 0;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;

    /// The newest events collected in this run, oldest first (tools, tests, the scenario driver);
    /// a long run keeps only the newest (at least `RecentRecords::kKept`), as `RecentRecords` does.
    virtual const std::vector<AnalyticsEvent>& CollectedEvents() const = 0;
    /// How many of this run's events were dropped from the front of `CollectedEvents`.
    virtual std::uint64_t DroppedEvents() const = 0;
};

/// The line the scenario driver prints for an event: `event NAME key=value ...`.
std::string FormatEventLine(const AnalyticsEvent& event);

} // namespace platform
