/*
 * Runs the game without a window from one of three sources: a scenario script, an autoplay run or
 * a plain count of frames, tried in that order. All three advance the engine through the same step
 * closure, so each frame covers the same fixed slice of time. The script runner takes its step
 * from the caller, so a loop that advances differently can use it too.
 */
#include "app/lib/RunLoop.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/scenario/ScenarioDriver.h"
#include "game/entry/Game.h"

#include <fstream>
#include <istream>
#include <ostream>

namespace app {

void HoldSoundInBackground(bool paused)
{
    if (engine::AudioSystem* audio = engine::AudioSystem::Current()) {
        audio->SetPaused(paused);
    }
}

int RunScript(const AppOptions& options, const RunStreams& streams, const FrameStep& step)
{
    engine::ScenarioOptions scenario;
    scenario.keepGoing = options.keepGoing;
    scenario.frameSeconds = kHeadlessFrameSeconds;
    scenario.logAfter = streams.logStart;
    scenario.onBackground = HoldSoundInBackground;
    engine::ScenarioDriver driver(streams.out, streams.err, scenario, step);
    // "-" reads the script from the run's input stream instead of a file.
    if (options.script == "-") {
        return driver.Run(streams.in);
    }
    std::ifstream file(options.script);
    if (!file) {
        streams.err << "tumbledown: the script " << options.script << " cannot be read\n";
        return 2;
    }
    return driver.Run(file);
}

int RunHeadless(engine::Engine& engine, const AppOptions& options, const RunStreams& streams)
{
    const FrameStep step = [&engine] { engine.Frame(kHeadlessFrameSeconds); };
    if (!options.script.empty()) {
        return RunScript(options, streams, step);
    }
    if (options.autoplay > 0) {
        AutoplayRun run;
        run.levels = options.autoplay;
        run.seed = options.seed;
        run.frameSeconds = kHeadlessFrameSeconds;
        run.logStart = streams.logStart;
        run.step = step;
        return RunAutoplay(run, streams.out, streams.err);
    }
    // The quit request is tested before each frame, so one already pending runs none; a count of
    // zero runs none either.
    for (int frame = 0; frame < options.frames && !engine::Application::QuitRequested(); ++frame) {
        step();
    }
    return 0;
}

} // namespace app
