// Feeds arbitrary bytes, as a file, to the R7A device's preset, locked-preset, library and output-channel readers
// and to its imports of the sibling families' files: each must refuse or load quietly, never crash, index outside
// its arrays or allocate beyond the data.

#include "foundation/archive/CXPArchive.h"
#include "foundation/types/ErrorLog.h"
#include "devices/r7a/CR7ADevice.h"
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
CR7ADevice& Device()
{
    static CR7ADevice device(nullptr, 301, 1, "Fuzz", CMACAddress(), nullptr);
    return device;
}

const std::filesystem::path& FilePath()
{
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("r7a-file-fuzz-" + std::to_string(getpid()));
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
    constexpr int kReaders = 11;
    const int reader = selector % kReaders;
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        // Half of the inputs start with a right archive header and file version (the header record's for a preset
        // file), so that the records behind them are reached too.
        if ((selector / kReaders) % 2 == 1) {
            Put(out, 1);
            static constexpr std::int32_t kVersions[kReaders] = {4, 1, 1, 2, 3, 3, 1, 3, 1, 1, 2};
            Put(out, kVersions[reader]);
        }
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    CR7ADevice& device = Device();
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
    case 4:
    case 5:
        device.ReadOutputChannelFile(4 + selector % 8, FilePath());
        break;
    case 6:
        device.ImportZKM61PresetFile(FilePath());
        break;
    case 7:
        device.ImportQ5MPresetFile(FilePath());
        break;
    case 8:
        device.ImportQ5MLibraryFile(FilePath());
        break;
    case 9:
        device.ImportQ5MOutputChannelFile(4 + selector % 8, FilePath());
        break;
    default:
        device.ImportZKM61OutputChannelFile(4 + selector % 8, FilePath());
        break;
    }
    device.ClearQueue();
    std::error_code ignored;
    std::filesystem::remove(FilePath(), ignored);
    return 0;
}
