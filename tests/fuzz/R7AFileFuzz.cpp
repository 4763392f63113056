// Feeds arbitrary bytes, as a file, to the R7A device's preset, locked-preset, library and output-channel readers
// and to its imports of the sibling families' files: each must refuse or load quietly, never crash, index outside
// its arrays or allocate beyond the data.

#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "tests/fuzz/FamilyFileFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace R7AFileFuzz {

namespace {

// Made once: a device holds a hundred settings records.
CR7ADevice& Device()
{
    static CR7ADevice& device = AddFuzzDevice<CR7ADevice>(FileFuzzModel(), 301);
    return device;
}

// The device whose files the imports read, for the seeds.
CQ5MDevice& Q5MDevice()
{
    static CQ5MDevice& device = AddFuzzDevice<CQ5MDevice>(FileFuzzModel(), 201);
    return device;
}

int OutputOf(std::uint8_t selector)
{
    return 4 + selector % 8;
}

const std::vector<FuzzFileReader>& Readers()
{
    using Path = std::filesystem::path;
    static const std::vector<FuzzFileReader> readers = {
        {4, [](const Path& f, std::uint8_t) { Device().ReadPresetFile(f); }},
        {1, [](const Path& f, std::uint8_t) { Device().ReadLockedPresetFile(f); }},
        {1, [](const Path& f,
               std::uint8_t) { Device().UnlockLockedPresetFile(f, [] { return std::optional<std::string>("pw"); }); }},
        {2, [](const Path& f, std::uint8_t) { Device().ReadLibraryFile(f); }},
        {3, [](const Path& f, std::uint8_t s) { Device().ReadOutputChannelFile(OutputOf(s), f); }},
        {3, [](const Path& f, std::uint8_t s) { Device().ReadOutputChannelFile(OutputOf(s), f); }},
        {1, [](const Path& f, std::uint8_t) { Device().ImportZKM61PresetFile(f); }},
        {3, [](const Path& f, std::uint8_t) { Device().ImportQ5MPresetFile(f); }},
        {1, [](const Path& f, std::uint8_t) { Device().ImportQ5MLibraryFile(f); }},
        {1, [](const Path& f, std::uint8_t s) { Device().ImportQ5MOutputChannelFile(OutputOf(s), f); }},
        {2, [](const Path& f, std::uint8_t s) { Device().ImportZKM61OutputChannelFile(OutputOf(s), f); }},
    };
    return readers;
}

} // namespace

// One file per reader, as the program writes it (the imports' as the Q5M device writes them), with a preset stored
// so that the libraries hold one; the program writes no ZKM61 file.
std::vector<FuzzInput> Seeds()
{
    using Path = std::filesystem::path;
    CR7ADevice& device = Device();
    CQ5MDevice& q5m = Q5MDevice();
    device.SetPresetStored(2, true);
    q5m.SetPresetValid(2, true);
    const std::size_t n = Readers().size();
    const auto locked = [&](const Path& f, std::uint8_t) {
        return device.WriteLockedPresetFile(f, device.m_settings, device.m_header, "pw");
    };
    std::vector<FuzzInput> seeds = {
        FileSeed(0, n, [&](const Path& f, std::uint8_t) { return device.WritePresetFile(f); }),
        FileSeed(1, n, locked),
        FileSeed(2, n, locked),
        FileSeed(3, n, [&](const Path& f, std::uint8_t) { return device.WriteLibraryFile(f); }),
        FileSeed(4, n, [&](const Path& f, std::uint8_t s) { return device.WriteOutputChannelFile(OutputOf(s), f); }),
        FileSeed(7, n, [&](const Path& f, std::uint8_t) { return q5m.WritePresetFile(f); }),
        FileSeed(8, n, [&](const Path& f, std::uint8_t) { return q5m.WriteLibraryFile(f); }),
        FileSeed(9, n, [&](const Path& f, std::uint8_t s) { return q5m.WriteOutputChannelFile(OutputOf(s), f); }),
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
    return FuzzFamilyFile("r7a", Device(), Readers(), {0, 1, 2, 3, 4, 5}, data, size);
}

} // namespace R7AFileFuzz
