// Feeds arbitrary bytes, as a file, to the R7A device's preset, locked-preset, library and output-channel readers
// and to its imports of the sibling families' files: each must refuse or load quietly, never crash, index outside
// its arrays or allocate beyond the data.

#include "devices/r7a/CR7ADevice.h"
#include "tests/fuzz/FamilyFileFuzz.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Made once: a device holds a hundred settings records.
CR7ADevice& Device()
{
    static CR7ADevice& device = AddFuzzDevice<CR7ADevice>(FileFuzzModel(), 301);
    return device;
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
        {3, [](const Path& f, std::uint8_t s) { Device().ReadOutputChannelFile(4 + s % 8, f); }},
        {3, [](const Path& f, std::uint8_t s) { Device().ReadOutputChannelFile(4 + s % 8, f); }},
        {1, [](const Path& f, std::uint8_t) { Device().ImportZKM61PresetFile(f); }},
        {3, [](const Path& f, std::uint8_t) { Device().ImportQ5MPresetFile(f); }},
        {1, [](const Path& f, std::uint8_t) { Device().ImportQ5MLibraryFile(f); }},
        {1, [](const Path& f, std::uint8_t s) { Device().ImportQ5MOutputChannelFile(4 + s % 8, f); }},
        {2, [](const Path& f, std::uint8_t s) { Device().ImportZKM61OutputChannelFile(4 + s % 8, f); }},
    };
    return readers;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFileFuzz(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzFamilyFile("r7a", Device(), Readers(), {0, 1, 2, 3, 4, 5}, data, size);
}
