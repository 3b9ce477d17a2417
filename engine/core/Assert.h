#pragma once

#include <string_view>

namespace engine {

/// Called when an engine or game assertion fails. The default handler logs an error and, in
/// debug builds and tests, aborts; a test may install its own to observe failures.
using AssertHandler = void (*)(std::string_view condition, std::string_view message, const char* file, int line);

void SetAssertHandler(AssertHandler handler);
AssertHandler GetAssertHandler();
void ReportAssert(std::string_view condition, std::string_view message, const char* file, int line);

} // namespace engine

/// Checks `condition`; on failure reports it through the assert handler. Every use must also fail
/// safely when the handler returns (release builds): write `if (!TD_CHECK(c, "why")) return;`.
#define TD_CHECK(condition, message)                                                              \
    ((condition) ? true : (::engine::ReportAssert(#condition, (message), __FILE__, __LINE__), false))
