#pragma once

#include "platform/Analytics.h"
#include "platform/MainThreadQueue.h"
#include "platform/RecentRecords.h"
#include "platform/RecordFile.h"

#include <filesystem>

namespace platform {

/// The local analytics stand-in: collects events in memory and appends each one (and each user
/// property) to `analytics.jsonl` in the records folder.
class LocalAnalytics final : public Analytics {
public:
    struct Options {
        bool available = true; ///< what the dependency check answers
        float checkDelay = 0.1f; ///< seconds of pump time the check takes
    };

    /// `folder` empty: memory only.
    LocalAnalytics(const std::filesystem::path& folder, Options options);
    ~LocalAnalytics() override;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::string_view parameterName, double value) override;
    void LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value) override;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    const std::vector<AnalyticsEvent>& CollectedEvents() const override { return m_events.Items(); }
    std::uint64_t DroppedEvents() const override { return m_events.Dropped(); }

    bool CollectionEnabled() const { return m_collectionEnabled; }

private:
    void Collect(AnalyticsEvent event);

    RecordFile m_file;
    Options m_options;
    MainThreadQueue::Owner m_owner;
    bool m_collectionEnabled = true;
    RecentRecords<AnalyticsEvent> m_events;
};

} // namespace platform
