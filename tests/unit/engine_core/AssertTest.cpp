/*
 * Tests what TD_CHECK reports when a condition fails and what the caller gets back. Record stands
 * in as the assert handler and stores each report in g_failures, which the tests then compare with
 * the condition text, message, file and line. Two expected line numbers are computed from
 * __LINE__, so the spacing around those checks is part of the test.
 */
#include "engine/core/Assert.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Failure {
    std::string condition;
    std::string message;
    std::string file;
    int line = 0;
};

// Global because the handler is installed as a plain function and cannot carry state. SetUp
// empties it.
std::vector<Failure> g_failures;

void Record(std::string_view condition, std::string_view message, const char* file, int line)
{
    // Copies the text into strings, so the record does not depend on the views staying valid after
    // the call.
    g_failures.push_back({std::string(condition), std::string(message), file, line});
}

// Installs a handler for one test and puts back the one before (the suite's, which fails tests).
class AssertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only saves the handler; the tests install their own. TearDown restores it even when an
        // assertion ends the test early.
        m_previous = engine::GetAssertHandler();
        g_failures.clear();
    }
    void TearDown() override { engine::SetAssertHandler(m_previous); }

private:
    engine::AssertHandler m_previous = nullptr;
};

// What a caller does with a check: the safe value when the handler returns.
constexpr int kHalfOfCheckLine = __LINE__ + 3;
int HalfOf(int even)
{
    if (!TD_CHECK(even % 2 == 0, "only even numbers halve")) {
        // kHalfOfCheckLine counts three lines down to the check above, so a line inserted between
        // the two breaks the log test.
        return 0;
    }
    return even / 2;
}

TEST_F(AssertTest, AFailedCheckReachesTheHandlerWithItsConditionFileAndLineAndTakesTheSafeWay)
{
    engine::SetAssertHandler(&Record);
    EXPECT_EQ(HalfOf(8), 4);
    EXPECT_TRUE(g_failures.empty()) << "a check that holds reports nothing";

    // Refers to the line directly below, so the check must stay there.
    const int line = __LINE__ + 1;
    const bool held = TD_CHECK(1 + 1 == 3, "arithmetic");
    EXPECT_FALSE(held);
    EXPECT_EQ(HalfOf(7), 0);
    ASSERT_EQ(g_failures.size(), 2u);
    EXPECT_EQ(g_failures[0].condition, "1 + 1 == 3");
    EXPECT_EQ(g_failures[0].message, "arithmetic");
    EXPECT_EQ(g_failures[0].file, __FILE__);
    EXPECT_EQ(g_failures[0].line, line);
    EXPECT_EQ(g_failures[1].condition, "even % 2 == 0");
    EXPECT_EQ(g_failures[1].message, "only even numbers halve");
}

TEST_F(AssertTest, TheDefaultHandlerOfAReleaseBuildLogsTheCheckAndGoesOn)
{
#ifdef TD_DEBUG_BUILD
    GTEST_SKIP() << "a debug build's default handler aborts";
#else
    // A null handler selects the default one.
    engine::SetAssertHandler(nullptr);
    engine::Debug::ClearBuffer();
    EXPECT_EQ(HalfOf(5), 0);
    EXPECT_TRUE(engine::Debug::Contains("assertion failed: even % 2 == 0 (only even numbers halve) at " __FILE__ ":"
        + std::to_string(kHalfOfCheckLine)));
#endif
}

} // namespace
