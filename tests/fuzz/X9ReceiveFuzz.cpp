// Hands arbitrary bytes to an X9 device as the frames it receives: device-level answers of every command it
// handles and the channel answers of a read. Whatever the bytes, the handlers must stay inside the payload they
// are given and inside the preset arrays. The first bytes choose the device, the command and the object index;
// the rest is the payload, copied to a buffer of exactly its size.

#include "app/ProgramComponents.h"
#include "core/CCore.h"
#include "devices/x9/CX9Device.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

namespace {

CX9Device* g_devices[2] = {nullptr, nullptr};

// The commands an X9 device answers, plus one it does not.
constexpr std::int32_t kCommands[] = {100, 101, 102, 104, 111, 118, 119, 120, 126, 128, 129, 130};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    const CMACAddress mac(0, 0, 0, 0, 0, 0);
    g_devices[0] = CCoreTestAccess::AddDevice(core, std::make_unique<CX9Device>(&core, 203, 1, "X9", mac));
    g_devices[1] = CCoreTestAccess::AddDevice(core, std::make_unique<CX9Device>(&core, 223, 2, "X9", mac));
    ReadBackAfterEachFrame<CX9Device>({0, 1, 2});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096 + 2)
        return 0;
    CX9Device& device = *g_devices[data[0] & 1];
    const std::int32_t command = kCommands[(data[0] >> 1) % std::size(kCommands)];
    const std::int32_t index = std::int32_t(data[1] % 9) - 1; // -1 to 7
    if (index == -1)
        FeedDeviceFrame(device, command, data + 2, size - 2);
    else
        FeedObjectFrame(device, index, -1, 104, data + 2, size - 2);
    return 0;
}
