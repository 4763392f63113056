// Runs a fuzz target without libFuzzer on a fixed set of inputs, so that the ordinary test build keeps every
// target compiling and exercises it under the sanitizers: the empty input, every single byte, and pseudo-random
// buffers from a fixed seed. Real fuzzing is `make fuzz`.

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
    std::printf("%d inputs replayed\n", 257 + kRuns);
    return 0;
}
