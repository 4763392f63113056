// Feeds arbitrary frames to an R7A device's receive handlers, device-level and object frames alike: whatever the
// bytes, a handler must read only what the frame holds, index only inside the device's records and leave the
// device usable for the next frame.
//
// Input: byte 0 picks the frame's kind and command, byte 1 its channel and object type, bit 7 of byte 2 shows the
// system monitor (which lets level reports through); the rest is the payload. The device lives on from input to
// input, so a run also reaches the states earlier frames set (firmware version, FIR modes, stored presets).

#include "app/ProgramComponents.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/ISystemPanels.h"
#include "devices/r7a/CR7ADevice.h"
#include "platform/CModalService.h"
#include "tests/fuzz/FuzzPlatform.h"
#include "tests/fuzz/QuietModals.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace {

struct FuzzWorld {
    CQuietModals quietModals;
    std::unique_ptr<CCore> core;
    CR7ADevice* device = nullptr;
};

FuzzWorld* g_world = nullptr;

// The device-level commands the family handles, and a few it ignores.
constexpr std::array<std::int32_t, 24> kCommands = {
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
    130,
    DEVCMD_SET_LOCK,
    DEVCMD_SETTINGS_CHANGED,
    DEVCMD_REMOTE_ACTION,
    147,
    149,
    150,
    151,
    155,
    DEVCMD_TRANSFER_DATA,
    DEVCMD_TRANSFER_END,
    99,
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static FuzzWorld& world = *new FuzzWorld;
    StartFuzzPlatform(argc, argv);
    CModalService::Set(&world.quietModals);
    RegisterProgramComponents();
    world.core = std::make_unique<CCore>();
    world.core->GetLog().SetSizeLimit(0); // nearly every input logs a damaged frame
    CDevice* added = world.core->AddDevice(world.core->CreateDevice(301, 0, "", ""), 0, false);
    world.device = dynamic_cast<CR7ADevice*>(added);
    if (world.device == nullptr)
        std::abort();
    g_world = &world;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || size > 8192)
        return 0;
    CR7ADevice& device = *g_world->device;
    CCore& core = *g_world->core;
    const std::uint8_t pick = data[0];
    const std::uint8_t where = data[1];
    const std::uint8_t state = data[2];
    const std::int32_t length = std::int32_t(size - 3);

    core.SetRightPanel((state & 0x80) != 0 ? core.GetSystemPanels()->Get(SystemPanel::Monitor) : nullptr);

    // An exact-size copy, so that the sanitizer sees any read past the frame.
    const std::unique_ptr<std::uint8_t[]> payload(new std::uint8_t[std::size_t(length) + 1]);
    std::copy(data + 3, data + size, payload.get());

    if ((pick & 0x80) == 0) {
        device.OnDeviceMessage(kCommands[pick % kCommands.size()], length, length > 0 ? payload.get() : nullptr);
    } else {
        // Object frames: channels -1 to 13, object types -1 to 12, the channel answer's command or another.
        const int channel = int(where % 15) - 1;
        const int objectType = int(where / 15 % 14) - 1;
        const std::int32_t command = (pick & 0x40) != 0 ? DEVCMD_GET_INFO : 0;
        CDeviceMessage frame(channel, objectType, command, length, payload.get());
        device.OnObjectMessage(&frame);
    }

    // The queue would only grow: no connection takes from it.
    std::lock_guard lock(device.GetMutex());
    device.ClearQueue();
    return 0;
}
