#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// String parameters of an attribution event, in the order given.
using AttributionValues = std::vector<std::pair<std::string, std::string>>;

/// Receives the attribution service's conversion-data and app-open-attribution callbacks
/// (on the main thread).
class IConversionDataReceiver {
public:
    virtual ~IConversionDataReceiver() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

/// One event or ad-revenue report as the service recorded it.
struct AttributionRecord {
    std::string name; ///< event name; "ad_revenue" for revenue reports
    AttributionValues values;
};

/// The attribution service: install attribution, in-app events and ad-revenue reports.
/// Main thread only.
class Attribution {
public:
    /// The attribution service's identifier of the mediation SDK the game uses.
    static constexpr const char* kMediationNetworkLocal = "local_mediation";

    virtual ~Attribution() = default;

    /// The service the game talks to; a memory-only stand-in until the app installs one bound to
    /// the data folder.
    static Attribution& Instance();
    static void SetInstance(std::shared_ptr<Attribution> instance);

    virtual void SetIsDebug(bool debug) = 0;
    /// `receiver` may be null; it must outlive the service or be cleared with `ClearReceiver`.
    virtual void InitSDK(std::string_view developerKey, IConversionDataReceiver* receiver) = 0;
    virtual void ClearReceiver(IConversionDataReceiver* receiver) = 0;
    virtual void StartSDK() = 0;
    /// Starts the ad-revenue module; revenue reports are dropped until it runs.
    virtual void StartAdRevenue() = 0;
    virtual void SendEvent(std::string_view eventName, const AttributionValues& values) = 0;
    /// One paid impression: `revenue` in `currency` (US dollars here), with extra parameters.
    virtual void LogAdRevenue(std::string_view networkName, std::string_view mediationNetwork, double revenue,
        std::string_view currency, const AttributionValues& values)
        = 0;
    /// The service's own log, where the game passes its callbacks' data.
    virtual void AFLog(std::string_view label, std::string_view text) = 0;

    /// The newest events and reports recorded in this run, oldest first; a long run keeps only the
    /// newest (at least `RecentRecords::kKept`), as `RecentRecords` does.
    virtual const std::vector<AttributionRecord>& Records() const = 0;
    /// How many of this run's records were dropped from the front of `Records`.
    virtual std::uint64_t DroppedRecords() const = 0;
};

/// The line the scenario driver prints: `attribution NAME key=value ...`.
std::string FormatAttributionLine(const AttributionRecord& record);

} // namespace platform
