// Runs a fuzz target without libFuzzer on a fixed set of inputs, so that the ordinary test build keeps every
// target compiling and exercises it under the sanitizers: the empty input, every single byte, pseudo-random
// buffers from a fixed seed, and the target's seed inputs, whole and damaged. Real fuzzing is `make fuzz`.

#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    LLVMFuzzerTestOneInput(nullptr, 0);
    for (int b = 0; b < 256; ++b) {
        const uint8_t byte = uint8_t(b);
        LLVMFuzzerTestOneInput(&byte, 1);
    }
    std::mt19937 random(20261212);
    std::vector<uint8_t> buffer;
    constexpr int kRuns = 300;
    for (int run = 0; run < kRuns; ++run) {
        buffer.resize(random() % 2048);
        for (uint8_t& byte : buffer)
            byte = uint8_t(random());
        // Mostly-small words, so that counts and lengths land near the real ones as well as far off.
        if (!buffer.empty() && run % 2 == 0)
            for (size_t i = 0; i + 4 <= buffer.size(); i += 4)
                buffer[i + 1] = buffer[i + 2] = buffer[i + 3] = 0;
        LLVMFuzzerTestOneInput(buffer.data(), buffer.size());
    }
    int replayed = 257 + kRuns;

    // Each seed whole, then copies with a few bytes changed, cut short, or both: a reader meets a damaged file
    // of the program's own far more often than random bytes.
    if (FuzzSeeds) {
        constexpr int kDamagedCopies = 24;
        for (const FuzzInput& seed : FuzzSeeds()) {
            LLVMFuzzerTestOneInput(seed.data(), seed.size());
            ++replayed;
            for (int copy = 0; copy < kDamagedCopies && !seed.empty(); ++copy) {
                buffer = seed;
                if (copy % 3 != 1)
                    for (int flips = 1 + int(random() % 4); flips > 0; --flips)
                        buffer[random() % buffer.size()] ^= uint8_t(1 + random() % 255);
                if (copy % 3 != 0)
                    buffer.resize(random() % buffer.size());
                LLVMFuzzerTestOneInput(buffer.data(), buffer.size());
                ++replayed;
            }
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return 0;
}
