#pragma once
// The fuzz targets linked into the replay program. Each target's file defines the libFuzzer entry points; the test
// build compiles it with those names turned into names of the target's own (see tests/CMakeLists.txt), and a list
// the build writes points at them.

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
};

std::span<const FuzzTarget> FuzzTargets();
