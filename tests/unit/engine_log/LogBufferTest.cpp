// The in-memory log keeps the newest lines within a fixed number of lines and of bytes, so a long
// run's memory stays flat; readers that follow it by sequence neither repeat nor skip kept lines.
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

using engine::Debug;

class LogBufferTest : public ::testing::Test {
protected:
    LogBufferTest()
    {
        Debug::SetConsoleEnabled(false);
        Debug::ClearBuffer();
    }
    ~LogBufferTest() override
    {
        Debug::ClearBuffer();
        Debug::SetConsoleEnabled(true);
    }

    static std::size_t BufferedBytes()
    {
        const std::vector<engine::LogEntry> entries = Debug::EntriesSince(0);
        return std::accumulate(entries.begin(), entries.end(), std::size_t{0},
            [](std::size_t sum, const engine::LogEntry& entry) { return sum + entry.text.size(); });
    }
};

TEST_F(LogBufferTest, KeepsTheNewestLinesWithinBothLimits)
{
    struct Case {
        const char* what;
        std::size_t lineLength;
        std::size_t lines;
    };
    // Short lines meet the line limit first, long ones the byte limit.
    const Case cases[] = {
        {"short lines", 40, 10 * Debug::kBufferCapacity},
        {"long lines", 2000, 3 * Debug::kBufferBytes / 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Debug::ClearBuffer();
        const std::uint64_t before = Debug::LastSequence();
        for (std::size_t i = 0; i < c.lines; ++i) {
            std::string line = "line " + std::to_string(i) + " ";
            line.resize(c.lineLength, 'x');
            Debug::Log(line);
        }
        const std::vector<engine::LogEntry> entries = Debug::EntriesSince(0);
        ASSERT_FALSE(entries.empty());
        EXPECT_LE(entries.size(), Debug::kBufferCapacity);
        EXPECT_LE(BufferedBytes(), Debug::kBufferBytes);
        // The newest are the ones kept, in order, with no gap.
        EXPECT_EQ(entries.back().sequence, before + c.lines);
        EXPECT_EQ(entries.back().text.rfind("line " + std::to_string(c.lines - 1) + " ", 0), 0u);
        for (std::size_t i = 1; i < entries.size(); ++i) {
            ASSERT_EQ(entries[i].sequence, entries[i - 1].sequence + 1);
        }
        // Nearly full: one more line of this length would have gone past a limit.
        EXPECT_TRUE(entries.size() == Debug::kBufferCapacity || BufferedBytes() + c.lineLength > Debug::kBufferBytes);
    }
}

TEST_F(LogBufferTest, ALineLongerThanTheByteLimitIsStillReadableUntilTheNextOne)
{
    Debug::Log("before");
    const std::string huge(Debug::kBufferBytes + 100, 'h');
    Debug::LogError(huge);
    ASSERT_EQ(Debug::EntriesSince(0).size(), 1u);
    EXPECT_TRUE(Debug::Contains(huge));
    EXPECT_FALSE(Debug::Contains("before"));
    Debug::Log("after");
    EXPECT_FALSE(Debug::Contains(huge));
    EXPECT_TRUE(Debug::Contains("after"));
    EXPECT_EQ(BufferedBytes(), 5u);
}

TEST_F(LogBufferTest, AReaderFollowingBySequenceSeesEveryKeptLineOnce)
{
    std::uint64_t mark = Debug::LastSequence();
    Debug::Log("first");
    std::vector<engine::LogEntry> read = Debug::EntriesSince(mark);
    ASSERT_EQ(read.size(), 1u);
    mark = read.back().sequence;
    // Enough to push the line already read, and some never read, out of the buffer.
    for (std::size_t i = 0; i < 3 * Debug::kBufferCapacity; ++i) {
        Debug::Log("again " + std::to_string(i));
    }
    read = Debug::EntriesSince(mark);
    EXPECT_EQ(read.size(), Debug::EntriesSince(0).size()) << "every kept line is new to the reader";
    EXPECT_EQ(read.back().text, "again " + std::to_string(3 * Debug::kBufferCapacity - 1));
    mark = read.back().sequence;
    Debug::Log("last");
    read = Debug::EntriesSince(mark);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].text, "last");
}

} // namespace
