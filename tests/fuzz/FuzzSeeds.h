#pragma once
// Seed inputs of a fuzz target: well-formed inputs the program itself writes (a saved system file, a stored
// preferences file) or that its readers take whole (a module library, a firmware header), so that both the fixed
// replay of the test build and a real fuzzing run start deep inside the reader, not at its first check.
//
// A target that has seeds defines Seeds() beside its entry points (see replay/FuzzTargets.h); it is called once,
// after the target's Initialize. The test build's replay runs every seed and damaged copies of it (bytes flipped, cut
// short); under libFuzzer they are written into the corpus folder the run was given (libfuzzer/EntryPoints.cpp).

#include <cstdint>
#include <string_view>
#include <vector>

using FuzzInput = std::vector<std::uint8_t>;

inline FuzzInput FuzzInputOf(std::string_view bytes)
{
    return FuzzInput(bytes.begin(), bytes.end());
}
