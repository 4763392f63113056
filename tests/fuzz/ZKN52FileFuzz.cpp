// Feeds arbitrary bytes, as a file, to the ZKN52 device's preset, locked-preset, library and output-channel
// readers: each must refuse or load quietly, never crash, index outside its arrays or allocate beyond the data.

#include "devices/zkn52/CZKN52Device.h"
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
CZKN52Device& Device()
{
    static CZKN52Device& device = AddFuzzDevice<CZKN52Device>(FileFuzzModel(), 505);
    return device;
}

const std::vector<FuzzFileReader>& Readers()
{
    using Path = std::filesystem::path;
    static const std::vector<FuzzFileReader> readers = {
        {1, [](const Path& f, std::uint8_t) { Device().ReadPresetFile(f); }},
        {1, [](const Path& f, std::uint8_t) { Device().ReadLockedPresetFile(f); }},
        {1, [](const Path& f,
               std::uint8_t) { Device().UnlockLockedPresetFile(f, [] { return std::optional<std::string>("pw"); }); }},
        {1, [](const Path& f, std::uint8_t) { Device().ReadLibraryFile(f); }},
        // Outputs -1 to 16: outside the outputs too.
        {2, [](const Path& f, std::uint8_t s) { Device().LoadOutputChannelFile(s % 18 - 1, f); }},
    };
    return readers;
}

} // namespace

// One well-formed file per reader, as the device writes it, behind the selector byte that picks that reader.
std::vector<FuzzInput> FuzzSeeds()
{
    CZKN52Device& device = Device();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zkn52-file-seed-" + std::to_string(getpid()));
    const auto seed = [&](std::uint8_t selector, bool written) {
        FuzzInput input{selector};
        std::ifstream in(file, std::ios::binary);
        if (written)
            input.insert(input.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return input;
    };
    std::vector<FuzzInput> seeds;
    CZKN52Settings locked = device.GetCurrentSettings();
    locked.delays[3].lockBits = 0x80;
    device.SetPresetValid(2, true);
    seeds.push_back(seed(0, device.WritePresetFile(file)));
    seeds.push_back(seed(1, device.WriteLockedPresetFile(file, locked, device.GetCurrentHeader(), "pw")));
    seeds.push_back(seed(2, device.WriteLockedPresetFile(file, locked, device.GetCurrentHeader(), "pw")));
    seeds.push_back(seed(3, device.WriteLibraryFile(file)));
    seeds.push_back(seed(4 + 5 * 4, device.WriteOutputChannelFile(4, file)));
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
    return FuzzFamilyFile("zkn52", Device(), Readers(), {0, 1, 2, 3, 4, 5}, data, size);
}
