// Hands arbitrary bytes to a Q5M device as the frames it receives: device-level answers of every command it
// handles and object-level channel answers and single-object frames. Whatever the bytes, the handlers must stay
// inside the payload they are given and inside the preset arrays. The first bytes choose the command, the object
// index and the sub-index; the rest is the payload, copied to a buffer of exactly its size.

#include "app/ProgramComponents.h"
#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

namespace {

CQ5MDevice* g_devices[2] = {nullptr, nullptr};

// The commands a Q5M device answers, plus one it does not.
constexpr std::int32_t kCommands[] = {100, 101, 102, 104, 111, 115, 118, 119, 120, 126,
                                      128, 129, 130, 131, 132, 135, 136, 139, 140};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    const CMACAddress mac(0, 0, 0, 0, 0, 0);
    g_devices[0] = CCoreTestAccess::AddDevice(core, std::make_unique<CQ5MDevice>(&core, 201, 1, "Q5M", mac, nullptr));
    g_devices[1] = CCoreTestAccess::AddDevice(core, std::make_unique<CQ5MDevice>(&core, 206, 2, "Q5M", mac, nullptr));
    ReadBackAfterEachFrame<CQ5MDevice>({0, 1, 2, 3, 4});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 4096 + 3)
        return 0;
    CQ5MDevice& device = *g_devices[data[0] & 1];
    const std::int32_t command = kCommands[(data[0] >> 1) % std::size(kCommands)];
    const std::int32_t index = std::int32_t(data[1] % 14) - 1;   // -1 to 12
    const std::int32_t subIndex = std::int32_t(data[2] % 7) - 1; // -1 to 5
    if (index == -1)
        FeedDeviceFrame(device, command, data + 3, size - 3);
    else
        FeedObjectFrame(device, index, subIndex, subIndex == -1 ? 104 : 0, data + 3, size - 3);
    return 0;
}
