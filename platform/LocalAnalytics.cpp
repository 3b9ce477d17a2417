/*
 * Records analytics events and user properties locally and answers the dependency check from its
 * options. The LogEvent overloads build an AnalyticsEvent and hand it to Collect, which writes one
 * JSON line to m_file and then keeps the event in m_events. Switching collection off stops Collect
 * at its first test. The dependency answer travels through the main thread queue under m_owner, so
 * that the destructor can cancel it while it is pending.
 */
#include "platform/LocalAnalytics.h"

#include "platform/Clock.h"
#include "platform/MainThreadQueue.h"

#include <mutex>
#include <sstream>

namespace platform {
namespace {

// The visitor builds the JSON from the alternative the variant holds, so number types survive: a
// double 2 is written as 2.0, an int64 2 as 2.
nlohmann::json ParameterValue(const AnalyticsParameter& parameter)
{
    return std::visit([](const auto& value) { return nlohmann::json(value); }, parameter.value);
}

} // namespace

const char* ToString(DependencyStatus status)
{
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
        return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    return "UnavailableOther";
}

std::string FormatEventLine(const AnalyticsEvent& event)
{
    std::ostringstream line;
    line << "event " << event.name;
    for (const AnalyticsParameter& parameter : event.parameters) {
        line << ' ' << parameter.name << '=';
        // A stream gives a double six significant digits, so 0.0123456789 reads 0.0123457 here,
        // while the JSON record keeps the full value.
        std::visit([&line](const auto& value) { line << value; }, parameter.value);
    }
    return line.str();
}

LocalAnalytics::LocalAnalytics(const std::filesystem::path& folder, Options options)
    : m_file(folder, "analytics.jsonl")
    , m_options(options)
    , m_owner(MainThreadQueue::Instance().NewOwner())
{
}

LocalAnalytics::~LocalAnalytics()
{
    MainThreadQueue::Instance().CancelAll(m_owner);
}

void LocalAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done)
{
    // The answer is fixed at the time of the call; checkDelay postpones just its delivery.
    const DependencyStatus status
        = m_options.available ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
    MainThreadQueue::Instance().Post(
        m_owner,
        [done = std::move(done), status] {
            if (done) {
                done(status);
            }
        },
        m_options.checkDelay);
}

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled)
{
    m_collectionEnabled = enabled;
    m_file.AppendLine({{"time", ToIso8601Utc(WallClock::Now())}, {"collectionEnabled", enabled}});
}

void LocalAnalytics::SetUserProperty(std::string_view name, std::string_view value)
{
    m_file.AppendLine({{"time", ToIso8601Utc(WallClock::Now())}, {"userProperty", name}, {"value", value}});
}

void LocalAnalytics::LogEvent(std::string_view name)
{
    Collect(AnalyticsEvent{std::string(name), {}});
}

void LocalAnalytics::LogEvent(std::string_view name, std::string_view parameterName, double value)
{
    Collect(AnalyticsEvent{std::string(name), {AnalyticsParameter{std::string(parameterName), value}}});
}

void LocalAnalytics::LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value)
{
    Collect(AnalyticsEvent{std::string(name), {AnalyticsParameter{std::string(parameterName), value}}});
}

void LocalAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters)
{
    Collect(AnalyticsEvent{std::string(name), parameters});
}

void LocalAnalytics::Collect(AnalyticsEvent event)
{
    if (!m_collectionEnabled) {
        return;
    }
    // Starting as an object makes an event without parameters write {} instead of null.
    nlohmann::json parameters = nlohmann::json::object();
    for (const AnalyticsParameter& parameter : event.parameters) {
        // Assigning by name lets the last of two equal names win in the file, while m_events keeps
        // both.
        parameters[parameter.name] = ParameterValue(parameter);
    }
    m_file.AppendLine({{"time", ToIso8601Utc(WallClock::Now())}, {"event", event.name}, {"parameters", parameters}});
    // Moved last, because the lines above still read the event.
    m_events.Add(std::move(event));
}

} // namespace platform
