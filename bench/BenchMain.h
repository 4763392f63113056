#pragma once
// How a benchmark program starts: the platform application on the offscreen platform, so that it runs
// without a display, then the benchmarks the command line picks.

#include "app/ProgramComponents.h"
#include "platform/CPlatformApp.h"

#include <benchmark/benchmark.h>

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
