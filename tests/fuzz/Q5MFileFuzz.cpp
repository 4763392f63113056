// Feeds arbitrary bytes, as a file, to the Q5M device's preset, locked-preset, library and output-channel readers:
// each must refuse or load quietly, never crash, index outside its arrays or allocate beyond the data.

#include "devices/q5m/CQ5MDevice.h"
#include "tests/fuzz/FamilyFileFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Q5MFileFuzz {

namespace {

// Made once: a device holds a hundred settings records.
CQ5MDevice& Device()
{
    static CQ5MDevice& device = AddFuzzDevice<CQ5MDevice>(FileFuzzModel(), 201);
    return device;
}

// Channels -1 to 12: outside the outputs too.
int ChannelOf(std::uint8_t selector)
{
    return selector % 14 - 1;
}

const std::vector<FuzzFileReader>& Readers()
{
    using Path = std::filesystem::path;
    static const std::vector<FuzzFileReader> readers = {
        {3, [](const Path& f, std::uint8_t) { Device().ReadPresetFile(f); }},
        {1, [](const Path& f, std::uint8_t) { Device().ReadLockedPresetFile(f); }},
        {1, [](const Path& f,
               std::uint8_t) { Device().UnlockLockedPresetFile(f, [] { return std::optional<std::string>("pw"); }); }},
        {1, [](const Path& f, std::uint8_t) { Device().ReadLibraryFile(f); }},
        {1, [](const Path& f, std::uint8_t s) { Device().ReadOutputChannelFile(ChannelOf(s), f); }},
    };
    return readers;
}

} // namespace

// One file per reader, as the device writes it, with a preset stored so that the library holds one.
std::vector<FuzzInput> Seeds()
{
    using Path = std::filesystem::path;
    CQ5MDevice& device = Device();
    device.SetPresetValid(2, true);
    const std::size_t n = Readers().size();
    const auto locked = [&](const Path& f, std::uint8_t) {
        return device.WriteLockedPresetFile(f, device.GetCurrentSettings(), device.GetCurrentHeader(), "pw");
    };
    std::vector<FuzzInput> seeds = {
        FileSeed(0, n, [&](const Path& f, std::uint8_t) { return device.WritePresetFile(f); }),
        FileSeed(1, n, locked),
        FileSeed(2, n, locked),
        FileSeed(3, n, [&](const Path& f, std::uint8_t) { return device.WriteLibraryFile(f); }),
        FileSeed(4, n, [&](const Path& f, std::uint8_t s) { return device.WriteOutputChannelFile(ChannelOf(s), f); }),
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
    return FuzzFamilyFile("q5m", Device(), Readers(), {0, 1, 2, 3, 4}, data, size);
}

} // namespace Q5MFileFuzz
