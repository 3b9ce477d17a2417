// balance_report: seeded default pushes on every map and an economy run, as an HTML report.
//
//   balance_report [--runs N] [--out DIR] [--levels L] [--seed S] [--jobs J] [--tumbledown PATH]
//
// Plays N seeded default pushes (5000, no meter bonus; default 200) on each of the seven maps of
// the level table and on map 8 (assets/levels/map8.json, which is not in the table), headless,
// spread over J worker processes (default: every core this process may run on, so `taskset`
// limits it). Beside that, one economy run: `tumbledown --headless --autoplay L` (default 100
// levels) on a fresh data folder, as the autoplay plays them. A progress bar goes to stderr.
//
// DIR (default balance-report) receives report.html, one PNG per picture drawn by gnuplot, and
// the CSV behind each: impacts per map (box plots), seconds to rest per map (box plots), the share
// of runs touching each hazard kind, coins per level and the balance over the levels with the
// moments each upgrade became affordable; runs.csv holds every run.
//
// The workers are processes, not threads: the engine, the asset database, the store and the game
// manager are process-wide, one game to a process. Exit code 0 when the report was written, 1 when
// a worker, the economy run or gnuplot failed, 2 on a usage error.

#include "SeededRuns.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/Context.h"
#include "game/play/LevelRun.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Handed to the spawned programs, so they run with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Maps are numbered from 1 in the output; the table is indexed from 0.
constexpr int kTableMaps = 7;
constexpr int kMaps = 8; ///< the table's seven and map 8
// Relative to the root of the asset database.
constexpr const char* kMap8 = "levels/map8.json";

using seeded_runs::kHazardKindNames;
using seeded_runs::kHazardKinds;

struct Settings {
    int runs = 200;
    int levels = 100;
    unsigned seed = 1;
    int jobs = 0; ///< 0: the cores this process may use
    fs::path out = "balance-report";
    // The path set by the build; --tumbledown replaces it.
    std::string tumbledown = TD_TUMBLEDOWN;
};

// One run as a worker reported it. The fields up to `seconds` stand in the order of the worker's
// line.
struct Run {
    int map = 0;
    unsigned seed = 0;
    int impacts = 0;
    int coins = 0;
    // Negative when the body did not come to rest; WriteBoxes leaves such values out.
    float seconds = -1.0f;
    // The run came to rest without leaving the level, tunnelling or logging an error.
    bool sound = false;
    // One bit per hazard kind, as HazardProbe sets them.
    unsigned touched = 0;
};

// One level of the economy run. ParseLevel fills the members by position, so their order must stay
// that of the groups in its pattern.
struct Level {
    int level = 0;
    int map = 0;
    int impacts = 0;
    int coinsPaid = 0;
    int balance = 0;
    int powerLevel = 0;
    int powerNext = -1; ///< -1: no further level
    int incomeLevel = 0;
    int incomeNext = -1;
};

// The affinity mask is asked first, because it shows a limit set by `taskset`. sysconf is the
// fallback, and as it returns -1 on failure, the result is kept at 1 or more.
int CoresAvailable()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

/// One worker's share of the runs: every job whose index is `worker` modulo `workers`. Writes one
/// line per run to `fd`: "map seed impacts coins seconds sound touched".
[[noreturn]] void Work(int worker, int workers, const Settings& settings, const fs::path& map8, int fd)
{
    seeded_runs::PrepareHeadlessRuns(false);
    LevelRun run;
    const int total = kMaps * settings.runs;
    // The workers need no coordination: with 3 workers, worker 1 takes jobs 1, 4, 7 and so on, and
    // no job is taken twice.
    for (int job = worker; job < total; job += workers) {
        // With 200 runs per map and a first seed of 1, job 450 is map 450 / 200 + 1 = 3 with seed
        // 1 + 50 = 51. The seeds repeat from map to map.
        const int map = job / settings.runs + 1;
        const unsigned seed = settings.seed + static_cast<unsigned>(job % settings.runs);
        LevelRunOptions options;
        // Map 8 has no place in the table, so it passes index 0 and names its layout file instead.
        options.map = map <= kTableMaps ? map - 1 : 0;
        if (map > kTableMaps) {
            options.layoutFile = map8.string();
        }
        options.seed = seed;
        // One mask per run, shared by the probes on all the parts, so it tells what the body
        // touched and not which part did.
        unsigned touched = 0;
        bool probed = false;
        // The probes are added on the run's first frame; `probed` keeps later frames from adding
        // more to the same parts.
        options.onFrame = [&](engine::Engine&) {
            if (!probed) {
                probed = true;
                for (engine::GameObject* part : run.Parts()) {
                    part->AddComponent<seeded_runs::HazardProbe>()->touched = &touched;
                }
            }
        };
        const LevelRunResult result = run.Run(options);
        const bool sound
            = result.secondsToRest >= 0.0f && !result.leftLevel && !result.tunnelled && result.errors.empty();
        // The longest line is six integers of up to 11 characters, a float of up to 44, six spaces
        // and a newline; with the terminator that is 118 bytes.
        char line[160];
        const int length = std::snprintf(line, sizeof line, "%d %u %d %d %.3f %d %u\n", map, seed, result.hardImpacts,
            result.coins, static_cast<double>(result.secondsToRest), sound ? 1 : 0, touched);
        // Each worker has a pipe of its own, so lines of different workers cannot mix. A short
        // write counts as a failure, and the parent sees it in the exit code.
        if (write(fd, line, static_cast<std::size_t>(length)) != length) {
            _exit(1);
        }
    }
    close(fd);
    // _exit and not exit: this is a forked copy of the parent, whose exit handlers and buffered
    // output must not run a second time here.
    _exit(0);
}

// A process whose output the parent is collecting, either a worker or the economy run.
struct Child {
    pid_t pid = -1;
    // The read end of its pipe, or -1 once it has been closed.
    int fd = -1;
    // What has arrived since the last newline; a line may be split between two reads.
    std::string pending;
    bool economy = false;
};

// Starts the game with its standard output on a pipe. On success `fd` is the read end, which the
// caller must close; on failure the result is -1 and `fd` is left alone.
pid_t SpawnEconomy(const Settings& settings, const fs::path& dataDir, int& fd)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // Kept off the terminal, where the progress bar is being redrawn.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string levels = std::to_string(settings.levels);
    const std::string seed = std::to_string(settings.seed);
    const std::string data = dataDir.string();
    // The array holds pointers into `levels`, `seed` and `data`, so these strings must live until
    // posix_spawn has returned. The null pointer ends the list.
    std::vector<char*> argv = {const_cast<char*>(settings.tumbledown.c_str()), const_cast<char*>("--headless"),
        const_cast<char*>("--autoplay"), const_cast<char*>(levels.c_str()), const_cast<char*>("--seed"),
        const_cast<char*>(seed.c_str()), const_cast<char*>("--data-dir"), const_cast<char*>(data.c_str()), nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, hence strerror(error) below.
    const int error = posix_spawn(&pid, settings.tumbledown.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or reading would never reach the end of the output
    // and the loop in main would not finish.
    close(pipeFds[1]);
    if (error != 0) {
        close(pipeFds[0]);
        std::fprintf(
            stderr, "balance_report: cannot start %s: %s\n", settings.tumbledown.c_str(), std::strerror(error));
        return -1;
    }
    fd = pipeFds[0];
    return pid;
}

/// "level 3: map 3, 40 hard impacts, 640 coins paid (collected), damage 70%, 9.7 s, balance 906,
/// power level 2 (next 140), income level 2 (next 150); unlocked map 4"
bool ParseLevel(const std::string& line, Level& level)
{
    // Static, so the expression is compiled once and not for each line. The ".*" passes over the
    // damage and the time, and a balance may be negative.
    static const std::regex pattern(
        R"(^level (\d+): map (\d+), (\d+) hard impacts, (\d+) coins paid .*, balance (-?\d+), )"
        R"(power level (\d+) \(next (\d+|none)\), income level (\d+) \(next (\d+|none)\))");
    std::smatch match;
    if (!std::regex_search(line, match, pattern)) {
        return false;
    }
    // A price of "none" becomes -1; in the example above, "power level 2 (next 140)" gives 2 and
    // 140.
    const auto number = [&](int index) { return match[index] == "none" ? -1 : std::stoi(match[index]); };
    level = Level{number(1), number(2), number(3), number(4), number(5), number(6), number(7), number(8), number(9)};
    return true;
}

// Runs and levels weigh the same: with 1600 runs and 100 levels, 425 finished items are 25 % and
// fill 10 of the 40 places. The carriage return draws over the previous bar.
void DrawProgress(int runsDone, int runsTotal, int levelsDone, int levelsTotal)
{
    constexpr int kWidth = 40;
    // The divisor is at least 1, so an empty job cannot divide by zero.
    const double share = static_cast<double>(runsDone + levelsDone) / std::max(1, runsTotal + levelsTotal);
    const int filled = static_cast<int>(share * kWidth);
    std::fprintf(stderr, "\r[%s%s] %3d%%  runs %d/%d  economy levels %d/%d",
        std::string(static_cast<std::size_t>(filled), '#').c_str(),
        std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), static_cast<int>(share * 100.0), runsDone,
        runsTotal, levelsDone, levelsTotal);
    std::fflush(stderr);
}

// Interpolates between the two nearest values. For 10, 20, 40, 80 and q = 0.25 the position is
// 0.25 * 3 = 0.75, which gives 10 + 0.75 * (20 - 10) = 17.5. The vector is taken by value because
// it gets sorted.
template <class T> double Quantile(std::vector<T> values, double q)
{
    // Without this, size() - 1 would wrap around to a huge index.
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    // At q = 1 the position is the last element, and the next one would be past the end.
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return static_cast<double>(values[low])
        + (at - static_cast<double>(low)) * (static_cast<double>(values[high]) - static_cast<double>(values[low]));
}

/// Five numbers per map for a box plot: minimum, lower quartile, median, upper quartile, maximum.
template <class Pick> void WriteBoxes(const fs::path& file, const char* what, const std::vector<Run>& runs, Pick pick)
{
    std::ofstream out(file);
    out << "map,min,q1,median,q3,max,runs\n";
    for (int map = 1; map <= kMaps; ++map) {
        std::vector<double> values;
        for (const Run& run : runs) {
            // Negative picks are left out, so the "runs" column can be smaller than the number of
            // runs played. A map with nothing left gets a row of zeros.
            if (run.map == map && pick(run) >= 0.0) {
                values.push_back(pick(run));
            }
        }
        out << map << ',' << Quantile(values, 0.0) << ',' << Quantile(values, 0.25) << ',' << Quantile(values, 0.5)
            << ',' << Quantile(values, 0.75) << ',' << Quantile(values, 1.0) << ',' << values.size() << '\n';
    }
    (void)what;
}

// Waits for gnuplot to finish, so the pictures are drawn one after another. Being killed by a
// signal counts as a failure, just like a non-zero exit code.
bool RunGnuplot(const fs::path& script)
{
    pid_t pid = -1;
    const std::string path = script.string();
    char* argv[] = {const_cast<char*>("gnuplot"), const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawnp(&pid, "gnuplot", nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "balance_report: gnuplot is not installed (scripts/setup installs gnuplot-nox)\n");
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Put before every plot. "columnhead" takes the first row of a CSV as titles, which keeps the
// header from being read as data.
const char* kPlotHead = "set terminal pngcairo size 900,540 font 'DejaVu Sans,11'\n"
                        "set datafile separator ','\nset key autotitle columnhead\nset grid ytics\n";

// Gives `set xtics ("map 1" 1, "map 2" 2, ...)` and, for eight maps, the range [0.4:8.6], which
// leaves room for half a box at either end.
std::string MapTics()
{
    std::string tics = "set xtics (";
    for (int map = 1; map <= kMaps; ++map) {
        tics += std::string(map > 1 ? ", " : "") + "\"map " + std::to_string(map) + "\" " + std::to_string(map);
    }
    return tics + ")\nset xrange [0.4:" + std::to_string(kMaps) + ".6]\n";
}

bool Plot(const fs::path& dir, const std::string& name, const std::string& body)
{
    const fs::path script = dir / (name + ".gp");
    // The stream is a temporary, destroyed at the end of this statement, so the script is written
    // and closed before gnuplot opens it.
    std::ofstream(script) << kPlotHead << "set output '" << (dir / (name + ".png")).string() << "'\n" << body;
    return RunGnuplot(script);
}

// Draws the CSV written by WriteBoxes under the same name. Candlesticks want x, box low, whisker
// low, whisker high and box high, hence columns 1:3:2:6:5. The second series uses the median for
// all four heights, a box with no height that shows as a line.
bool BoxPlot(const fs::path& dir, const std::string& name, const std::string& title, const std::string& axis)
{
    const std::string data = (dir / (name + ".csv")).string();
    return Plot(dir, name,
        "set title '" + title + "'\nset ylabel '" + axis
            + "'\nset boxwidth 0.5\nset style fill solid 0.35 border -1\n"
              "unset key\n"
            + MapTics() + "set yrange [0:*]\nplot '" + data
            + "' using 1:3:2:6:5 with candlesticks whiskerbars lc rgb '#3A7BD5', '' using 1:4:4:4:4 with candlesticks "
              "lt -1 lw 2\n");
}

} // namespace

int main(int argc, char** argv)
{
    // Everything the program reaches through the engine lives in this context, for its whole run.
    engine::Context context;
    const engine::ScopedContext makeCurrent(context);
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        // On a match `i` already stands on the value, and the loop's ++i goes on from there.
        if (seeded_runs::ReadRunArg(argc, argv, i, {.runs = &settings.runs, .seed = &settings.seed})) {
            continue;
        }
        const std::string arg = argv[i];
        // An option that comes last without its value falls through to the usage message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--levels" && hasValue) {
            settings.levels = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--jobs" && hasValue) {
            settings.jobs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--out" && hasValue) {
            settings.out = argv[++i];
        } else if (arg == "--tumbledown" && hasValue) {
            settings.tumbledown = argv[++i];
        } else {
            std::fprintf(stderr,
                "usage: balance_report [--runs N] [--out DIR] [--levels L] [--seed S] [--jobs J] [--tumbledown "
                "PATH]\n");
            return 2;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    std::error_code error;
    // A folder that already exists is not an error; files of the same names in it are overwritten.
    fs::create_directories(settings.out, error);
    if (error) {
        std::fprintf(
            stderr, "balance_report: cannot make %s: %s\n", settings.out.string().c_str(), error.message().c_str());
        return 1;
    }
    // Worked out before the fork, so the workers all get the same finished path.
    const fs::path map8 = engine::AssetDatabase::Instance().Root() / kMap8;
    const int workers = settings.jobs > 0 ? settings.jobs : CoresAvailable();

    std::vector<Child> children;
    for (int worker = 0; worker < workers; ++worker) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            return 1;
        }
        // Empties the output buffers first, so the child does not start with a copy of text the
        // parent has yet to write.
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipeFds[0]);
            // fork copied the read ends of the earlier workers' pipes as well; those are for the
            // parent to read.
            for (const Child& other : children) {
                close(other.fd);
            }
            // Does not return, so the child never goes round this loop and forks no workers of its
            // own.
            Work(worker, workers, settings, map8, pipeFds[1]);
        }
        // While the parent held this open, the pipe would not report its end when the worker
        // exits. Closing it here also keeps it from being inherited by the next worker.
        close(pipeFds[1]);
        children.push_back(Child{pid, pipeFds[0], {}, false});
    }
    // mkdtemp writes the final name over the X's, so this has to be a writable array; `dataDir`
    // then points into it.
    char dataTemplate[] = "/tmp/td-balance-XXXXXX";
    const char* dataDir = mkdtemp(dataTemplate);
    Child economy;
    economy.economy = true;
    economy.pid = dataDir != nullptr ? SpawnEconomy(settings, dataDir, economy.fd) : -1;
    // A run that did not start is left out of the polling; the check of economy.pid further down
    // turns it into a failure.
    if (economy.pid > 0) {
        children.push_back(economy);
    }

    std::vector<Run> runs;
    std::vector<Level> levels;
    const int runsTotal = kMaps * settings.runs;
    DrawProgress(0, runsTotal, 0, settings.levels);
    // Pipes that have not yet reached their end; the loop runs until there are none.
    std::size_t open = children.size();
    std::size_t drawnAt = 0;
    while (open > 0) {
        // Rebuilt on each pass with the same indexes as `children`. A finished child keeps its
        // place with fd -1, which poll ignores.
        std::vector<pollfd> fds;
        for (const Child& child : children) {
            fds.push_back(pollfd{child.fd, POLLIN, 0});
        }
        // Waits without a time limit. An interruption by a signal is not an error; the loop just
        // goes round again.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            break;
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            Child& child = children[i];
            // POLLHUP counts too: a child that has exited with nothing left to read may report
            // that alone, and the read below is what finds the end.
            if (child.fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char buffer[4096];
            // One read per ready child, which does not block because poll has just reported it.
            const ssize_t got = read(child.fd, buffer, sizeof buffer);
            if (got <= 0) {
                close(child.fd);
                child.fd = -1;
                --open;
                continue;
            }
            child.pending.append(buffer, static_cast<std::size_t>(got));
            // One read may bring several lines or part of one. Complete lines are cut off here,
            // and the rest waits in `pending` for the next read.
            for (std::size_t end; (end = child.pending.find('\n')) != std::string::npos;) {
                const std::string line = child.pending.substr(0, end);
                child.pending.erase(0, end + 1);
                if (child.economy) {
                    // Other lines printed by the game do not match the pattern and are dropped.
                    if (Level level; ParseLevel(line, level)) {
                        levels.push_back(level);
                    }
                    continue;
                }
                Run run;
                int sound = 0;
                std::istringstream fields(line);
                // A line that does not give all seven fields is dropped, and then the run count
                // stays below the total.
                if (fields >> run.map >> run.seed >> run.impacts >> run.coins >> run.seconds >> sound >> run.touched) {
                    run.sound = sound != 0;
                    runs.push_back(run);
                }
            }
        }
        // Redraws only when a run or a level was added, not for each read.
        if (runs.size() + levels.size() != drawnAt) {
            drawnAt = runs.size() + levels.size();
            DrawProgress(static_cast<int>(runs.size()), runsTotal, static_cast<int>(levels.size()), settings.levels);
        }
    }
    bool failed = false;
    // The pipes are done by now, so this collects the exit codes. A failure is remembered but does
    // not stop the report, which is made from whatever arrived.
    for (const Child& child : children) {
        int status = 0;
        waitpid(child.pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            // The leading newline moves off the line of the progress bar.
            std::fprintf(stderr, "\nbalance_report: %s (process %d) failed\n",
                child.economy ? "the economy run" : "a worker", static_cast<int>(child.pid));
            failed = true;
        }
    }
    if (dataDir != nullptr) {
        // Comes after the waiting, when the economy process no longer uses its data folder.
        fs::remove_all(dataDir, error);
    }
    if (economy.pid <= 0) {
        failed = true;
    }
    // Covers the playing alone, not the drawing of the pictures.
    const double playSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "\n%d runs on %d maps and %zu economy levels in %.1f s on %d workers\n",
        static_cast<int>(runs.size()), kMaps, levels.size(), playSeconds, workers);
    // Lines arrive in whatever order the workers finish them; sorting by map and seed makes the
    // files independent of the number of workers.
    std::sort(runs.begin(), runs.end(),
        [](const Run& a, const Run& b) { return a.map != b.map ? a.map < b.map : a.seed < b.seed; });

    const fs::path& dir = settings.out;
    {
        // The blocks around the output files close them at their end, which has to happen before
        // gnuplot reads them.
        std::ofstream out(dir / "runs.csv");
        out << "map,seed,impacts,coins,seconds_to_rest,sound";
        for (const char* kind : kHazardKindNames) {
            out << ',' << kind;
        }
        out << '\n';
        for (const Run& run : runs) {
            out << run.map << ',' << run.seed << ',' << run.impacts << ',' << run.coins << ',' << run.seconds << ','
                << run.sound;
            // One column of 0 or 1 per hazard kind, in the order of the names in the header.
            for (int k = 0; k < kHazardKinds; ++k) {
                out << ',' << ((run.touched >> k) & 1u);
            }
            out << '\n';
        }
    }
    WriteBoxes(dir / "impacts.csv", "impacts", runs, [](const Run& run) { return static_cast<double>(run.impacts); });
    WriteBoxes(dir / "seconds.csv", "seconds", runs, [](const Run& run) { return static_cast<double>(run.seconds); });
    {
        std::ofstream out(dir / "hazards.csv");
        out << "map";
        for (const char* kind : kHazardKindNames) {
            out << ',' << kind;
        }
        out << '\n';
        for (int map = 1; map <= kMaps; ++map) {
            std::array<int, kHazardKinds> touched{};
            int count = 0;
            for (const Run& run : runs) {
                if (run.map != map) {
                    continue;
                }
                ++count;
                for (int k = 0; k < kHazardKinds; ++k) {
                    // A run adds at most 1 per kind, however often it touched it: 50 of 200 runs
                    // give a share of 0.25.
                    touched[static_cast<std::size_t>(k)] += (run.touched >> k) & 1u;
                }
            }
            // Text and not a bare number, because the plot uses this column as the label under
            // each group.
            out << "map " << map;
            for (const int n : touched) {
                out << ',' << (count > 0 ? static_cast<double>(n) / count : 0.0);
            }
            out << '\n';
        }
    }
    {
        std::ofstream out(dir / "economy.csv");
        // The plots below pick columns by number: 4 coins paid, 5 balance, 7 and 9 the next
        // prices. A change of order here must be made there too.
        out << "level,map,impacts,coins_paid,balance,power_level,power_next,income_level,income_next\n";
        for (const Level& level : levels) {
            out << level.level << ',' << level.map << ',' << level.impacts << ',' << level.coinsPaid << ','
                << level.balance << ',' << level.powerLevel << ',' << level.powerNext << ',' << level.incomeLevel << ','
                << level.incomeNext << '\n';
        }
    }
    // The first level after which the balance pays for each upgrade level's price.
    {
        std::ofstream out(dir / "affordable.csv");
        out << "level,balance,upgrade,to_level,price\n";
        // Keyed by upgrade and target level, so a price that stays affordable over several levels
        // is listed once, at the first of them.
        std::map<std::pair<std::string, int>, bool> seen;
        for (const Level& level : levels) {
            for (const auto& [name, next, current] : {std::tuple{"power", level.powerNext, level.powerLevel},
                     std::tuple{"income", level.incomeNext, level.incomeLevel}}) {
                // A price of -1 means there is no further level. After level 3 with a balance of
                // 906, power level 2 and a next price of 140, the row is 3,906,power,3,140.
                if (next >= 0 && level.balance >= next && !seen[{name, current + 1}]) {
                    seen[{name, current + 1}] = true;
                    out << level.level << ',' << level.balance << ',' << name << ',' << current + 1 << ',' << next
                        << '\n';
                }
            }
        }
    }

    bool drawn = BoxPlot(dir, "impacts", "Hard impacts per run, default push", "hard impacts");
    // `drawn` stands last so that the picture is drawn even when an earlier one failed; with the
    // operands the other way round, && would skip it.
    drawn = BoxPlot(dir, "seconds", "Game seconds from the release to rest", "seconds") && drawn;
    // Columns 2 to kHazardKinds + 1 are the hazard kinds, each a series of bars, and column 1
    // labels the groups.
    drawn = Plot(dir, "hazards",
                "set title 'Share of runs touching each hazard'\nset ylabel 'share of runs'\nset yrange [0:1.05]\n"
                "set style data histograms\nset style histogram clustered gap 1\nset style fill solid 0.8 border -1\n"
                "set key outside right\nplot for [k=2:"
                    + std::to_string(kHazardKinds + 1) + "] '" + (dir / "hazards.csv").string() + "' using k:xtic(1)\n")
        && drawn;
    const std::string economyData = (dir / "economy.csv").string();
    drawn = Plot(dir, "coins",
                "set title 'Coins paid per level (autoplay)'\nset xlabel 'level'\nset ylabel 'coins'\nset style fill "
                "solid 0.7\n"
                "set boxwidth 0.8\nunset key\nset xrange [0:"
                    + std::to_string(settings.levels + 1) + "]\nplot '" + economyData
                    + "' using 1:4 with boxes lc rgb '#E0A526'\n")
        && drawn;
    // Prices of -1 become NaN, which gnuplot leaves out; they could not be shown on a log scale
    // anyway. The points come from affordable.csv, where the name in column 3 decides which of the
    // two series a row belongs to.
    drawn = Plot(dir, "balance",
                "set title 'Balance over the levels, and when each upgrade became affordable'\nset xlabel 'level'\n"
                "set ylabel 'coins (log scale)'\nset logscale y\nset key top left\nplot '"
                    + economyData
                    + "' using 1:5 with lines lw 2 lc rgb '#3A7BD5' title 'balance', '' using 1:($7 < 0 ? NaN : $7) "
                      "with steps "
                      "lc rgb '#D32F2F' title 'next power price', '' using 1:($9 < 0 ? NaN : $9) with steps lc rgb "
                      "'#2E7D32' "
                      "title 'next income price', '"
                    + (dir / "affordable.csv").string()
                    + "' using 1:(strcol(3) eq 'power' ? $5 : NaN) with points pt 7 ps 0.8 lc rgb '#D32F2F' title "
                      "'power affordable', "
                      "'' using 1:(strcol(3) eq 'income' ? $5 : NaN) with points pt 9 ps 0.9 lc rgb '#2E7D32' title "
                      "'income affordable'\n")
        && drawn;
    // The scripts are removed whether or not the drawing worked; the pictures and the CSV files
    // stay.
    for (const char* name : {"impacts", "seconds", "hazards", "coins", "balance"}) {
        fs::remove(dir / (std::string(name) + ".gp"), error);
    }

    {
        std::ofstream html(dir / "report.html");
        html << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Tumbledown balance report</title>\n"
                "<style>body{font-family:sans-serif;max-width:960px;margin:2em "
                "auto;color:#222}img{max-width:100%;border:1px solid #ccc}"
                "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:3px "
                "8px;text-align:right}</style></head><body>\n"
             << "<h1>Balance report</h1>\n<p>" << settings.runs << " seeded default pushes (5000, seeds "
             << settings.seed << " to " << settings.seed + static_cast<unsigned>(settings.runs) - 1 << ") on each of "
             << kMaps << " maps (map 8 is " << kMap8 << ", not in the map shop), and an economy run of "
             << levels.size() << " levels played by the autoplay. " << runs.size() << " runs in "
             << static_cast<int>(playSeconds + 0.5) << " s on " << workers
             << " workers.</p>\n<table><tr><th>map</th><th>runs</th><th>sound</th><th>median impacts</th>"
                "<th>median seconds</th><th>touched a hazard</th></tr>\n";
        for (int map = 1; map <= kMaps; ++map) {
            std::vector<int> impacts;
            std::vector<float> seconds;
            int sound = 0;
            int touched = 0;
            for (const Run& run : runs) {
                if (run.map == map) {
                    impacts.push_back(run.impacts);
                    seconds.push_back(run.seconds);
                    sound += run.sound ? 1 : 0;
                    touched += run.touched != 0 ? 1 : 0;
                }
            }
            html << "<tr><td>" << map << "</td><td>" << impacts.size() << "</td><td>" << sound << "</td><td>"
                 << Quantile(impacts, 0.5) << "</td><td>" << Quantile(seconds, 0.5) << "</td><td>" << touched
                 << "</td></tr>\n";
        }
        html << "</table>\n";
        // The picture is named without its extension, which must match a name given to Plot or
        // BoxPlot above. "coins" and "balance" are both drawn from economy.csv, and "balance" gets
        // a second link for its points.
        const struct {
            const char* picture;
            const char* data;
            const char* caption;
        } sections[] = {
            {"impacts", "impacts.csv", "Hard impacts per map (box: quartiles, line: median, whiskers: range)"},
            {"seconds", "seconds.csv", "Seconds to rest per map"},
            {"hazards", "hazards.csv", "Share of runs touching each hazard"},
            {"coins", "economy.csv", "Coins paid per level"},
            {"balance", "economy.csv",
                "Balance over the levels; the points are the levels after which an upgrade became affordable "
                "(affordable.csv)"},
        };
        for (const auto& section : sections) {
            html << "<h2>" << section.caption << "</h2>\n<p><img src=\"" << section.picture << ".png\" alt=\""
                 << section.caption << "\"></p>\n<p>Data: <a href=\"" << section.data << "\">" << section.data << "</a>"
                 << (std::string(section.picture) == "balance" ? ", <a href=\"affordable.csv\">affordable.csv</a>" : "")
                 << "</p>\n";
        }
        html << "<p>Every run: <a href=\"runs.csv\">runs.csv</a></p>\n</body></html>\n";
    }
    // The path is all that goes to standard output, as progress and errors go to stderr, so a
    // script can capture it.
    std::printf("%s\n", (dir / "report.html").string().c_str());
    return failed || !drawn ? 1 : 0;
}
