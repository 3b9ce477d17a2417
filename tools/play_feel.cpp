// play_feel: seeded pushes on one map, headless, with the feel targets of a push.
//
//   play_feel [--map N] [--runs N] [--seed S] [--force F] [--bare] [--shots DIR] [--quiet]
//
// --bare takes the map's hazards out before each push: the terrain and the body alone.
// --shots DIR draws the first default run off screen and writes a PNG every half second.
// Defaults: map 1, 10 runs from seed 1, the default force 5000 (no meter bonus). Prints one line
// per run (hard impacts, game seconds from the release to rest, top speed, where the hips came to
// rest, whether a part left the level or went through the ground), then the targets:
//   - at the default force, 10 to 40 hard impacts and rest within 4 to 20 s in at least 9 of 10 runs;
//   - the top of the force table gives clearly more hard impacts than the default;
//   - holding a nudge button for 2 s after the release moves the body left or right;
//   - no run leaves the level or passes through the ground.
// Exit code 0 when every target holds, 1 otherwise.

#include "SeededRuns.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/Context.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/data/DataForce.h"
#include "game/play/LevelRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Settings {
    int map = 1;
    int runs = 10;
    unsigned seed = 1;
    int force = 5000;
    bool quiet = false;
    bool hazards = true;
    std::string shots; ///< folder for screenshots of the first default run
};

struct Batch {
    std::vector<LevelRunResult> results;
    int good = 0; ///< runs inside both feel windows
    int escapes = 0; ///< runs that left the level or tunnelled
    int stuck = 0; ///< runs that never came to rest
};

template <class T> T Median(std::vector<T> values)
{
    if (values.empty()) {
        return T{};
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Batch RunBatch(LevelRun& run, const Settings& settings, int force, Nudge nudge, const char* label)
{
    Batch batch;
    if (!settings.quiet) {
        std::printf("\n%s: map %d, force %d, nudge %s\n", label, settings.map, force,
            nudge == Nudge::Left        ? "left"
                : nudge == Nudge::Right ? "right"
                                        : "none");
        std::printf("  seed  impacts  coins  rest(s)  top speed  rest x   rest y   left  through\n");
    }
    for (int i = 0; i < settings.runs; ++i) {
        LevelRunOptions options;
        options.map = settings.map - 1;
        options.force = force;
        options.seed = settings.seed + static_cast<unsigned>(i);
        options.nudge = nudge;
        options.hazards = settings.hazards;
        if (!settings.shots.empty() && i == 0 && nudge == Nudge::None && force == settings.force) {
            options.draw = true;
            options.onFrame = [&settings, frame = 0](engine::Engine&) mutable {
                if (++frame % 30 != 0) {
                    return;
                }
                char name[32];
                std::snprintf(name, sizeof name, "/push_%05.1fs.png", frame / 60.0);
                if (auto* render = engine::RenderSystem::Current();
                    render != nullptr && render->GetRenderer() != nullptr) {
                    render->GetRenderer()->Screenshot(settings.shots + name);
                }
            };
        }
        const LevelRunResult result = run.Run(options);
        const bool impactsOk = result.hardImpacts >= 10 && result.hardImpacts <= 40;
        const bool restOk = result.secondsToRest >= 4.0f && result.secondsToRest <= 20.0f;
        batch.good += impactsOk && restOk ? 1 : 0;
        batch.escapes += result.leftLevel || result.tunnelled ? 1 : 0;
        batch.stuck += result.secondsToRest < 0.0f ? 1 : 0;
        if (!settings.quiet) {
            std::printf("  %4u  %7d  %5d  %7.2f  %9.1f  %7.1f  %7.1f  %4s  %7s\n", options.seed, result.hardImpacts,
                result.coins, static_cast<double>(result.secondsToRest), static_cast<double>(result.topSpeed),
                static_cast<double>(result.restPosition.x), static_cast<double>(result.restPosition.y),
                result.leftLevel ? "yes" : "no", result.tunnelled ? "yes" : "no");
        }
        batch.results.push_back(result);
    }
    return batch;
}

std::vector<int> Impacts(const Batch& batch)
{
    std::vector<int> values;
    for (const LevelRunResult& r : batch.results) {
        values.push_back(r.hardImpacts);
    }
    return values;
}

std::vector<float> SteerX(const Batch& batch)
{
    std::vector<float> values;
    for (const LevelRunResult& r : batch.results) {
        values.push_back(r.steerPosition.x);
    }
    return values;
}

std::vector<float> RestSeconds(const Batch& batch)
{
    std::vector<float> values;
    for (const LevelRunResult& r : batch.results) {
        values.push_back(r.secondsToRest);
    }
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    // Everything the program reaches through the engine lives in this context, for its whole run.
    engine::Context context;
    const engine::ScopedContext makeCurrent(context);
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        if (seeded_runs::ReadRunArg(argc, argv, i,
                {.map = &settings.map, .runs = &settings.runs, .seed = &settings.seed, .force = &settings.force})) {
            continue;
        }
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--shots" && hasValue) {
            settings.shots = argv[++i];
        } else if (arg == "--bare") {
            settings.hazards = false;
        } else if (arg == "--quiet") {
            settings.quiet = true;
        } else {
            std::fprintf(stderr,
                "usage: play_feel [--map N] [--runs N] [--seed S] [--force F] [--bare] [--shots DIR] [--quiet]\n");
            return 2;
        }
    }
    seeded_runs::PrepareHeadlessRuns(std::getenv("TD_VERBOSE") != nullptr);
    const auto* table = engine::AssetDatabase::Instance().Load<DataForce>("data/force");
    const int topForce = table != nullptr && !table->entitys.empty() ? table->entitys.back() : 12350;

    LevelRun run;
    const Batch base = RunBatch(run, settings, settings.force, Nudge::None, "default push");
    const Batch top = RunBatch(run, settings, topForce, Nudge::None, "top of the force table");
    const Batch left = RunBatch(run, settings, settings.force, Nudge::Left, "left nudge held");
    const Batch right = RunBatch(run, settings, settings.force, Nudge::Right, "right nudge held");

    const int needed = (settings.runs * 9 + 9) / 10;
    const int baseMedian = Median(Impacts(base));
    const int topMedian = Median(Impacts(top));
    const float leftX = Median(SteerX(left));
    const float noneX = Median(SteerX(base));
    const float rightX = Median(SteerX(right));
    const int escapes = base.escapes + top.escapes + left.escapes + right.escapes;
    const int stuck = base.stuck + top.stuck + left.stuck + right.stuck;

    const bool feelOk = base.good >= needed;
    const bool topOk = topMedian >= baseMedian + std::max(5, baseMedian / 4);
    const bool nudgeOk = leftX < noneX && noneX < rightX;
    const bool soundOk = escapes == 0 && stuck == 0;

    std::printf("\nfeel targets, map %d, %d runs each from seed %u\n", settings.map, settings.runs, settings.seed);
    std::printf("  default push %d: %d of %d runs with 10-40 hard impacts and rest in 4-20 s (need %d): %s\n",
        settings.force, base.good, settings.runs, needed, feelOk ? "ok" : "MISSED");
    std::vector<int> sorted = Impacts(base);
    std::sort(sorted.begin(), sorted.end());
    std::printf("    hard impacts median %d (p10 %d, p90 %d), median %.2f s to rest\n", baseMedian,
        sorted[sorted.size() / 10], sorted[sorted.size() * 9 / 10], static_cast<double>(Median(RestSeconds(base))));
    std::printf("  top push %d: median %d hard impacts against %d: %s\n", topForce, topMedian, baseMedian,
        topOk ? "ok" : "MISSED");
    std::printf("  nudges held 2 s: median hips x 1 s later %.1f (left), %.1f (none), %.1f (right): %s\n",
        static_cast<double>(leftX), static_cast<double>(noneX), static_cast<double>(rightX), nudgeOk ? "ok" : "MISSED");
    std::printf("  %d runs left the level or went through the ground, %d never came to rest: %s\n", escapes, stuck,
        soundOk ? "ok" : "MISSED");
    return feelOk && topOk && nudgeOk && soundOk ? 0 : 1;
}
