#pragma once
// How a benchmark program starts: the platform application on the offscreen platform, so that it runs
// without a display, then the benchmarks the command line picks.

#include "app/ProgramComponents.h"
#include "platform/CPlatformApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

inline int RunBenchmarks(int argc, char** argv)
{
    CPlatformApp::PreferOffscreen();
    CPlatformApp app(argc, argv);
    RegisterProgramComponents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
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
