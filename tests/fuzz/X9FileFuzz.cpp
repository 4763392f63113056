// Feeds arbitrary bytes, as a file, to the X9 device's preset, locked-preset, library and output-channel readers:
// each must refuse or load quietly, never crash, index outside its arrays or allocate beyond the data.

#include "devices/x9/CX9Device.h"
#include "tests/fuzz/FamilyFileFuzz.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Made once: a device holds fifty settings records.
CX9Device& Device()
{
    static CX9Device& device = AddFuzzDevice<CX9Device>(FileFuzzModel(), 226);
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
        // Channels -1 to 8: outside the outputs too.
        {1, [](const Path& f, std::uint8_t s) { Device().LoadOutputChannelFile(s % 10 - 1, f); }},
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
    return FuzzFamilyFile("x9", Device(), Readers(), {0, 1, 2}, data, size);
}
