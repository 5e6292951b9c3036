// Whole-game runs of the glintra program: the time from start to the first drawn frame,
// and the peak memory of a 10-second headless run. Each iteration starts a fresh process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string program() {
    const char* p = std::getenv("GLINTRA_BINARY");
    return p ? p : GLINTRA_BINARY_PATH;
}

struct ChildResult {
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
};

ChildResult runChild(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string bin = program();
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ChildResult r;
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return r;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peakKb = usage.ru_maxrss;
    r.status = status;
    return r;
}

std::string dataDir() {
    auto d = std::filesystem::temp_directory_path() / ("glintra-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d.string();
}

}  // namespace

// Start, launch sequence, first scene built and one frame drawn, then exit.
static void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    const std::string dir = dataDir();
    for (auto _ : state) {
        ChildResult r = runChild({"--headless", "--frames", "1", "--seed", "1", "--data-dir", dir});
        if (r.status != 0) state.SkipWithError("glintra failed");
        state.SetIterationTime(r.seconds);
    }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)
    ->Repetitions(3)->ReportAggregatesOnly(true);

// 600 frames of 1/60 s on the Classic board; reports the child's peak resident memory.
static void BM_HeadlessTenSecondsPeakMemory(benchmark::State& state) {
    const std::string dir = dataDir();
    long peak = 0;
    for (auto _ : state) {
        ChildResult r = runChild({"--headless", "--frames", "600", "--start", "classic", "--seed", "1", "--data-dir", dir});
        if (r.status != 0) state.SkipWithError("glintra failed");
        peak = std::max(peak, r.peakKb);
        state.SetIterationTime(r.seconds);
    }
    state.counters["peak_rss_MB"] = double(peak) / 1024.0;
}
BENCHMARK(BM_HeadlessTenSecondsPeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
