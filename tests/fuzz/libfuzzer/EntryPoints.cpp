// libFuzzer's entry points for one fuzz target, whose namespace the build names in SONDERA_FUZZ_TARGET (see
// replay/FuzzTargets.h for what a target defines): Initialize, then the seeds written into the corpus folder the run
// was given, so that it begins from them.

#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <string>
#include <vector>

namespace SONDERA_FUZZ_TARGET {
int TestOneInput(const std::uint8_t* data, std::size_t size);
__attribute__((weak)) int Initialize(int* argc, char*** argv);
__attribute__((weak)) std::vector<FuzzInput> Seeds();
} // namespace SONDERA_FUZZ_TARGET

namespace {

// The first folder named on the command line is the corpus.
void OfferSeeds(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path folder(argv[i]);
        if (argv[i][0] == '-' || !std::filesystem::is_directory(folder))
            continue;
        int n = 0;
        for (const FuzzInput& seed : SONDERA_FUZZ_TARGET::Seeds()) {
            std::ofstream out(folder / ("seed-" + std::to_string(n++)), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
        }
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (SONDERA_FUZZ_TARGET::Initialize)
        SONDERA_FUZZ_TARGET::Initialize(argc, argv);
    if (SONDERA_FUZZ_TARGET::Seeds)
        OfferSeeds(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return SONDERA_FUZZ_TARGET::TestOneInput(data, size);
}
