// How long the game waits on the store. Each write is timed on its own and the percentiles are
// printed at the end, since a rare slow commit matters more here than the mean.
// The files live in $TD_BENCH_DIR when set (point it at the disk the data folder is on), else
// in the system's temp folder.

#include "bench/BenchMain.h"
#include "bench/BenchTargets.h"
#include "engine/store/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Summary {
    std::string name;
    std::size_t samples;
    double median; ///< microseconds
    double p99; ///< microseconds
    double p999; ///< microseconds
    double worst; ///< microseconds
};

std::vector<Summary>& Summaries()
{
    static std::vector<Summary> summaries;
    return summaries;
}

const fs::path& BenchFolder()
{
    static const fs::path folder = [] {
        const char* chosen = std::getenv("TD_BENCH_DIR");
        fs::path path = chosen ? fs::path(chosen) : fs::temp_directory_path();
        path /= "td-store-bench-" + std::to_string(::getpid());
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

fs::path FreshFile(const std::string& name)
{
    const fs::path file = BenchFolder() / name;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(file.string() + suffix);
    }
    return file;
}

/// Times each call of `operation` alone and reports the percentiles as counters and in the summary.
/// With a `pace`, calls start that far apart (the wait is not timed).
/// A call slower than 1 ms is counted (over_1ms), and told apart by what took the thread off the
/// processor meanwhile: the scheduler, for other work on a loaded machine (over_1ms_preempted),
/// or the call itself, waiting on a lock or the disk (over_1ms_waited). On a busy machine the
/// worst figures are mostly the former; the store's own stalls are the latter.
template <typename Operation>
void TimeEach(benchmark::State& state, const char* name, Operation&& operation,
    std::chrono::microseconds pace = std::chrono::microseconds(0))
{
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    std::int32_t i = 0;
    Clock::time_point next = Clock::now();
    double slow = 0;
    double preempted = 0;
    double waited = 0;
    for (auto _ : state) {
        if (pace.count() > 0) {
            next += pace;
            std::this_thread::sleep_until(next);
        }
        rusage before{};
        ::getrusage(RUSAGE_THREAD, &before);
        const Clock::time_point start = Clock::now();
        operation(i++);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (micros.back() > 1000.0) {
            rusage after{};
            ::getrusage(RUSAGE_THREAD, &after);
            slow += 1;
            preempted += after.ru_nivcsw > before.ru_nivcsw ? 1 : 0;
            waited += after.ru_nvcsw > before.ru_nvcsw ? 1 : 0;
        }
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double fraction) {
        return micros[std::min(
            micros.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(micros.size())))];
    };
    const Summary summary{name, micros.size(), at(0.5), at(0.99), at(0.999), micros.back()};
    state.counters["p50_us"] = summary.median;
    state.counters["p99_us"] = summary.p99;
    state.counters["p999_us"] = summary.p999;
    state.counters["max_us"] = summary.worst;
    state.counters["over_1ms"] = slow;
    state.counters["over_1ms_preempted"] = preempted;
    state.counters["over_1ms_waited"] = waited;
    Summaries().push_back(summary);
}

void StoreSetInt(benchmark::State& state, const char* name, bool powerLossDurable, std::chrono::microseconds pace)
{
    const fs::path file = FreshFile(powerLossDurable ? "durable.db" : "store.db");
    std::string error;
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open({file, powerLossDurable}, &error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    // About as many keys as the game keeps.
    for (int key = 0; key < 60; ++key) {
        store->SetInt("Key_" + std::to_string(key) + "_none_org.tumbledown.game", key);
    }
    TimeEach(
        state, name, [&](std::int32_t i) { store->SetInt("ScorceData_none_org.tumbledown.game", i); }, pace);
    std::error_code ignored;
    state.counters["wal_kb"] = static_cast<double>(fs::file_size(file.string() + "-wal", ignored)) / 1024.0;
    state.counters["checkpoints"] = static_cast<double>(store->CheckpointsRun());
}

/// A fresh store that holds `keys` integers, each written on its own as the game would; the log
/// those writes left is still there when the timed writes begin.
std::unique_ptr<engine::KeyValueStore> OpenFilled(benchmark::State& state, const char* name, int keys)
{
    std::string error;
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open({FreshFile(name)}, &error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    for (int key = 0; key < keys; ++key) {
        store->SetInt("Key_" + std::to_string(key) + "_none_org.tumbledown.game", key);
    }
    return store;
}

/// Writes spread over `keys` distinct keys, each key once per round, in an order that jumps
/// across the table's pages as a game's scattered settings do.
void StoreSetIntOverKeys(benchmark::State& state, const char* name, int keys, std::chrono::microseconds pace)
{
    std::unique_ptr<engine::KeyValueStore> store = OpenFilled(state, "keys.db", keys);
    if (!store) {
        return;
    }
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(keys));
    for (int key = 0; key < keys; ++key) {
        names.push_back("Key_" + std::to_string(key) + "_none_org.tumbledown.game");
    }
    // 7919 is prime and no factor of the key counts used, so a round visits every key once.
    const auto keyOf = [&](std::int32_t i) -> const std::string& {
        return names[static_cast<std::size_t>((static_cast<std::int64_t>(i) * 7919) % keys)];
    };
    TimeEach(
        state, name, [&](std::int32_t i) { store->SetInt(keyOf(i), i); }, pace);
    std::error_code ignored;
    state.counters["wal_kb"] = static_cast<double>(fs::file_size(store->File().string() + "-wal", ignored)) / 1024.0;
    state.counters["checkpoints"] = static_cast<double>(store->CheckpointsRun());
}

using std::chrono::microseconds;

// Back to back: the background checkpoint never catches up, so the log only grows.
void BM_StoreSetInt(benchmark::State& state)
{
    StoreSetInt(state, "store SetInt", false, microseconds(0));
}
// A write every 0.5 ms (still far more than the game makes): checkpoints catch up and the log
// restarts from its beginning, in place, every thousand writes or so.
void BM_StoreSetIntPaced(benchmark::State& state)
{
    StoreSetInt(state, "store SetInt, one per 0.5 ms", false, microseconds(500));
}
// Back to back over 10^4 keys already stored: the checkpoints have real pages to copy, and the
// log they leave behind from the filling is large; should they catch up, the log starts over
// under the writes, where a size limit on the log would have the writer cut the file.
void BM_StoreSetInt10kKeys(benchmark::State& state)
{
    StoreSetIntOverKeys(state, "store SetInt, 10^4 keys", 10000, microseconds(0));
    using bench_targets::Bound;
    bench_targets::Record("store.10k_keys.p50", "p50_us", state.counters["p50_us"], Bound::AtMost, 20.0);
    bench_targets::Record("store.10k_keys.p999", "p999_us", state.counters["p999_us"], Bound::AtMost, 300.0);
    bench_targets::Record("store.10k_keys.worst", "max_us", state.counters["max_us"], Bound::AtMost, 2000.0);
}
// The game's 60-odd keys, each written in turn, one write per 0.5 ms.
void BM_StoreSetIntPaced60Keys(benchmark::State& state)
{
    StoreSetIntOverKeys(state, "store SetInt, 60 keys, one per 0.5 ms", 60, microseconds(500));
    bench_targets::Record(
        "store.paced_60_keys.worst", "max_us", state.counters["max_us"], bench_targets::Bound::AtMost, 2000.0);
}
void BM_StoreSetIntPowerLossDurable(benchmark::State& state)
{
    StoreSetInt(state, "store SetInt, powerLossDurable", true, microseconds(0));
}

void BM_StoreGetInt(benchmark::State& state)
{
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open({FreshFile("read.db")}, nullptr);
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    store->SetInt("Coin_none_org.tumbledown.game", 100);
    TimeEach(state, "store GetInt",
        [&](std::int32_t) { benchmark::DoNotOptimize(store->GetInt("Coin_none_org.tumbledown.game", 0)); });
}

void BM_RawWrite4KFsync(benchmark::State& state)
{
    const fs::path file = FreshFile("raw.bin");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot create the raw file");
        return;
    }
    std::vector<char> page(4096, 'p');
    TimeEach(state, "raw 4 KB write + fsync", [&](std::int32_t i) {
        page[0] = static_cast<char>(i);
        if (::pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) || ::fsync(fd) != 0) {
            state.SkipWithError("write or fsync failed");
        }
    });
    ::close(fd);
}

/// What any log writer pays the kernel: 4 KB appended per call with no sync, as a store's commit
/// appends a page to its log; 20,000 calls grow the file to 80 MB, as back-to-back commits grow
/// the log. Its worst case on a loaded machine is the floor for the store's.
void BM_RawAppend4K(benchmark::State& state)
{
    const fs::path file = FreshFile("append.bin");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot create the append file");
        return;
    }
    std::vector<char> page(4096, 'p');
    TimeEach(state, "raw 4 KB append, no sync", [&](std::int32_t i) {
        page[0] = static_cast<char>(i);
        if (::pwrite(fd, page.data(), page.size(), static_cast<off_t>(i) * 4096) != static_cast<ssize_t>(page.size())) {
            state.SkipWithError("append failed");
        }
    });
    ::close(fd);
    fs::remove(file);
}

/// The other way to keep preferences: rewrite one small file whole, atomically, on each change.
void BM_PrefsFileRewrite(benchmark::State& state)
{
    const fs::path file = FreshFile("prefs.txt");
    const fs::path temporary = file.string() + ".tmp";
    std::string prefix;
    for (int key = 0; key < 60; ++key) {
        prefix += "Key_" + std::to_string(key) + "_none_org.tumbledown.game=" + std::to_string(key) + "\n";
    }
    TimeEach(state, "prefs file rewrite (tmp + fsync + rename)", [&](std::int32_t i) {
        const std::string text = prefix + "ScorceData_none_org.tumbledown.game=" + std::to_string(i) + "\n";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool written
            = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
            state.SkipWithError("rewrite failed");
        }
    });
}

BENCHMARK(BM_StoreSetInt)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSetIntPaced)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSetInt10kKeys)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSetIntPaced60Keys)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSetIntPowerLossDurable)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreGetInt)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawWrite4KFsync)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawAppend4K)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsFileRewrite)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!bench_main::RunBenchmarks(argc, argv)) {
        return 1;
    }

    std::printf("\nfolder: %s\n", BenchFolder().c_str());
    std::printf("%-40s %8s %10s %10s %10s %10s\n", "per call (us)", "samples", "median", "p99", "p99.9", "max");
    for (const Summary& s : Summaries()) {
        std::printf(
            "%-40s %8zu %10.1f %10.1f %10.1f %10.1f\n", s.name.c_str(), s.samples, s.median, s.p99, s.p999, s.worst);
    }
    std::error_code ignored;
    fs::remove_all(BenchFolder(), ignored);
    bench_targets::Print();
    return 0;
}
