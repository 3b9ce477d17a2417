#pragma once

#include "app/lib/AppOptions.h"

#include <cstdint>
#include <functional>
#include <iosfwd>

namespace engine {
class Engine;
}

namespace app {

/// Where a run reads scripts from and writes its output.
struct RunStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    std::uint64_t logStart = 0; ///< the last log line before this run; `print log` starts after it
};

/// Runs one frame of the app's loop.
using FrameStep = std::function<void()>;

/// Seconds of unscaled time in each headless frame.
inline constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

/// Runs the loaded scene headless at fixed 1/60 s frames, as fast as the machine allows: the
/// script (`options.script`), else the autoplay (`options.autoplay`), else `options.frames`
/// frames or until the game quits. Returns the exit code.
int RunHeadless(engine::Engine& engine, const AppOptions& options, const RunStreams& streams);

/// Runs the scenario script of `options` with `step` as its frame. Returns the exit code: 0 when
/// it ran to its end, 1 after a failure, 2 when the script cannot be read.
int RunScript(const AppOptions& options, const RunStreams& streams, const FrameStep& step);

/// Holds (or releases) the sound while the app is in the background; the window loop and the
/// scenario commands `pause` and `resume` call it.
void HoldSoundInBackground(bool paused);

/// Runs the app in a window until it is closed. Returns the exit code.
int RunWindowed(engine::Engine& engine, const AppOptions& options, const RunStreams& streams);

} // namespace app
