#pragma once

#include <cstdlib>
#include <filesystem>

namespace testing_support {

/// The shipped assets folder: `TD_ASSETS` when it is set (CTest sets it), else the source tree's
/// the test was built from (`TD_ASSET_DIR`, a compile definition of the test support). Never the
/// working folder, so a test runs the same from wherever it is started.
inline std::filesystem::path TestAssetDir()
{
    if (const char* fromEnvironment = std::getenv("TD_ASSETS");
        fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    return TD_ASSET_DIR;
}

} // namespace testing_support
