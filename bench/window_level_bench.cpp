// Frame cost of the real game in its window, over one real level played through: starts the game
// binary (`tumbledown`) on a fresh data folder with a scenario script (window_level.scn: the
// push, the tumble, the leaderboard, the win screen), reads the CPU time of every frame it ran
// (`TD_FRAME_TIMES`, written by the window loop) and prints p50, p99 and max per run, then the
// median and the spread (lowest to highest) of each over the runs. Thread CPU time, not wall
// time: a loaded machine moves it less, and the wait to the frame cap is not counted.
//   xvfb-run -a -s "-screen 0 1080x1920x24" td_bench_window_level [--runs N] [--game PATH] [--script FILE]
//            [--seed N] [--keep]
// The window renderer is SDL's software one unless TD_RENDER_DRIVER names another.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kP99TargetMs = 3.0; ///< frame CPU, milliseconds: a real level in the window

struct Options {
    int runs = 5;
    std::string game = TD_GAME_BINARY;
    std::string script = TD_LEVEL_SCRIPT;
    std::string seed = "2";
    bool keep = false;
};

struct RunFigures {
    std::size_t frames = 0;
    double p50 = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

// Nearest-rank percentile of sorted `values`.
double Percentile(const std::vector<double>& sorted, double p)
{
    if (sorted.empty()) {
        return 0.0;
    }
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

bool ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* next = nullptr;
        if (arg == "--keep") {
            options.keep = true;
        } else if ((arg == "--runs" || arg == "--game" || arg == "--script" || arg == "--seed")
            && (next = value()) != nullptr) {
            if (arg == "--runs") {
                options.runs = std::max(1, std::atoi(next));
            } else if (arg == "--game") {
                options.game = next;
            } else if (arg == "--script") {
                options.script = next;
            } else {
                options.seed = next;
            }
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--game PATH] [--script FILE] [--seed N] [--keep]\n", argv[0]);
            return false;
        }
    }
    return true;
}

// Runs the game once on `folder`; false (with the reason printed) when it did not finish the script.
bool RunGame(const Options& options, const std::filesystem::path& folder, const std::filesystem::path& frames)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "TD_FRAME_TIMES=", 15) != 0) {
            environment.emplace_back(*entry);
        }
    }
    environment.push_back("TD_FRAME_TIMES=" + frames.string());
    if (std::getenv("TD_RENDER_DRIVER") == nullptr) {
        environment.emplace_back("TD_RENDER_DRIVER=software");
    }
    const std::string data = (folder / "data").string();
    const std::string log = (folder / "game-output.txt").string();
    std::vector<std::string> args
        = {options.game, "--data-dir", data, "--seed", options.seed, "--script", options.script};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, options.game.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", options.game.c_str(), std::strerror(spawned));
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(
            stderr, "the game did not finish the script (status %d); its output is in %s\n", status, log.c_str());
        return false;
    }
    return true;
}

RunFigures Read(const std::filesystem::path& frames)
{
    std::vector<double> milliseconds;
    std::ifstream in(frames);
    for (double micro = 0.0; in >> micro;) {
        milliseconds.push_back(micro / 1000.0);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    RunFigures figures;
    figures.frames = milliseconds.size();
    figures.p50 = Percentile(milliseconds, 0.50);
    figures.p99 = Percentile(milliseconds, 0.99);
    figures.max = milliseconds.empty() ? 0.0 : milliseconds.back();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        return 2;
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::fprintf(stderr, "no display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"\n");
        return 2;
    }
    char pattern[] = "/tmp/td-window-level.XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) {
        std::fprintf(stderr, "cannot make a work folder: %s\n", std::strerror(errno));
        return 2;
    }
    const std::filesystem::path work = made;
    std::printf("game: %s\nscript: %s (seed %s)\nrenderer: %s\n", options.game.c_str(), options.script.c_str(),
        options.seed.c_str(),
        std::getenv("TD_RENDER_DRIVER") != nullptr ? std::getenv("TD_RENDER_DRIVER") : "software");
    std::printf("%-4s %7s %9s %9s %9s\n", "run", "frames", "p50_ms", "p99_ms", "max_ms");
    std::vector<double> p50;
    std::vector<double> p99;
    std::vector<double> max;
    int failures = 0;
    for (int run = 1; run <= options.runs; ++run) {
        const std::filesystem::path folder = work / ("run" + std::to_string(run));
        std::filesystem::create_directories(folder);
        const std::filesystem::path frames = folder / "frames.txt";
        if (!RunGame(options, folder, frames)) {
            ++failures;
            continue;
        }
        const RunFigures figures = Read(frames);
        std::printf("%-4d %7zu %9.3f %9.3f %9.3f\n", run, figures.frames, figures.p50, figures.p99, figures.max);
        std::fflush(stdout);
        p50.push_back(figures.p50);
        p99.push_back(figures.p99);
        max.push_back(figures.max);
    }
    if (!p50.empty()) {
        const auto summary = [](const char* name, const std::vector<double>& values) {
            std::printf("frame CPU %-3s median %7.3f ms  (runs %.3f .. %.3f)\n", name, Median(values),
                *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
        };
        summary("p50", p50);
        summary("p99", p99);
        summary("max", max);
        // The figure the renderer is held to, in the form scripts/bench --check reads.
        const double p99Median = Median(p99);
        std::printf("target render.window_level.p99 p99_ms=%.3f <= %.2f %s\n", p99Median, kP99TargetMs,
            p99Median <= kP99TargetMs ? "pass" : "FAIL");
    }
    if (options.keep || failures > 0) {
        std::printf("work folder kept: %s\n", work.c_str());
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    }
    return failures > 0 ? 1 : 0;
}
