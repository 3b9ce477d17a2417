#pragma once

// The targets a benchmark executable checks, printed after its run as one line each so that a
// script can read them:
//
//   target <name> <counter>=<value> <= <limit> pass
//   target <name> <counter>=<value> >= <limit> FAIL
//
// <value> is the median of the repetitions (--benchmark_repetitions), each a ratio measured
// within one run; the counter is also one of the benchmark's own counters.

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_targets {

enum class Bound { AtMost, AtLeast };

struct Target {
    std::string counter;
    Bound bound = Bound::AtMost;
    double limit = 0.0;
    std::vector<double> values; ///< one per repetition
};

/// Targets by name, in the order they were first recorded.
inline std::vector<std::pair<std::string, Target>>& Targets()
{
    static std::vector<std::pair<std::string, Target>> targets;
    return targets;
}

/// Records one repetition's `value` of the target `name`.
inline void Record(const std::string& name, const std::string& counter, double value, Bound bound, double limit)
{
    auto& targets = Targets();
    auto found = std::find_if(targets.begin(), targets.end(), [&](const auto& entry) { return entry.first == name; });
    if (found == targets.end()) {
        targets.emplace_back(name, Target{counter, bound, limit, {}});
        found = targets.end() - 1;
    }
    found->second.values.push_back(value);
}

/// Prints the summary: one line per target, the median of its repetitions against its limit.
inline void Print()
{
    if (Targets().empty()) {
        return;
    }
    std::printf("\n");
    for (auto& [name, target] : Targets()) {
        std::vector<double> values = target.values;
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
        const bool atMost = target.bound == Bound::AtMost;
        const bool pass = atMost ? median <= target.limit : median >= target.limit;
        std::printf("target %s %s=%.3f %s %.2f %s\n", name.c_str(), target.counter.c_str(), median,
            atMost ? "<=" : ">=", target.limit, pass ? "pass" : "FAIL");
    }
}

} // namespace bench_targets
