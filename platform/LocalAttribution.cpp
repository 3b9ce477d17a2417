/*
 * Keeps attribution events and ad-revenue reports locally and delivers one fixed conversion
 * report. SendEvent and LogAdRevenue each build an AttributionRecord and pass it to Record, which
 * appends it to the file, logs it in debug mode and stores it in m_records. LogAdRevenue works
 * once StartAdRevenue has been called, whereas SendEvent needs no start call. StartSDK posts the
 * conversion report for whichever receiver is set when the task runs.
 */
#include "platform/LocalAttribution.h"

#include "engine/log/Log.h"
#include "platform/Clock.h"
#include "platform/MainThreadQueue.h"

#include <mutex>
#include <sstream>

namespace platform {
std::string FormatAttributionLine(const AttributionRecord& record)
{
    std::ostringstream line;
    line << "attribution " << record.name;
    for (const auto& [key, value] : record.values) {
        line << ' ' << key << '=' << value;
    }
    return line.str();
}

LocalAttribution::LocalAttribution(const std::filesystem::path& folder)
    : m_file(folder, "attribution.jsonl")
    , m_owner(MainThreadQueue::Instance().NewOwner())
{
}

LocalAttribution::~LocalAttribution()
{
    MainThreadQueue::Instance().CancelAll(m_owner);
}

void LocalAttribution::InitSDK(std::string_view developerKey, IConversionDataReceiver* receiver)
{
    m_developerKey = std::string(developerKey);
    m_receiver = receiver;
    if (m_developerKey.empty()) {
        engine::Debug::LogWarning("Attribution: no developer key is configured; events are recorded locally only");
    }
}

void LocalAttribution::ClearReceiver(IConversionDataReceiver* receiver)
{
    // The comparison keeps a receiver that is going away from unhooking another one set by a later
    // InitSDK.
    if (m_receiver == receiver) {
        m_receiver = nullptr;
    }
}

void LocalAttribution::StartSDK()
{
    // A second start would post the conversion report again.
    if (m_started) {
        return;
    }
    m_started = true;
    // Nothing here comes from a campaign, so the first conversion data says "organic".
    MainThreadQueue::Instance().Post(
        m_owner,
        [this] {
            // The receiver is read when the task runs: one set within the half second still gets
            // the report, one cleared by then does not, and the report is not repeated.
            if (m_receiver != nullptr) {
                m_receiver->onConversionDataSuccess(R"({"af_status":"Organic","is_first_launch":true})");
            }
        },
        0.5);
}

void LocalAttribution::SendEvent(std::string_view eventName, const AttributionValues& values)
{
    Record(AttributionRecord{std::string(eventName), values});
}

void LocalAttribution::LogAdRevenue(std::string_view networkName, std::string_view mediationNetwork, double revenue,
    std::string_view currency, const AttributionValues& values)
{
    if (!m_adRevenueStarted) {
        AFLog("adRevenue", "the ad-revenue module is not started; report dropped");
        return;
    }
    // The shortest text that reads back as the same double, as the analytics record's JSON has it;
    // a stream's default six digits would round 0.0123456789 to 0.0123457.
    AttributionValues all = {{"network", std::string(networkName)}, {"mediation", std::string(mediationNetwork)},
        {"revenue", nlohmann::json(revenue).dump()}, {"revenue_currency", std::string(currency)}};
    // The caller's values follow the four fixed ones; a repeated key stays in the list twice.
    all.insert(all.end(), values.begin(), values.end());
    Record(AttributionRecord{"ad_revenue", std::move(all)});
}

void LocalAttribution::AFLog(std::string_view label, std::string_view text)
{
    engine::Debug::Log("Attribution " + std::string(label) + ": " + std::string(text));
}

void LocalAttribution::Record(AttributionRecord record)
{
    nlohmann::json values = nlohmann::json::array();
    for (const auto& [key, value] : record.values) {
        // A pair becomes a two-element array such as ["currency","USD"], which keeps the order and
        // the repeated keys that a JSON object would lose.
        values.push_back({key, value});
    }
    m_file.AppendLine({{"time", ToIso8601Utc(WallClock::Now())}, {"event", record.name}, {"values", values}});
    if (m_debug) {
        engine::Debug::Log("Attribution event " + FormatAttributionLine(record));
    }
    m_records.Add(std::move(record));
}

} // namespace platform
