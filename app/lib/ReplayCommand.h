#pragma once

#include "app/lib/AppOptions.h"

#include <iosfwd>

namespace app {

/// `--replay FILE --verify` and `--replay FILE --export OUT`: re-simulates the replay and prints
/// "replay verified: N hard impacts, final hash H" (exit 0), or the first frame that differs
/// (exit 1); renders it into a clip with a progress bar on `err`. A file that cannot be read,
/// or that another build or format version made, is refused with the reason (exit 2).
int RunReplayCommand(const AppOptions& options, std::ostream& out, std::ostream& err);

} // namespace app
