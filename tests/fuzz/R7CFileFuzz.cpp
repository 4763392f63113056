// Feeds arbitrary bytes, as a file, to the R7C device's preset, locked-preset, library and output-channel readers
// and to its imports of the sibling family's files: each must refuse or load quietly, never crash, index outside
// its arrays or allocate beyond the data.

#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/CR7CPanelState.h"
#include "tests/fuzz/FamilyFileFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace R7CFileFuzz {

namespace {

// Made once: a device holds a hundred settings records.
CR7CDevice& Device()
{
    static CR7CDevice& device = AddFuzzDevice<CR7CDevice>(FileFuzzModel(), CR7CDevice::kModel);
    return device;
}

// Channels 6 to 17: inputs and numbers past the outputs too.
int ChannelOf(std::uint8_t selector)
{
    return 6 + selector % 12;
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
        {3, [](const Path& f, std::uint8_t s) { Device().LoadOutputChannelFile(ChannelOf(s), f); }},
        {3, [](const Path& f, std::uint8_t) { Device().ImportQ5MPresetFile(f); }},
        {1, [](const Path& f, std::uint8_t) { Device().ImportQ5MLibraryFile(f); }},
        {1, [](const Path& f, std::uint8_t s) { Device().ImportQ5MOutputChannelFile(ChannelOf(s), f); }},
    };
    return readers;
}

} // namespace

// One well-formed file per R7C reader, as the device writes it, behind the selector byte that picks that reader.
std::vector<FuzzInput> Seeds()
{
    using Path = std::filesystem::path;
    CR7CDevice& device = Device();
    device.SetPresetUsed(2, true);
    const std::size_t n = Readers().size();
    std::vector<FuzzInput> seeds = {
        FileSeed(0, n, [&](const Path& f, std::uint8_t) { return device.SavePresetFile(f); }),
        FileSeed(3, n, [&](const Path& f, std::uint8_t) { return device.SaveLibraryFile(f); }),
        FileSeed(4, n, [&](const Path& f, std::uint8_t s) { return device.SaveOutputChannelFile(ChannelOf(s), f); }),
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
    return FuzzFamilyFile("r7c", Device(), Readers(),
                          {CR7CPanelState::kOutputRouting, CR7CPanelState::kInputProc, CR7CPanelState::kOutputProc,
                           CR7CPanelState::kPresets, CR7CPanelState::kSystem},
                          data, size);
}

} // namespace R7CFileFuzz
