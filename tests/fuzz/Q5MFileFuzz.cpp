// Feeds arbitrary bytes, as a file, to the Q5M device's preset, locked-preset, library and output-channel readers:
// each must refuse or load quietly, never crash, index outside its arrays or allocate beyond the data.

#include "devices/q5m/CQ5MDevice.h"
#include "tests/fuzz/FamilyFileFuzz.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Made once: a device holds a hundred settings records.
CQ5MDevice& Device()
{
    static CQ5MDevice& device = AddFuzzDevice<CQ5MDevice>(FileFuzzModel(), 201);
    return device;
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
        // Channels -1 to 12: outside the outputs too.
        {1, [](const Path& f, std::uint8_t s) { Device().ReadOutputChannelFile(s % 14 - 1, f); }},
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
    return FuzzFamilyFile("q5m", Device(), Readers(), {0, 1, 2, 3, 4}, data, size);
}
