// The main of every test executable: each test runs in a context of its own, made before its
// fixture and destroyed after it, so nothing a test registers, attaches, seeds or loads is seen
// by the next. Code outside a test (suite set-up, discovery) runs in the program's context.
#include "engine/core/Context.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class FreshContextPerTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo& /*test*/) override
    {
        m_context = std::make_unique<engine::Context>();
        m_scope.emplace(*m_context);
    }
    void OnTestEnd(const testing::TestInfo& /*test*/) override
    {
        m_scope.reset();
        m_context.reset();
    }

private:
    std::unique_ptr<engine::Context> m_context;
    std::optional<engine::ScopedContext> m_scope;
};

} // namespace

int main(int argc, char** argv)
{
    engine::Context program;
    const engine::ScopedContext current(program);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshContextPerTest);
    return RUN_ALL_TESTS();
}
