// Feeds arbitrary bytes, as a file, to the X9 device's preset, locked-preset, library and output-channel readers:
// each must refuse or load quietly, never crash, index outside its arrays or allocate beyond the data.

#include "devices/x9/CX9Device.h"
#include "tests/fuzz/FamilyFileFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace X9FileFuzz {

namespace {

// Made once: a device holds fifty settings records.
CX9Device& Device()
{
    static CX9Device& device = AddFuzzDevice<CX9Device>(FileFuzzModel(), 226);
    return device;
}

// Channels -1 to 8: outside the outputs too.
int ChannelOf(std::uint8_t selector)
{
    return selector % 10 - 1;
}

const std::vector<FuzzFileReader>& Readers()
{
    using Path = std::filesystem::path;
    static const std::vector<FuzzFileReader> readers = {
        {2, [](const Path& f, std::uint8_t) { Device().ReadPresetFile(f); }},
        {1, [](const Path& f, std::uint8_t) { Device().ReadLockedPresetFile(f); }},
        {1, [](const Path& f,
               std::uint8_t) { Device().UnlockLockedPresetFile(f, [] { return std::optional<std::string>("pw"); }); }},
        {1, [](const Path& f, std::uint8_t) { Device().ReadLibraryFile(f); }},
        {1, [](const Path& f, std::uint8_t s) { Device().LoadOutputChannelFile(ChannelOf(s), f); }},
    };
    return readers;
}

} // namespace

// One file per reader, as the device writes it, with a preset stored so that the library holds one.
std::vector<FuzzInput> Seeds()
{
    using Path = std::filesystem::path;
    CX9Device& device = Device();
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
    return FuzzFamilyFile("x9", Device(), Readers(), {0, 1, 2}, data, size);
}

} // namespace X9FileFuzz
