// What the services and the log keep in memory over a long run is a fixed amount, not a little more
// every level. This executable counts its live heap bytes (the global allocation functions are
// replaced below), so a test can weigh what a run of thousands of levels leaves held.
#include "engine/log/Log.h"
#include "platform/LocalAnalytics.h"
#include "platform/LocalAttribution.h"
#include "platform/MainThreadQueue.h"
#include "platform/RecentRecords.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

namespace {
std::atomic<std::int64_t> g_liveBytes{0};
} // namespace

void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    g_liveBytes += static_cast<std::int64_t>(malloc_usable_size(block));
    return block;
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* block) noexcept
{
    if (block != nullptr) {
        g_liveBytes -= static_cast<std::int64_t>(malloc_usable_size(block));
        std::free(block);
    }
}
void operator delete[](void* block) noexcept
{
    operator delete(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    operator delete(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    operator delete(block);
}

namespace {

/// What the game sends the services over one level that ends on a paid interstitial and a paid
/// rewarded video, the records as long as the game makes them (the largest are the revenue reports).
void OneLevel(platform::Analytics& analytics, platform::Attribution& attribution, int level)
{
    analytics.LogEvent(
        platform::Analytics::kEventLevelStart, platform::Analytics::kParameterLevel, static_cast<std::int64_t>(level));
    for (const char* format : {"INTER", "REWARDED"}) {
        const std::vector<platform::AnalyticsParameter> parameters = {
            {"ad_platform", std::string("AppLovin")},
            {"ad_source", std::string("Local Test Network")},
            {"ad_unit_name", std::string("c4e2917ab03f58d6")},
            {"ad_format", std::string(format)},
            {"value", 0.0123456789012345},
            {"currency", std::string("USD")},
        };
        analytics.LogEvent("ad_impression", parameters);
        analytics.LogEvent("ad_impression_abi", parameters);
        attribution.SendEvent("af_inters_displayed", {{"af_level", std::to_string(level)}});
        attribution.LogAdRevenue("Local Test Network", platform::Attribution::kMediationNetworkLocal,
            0.0123456789012345, "USD",
            {{"ad_platform", "appLovin"}, {"ad_source", "Local Test Network"}, {"ad_unit_name", "c4e2917ab03f58d6"},
                {"ad_format", format}, {"placement", "x2_coin_win"}, {"value", "0.0123456789012345"},
                {"currency", "USD"}});
    }
    analytics.LogEvent("ads_inter_show_AppLovin");
    analytics.LogEvent(
        platform::Analytics::kEventLevelUp, platform::Analytics::kParameterLevel, static_cast<std::int64_t>(level));
}

TEST(RecordsMemoryTest, KeptRecordsReuseTheirStorageOnceGrown)
{
    platform::RecentRecords<std::string> records;
    constexpr std::size_t kKept = platform::RecentRecords<std::string>::kKept;
    for (std::size_t i = 0; i < 2 * kKept; ++i) {
        records.Add(std::to_string(i));
    }
    const std::size_t grown = records.Items().capacity();
    for (std::size_t i = 2 * kKept; i < 100 * kKept; ++i) {
        records.Add(std::to_string(i));
        ASSERT_EQ(records.Items().capacity(), grown) << "after record " << i;
        ASSERT_GE(records.Items().size(), kKept);
        ASSERT_LT(records.Items().size(), 2 * kKept);
    }
    EXPECT_EQ(records.Dropped() + records.Items().size(), 100 * kKept);
    EXPECT_EQ(records.Items().back(), std::to_string(100 * kKept - 1));
}

TEST(RecordsMemoryTest, ALongRunHoldsAFixedAmountOfRecords)
{
    // The game's budget for all that a long run holds beyond a short one is 1 MB; these two
    // histories may take a third of it whatever the length of the run.
    constexpr std::int64_t kBudget = 340 * 1024;
    engine::Debug::SetConsoleEnabled(false);
    // The context's event pump is not the services': it is there before them and stays after.
    platform::MainThreadQueue::Instance();
    const std::int64_t before = g_liveBytes;
    std::int64_t peak = 0;
    {
        platform::LocalAnalytics analytics{std::filesystem::path(), {}};
        platform::LocalAttribution attribution{std::filesystem::path()};
        attribution.StartAdRevenue();
        for (int level = 1; level <= 3000; ++level) {
            OneLevel(analytics, attribution, level);
            peak = std::max(peak, g_liveBytes - before);
        }
        ASSERT_GT(analytics.DroppedEvents(), 0u);
        ASSERT_GT(attribution.DroppedRecords(), 0u);
    }
    const std::int64_t left = g_liveBytes - before;
    engine::Debug::SetConsoleEnabled(true);
    EXPECT_LE(peak, kBudget) << "peak bytes held by the analytics events and attribution records";
    EXPECT_LE(left, 0) << "destroyed, the services hold nothing";
}

TEST(RecordsMemoryTest, TheLogBufferHoldsAFixedAmountWhateverTheLines)
{
    // Lines as the game writes them, then lines far longer: either way what the buffer holds
    // stops growing once it is full.
    engine::Debug::SetConsoleEnabled(false);
    engine::Debug::ClearBuffer();
    const std::int64_t before = g_liveBytes;
    std::int64_t peak = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::size_t length = i < 10000 ? 20 + i % 100 : 3000;
        std::string line = "Level " + std::to_string(i) + " ";
        line.resize(length, '.');
        engine::Debug::Log(line);
        peak = std::max(peak, g_liveBytes - before);
    }
    engine::Debug::ClearBuffer();
    engine::Debug::SetConsoleEnabled(true);
    // Each kept line is its entry and its text; a few KB of the buffer's own blocks on top.
    const std::int64_t entries
        = static_cast<std::int64_t>(engine::Debug::kBufferCapacity) * 2 * sizeof(engine::LogEntry);
    EXPECT_LE(peak, entries + static_cast<std::int64_t>(engine::Debug::kBufferBytes) * 3 / 2);
}

} // namespace
