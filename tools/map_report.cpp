// map_report: seeded default pushes on every map, headless, and what the body met on the way.
//
//   map_report [--map N | --level FILE] [--runs N] [--seed S] [--force F] [--runs-table] [--trace FILE]
//
// --level plays a level file that is not in the level table (a new map) instead of the table's
// maps; it is reported as "map 0". Defaults: every map (1 to 7), 20 runs each from seed 1, the default push (5000, no
// meter bonus). For each map it prints the median hard impacts, coins and game seconds from the release to rest, and
// how many runs touched each hazard kind (a limb in contact with a blast, the saw, a push box, a rocket or a bolt).
// With --runs-table every run gets a line too. --trace writes every part's position each 0.1 s of each run, as "map
// seed t x y" lines, for placing hazards where the body really goes.
//
// A run is sound when it comes to rest within 60 s of game time without a part leaving the
// level or passing through the ground. Exit code 0 when every run of every map is sound and
// the default push touches some hazard in most runs of each map, 1 otherwise.

#include "SeededRuns.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/hazards/SpawnCrossbow.h"
#include "game/hazards/SpawnRocket.h"
#include "game/play/LevelRun.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using seeded_runs::kHazardKindNames;
using seeded_runs::Touched;

struct Settings {
    int map = 0; ///< 0: every map
    int runs = 20;
    unsigned seed = 1;
    int force = 5000;
    bool runsTable = false;
    std::string trace;
    std::string level; ///< a level file to report instead of the table's maps
};

struct RunRecord {
    LevelRunResult result;
    unsigned touched = 0; ///< a bit per hazard kind (`seeded_runs::HazardProbe`)
    int rocketsFired = 0;
    int boltsFired = 0;
    bool Sound() const { return result.secondsToRest >= 0.0f && !result.leftLevel && !result.tunnelled; }
    bool TouchedAny() const { return touched != 0; }
};

template <class T> double Median(std::vector<T> values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1
        ? static_cast<double>(values[middle])
        : (static_cast<double>(values[middle - 1]) + static_cast<double>(values[middle])) / 2.0;
}

RunRecord RunOnce(LevelRun& run, int map, unsigned seed, const Settings& settings, std::ofstream* trace)
{
    RunRecord record;
    LevelRunOptions options;
    options.map = std::max(0, map - 1);
    options.layoutFile = settings.level;
    options.force = settings.force;
    options.seed = seed;
    bool probed = false;
    int frame = 0;
    options.onFrame = [&](engine::Engine&) {
        ++frame;
        if (!probed) {
            probed = true;
            for (engine::GameObject* part : run.Parts()) {
                part->AddComponent<seeded_runs::HazardProbe>()->touched = &record.touched;
            }
        }
        if (trace != nullptr && frame % 6 == 0) {
            for (engine::GameObject* part : run.Parts()) {
                const engine::Vector2 at = part->transform().Position();
                *trace << map << ' ' << seed << ' ' << engine::Time::GameTime() << ' ' << at.x << ' ' << at.y << '\n';
            }
        }
    };
    record.result = run.Run(options);
    for (const std::string& error : record.result.errors) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    // The run stops at rest with the level still standing: count what the launchers let go.
    for (const SpawnRocket* launcher : engine::FindObjectsOfType<SpawnRocket>()) {
        record.rocketsFired += std::min(launcher->number, SpawnRocket::kShots);
    }
    for (const SpawnCrossbow* launcher : engine::FindObjectsOfType<SpawnCrossbow>()) {
        record.boltsFired += std::min(launcher->number, SpawnCrossbow::kShotLimit - 1);
    }
    return record;
}

bool ReportMap(LevelRun& run, int map, const Settings& settings, std::ofstream* trace)
{
    std::vector<RunRecord> records;
    if (settings.runsTable) {
        std::printf("\nmap %d\n  seed  impacts  coins  rest(s)  sound  rockets  bolts  touched\n", map);
    }
    for (int i = 0; i < settings.runs; ++i) {
        const unsigned seed = settings.seed + static_cast<unsigned>(i);
        records.push_back(RunOnce(run, map, seed, settings, trace));
        if (settings.runsTable) {
            const RunRecord& r = records.back();
            std::string touched;
            for (std::size_t k = 0; k < kHazardKindNames.size(); ++k) {
                if (Touched(r.touched, static_cast<int>(k))) {
                    touched += std::string(touched.empty() ? "" : ",") + kHazardKindNames[k];
                }
            }
            std::printf("  %4u  %7d  %5d  %7.2f  %5s  %7d  %5d  %s\n", seed, r.result.hardImpacts, r.result.coins,
                static_cast<double>(r.result.secondsToRest), r.Sound() ? "yes" : "NO", r.rocketsFired, r.boltsFired,
                touched.empty() ? "-" : touched.c_str());
        }
    }

    std::vector<int> impacts;
    std::vector<int> coins;
    std::vector<float> seconds;
    std::array<int, seeded_runs::kHazardKinds> touchedRuns{};
    int sound = 0;
    int touchedAny = 0;
    for (const RunRecord& r : records) {
        impacts.push_back(r.result.hardImpacts);
        coins.push_back(r.result.coins);
        seconds.push_back(r.result.secondsToRest);
        sound += r.Sound() ? 1 : 0;
        touchedAny += r.TouchedAny() ? 1 : 0;
        for (std::size_t k = 0; k < kHazardKindNames.size(); ++k) {
            touchedRuns[k] += Touched(r.touched, static_cast<int>(k)) ? 1 : 0;
        }
    }
    std::printf("map %d  runs %d  impacts %5.1f  coins %6.1f  seconds %5.2f  at rest %d/%d  touched a hazard %d/%d |",
        map, settings.runs, Median(impacts), Median(coins), Median(seconds), sound, settings.runs, touchedAny,
        settings.runs);
    for (std::size_t k = 0; k < kHazardKindNames.size(); ++k) {
        std::printf(" %s %d", kHazardKindNames[k], touchedRuns[k]);
    }
    std::printf("\n");
    std::fflush(stdout);
    return sound == settings.runs && touchedAny * 2 > settings.runs;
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
        if (arg == "--level" && hasValue) {
            settings.level = argv[++i];
        } else if (arg == "--runs-table") {
            settings.runsTable = true;
        } else if (arg == "--trace" && hasValue) {
            settings.trace = argv[++i];
        } else {
            std::fprintf(stderr,
                "usage: map_report [--map N | --level FILE] [--runs N] [--seed S] [--force F] [--runs-table] [--trace "
                "FILE]\n");
            return 2;
        }
    }
    seeded_runs::PrepareHeadlessRuns(false);
    std::ofstream trace;
    if (!settings.trace.empty()) {
        trace.open(settings.trace);
    }
    LevelRun run;
    bool allGood = true;
    const int first = !settings.level.empty() ? 0 : settings.map > 0 ? settings.map : 1;
    const int last = !settings.level.empty() ? 0 : settings.map > 0 ? settings.map : 7;
    for (int map = first; map <= last; ++map) {
        allGood = ReportMap(run, map, settings, trace.is_open() ? &trace : nullptr) && allGood;
    }
    return allGood ? 0 : 1;
}
