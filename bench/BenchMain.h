#pragma once

// The part of a benchmark executable's main() that every one shares; what it prints after the
// run (its targets, its own summary) stays in its own main().

#include <benchmark/benchmark.h>

namespace bench_main {

/// Runs the benchmarks `argv` selects (the --benchmark_* options). False, having named the
/// argument it does not know, when there is one: nothing ran, and main() returns 1.
inline bool RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return false;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

} // namespace bench_main
