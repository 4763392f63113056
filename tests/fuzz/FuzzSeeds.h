#pragma once
// Seed inputs of a fuzz target: well-formed inputs the program itself writes (a saved system file, a stored
// preferences file) or that its readers take whole (a module library, a firmware header), so that both the fixed
// replay of the test build and a real fuzzing run start deep inside the reader, not at its first check.
//
// A target that has seeds defines FuzzSeeds(); it is called once, after LLVMFuzzerInitialize. The test build's
// replay runs every seed and damaged copies of it (bytes flipped, cut short); under libFuzzer the target calls
// OfferSeedsToFuzzer from LLVMFuzzerInitialize, which writes them into the corpus folder the run was given.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

using FuzzInput = std::vector<std::uint8_t>;

// Defined by a target that has seeds; the replay asks whether it is there.
__attribute__((weak)) std::vector<FuzzInput> FuzzSeeds();

inline FuzzInput FuzzInputOf(std::string_view bytes)
{
    return FuzzInput(bytes.begin(), bytes.end());
}

// Under libFuzzer: writes the seeds into the first folder named on the command line (the corpus), so that the
// run begins from them. Elsewhere it does nothing: the replay runs the seeds itself.
inline void OfferSeedsToFuzzer(int argc, char** argv)
{
#ifdef SONDERA_LIBFUZZER
    if (!FuzzSeeds)
        return;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path folder(argv[i]);
        if (argv[i][0] == '-' || !std::filesystem::is_directory(folder))
            continue;
        int n = 0;
        for (const FuzzInput& seed : FuzzSeeds()) {
            std::ofstream out(folder / ("seed-" + std::to_string(n++)), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
        }
        return;
    }
#else
    (void)argc;
    (void)argv;
#endif
}
