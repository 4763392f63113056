// Hands arbitrary bytes to a Q5M device as the frames it receives: device-level answers of every command it
// handles and object-level channel answers and single-object frames. Whatever the bytes, the handlers must stay
// inside the payload they are given and inside the preset arrays. The first bytes choose the command, the object
// index and the sub-index; the rest is the payload, copied to a buffer of exactly its size.

#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "platform/CModalService.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/fuzz/FuzzPlatform.h"
#include "tests/fuzz/QuietModals.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct FuzzWorld {
    CQuietModals quietModals;
    std::unique_ptr<CCore> core;
    CQ5MDevice* devices[2] = {nullptr, nullptr};
};

FuzzWorld* g_world = nullptr;

// The commands a Q5M device answers, plus one it does not.
constexpr std::int32_t kCommands[] = {100, 101, 102, 104, 111, 115, 118, 119, 120, 126,
                                      128, 129, 130, 131, 132, 135, 136, 139, 140};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static FuzzWorld& world = *new FuzzWorld;
    StartFuzzPlatform(argc, argv);
    CModalService::Set(&world.quietModals);
    world.core = std::make_unique<CCore>();
    world.core->GetLog().SetSizeLimit(0);
    const CMACAddress mac(0, 0, 0, 0, 0, 0);
    world.devices[0] = CCoreTestAccess::AddDevice(
        *world.core, std::make_unique<CQ5MDevice>(world.core.get(), 201, 1, "Q5M", mac, nullptr));
    world.devices[1] = CCoreTestAccess::AddDevice(
        *world.core, std::make_unique<CQ5MDevice>(world.core.get(), 206, 2, "Q5M", mac, nullptr));
    g_world = &world;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 4096 + 3)
        return 0;
    CQ5MDevice& device = *g_world->devices[data[0] & 1];
    const std::int32_t command = kCommands[(data[0] >> 1) % std::size(kCommands)];
    const std::int32_t index = std::int32_t(data[1] % 14) - 1;   // -1 to 12
    const std::int32_t subIndex = std::int32_t(data[2] % 7) - 1; // -1 to 5
    const size_t length = size - 3;
    const std::unique_ptr<uint8_t[]> payload(new uint8_t[length ? length : 1]);
    std::copy(data + 3, data + size, payload.get());
    if (index == -1) {
        device.OnDeviceMessage(command, std::int32_t(length), length ? payload.get() : nullptr);
    } else {
        CDeviceMessage message(index, subIndex, subIndex == -1 ? 104 : 0, std::int32_t(length), payload.get());
        device.OnObjectMessage(&message);
    }
    // Requests the handlers queued would go to a device that is not there.
    device.ClearQueue();
    return 0;
}
