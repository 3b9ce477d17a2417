/*
 * Declares the attribution service that records to a local file and to memory; the start flags,
 * the receiver pointer and the queue owner are the state its calls share.
 */
#pragma once

#include "platform/Attribution.h"
#include "platform/MainThreadQueue.h"
#include "platform/RecentRecords.h"
#include "platform/RecordFile.h"

#include <filesystem>

namespace platform {

/// The local attribution stand-in: records events and ad-revenue reports in memory and appends
/// them to `attribution.jsonl`. Started, it reports an organic install to the receiver.
class LocalAttribution final : public Attribution {
public:
    /// `folder` empty: memory only.
    explicit LocalAttribution(const std::filesystem::path& folder);
    ~LocalAttribution() override;

    void SetIsDebug(bool debug) override { m_debug = debug; }
    void InitSDK(std::string_view developerKey, IConversionDataReceiver* receiver) override;
    void ClearReceiver(IConversionDataReceiver* receiver) override;
    void StartSDK() override;
    void StartAdRevenue() override { m_adRevenueStarted = true; }
    void SendEvent(std::string_view eventName, const AttributionValues& values) override;
    void LogAdRevenue(std::string_view networkName, std::string_view mediationNetwork, double revenue,
        std::string_view currency, const AttributionValues& values) override;
    void AFLog(std::string_view label, std::string_view text) override;
    const std::vector<AttributionRecord>& Records() const override { return m_records.Items(); }
    std::uint64_t DroppedRecords() const override { return m_records.Dropped(); }

    bool Started() const { return m_started; }
    bool Debug() const { return m_debug; }

private:
    void Record(AttributionRecord record);

    RecordFile m_file;
    // Tags the delayed conversion report so that the destructor can cancel it.
    MainThreadQueue::Owner m_owner;
    std::string m_developerKey;
    // Not owned: whoever passes it to InitSDK must call ClearReceiver before destroying it, or the
    // delayed report would use a dangling pointer.
    IConversionDataReceiver* m_receiver = nullptr;
    bool m_debug = false;
    // Goes from false to true once and is not reset, which limits the conversion report to one per
    // object.
    bool m_started = false;
    // Ad-revenue reports are dropped until this is set; SendEvent does not look at it.
    bool m_adRevenueStarted = false;
    RecentRecords<AttributionRecord> m_records;
};

} // namespace platform
