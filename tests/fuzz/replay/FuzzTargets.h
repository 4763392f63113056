#pragma once
// The fuzz targets linked into the replay program. Each target's file puts what it defines in a namespace named as
// the file (R7AReceiveFuzz.cpp: namespace R7AReceiveFuzz), with its entry points named alike in every target:
//   int TestOneInput(const std::uint8_t* data, std::size_t size);  the input, as libFuzzer hands it over
//   int Initialize(int* argc, char*** argv);                        optional: run once, before the first input
//   std::vector<FuzzInput> Seeds();                                 optional: the target's seed inputs (FuzzSeeds.h)
//   bool KeptInputsOnly();                                          optional: true when an input costs too much for
//                                                                   the replay's made-up ones (see ReplayMain.cpp)
// so that the files of the replay program compile a few at a time as one unit with no name of one meeting another's.
// A list the build writes points the replay at each target's entry points; under libFuzzer, libfuzzer/EntryPoints.cpp
// gives them libFuzzer's names.

#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct FuzzTarget {
    const char* name;
    int (*testOneInput)(const std::uint8_t* data, std::size_t size);
    int (*initialize)(int* argc, char*** argv); // null when the target has none
    std::vector<FuzzInput> (*seeds)();          // null when the target has none
    bool (*keptInputsOnly)();                   // null when the target has none
};

std::span<const FuzzTarget> FuzzTargets();

// The source tree's folder of kept findings, one folder in it per target name; read when the replay runs, so that a
// finding added there needs no new build.
const char* FuzzFindingsFolder();
