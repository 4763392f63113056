// Feeds arbitrary bytes, as a file, to the Q5M device's preset, locked-preset, library and output-channel readers:
// each must refuse or load quietly, never crash, index outside its arrays or allocate beyond the data.

#include "foundation/archive/CXPArchive.h"
#include "foundation/types/ErrorLog.h"
#include "devices/q5m/CQ5MDevice.h"
#include "platform/CModalService.h"
#include "tests/fuzz/QuietModals.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Made once: a device holds a hundred settings records.
CQ5MDevice& Device()
{
    static CQ5MDevice device(nullptr, 201, 1, "Fuzz", CMACAddress(), nullptr);
    return device;
}

const std::filesystem::path& FilePath()
{
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("q5m-file-fuzz-" + std::to_string(getpid()));
    return path;
}

void Put(std::ofstream& out, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.put(char(std::uint32_t(value) >> (8 * i)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetErrorLogWriter([](const std::string&) {});
    static CQuietModals quietModals;
    CModalService::Set(&quietModals);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    const std::uint8_t selector = data[0];
    const int reader = selector % 5;
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        // Half of the inputs start with a right archive header and version word (the header record's for a
        // preset file), so that the records behind them are reached too.
        if ((selector / 5) % 2 == 1) {
            Put(out, 1);
            static constexpr std::int32_t kVersions[] = {3, 1, 1, 1, 1};
            Put(out, kVersions[reader]);
        }
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    CQ5MDevice& device = Device();
    switch (reader) {
    case 0:
        device.ReadPresetFile(FilePath());
        break;
    case 1:
        device.ReadLockedPresetFile(FilePath());
        break;
    case 2:
        device.UnlockLockedPresetFile(FilePath(), [] { return std::optional<std::string>("pw"); });
        break;
    case 3:
        device.ReadLibraryFile(FilePath());
        break;
    default:
        device.ReadOutputChannelFile(selector % 14 - 1, FilePath());
        break;
    }
    device.ClearQueue();
    std::error_code ignored;
    std::filesystem::remove(FilePath(), ignored);
    return 0;
}
