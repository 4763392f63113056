// Feeds arbitrary device-level frames to an R7B device's receive handlers: whatever the bytes, a handler must read
// only what the frame holds, index only inside the device's records and leave the device usable for the next frame.
//
// Input: byte 0 picks the command (or, with bit 6 of byte 1, the channel and block kind of a channel frame), bit 7
// of byte 1 shows the system monitor (which lets level reports through); the rest is the payload. The device lives on from input to input, so a run also reaches the states earlier
// frames set (firmware version, stored presets, a bulk read under way).

#include "app/ProgramComponents.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/ISystemPanels.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/R7BCommands.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

CCore* g_core = nullptr;
CR7BDevice* g_device = nullptr;

// The device-level commands the family handles, and a few it ignores.
constexpr std::array<std::int32_t, 29> kCommands = {
    DEVCMD_GET_INFO,
    DEVCMD_POLL,
    DEVCMD_STORE_PRESET,
    DEVCMD_RECALL_PRESET,
    DEVCMD_DELETE_PRESET,
    DEVCMD_RENAME_PRESET,
    DEVCMD_GET_PRESET_LIST,
    DEVCMD_GET_PRESET_HEADER,
    DEVCMD_GET_PRESET_DATA,
    DEVCMD_SET_BLOCK,
    DEVCMD_STATUS_REPORT,
    DEVCMD_NOTIFY,
    DEVCMD_SET_LOCK,
    DEVCMD_SETTINGS_CHANGED,
    DEVCMD_REMOTE_ACTION,
    DEVCMD_GET_SETTINGS_SECTION,
    DEVCMD_GET_GPIO,
    DEVCMD_GET_NETWORK_INPUT_NAMES,
    DEVCMD_GET_NETWORK_OUTPUT_NAMES,
    DEVCMD_REMOTE_FILE_BEGIN,
    DEVCMD_REMOTE_FILE_CHUNK,
    DEVCMD_REMOTE_FILE_END,
    DEVCMD_REMOTE_FILE_GET_INFO,
    DEVCMD_REMOTE_FILE_READ,
    DEVCMD_REMOTE_FILE_INFO,
    DEVCMD_TRANSFER_START,
    DEVCMD_TRANSFER_DATA,
    DEVCMD_TRANSFER_END,
    99,
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    g_device = &AddFuzzDevice<CR7BDevice>(core, 501);
    ReadBackAfterEachFrame<CR7BDevice>({0, 1, 2, 3, 4, 5, 6, 7});
    g_core = &core;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 8192)
        return 0;
    g_core->SetRightPanel((data[1] & 0x80) != 0 ? g_core->GetSystemPanels()->Get(SystemPanel::Monitor) : nullptr);
    if ((data[1] & 0x40) == 0) {
        FeedDeviceFrame(*g_device, kCommands[data[0] % kCommands.size()], data + 2, size - 2);
        return 0;
    }
    // Channel frames: channels -1 to 16, block kinds -1 to 5, the whole-channel command or another.
    const int channel = int(data[0] % 18) - 1;
    const int kind = int(data[0] / 18 % 7) - 1;
    const std::int32_t command = (data[1] & 0x20) != 0 ? DEVCMD_GET_INFO : 0;
    FeedObjectFrame(*g_device, channel, kind, command, data + 2, size - 2);
    return 0;
}
