// Linked into every test executable: a TD_CHECK that fails anywhere under test fails that test,
// at the file and line of the check, whatever the build type. A test that means to fail a check
// installs its own handler for the while.
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void FailTheTest(std::string_view condition, std::string_view message, const char* file, int line)
{
    ADD_FAILURE_AT(file, line) << "check failed: " << std::string(condition) << " (" << std::string(message) << ")";
}

const bool kInstalled = (engine::SetAssertHandler(&FailTheTest), true);

} // namespace
