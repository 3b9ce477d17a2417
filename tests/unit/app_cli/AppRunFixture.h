#pragma once

#include "app/lib/App.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace app_cli_tests {

/// The app run in this process on a temporary folder of the test's own: `folder` is
/// "<temp>/<prefix><pid>-<test name>", emptied before the test (and made, unless the suite lets the
/// app make it) and removed after it. `Run` gives the app `args` and `script` as its standard
/// input, and leaves what it wrote in `out` and `err`.
class AppRunFixture : public ::testing::Test {
protected:
    explicit AppRunFixture(std::string prefix, bool makeFolder = true)
        : m_prefix(std::move(prefix))
        , m_makeFolder(makeFolder)
    {
    }

    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path()
            / (m_prefix + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        if (m_makeFolder) {
            std::filesystem::create_directories(folder);
        }
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    int Run(std::vector<std::string> args, const std::string& script = "")
    {
        std::istringstream in(script);
        out.str("");
        err.str("");
        return app::RunApp(args, in, out, err);
    }

    std::filesystem::path folder;
    std::ostringstream out;
    std::ostringstream err;

private:
    std::string m_prefix;
    bool m_makeFolder = true;
};

} // namespace app_cli_tests
