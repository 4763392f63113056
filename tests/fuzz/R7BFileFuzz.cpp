// Feeds arbitrary bytes, as a file, to the R7B device's preset, locked-preset, library and output-channel readers
// and to its imports of R7A files: each must refuse or load quietly, never crash, index outside its arrays or allocate
// beyond the data.

#include "devices/r7b/CR7BDevice.h"
#include "tests/fuzz/FamilyFileFuzz.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Made once: a device holds a hundred settings records.
CR7BDevice& Device()
{
    static CR7BDevice& device = AddFuzzDevice<CR7BDevice>(FileFuzzModel(), 501);
    return device;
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
        // Channels -1 to 16: outside the outputs too.
        {1, [](const Path& f, std::uint8_t s) { Device().LoadOutputChannelFile(s % 18 - 1, f); }},
        {1, [](const Path& f, std::uint8_t s) { Device().ImportR7AOutputChannelFile(s % 18 - 1, f); }},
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
    return FuzzFamilyFile("r7b", Device(), Readers(), {0, 1, 2, 3, 4, 5, 6, 7}, data, size);
}
