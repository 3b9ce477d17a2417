/*
 * Tests the subscriber lists behind events: handlers are added for a token, called in order by
 * Invoke, and removed by that token. The main concern is changes made while a call is running,
 * which must not disturb the round in progress.
 */
#include "engine/core/CallbackList.h"
#include "engine/core/Action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CallbackListTest, AddRemoveAndCountTrackHandlers)
{
    engine::Action action;
    EXPECT_FALSE(action.HasSubscribers());
    int calls = 0;
    const auto first = action.Add([&calls] { ++calls; });
    const auto second = action.Add([&calls] { calls += 10; });
    // Tokens are never 0 here, so 0 can stand for no handler.
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(action.Count(), 2u);

    action.Invoke();
    EXPECT_EQ(calls, 11);

    action.Remove(first);
    // Removing an unknown token must do nothing.
    action.Remove(12345);
    EXPECT_EQ(action.Count(), 1u);
    action();
    // Only the second handler is left: 11 + 10 = 21.
    EXPECT_EQ(calls, 21);

    action.Clear();
    EXPECT_FALSE(action.HasSubscribers());
    action.Invoke();
    EXPECT_EQ(calls, 21);
}

// Changes made by a handler reach the list only from the next invocation.
TEST(CallbackListTest, ChangesDuringInvokeApplyFromTheNextInvocation)
{
    engine::CallbackList<int> list;
    std::vector<std::string> seen;
    engine::CallbackList<int>::Token second = 0;
    // Captures second by reference, because its token is assigned only after this handler has been
    // added.
    list.Add([&](int value) {
        seen.push_back("first " + std::to_string(value));
        list.Remove(second);
        list.Add([&seen](int later) { seen.push_back("added " + std::to_string(later)); });
    });
    second = list.Add([&seen](int value) { seen.push_back("second " + std::to_string(value)); });

    list.Invoke(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "second 1"}));
    // The first handler and the added one remain; the second left once the round was over.
    EXPECT_EQ(list.Count(), 2u);

    seen.clear();
    list.Invoke(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"first 2", "added 2"}));
}

// A handler that changes the value being reported does not change what later handlers see.
TEST(CallbackListTest, EveryHandlerSeesTheValueInvokedWith)
{
    engine::CallbackList<float> list;
    float source = 0.25F;
    std::vector<float> seen;
    list.Add([&](float value) {
        seen.push_back(value);
        source = 0.75F;
    });
    list.Add([&seen](float value) { seen.push_back(value); });

    // If handlers received a reference to source, the second would see 0.75.
    list.Invoke(source);
    EXPECT_EQ(seen, (std::vector<float>{0.25F, 0.25F}));
}

} // namespace
