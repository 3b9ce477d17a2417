#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

/// The whole app: reads the command line (`args` without the program name), prepares the data
/// folder, the log and the store, registers every module, builds the engine and its scenes,
/// loads the first scene and runs it. Returns the process exit code: 0 on success, 1 when a
/// script or the asset check failed, 2 when the app cannot start (usage error, a data folder
/// it cannot write or that another running app holds, a store it cannot open, a script it
/// cannot read, an unknown scene).
/// Scripts given as "-" are read from `in`; `print` output goes to `out`, FAIL lines and
/// start-up errors to `err`. One run at a time per process.
int RunApp(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

/// `RunApp` with the process's own arguments and standard streams.
int RunApp(int argc, char** argv);

} // namespace app
