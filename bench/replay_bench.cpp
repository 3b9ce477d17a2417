// Replays: what recording adds to a frame of the game (the same tumble with and without the
// recorder, alternating, in one run), re-simulating a whole level, and exporting a clip.
#include "engine/core/AssetDatabase.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/GameManager.h"
#include "game/play/LevelRun.h"
#include "game/replay/ReplayExport.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplayWorld.h"

#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

void UseShippedAssets()
{
    if (!engine::AssetDatabase::EnvironmentRoot()) {
        engine::AssetDatabase::Instance().SetRoot(TD_BENCH_ASSETS);
    }
}

LevelRunOptions Map1()
{
    LevelRunOptions options;
    options.seed = 1;
    return options;
}

/// Seconds of wall time for the frames of one tumble (release to rest, at most 15 s).
double TumbleSeconds(LevelRun& run, bool record, int& frames)
{
    run.Prepare(Map1());
    if (record) {
        AddReplayRecorder(run.Engine(), {});
        run.Frame(); // the recorder finds the level
    }
    run.Release();
    frames = 0;
    const auto start = Clock::now();
    while (run.Manager() != nullptr && run.Manager()->isPlay && frames < 15 * 60) {
        run.Frame();
        ++frames;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_RecordingCostPerFrame(benchmark::State& state)
{
    UseShippedAssets();
    LevelRun run;
    double plain = 0.0;
    double recorded = 0.0;
    long plainFrames = 0;
    long recordedFrames = 0;
    for (auto _ : state) {
        int frames = 0;
        plain += TumbleSeconds(run, false, frames);
        plainFrames += frames;
        recorded += TumbleSeconds(run, true, frames);
        recordedFrames += frames;
    }
    const double plainUs = plain / static_cast<double>(plainFrames) * 1e6;
    const double recordedUs = recorded / static_cast<double>(recordedFrames) * 1e6;
    state.counters["frame_us"] = plainUs;
    state.counters["recorded_frame_us"] = recordedUs;
    state.counters["recording_us"] = recordedUs - plainUs;
    state.counters["ratio"] = recordedUs / plainUs;
    state.counters["frames"] = static_cast<double>(plainFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RecordingCostPerFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

/// Map 1 played to its end by the game's code with a recorder attached: its replay.
Replay RecordMap1()
{
    UseShippedAssets();
    std::optional<Replay> replay;
    {
        LevelRun run;
        LevelRunOptions options = Map1();
        options.untilCleared = true;
        run.Prepare(options);
        ReplayRecorder* recorder = AddReplayRecorder(run.Engine(), {});
        run.Frame();
        run.Release();
        for (int frame = 0; frame < 60 * 60 && !recorder->Last(); ++frame) {
            run.Frame();
        }
        replay = recorder->Last();
    }
    return replay.value_or(Replay{});
}

void BM_ResimulateLevel(benchmark::State& state)
{
    const Replay replay = RecordMap1();
    for (auto _ : state) {
        ReplayWorld world(replay);
        world.Seek(world.Frames());
        benchmark::DoNotOptimize(world.Hash());
    }
    state.counters["frames"] = static_cast<double>(replay.frames.size());
    state.counters["recorded_s"] = replay.TumbleSeconds();
}
BENCHMARK(BM_ResimulateLevel)->Unit(benchmark::kMillisecond);

void BM_ExportClip(benchmark::State& state)
{
    const Replay replay = RecordMap1();
    const bool webp = state.range(0) == 0;
    const std::filesystem::path file
        = std::filesystem::temp_directory_path() / (webp ? "td-bench-clip.webp" : "td-bench-clip.gif");
    int frames = 0;
    for (auto _ : state) {
        ReplayExportOptions options; // 540x960 at 30 fps
        const ReplayExportResult result = ExportReplay(replay, file, options);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        frames = result.frames;
    }
    state.counters["clip_frames"] = frames;
    state.counters["clip_s"] = frames / 30.0;
    state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
    std::filesystem::remove(file);
}
BENCHMARK(BM_ExportClip)->Arg(0)->Arg(1)->ArgNames({"gif"})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Everything the program reaches through the engine lives in this context, for its whole run.
    engine::Context context;
    const engine::ScopedContext makeCurrent(context);
    engine::Debug::SetConsoleEnabled(false);
    LevelRun::RegisterTypes();
    RegisterHazardsComponents(); // before the first map loads: its layout carries hazards
    if (!bench_main::RunBenchmarks(argc, argv)) {
        return 1;
    }
    return 0;
}
