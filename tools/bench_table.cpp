// The one table of scripts/bench: reads the JSON that each benchmark executable wrote (Google
// Benchmark, with repetitions) and the game's own start-up and memory figures, and prints the
// figures the game is judged by as a Markdown table, each with its target and its source.
//   bench_table FOLDER     FOLDER holds td_bench_<name>.json and game.json
//   bench_table FOLDER --check   one line per target the benchmarks and game.json measured,
//                          "target NAME measured=X goal=Y ok|miss"; exit 1 on any miss
// game.json: {"startup_headless_ms": [...], "startup_window_ms": [...], "rss_headless_kb": [...],
// "long_levels": N, "rss_headless_long_kb": [...], "rss_window_kb": [...]}, one entry per run. A
// figure whose benchmark did not run shows "not run".
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// One benchmark's figures: its median over the repetitions (or its only run), by field.
using Figures = std::map<std::string, double>;

/// "BM_X/3/iterations:20/manual_time" -> "BM_X/3": the name as the tables refer to it.
std::string BaseName(std::string name)
{
    // Everything from the timing suffix to the end is dropped, as the suffix comes last:
    // "BM_X/3/iterations:20/manual_time" becomes "BM_X/3/iterations:20" here, and the next loop
    // finishes the job.
    for (const char* suffix : {"/manual_time", "/real_time"}) {
        if (const auto at = name.find(suffix); at != std::string::npos) {
            name.erase(at);
        }
    }
    // An option can sit in the middle of a name, so only the stretch up to the next slash goes.
    // Plain arguments such as the "/3" stay, because lookups like "BM_HardImpactBurst/36" depend
    // on them.
    for (const char* option : {"/iterations:", "/min_time:", "/repeats:"}) {
        if (const auto at = name.find(option); at != std::string::npos) {
            const auto end = name.find('/', at + 1);
            name.erase(at, end == std::string::npos ? std::string::npos : end - at);
        }
    }
    return name;
}

/// Every benchmark of every file in `folder`, by executable ("play") and base name.
std::map<std::string, std::map<std::string, Figures>> ReadBenchmarks(const fs::path& folder)
{
    // Outer key is the executable, inner key the base name, so two executables may use the same
    // benchmark name without clashing.
    std::map<std::string, std::map<std::string, Figures>> all;
    // The folder must exist, since this constructor throws when it cannot open it. The order of
    // the files is unspecified, but it does not affect the table, whose row order comes from the
    // row functions.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        // rfind with position 0 is a "starts with" test. It also keeps game.json out, which main
        // reads separately.
        if (file.rfind("td_bench_", 0) != 0 || entry.path().extension() != ".json") {
            continue;
        }
        // Nine is the length of "td_bench_", so "td_bench_play.json" gives the area "play".
        const std::string area = entry.path().stem().string().substr(9);
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Google Benchmark writes NaN for the spread of a constant counter, which JSON has no word for.
        static const std::regex notANumber(R"(:\s*-?(NaN|nan|inf|Infinity)\b)");
        // The false argument turns exceptions off: bad JSON gives a discarded value, tested next,
        // and the other files are still read. A counter turned into null is not a number, so the
        // copy loop below leaves it out.
        const json document = json::parse(std::regex_replace(text, notANumber, ": null"), nullptr, false);
        if (document.is_discarded()) {
            std::cerr << "bench_table: " << entry.path().string() << " is not valid JSON; skipped\n";
            continue;
        }
        if (!document.is_object() || !document.contains("benchmarks")) {
            continue;
        }
        for (const json& run : document["benchmarks"]) {
            // With repetitions the file also holds mean, spread and similar aggregates. Only the
            // median and the plain iterations pass; the rest would overwrite the figures under the
            // same key.
            const bool median = run.value("aggregate_name", "") == "median";
            const bool single = run.value("run_type", "") == "iteration";
            if (!median && !single) {
                continue;
            }
            // run_name carries no aggregate suffix, while name ends in "_median" for a median
            // entry. Using run_name first puts the median and its single runs under one key.
            const std::string name = BaseName(run.value("run_name", run.value("name", "")));
            Figures& figures = all[area][name];
            // The "median" entry is a flag, not a time: 1 when the stored figures come from a
            // median, 0 when they come from one run. Without a median, the last single run stays.
            if (const auto was = figures.find("median"); single && was != figures.end() && was->second == 1) {
                continue; // the median of the repetitions wins over any single run
            }
            // Emptied first so that no field of an earlier run survives among the fields of this
            // one.
            figures.clear();
            figures["median"] = median ? 1 : 0;
            // Google Benchmark writes user counters as plain fields of the run, so this copy is
            // how names such as "p50_us" or "ratio_same_time" reach the row functions.
            for (const auto& [key, value] : run.items()) {
                if (value.is_number()) {
                    figures[key] = value.get<double>();
                }
            }
            // Times in milliseconds whatever unit the benchmark reported in.
            const std::string unit = run.value("time_unit", "ns");
            // Nanoseconds are the fallback for a missing or unknown unit. For example, 2500000 ns
            // times 1e-6 is 2.5 ms.
            const double toMs = unit == "s" ? 1e3 : unit == "ms" ? 1.0 : unit == "us" ? 1e-3 : 1e-6;
            figures["real_ms"] = run.value("real_time", 0.0) * toMs;
        }
    }
    return all;
}

// Median of the numbers in one array of game.json. An absent key, a value that is not an array, an
// empty array and an array without numbers all give nullopt, which callers show as "not run" or
// leave unchecked.
std::optional<double> Median(const json& game, const char* key)
{
    // contains must come first: operator[] on a const json requires the key to exist.
    if (!game.contains(key) || !game[key].is_array() || game[key].empty()) {
        return std::nullopt;
    }
    std::vector<double> values;
    for (const json& value : game[key]) {
        if (value.is_number()) {
            values.push_back(value.get<double>());
        }
    }
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    // With an even count the two middle values are averaged: 10, 20, 30, 40 has middle 2, so (20 +
    // 30) / 2 = 25. With 10, 20, 30 the middle is 1 and the result 20.
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Fixed-point text with the given number of decimals, so Number(1.054, 2) is "1.05". snprintf cuts
// anything longer than the buffer instead of writing past it.
std::string Number(double value, int digits = 1)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// One line of the Markdown table. The strings are printed as they are, so a "|" inside one would
// split its cell.
struct Row {
    std::string figure;
    std::string value;
    // Text for the reader only: table mode compares nothing with it. Empty when the figure has no
    // target.
    std::string target;
    std::string source;
};

// Holds the benchmark figures for lookup and collects the finished rows. The row functions call
// Find, then Add or Missing; Print writes the rows in the order they were added, so call order is
// table order.
class Table {
public:
    explicit Table(std::map<std::string, std::map<std::string, Figures>> benchmarks)
        : m_benchmarks(std::move(benchmarks))
    {
    }

    /// The benchmark's figures, or nullptr when it did not run.
    const Figures* Find(const std::string& area, const std::string& name) const
    {
        // find is used rather than operator[], which would insert an empty entry and is not
        // allowed in a const method. The returned pointer stays valid while rows are added,
        // because the figures are not changed after construction.
        const auto byArea = m_benchmarks.find(area);
        if (byArea == m_benchmarks.end()) {
            return nullptr;
        }
        const auto found = byArea->second.find(name);
        return found == byArea->second.end() ? nullptr : &found->second;
    }

    static double Get(const Figures& figures, const std::string& key)
    {
        // An absent field reads as 0.0, the same as a measured zero, so a caller that divides by a
        // figure must check it first.
        const auto found = figures.find(key);
        return found == figures.end() ? 0.0 : found->second;
    }

    void Add(Row row) { m_rows.push_back(std::move(row)); }
    void Missing(const std::string& figure, const std::string& target, const std::string& source)
    {
        m_rows.push_back({figure, "not run", target, source});
    }

    void Print(std::ostream& out) const
    {
        out << "| figure | measured | target | source |\n|---|---|---|---|\n";
        for (const Row& row : m_rows) {
            out << "| " << row.figure << " | " << row.value << " | " << row.target << " | " << row.source << " |\n";
        }
    }

private:
    // Filled once by the constructor; the pointers from Find point into it.
    std::map<std::string, std::map<std::string, Figures>> m_benchmarks;
    std::vector<Row> m_rows;
};

// Adds the rows that set the game's frame or step cost against bare Box2D. The "same time" ratios
// are read as counters from the benchmark, not worked out from the two times printed beside them.
void FrameRows(Table& table)
{
    for (int map = 1; map <= 7; ++map) {
        const std::string name = "BM_TumbleFrameVsStep/" + std::to_string(map);
        const std::string figure
            = "map " + std::to_string(map) + ": game / bare Box2D per step, same 200 steps (tumble)";
        if (const Figures* f = table.Find("play", name)) {
            table.Add({figure,
                Number(Table::Get(*f, "game_us")) + " us / " + Number(Table::Get(*f, "bare_us"))
                    + " us = " + Number(Table::Get(*f, "ratio_same_time"), 2),
                "ratio <= 1.10", "play " + name});
        } else {
            table.Missing(figure, "ratio <= 1.10", "play " + name);
        }
    }
    // The label itself needs the body count from the figures, so this row appears only when the
    // benchmark ran.
    if (const Figures* f = table.Find("hazards", "FlightFrame")) {
        table.Add({"hazard flight frame / bare step (" + Number(Table::Get(*f, "bodies"), 0) + " bodies)",
            Number(Table::Get(*f, "frame_us")) + " us / " + Number(Table::Get(*f, "bare_step_us"))
                + " us = " + Number(Table::Get(*f, "ratio_same_time"), 2),
            "ratio <= 1.10", "hazards FlightFrame"});
    }
    const Figures* engine = table.Find("physics", "BM_EngineFrame");
    const Figures* bare = table.Find("physics", "BM_BareBox2D");
    // The bare time must be above zero because it is the divisor of the ratio; an absent real_time
    // is stored as 0.
    if (engine != nullptr && bare != nullptr && Table::Get(*bare, "real_ms") > 0) {
        // real_ms covers one iteration of many steps. The floor of 1 avoids dividing by zero when
        // the steps counter is absent.
        const double steps = std::max(1.0, Table::Get(*engine, "steps"));
        const double engineUs = Table::Get(*engine, "real_ms") * 1e3 / steps;
        // The engine's step count divides both times, so the bare figure is per step only if both
        // benchmarks take equally many steps. With 200 steps, 4 ms gives 20 us and 3.2 ms gives 16
        // us, a ratio of 1.25.
        const double bareUs = Table::Get(*bare, "real_ms") * 1e3 / steps;
        table.Add({"physics layer: engine step / bare Box2D step (12-part chain)",
            Number(engineUs) + " us / " + Number(bareUs) + " us = " + Number(engineUs / bareUs, 2), "",
            "physics BM_EngineFrame, BM_BareBox2D"});
    }
    // A speed, not a time, so higher is better and the target is a lower bound, unlike the frame
    // ratios above.
    if (const Figures* f = table.Find("play", "BM_LevelPushToRest")) {
        table.Add({"level push to rest: game seconds per wall second (game / bare Box2D)",
            Number(Table::Get(*f, "game_speed"), 0) + " / " + Number(Table::Get(*f, "bare_speed"), 0) + " = "
                + Number(Table::Get(*f, "speed_ratio"), 2),
            "ratio >= 0.93", "play BM_LevelPushToRest"});
    } else {
        table.Missing("level push to rest: game seconds per wall second", "ratio >= 0.93", "play BM_LevelPushToRest");
    }
    if (const Figures* f = table.Find("play", "BM_HardImpactBurst/36")) {
        table.Add({"36 hard impacts in one frame", Number(Table::Get(*f, "burst_ms"), 2) + " ms", "<= 2 ms added",
            "play BM_HardImpactBurst/36"});
    }
}

void StoreRows(Table& table)
{
    // Shared by the store rows that show only median and p99 and have no target. It captures the
    // table by reference and is used only inside this function.
    const auto percentiles = [&](const std::string& figure, const std::string& name) {
        if (const Figures* f = table.Find("store", name)) {
            table.Add({figure,
                Number(Table::Get(*f, "p50_us")) + " us median, " + Number(Table::Get(*f, "p99_us")) + " us p99", "",
                "store " + name});
        } else {
            table.Missing(figure, "", "store " + name);
        }
    };
    percentiles("store write (committed, survives a crash)", "BM_StoreSetInt");
    percentiles("store write, one per 0.5 ms", "BM_StoreSetIntPaced");
    // These two rows also show p99.9 and the worst write, and carry a target. The first entry
    // spells out the pair type so that the plain braces after it can convert to it.
    for (const auto& [figure, name] :
        {std::pair<const char*, const char*>{"store write over 10^4 keys, back to back", "BM_StoreSetInt10kKeys"},
            {"store write over 60 keys, one per 0.5 ms", "BM_StoreSetIntPaced60Keys"}}) {
        if (const Figures* f = table.Find("store", name)) {
            table.Add({figure,
                Number(Table::Get(*f, "p50_us")) + " us median, " + Number(Table::Get(*f, "p999_us")) + " us p99.9, "
                    + Number(Table::Get(*f, "max_us")) + " us worst",
                "median <= 20 us, p99.9 <= 300 us, worst <= 2 ms", std::string("store ") + name});
        } else {
            table.Missing(figure, "worst <= 2 ms", std::string("store ") + name);
        }
    }
    percentiles("store write, power-loss durable", "BM_StoreSetIntPowerLossDurable");
    percentiles("raw 4 KB write + fsync, same disk", "BM_RawWrite4KFsync");
}

void GameRows(Table& table, const json& game)
{
    // The scale turns the unit of game.json into the one shown: 1.0 keeps milliseconds, 1.0 /
    // 1024.0 turns kilobytes into megabytes, so a median of 40960 is shown as "40.0 MB".
    const auto add = [&](const std::string& figure, const char* key, double scale, const char* unit,
                         const std::string& target, const std::string& source) {
        if (const auto value = Median(game, key)) {
            table.Add({figure, Number(*value * scale, 1) + " " + unit, target, source});
        } else {
            table.Missing(figure, target, source);
        }
    };
    add("start-up to the main scene, headless", "startup_headless_ms", 1.0, "ms", "", "tumbledown --headless");
    add("start-up to the first window frame", "startup_window_ms", 1.0, "ms", "", "tumbledown under Xvfb");
    if (const Figures* f = table.Find("render", "BM_StartupToFirstFrame")) {
        table.Add({"engine start-up to the first presented frame (window, renderer, fonts, scene)",
            Number(Table::Get(*f, "real_ms")) + " ms", "", "render BM_StartupToFirstFrame"});
    }
    add("peak resident memory, headless (seven levels)", "rss_headless_kb", 1.0 / 1024.0, "MB", "<= 40 MB",
        "tumbledown --headless --autoplay 7");
    // Flat memory: what a long run holds beyond a short one is the in-memory histories (log lines,
    // service records) filling up to their fixed caps, which must stay within 1 MB in all.
    const std::string longLevels = game.contains("long_levels") && game["long_levels"].is_number_integer()
        ? std::to_string(game["long_levels"].get<int>())
        : std::string("1000");
    // The level count goes into both the label and the source command, so the two agree; 1000 is
    // used when game.json gives no integer.
    const std::string longFigure = "peak resident memory, headless (" + longLevels + " levels; growth over seven)";
    const std::string longTarget = "<= +1 MB over seven levels";
    const std::string longSource = "tumbledown --headless --autoplay " + longLevels;
    const auto shortKb = Median(game, "rss_headless_kb");
    if (const auto longKb = Median(game, "rss_headless_long_kb")) {
        std::string value = Number(*longKb / 1024.0, 1) + " MB";
        // The sign is written by hand and the size taken with abs, so growth always shows a "+" or
        // "-". Medians of 20480 and 19968 KB give "20.0 MB (+0.50 MB)". Without the short run the
        // row keeps its total and drops the bracket.
        if (shortKb) {
            value += " (" + std::string(*longKb >= *shortKb ? "+" : "-")
                + Number(std::abs(*longKb - *shortKb) / 1024.0, 2) + " MB)";
        }
        table.Add({longFigure, value, longTarget, longSource});
    } else {
        table.Missing(longFigure, longTarget, longSource);
    }
    add("peak resident memory, windowed (one level)", "rss_window_kb", 1.0 / 1024.0, "MB", "<= 80 MB",
        "tumbledown under Xvfb");
    if (const Figures* f = table.Find("render", "BM_WindowFrame/300")) {
        table.Add({"window frame, 300 shapes and the HUD (update + draw + present)",
            Number(Table::Get(*f, "median_ms"), 2) + " ms median, " + Number(Table::Get(*f, "p99_ms"), 2) + " ms p99",
            "<= 16.7 ms", "render BM_WindowFrame/300"});
    }
}

void PanelRows(Table& table)
{
    // Each name is appended to "BM_Open" and must match the benchmark exactly, including the mix
    // of "Pane" and "Panel"; a mismatch shows as "not run". The list order is the row order.
    const char* const panels[] = {"PaneHome", "PanelGamePlay", "PaneWin", "PaneLeaderBoard", "PanelShopMap",
        "PanelUnlockMap", "PanelShopPlayer", "PanelShopCoin", "PanelSetting", "PanelRate", "PanelNoInternet"};
    for (const char* panel : panels) {
        const std::string name = std::string("BM_Open") + panel;
        if (const Figures* f = table.Find("screens", name)) {
            // real_ms is in milliseconds, so times 1e3 gives microseconds.
            table.Add(
                {std::string("open ") + panel, Number(Table::Get(*f, "real_ms") * 1e3) + " us", "", "screens " + name});
        } else {
            table.Missing(std::string("open ") + panel, "", "screens " + name);
        }
    }
}

/// One checked target: its name, what was measured and the goal, "ok" or "miss".
struct Check {
    std::string name;
    double measured = 0.0;
    // Operator and limit joined without a space, for printing only; the verdict is held in ok.
    std::string goal; ///< "<=1.10", ">=0.93"
    bool ok = false;
};

/// The "target NAME COUNTER=VALUE <=|>= LIMIT pass|FAIL" lines the benchmarks print themselves.
std::vector<Check> BenchmarkChecks(const fs::path& folder)
{
    std::vector<Check> checks;
    std::vector<fs::path> outputs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".txt" && entry.path().filename().string().rfind("td_bench_", 0) == 0) {
            outputs.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting keeps the check lines in the same order from run
    // to run.
    std::sort(outputs.begin(), outputs.end());
    // The whole line must match, so other benchmark output is passed over. The counter's name is
    // matched but not kept, and the trailing \s* allows a carriage return.
    static const std::regex line(R"(^target (\S+) \S+=(\S+) (<=|>=) (\S+) (pass|FAIL)\s*$)");
    for (const fs::path& output : outputs) {
        std::ifstream in(output);
        for (std::string text; std::getline(in, text);) {
            std::smatch match;
            if (std::regex_match(text, match, line)) {
                // The verdict is taken from the benchmark, not worked out again. "target a.b
                // ratio=1.04 <= 1.10 pass" gives name "a.b", measured 1.04, goal "<=1.10" and ok
                // true.
                checks.push_back({match[1], std::stod(match[2]), match[3].str() + match[4].str(), match[5] == "pass"});
            }
        }
    }
    return checks;
}

/// The targets of the game as a whole, from game.json: the CPU of seven levels of autoplay and
/// how far the peak memory of a long run rises above that of seven levels.
std::vector<Check> GameChecks(const json& game)
{
    std::vector<Check> checks;
    if (const auto cpu = Median(game, "autoplay_cpu_s")) {
        // The limit stands twice, as text and as a number; change both together.
        checks.push_back({"headless.autoplay7.cpu_s", *cpu, "<=0.40", *cpu <= 0.40});
    }
    const auto shortRun = Median(game, "rss_headless_kb");
    const auto longRun = Median(game, "rss_headless_long_kb");
    // Growth needs both runs; with either one absent no check is added. A rise of 1536 KB is 1.5
    // MB and misses, while a long run that peaks lower gives a negative growth and passes.
    if (shortRun && longRun) {
        const double growthMb = (*longRun - *shortRun) / 1024.0;
        checks.push_back({"headless.memory_growth_mb", growthMb, "<=1.00", growthMb <= 1.0});
    }
    return checks;
}

/// `--check`: one line per target, "target NAME measured=X goal=Y ok|miss"; 1 on any miss or
/// when no target was measured at all.
int PrintChecks(const fs::path& folder, const json& game)
{
    // Benchmark targets come first, then those of the whole game.
    std::vector<Check> checks = BenchmarkChecks(folder);
    const std::vector<Check> whole = GameChecks(game);
    checks.insert(checks.end(), whole.begin(), whole.end());
    int misses = 0;
    for (const Check& check : checks) {
        // Printed to three decimals, but judged on the unrounded value: a CPU median of 0.4003
        // prints as "0.400" and still misses "<=0.40".
        std::cout << "target " << check.name << " measured=" << Number(check.measured, 3) << " goal=" << check.goal
                  << ' ' << (check.ok ? "ok" : "miss") << '\n';
        misses += check.ok ? 0 : 1;
    }
    // Nothing measured counts as failure, so an empty folder cannot pass. The message goes to
    // stderr and leaves stdout to the target lines.
    if (checks.empty()) {
        std::cerr << "bench_table: no target was measured in " << folder.string() << '\n';
        return 1;
    }
    return misses > 0 ? 1 : 0;
}

} // namespace

// Exit codes: 2 for a wrong command line, 1 from --check for a miss or no targets, 0 otherwise.
// Table mode returns 0 even when a figure is beyond its target.
int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::string_view(argv[2]) == "--check";
    if (argc != 2 && !check) {
        std::cerr << "usage: bench_table FOLDER [--check]\n";
        return 2;
    }
    const fs::path folder = argv[1];
    Table table(ReadBenchmarks(folder));
    json game = json::object();
    // When game.json cannot be opened the object stays empty without a message, and the figures
    // taken from it show "not run".
    if (std::ifstream in(folder / "game.json"); in) {
        game = json::parse(in, nullptr, false);
        // Catches both a failed parse, which gives a discarded value, and valid JSON of another
        // kind, such as an array. Either way the later code receives an object.
        if (!game.is_object()) {
            std::cerr << "bench_table: " << (folder / "game.json").string()
                      << " is not valid JSON; its rows are empty\n";
            game = json::object();
        }
    }
    // Returns before any row is built, so --check prints target lines and no Markdown.
    if (check) {
        return PrintChecks(folder, game);
    }
    // The order of these four calls is the order of the sections in the table.
    FrameRows(table);
    StoreRows(table);
    GameRows(table, game);
    PanelRows(table);
    table.Print(std::cout);
    return 0;
}
