/*
 * Registers a scenario listing that reports the frame count, hard impacts and final hash of the
 * last replay the current recorder finished.
 */
#include "game/replay/ReplayHooks.h"

#include "engine/scenario/ScenarioHooks.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplayWorld.h"

void InstallReplayScenarioHooks()
{
    engine::ScenarioHooks::InstallListing("replay", [](const engine::ScenarioArgs& args) {
        if (!args.empty()) {
            return engine::ScenarioResult::Failed("usage: print replay");
        }
        // Looked up on each call and not at installation, so the hook may be installed before a
        // recorder exists.
        const ReplayRecorder* recorder = ReplayRecorder::Current();
        if (recorder == nullptr || !recorder->Last()) {
            return engine::ScenarioResult::Failed("print replay: no level has been recorded yet");
        }
        const Replay& last = *recorder->Last();
        return engine::ScenarioResult::Listing({"replay frames=" + std::to_string(last.frames.size())
            + " impacts=" + std::to_string(last.hardImpacts) + " hash=" + FormatReplayHash(last.finalHash)});
    });
}
