// Feeds arbitrary bytes, as a file, to the ZKN52 device's preset, locked-preset, library and output-channel
// readers: each must refuse or load quietly, never crash, index outside its arrays or allocate beyond the data.

#include "devices/zkn52/CZKN52Device.h"
#include "tests/fuzz/FamilyFileFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ZKN52FileFuzz {

namespace {

// Made once: a device holds a hundred settings records.
CZKN52Device& Device()
{
    static CZKN52Device& device = AddFuzzDevice<CZKN52Device>(FileFuzzModel(), 505);
    return device;
}

// Outputs -1 to 16: outside the outputs too.
int OutputOf(std::uint8_t selector)
{
    return selector % 18 - 1;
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
        {2, [](const Path& f, std::uint8_t s) { Device().LoadOutputChannelFile(OutputOf(s), f); }},
    };
    return readers;
}

} // namespace

// One well-formed file per reader, as the device writes it, behind the selector byte that picks that reader.
std::vector<FuzzInput> Seeds()
{
    using Path = std::filesystem::path;
    CZKN52Device& device = Device();
    CZKN52Settings locked = device.GetCurrentSettings();
    locked.delays[3].lockBits = 0x80;
    device.SetPresetValid(2, true);
    const std::size_t n = Readers().size();
    const auto lockedFile = [&](const Path& f, std::uint8_t) {
        return device.WriteLockedPresetFile(f, locked, device.GetCurrentHeader(), "pw");
    };
    std::vector<FuzzInput> seeds = {
        FileSeed(0, n, [&](const Path& f, std::uint8_t) { return device.WritePresetFile(f); }),
        FileSeed(1, n, lockedFile),
        FileSeed(2, n, lockedFile),
        FileSeed(3, n, [&](const Path& f, std::uint8_t) { return device.WriteLibraryFile(f); }),
        FileSeed(4, n, [&](const Path& f, std::uint8_t s) { return device.WriteOutputChannelFile(OutputOf(s), f); }),
    };
    std::erase_if(seeds, [](const FuzzInput& seed) { return seed.empty(); });
    return seeds;
}

int Initialize(int* argc, char*** argv)
{
    StartFileFuzz(argc, argv);
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
{
    return FuzzFamilyFile("zkn52", Device(), Readers(), {0, 1, 2, 3, 4, 5}, data, size);
}

} // namespace ZKN52FileFuzz
