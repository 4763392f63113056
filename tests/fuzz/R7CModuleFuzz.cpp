// Feeds arbitrary bytes to the R7C's module loader, as a decoded module block and as a module file: each must be
// refused whole or loaded, never crash, read past the data or write past the six channel bytes, and after either
// every output must still be listed by exactly one module slot.

#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/CR7CPanelState.h"
#include "devices/shared/LoudspeakerModules.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CUTF8String.h"
#include "tests/fuzz/FamilyFileFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace R7CModuleFuzz {

namespace {

CR7CDevice& Device()
{
    static CR7CDevice& device = AddFuzzDevice<CR7CDevice>(FileFuzzModel(), CR7CDevice::kModel);
    return device;
}

// Distinct outputs for the module's channels, turned by the selector.
ModuleChannels ChannelsOf(std::uint8_t selector)
{
    ModuleChannels channels;
    for (int k = 0; k < 6; ++k)
        channels[std::size_t(k)] = (selector / 2 + 3 * k) % 8;
    return channels;
}

void CheckSlots(CR7CDevice& device)
{
    for (int o = 0; o < CR7CDevice::kOutputs; ++o) {
        int listed = 0;
        for (int s = 0; s < CR7CDevice::kModuleSlots; ++s) {
            const CLibraryModule& m = device.GetModuleSlot(s);
            for (int k = 0; k < m.channelCount && k < CLibraryModule::kMaxChannels; ++k)
                listed += std::int8_t(m.channelBytes[std::size_t(k)]) == o ? 1 : 0;
        }
        if (listed != 1)
            std::abort(); // an output lost its slot or is listed twice
    }
}

// A whole module block: format version 1, a two-channel record, its lock and output records.
std::string GoodBlock()
{
    CLibraryModule record;
    record.displayName = "Seed";
    record.channelCount = 2;
    CXPArchive image;
    record.Serialize(image);
    for (int k = 0; k < 2; ++k)
        CR7COutputLocks().Serialize(image);
    for (int k = 0; k < 2; ++k) {
        CR7COutputChannel channel;
        channel.SetDefaults();
        channel.Serialize(image);
    }
    const std::vector<char> bytes = image.ReadAll();
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::vector<FuzzInput> Seeds()
{
    const std::string block = GoodBlock();
    CUTF8String base64;
    CUTF8String(block).ToBase64(base64);
    CXPArchive file;
    base64.Serialize(file);
    const std::vector<char> fileBytes = file.ReadAll();
    FuzzInput asBlock{0};
    asBlock.insert(asBlock.end(), block.begin(), block.end());
    FuzzInput asFile{1};
    asFile.insert(asFile.end(), fileBytes.begin(), fileBytes.end());
    return {asBlock, asFile};
}

int Initialize(int* argc, char*** argv)
{
    StartFileFuzz(argc, argv);
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    const std::uint8_t selector = data[0];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    CR7CDevice& device = Device();
    if (selector % 2 == 0) {
        device.LoadModule(loudspeaker_modules::LoaderData(rest), ChannelsOf(selector), (selector & 0x80) != 0);
    } else {
        static const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("r7c-module-fuzz-" + std::to_string(getpid()));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << rest;
        device.LoadModuleToSlots(path.string(), ChannelsOf(selector), false);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    CheckSlots(device);
    ReadBackAndPaint(device, {CR7CPanelState::kOutputRouting, CR7CPanelState::kInputProc, CR7CPanelState::kOutputProc,
                              CR7CPanelState::kPresets, CR7CPanelState::kSystem});
    std::lock_guard lock(device.GetMutex());
    device.ClearQueue();
    return 0;
}

} // namespace R7CModuleFuzz
