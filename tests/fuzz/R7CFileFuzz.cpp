// Feeds arbitrary bytes, as a file, to the R7C device's preset, locked-preset, library and output-channel readers
// and to its imports of the sibling family's files: each must refuse or load quietly, never crash, index outside
// its arrays or allocate beyond the data.

#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/CR7CPanelState.h"
#include "tests/fuzz/FamilyFileFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Made once: a device holds a hundred settings records.
CR7CDevice& Device()
{
    static CR7CDevice& device = AddFuzzDevice<CR7CDevice>(FileFuzzModel(), CR7CDevice::kModel);
    return device;
}

const std::vector<FuzzFileReader>& Readers()
{
    using Path = std::filesystem::path;
    static const std::vector<FuzzFileReader> readers = {
        {CR7CPresetHeader::kVersion, [](const Path& f, std::uint8_t) { Device().LoadPresetFile(f); }},
        {1, [](const Path& f, std::uint8_t) { Device().LoadLockedPresetFile(f); }},
        {1,
         [](const Path& f, std::uint8_t) {
             Device().LoadLockedPresetFileWithPassword(f, [] { return std::optional<std::string>("pw"); });
         }},
        {2, [](const Path& f, std::uint8_t) { Device().LoadLibraryFile(f); }},
        // Channels 6 to 17: inputs and numbers past the outputs too.
        {3, [](const Path& f, std::uint8_t s) { Device().LoadOutputChannelFile(6 + s % 12, f); }},
        {3, [](const Path& f, std::uint8_t) { Device().ImportQ5MPresetFile(f); }},
        {1, [](const Path& f, std::uint8_t) { Device().ImportQ5MLibraryFile(f); }},
        {1, [](const Path& f, std::uint8_t s) { Device().ImportQ5MOutputChannelFile(6 + s % 12, f); }},
    };
    return readers;
}

} // namespace

// One well-formed file per R7C reader, as the device writes it, behind the selector byte that picks that reader.
std::vector<FuzzInput> FuzzSeeds()
{
    CR7CDevice& device = Device();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("r7c-file-seed-" + std::to_string(getpid()));
    const auto seed = [&](std::uint8_t selector, bool written) {
        FuzzInput input{selector};
        std::ifstream in(file, std::ios::binary);
        if (written)
            input.insert(input.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return input;
    };
    std::vector<FuzzInput> seeds;
    device.SetPresetUsed(2, true);
    seeds.push_back(seed(0, device.SavePresetFile(file)));
    seeds.push_back(seed(3, device.SaveLibraryFile(file)));
    seeds.push_back(seed(4 + 8 * 2, device.SaveOutputChannelFile(12, file)));
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return seeds;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFileFuzz(argc, argv);
    OfferSeedsToFuzzer(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzFamilyFile("r7c", Device(), Readers(),
                          {CR7CPanelState::kOutputRouting, CR7CPanelState::kInputProc, CR7CPanelState::kOutputProc,
                           CR7CPanelState::kPresets, CR7CPanelState::kSystem},
                          data, size);
}
