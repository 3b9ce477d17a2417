#include "engine/scenario/ScenarioHooks.h"

#include "game/services/RegisterServices.h"
#include "platform/Analytics.h"
#include "platform/Attribution.h"
#include "platform/FullScreenAdPresenter.h"
#include "platform/NotificationService.h"
#include "platform/Services.h"

namespace {

using engine::ScenarioArgs;
using engine::ScenarioResult;

/// Where the last `print` of a record list stopped, per service instance: a newly installed
/// service starts from its beginning. Positions count the whole run, so the records a service has
/// dropped from the front of its list since then are skipped over, not printed twice.
struct Cursor {
    const void* service = nullptr;
    std::uint64_t next = 0;

    /// The index into the kept list to print from; `dropped` is how many the service has dropped
    /// and `total` how many it has recorded in all.
    std::size_t Start(const void* current, std::uint64_t dropped, std::uint64_t total)
    {
        // A service with fewer records than were printed is a new one, even at the old one's address.
        if (current != service || total < next) {
            service = current;
            next = 0;
        }
        return next > dropped ? static_cast<std::size_t>(next - dropped) : 0;
    }
};

ScenarioResult SetAdsFill(const ScenarioArgs& args)
{
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
        return ScenarioResult::Failed("usage: set ads-fill on|off");
    }
    platform::Services::SetAdsFill(args[0] == "on");
    return ScenarioResult::Done();
}

ScenarioResult SetRemote(const ScenarioArgs& args)
{
    if (args.size() != 2) {
        return ScenarioResult::Failed("usage: set remote KEY VALUE (quote a value with blanks)");
    }
    if (platform::Services::DataFolder().empty()) {
        return ScenarioResult::Failed("set remote: the simulated remote-config server has no data folder");
    }
    platform::Services::SetRemoteServerValue(args[0], args[1]);
    return ScenarioResult::Done();
}

ScenarioResult Ad(const ScenarioArgs& args)
{
    if (args.size() != 1 || (args[0] != "finish" && args[0] != "close")) {
        return ScenarioResult::Failed("usage: ad finish|close");
    }
    // Nothing happens when no full-screen ad is on screen.
    platform::FullScreenAdPresenter& presenter = platform::FullScreenAdPresenter::Instance();
    if (args[0] == "finish") {
        presenter.Finish();
    } else {
        presenter.Close();
    }
    return ScenarioResult::Done();
}

ScenarioResult Events(const ScenarioArgs& args)
{
    static Cursor cursor;
    if (!args.empty()) {
        return ScenarioResult::Failed("usage: print events");
    }
    const platform::Analytics& analytics = platform::Analytics::Instance();
    const auto& events = analytics.CollectedEvents();
    std::vector<std::string> lines;
    for (std::size_t i = cursor.Start(&analytics, analytics.DroppedEvents(), analytics.DroppedEvents() + events.size());
         i < events.size(); ++i) {
        lines.push_back(platform::FormatEventLine(events[i]));
    }
    cursor.next = analytics.DroppedEvents() + events.size();
    return ScenarioResult::Listing(std::move(lines));
}

ScenarioResult AttributionRecords(const ScenarioArgs& args)
{
    static Cursor cursor;
    if (!args.empty()) {
        return ScenarioResult::Failed("usage: print attribution");
    }
    const platform::Attribution& attribution = platform::Attribution::Instance();
    const auto& records = attribution.Records();
    std::vector<std::string> lines;
    for (std::size_t i
         = cursor.Start(&attribution, attribution.DroppedRecords(), attribution.DroppedRecords() + records.size());
         i < records.size(); ++i) {
        lines.push_back(platform::FormatAttributionLine(records[i]));
    }
    cursor.next = attribution.DroppedRecords() + records.size();
    return ScenarioResult::Listing(std::move(lines));
}

ScenarioResult Notifications(const ScenarioArgs& args)
{
    if (!args.empty()) {
        return ScenarioResult::Failed("usage: print notifications");
    }
    std::vector<std::string> lines;
    for (const platform::PendingNotification& pending : platform::NotificationService::Instance().Pending()) {
        lines.push_back(platform::FormatNotificationLine(pending));
    }
    return ScenarioResult::Listing(std::move(lines));
}

} // namespace

void InstallServicesScenarioHooks()
{
    engine::ScenarioHooks::InstallCommand("set ads-fill", SetAdsFill);
    engine::ScenarioHooks::InstallCommand("set remote", SetRemote);
    engine::ScenarioHooks::InstallCommand("ad", Ad);
    engine::ScenarioHooks::InstallListing("events", Events);
    engine::ScenarioHooks::InstallListing("attribution", AttributionRecords);
    engine::ScenarioHooks::InstallListing("notifications", Notifications);
}
