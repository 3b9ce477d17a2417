#pragma once

#include <string_view>

namespace engine {

/// Called when an engine or game check fails, with the condition's text, why it must hold, and
/// where the check is. The default handler logs an error line ("assertion failed: ...") and, in
/// debug builds (or with TD_ASSERT_ABORT set), aborts; release builds go on, and the caller
/// takes its safe way out. The test executables install one that fails the running test; a test
/// may install its own to observe failures.
using AssertHandler = void (*)(std::string_view condition, std::string_view message, const char* file, int line);

/// Replaces the handler; nullptr restores the default.
void SetAssertHandler(AssertHandler handler);
AssertHandler GetAssertHandler();
/// Hands a failed check to the current handler (what TD_CHECK calls).
void ReportAssert(std::string_view condition, std::string_view message, const char* file, int line);

} // namespace engine

/// Checks `condition`; on failure reports it through the assert handler. Every use must also fail
/// safely when the handler returns (release builds): write `if (!TD_CHECK(c, "why")) return;`.
#define TD_CHECK(condition, message)                                                                                   \
    ((condition) ? true : (::engine::ReportAssert(#condition, (message), __FILE__, __LINE__), false))
