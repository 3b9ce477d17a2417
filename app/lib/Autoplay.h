#pragma once

#include "app/lib/RunLoop.h"

namespace app {

/// Plays `options.autoplay` levels the way a player would, through the controls on screen (the
/// scenario driver's taps, presses and waits): buys the upgrades it can afford and now and then
/// picks another open map, holds the push button for a random time and lets go, skips a level
/// that will not end, goes on from the leaderboard, collects the multiplier (sitting through the
/// video) or declines it, watches the videos of a locked map or gives it up, and sits through or
/// closes every full-screen ad. Randomness comes from `options.seed`. Prints one line per level
/// (map, hard impacts, coins paid, damage percentage, game seconds) and a summary to
/// `streams.out`. Returns the exit code: 0 after the last level, 1 when a step cannot run or the
/// home screen has no level behind it to play (with a FAIL line on `streams.err`).
int RunAutoplay(const AppOptions& options, const RunStreams& streams, const FrameStep& step);

} // namespace app
