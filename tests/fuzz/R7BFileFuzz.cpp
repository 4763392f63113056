// Feeds arbitrary bytes, as a file, to the R7B device's preset, locked-preset, library and output-channel readers
// and to its imports of R7A files: each must refuse or load quietly, never crash, index outside its arrays or allocate
// beyond the data.

#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "tests/fuzz/FamilyFileFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace R7BFileFuzz {

namespace {

// Made once: a device holds a hundred settings records.
CR7BDevice& Device()
{
    static CR7BDevice& device = AddFuzzDevice<CR7BDevice>(FileFuzzModel(), 501);
    return device;
}

// The device whose files the imports read, for the seeds.
CR7ADevice& R7ADevice()
{
    static CR7ADevice& device = AddFuzzDevice<CR7ADevice>(FileFuzzModel(), 301);
    return device;
}

// Channels -1 to 16: outside the outputs too.
int ChannelOf(std::uint8_t selector)
{
    return selector % 18 - 1;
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
        {1, [](const Path& f, std::uint8_t) { Device().ImportR7APresetFile(f); }},
        {1, [](const Path& f, std::uint8_t) { Device().ImportR7ALibraryFile(f); }},
        {1, [](const Path& f, std::uint8_t s) { Device().LoadOutputChannelFile(ChannelOf(s), f); }},
        {1, [](const Path& f, std::uint8_t s) { Device().ImportR7AOutputChannelFile(ChannelOf(s), f); }},
    };
    return readers;
}

} // namespace

// One file per reader, as the program writes it (the imports' as the R7A device writes them, from its first
// output), with a preset stored so that the libraries hold one.
std::vector<FuzzInput> Seeds()
{
    using Path = std::filesystem::path;
    CR7BDevice& device = Device();
    CR7ADevice& r7a = R7ADevice();
    device.SetPresetStored(2, true);
    r7a.SetPresetStored(2, true);
    const std::size_t n = Readers().size();
    const auto locked = [&](const Path& f, std::uint8_t) {
        return device.WriteLockedPresetFile(f, device.m_settings, device.m_header, "pw");
    };
    std::vector<FuzzInput> seeds = {
        FileSeed(0, n, [&](const Path& f, std::uint8_t) { return device.WritePresetFile(f); }),
        FileSeed(1, n, locked),
        FileSeed(2, n, locked),
        FileSeed(3, n, [&](const Path& f, std::uint8_t) { return device.WriteLibraryFile(f); }),
        FileSeed(4, n, [&](const Path& f, std::uint8_t) { return r7a.WritePresetFile(f); }),
        FileSeed(5, n, [&](const Path& f, std::uint8_t) { return r7a.WriteLibraryFile(f); }),
        FileSeed(6, n, [&](const Path& f, std::uint8_t s) { return device.WriteOutputChannelFile(ChannelOf(s), f); }),
        FileSeed(7, n,
                 [&](const Path& f, std::uint8_t s) {
                     return ChannelOf(s) >= device.GetInputCount() && r7a.WriteOutputChannelFile(4, f);
                 }),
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
    return FuzzFamilyFile("r7b", Device(), Readers(), {0, 1, 2, 3, 4, 5, 6, 7}, data, size);
}

} // namespace R7BFileFuzz
