#pragma once

#include "app/lib/AppOptions.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Reads the command line (`args` without the program name). Returns nothing when the app should
/// run with `options`; otherwise the exit code to leave with at once: 0 after `--help`, 2 after a
/// usage error (an unknown flag, a missing or malformed value), whose message went to `err`.
std::optional<int> ParseCommandLine(
    const std::vector<std::string>& args, AppOptions& options, std::ostream& out, std::ostream& err);

/// Readies a run that has no parser for its command line (the browser build's: the page passes
/// none) as `ParseCommandLine` readies one given an empty command line: `options` as `AppOptions`
/// makes them, and no overrides of the stand-ins. Any `args` are a usage error (exit 2, the
/// message on `err`) rather than being ignored.
std::optional<int> UseDefaultOptions(const std::vector<std::string>& args, AppOptions& options, std::ostream& err);

} // namespace app
