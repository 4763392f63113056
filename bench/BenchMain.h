#pragma once
// How the benchmark program starts: the platform application on the offscreen platform, so that it runs without a
// display, then the benchmarks the command line picks (--benchmark_filter). Every benchmark of every file is in the
// one program; what a file needs around the whole run (a child process forked before the application starts a
// thread, folders of its own) it names as a BenchRunStep, which runs only when the filter picks one of its benchmarks.

#include "app/ProgramComponents.h"
#include "platform/CPlatformApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// A file's static object that registers the benchmarks it makes at run time (names made from a family's prefix,
// arguments bound), so that they are in the program like those of BENCHMARK.
struct BenchRegistrar {
    explicit BenchRegistrar(void (*registerBenchmarks)()) { registerBenchmarks(); }
};

// Set up before the platform application starts and ended after it is gone, for the benchmarks named: each name as
// --benchmark_list_tests lists it (with its arguments and options), since the filter is matched against that name.
struct BenchRunStep {
    std::vector<std::string> benchmarks;
    void (*before)() = nullptr;
    void (*after)() = nullptr;
};

inline std::vector<BenchRunStep>& BenchRunSteps()
{
    static std::vector<BenchRunStep> steps;
    return steps;
}

// A file's static object that adds its step to the run.
struct BenchRunStepRegistrar {
    explicit BenchRunStepRegistrar(BenchRunStep step) { BenchRunSteps().push_back(std::move(step)); }
};

// The platform application while the benchmarks run, for a benchmark that runs its event loop.
inline CPlatformApp*& RunningBenchApp()
{
    static CPlatformApp* app = nullptr;
    return app;
}

// Whether --benchmark_filter picks the named benchmark: an extended regular expression searched in the name, "all"
// or nothing for every benchmark, a leading '-' for those it does not match.
inline bool BenchFilterPicks(const std::string& name)
{
    std::string filter = benchmark::GetBenchmarkFilter();
    if (filter.empty() || filter == "all")
        filter = ".";
    const bool negative = filter.front() == '-';
    if (negative)
        filter.erase(0, 1);
    try {
        return std::regex_search(name, std::regex(filter, std::regex::extended)) != negative;
    } catch (const std::regex_error&) {
        return false; // the library refuses such a filter itself
    }
}

inline int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<const BenchRunStep*> started;
    for (const BenchRunStep& step : BenchRunSteps())
        if (std::any_of(step.benchmarks.begin(), step.benchmarks.end(), BenchFilterPicks)) {
            if (step.before)
                step.before();
            started.push_back(&step);
        }
    int result = 0;
    {
        CPlatformApp::PreferOffscreen();
        CPlatformApp app(argc, argv);
        RunningBenchApp() = &app;
        RegisterProgramComponents();
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        RunningBenchApp() = nullptr;
    }
    for (auto step = started.rbegin(); step != started.rend(); ++step)
        if ((*step)->after)
            (*step)->after();
    return result;
}

// The median wall time in seconds of `runs` calls of the work. Every figure of the benches is given against a
// floor measured this way in the same run (a copy of the back buffer, a raw read of the same bytes), so that the
// ratio says what the program adds, whatever the machine.
template <class Work>
double MedianSeconds(int runs, Work&& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[std::size_t(runs / 2)];
}
