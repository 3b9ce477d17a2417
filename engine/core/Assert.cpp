#include "engine/core/Assert.h"

#include "engine/log/Log.h"

#include <cstdlib>
#include <string>

namespace engine {
namespace {

void DefaultHandler(std::string_view condition, std::string_view message, const char* file, int line)
{
    Debug::LogError(std::string("assertion failed: ") + std::string(condition) + " (" + std::string(message) + ") at "
        + file + ":" + std::to_string(line));
    // Debug builds stop at the broken invariant, and so does any build with TD_ASSERT_ABORT set;
    // otherwise the caller takes its safe way out.
#ifdef TD_DEBUG_BUILD
    constexpr bool kStop = true;
#else
    const bool kStop = std::getenv("TD_ASSERT_ABORT") != nullptr;
#endif
    if (kStop) {
        std::abort();
    }
}

AssertHandler g_handler = &DefaultHandler;

} // namespace

void SetAssertHandler(AssertHandler handler)
{
    g_handler = handler != nullptr ? handler : &DefaultHandler;
}
AssertHandler GetAssertHandler()
{
    return g_handler;
}
void ReportAssert(std::string_view condition, std::string_view message, const char* file, int line)
{
    g_handler(condition, message, file, line);
}

} // namespace engine
