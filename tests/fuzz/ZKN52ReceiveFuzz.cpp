// Hands arbitrary bytes to a ZKN52 device as the frames it receives: device-level answers and reports of every
// command it handles and the output frames (single blocks and the whole-output report). Whatever the bytes, the
// handlers must stay inside the payload they are given and inside the device's tables. The first bytes choose the
// device, the command, the object index and the block kind; the rest is the payload, copied to a buffer of
// exactly its size.

#include "app/ProgramComponents.h"
#include "core/CCore.h"
#include "devices/zkn52/CZKN52Device.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace ZKN52ReceiveFuzz {

namespace {

CZKN52Device* g_devices[2] = {nullptr, nullptr};

// The commands a ZKN52 device answers, plus one it does not.
constexpr std::int32_t kCommands[] = {100, 101, 102, 104, 111, 114, 115, 116, 117, 118, 119, 120,
                                      126, 128, 129, 130, 131, 132, 135, 140, 141, 153, 160};
// The block kinds of an output frame, plus one that names nothing.
constexpr std::int32_t kKinds[] = {-1, 0, 2, 3, 4, 9};

// The selector bytes of a device-level frame of `command` on the first device.
FuzzInput DeviceFrame(std::int32_t command, std::vector<std::uint8_t> payload)
{
    std::uint8_t selector = 0;
    for (std::size_t i = 0; i < std::size(kCommands); ++i)
        if (kCommands[i] == command)
            selector = std::uint8_t(i << 1);
    FuzzInput input{selector, 0};
    input.insert(input.end(), payload.begin(), payload.end());
    return input;
}

void PutWord(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

} // namespace

// Well-formed frames of the handlers that read the most: a settings block of outputs, a preset block, a slot list,
// a wall controller's source selection and the whole-output report.
std::vector<FuzzInput> Seeds()
{
    std::vector<std::uint8_t> block(8 + 1328, 0);
    PutWord(block, 0, 6);
    PutWord(block, 4, 1328);
    std::vector<std::uint8_t> preset(12 + 1024, 0);
    PutWord(preset, 0, 3);
    PutWord(preset, 4, 2);
    PutWord(preset, 8, 1024);
    std::vector<std::uint8_t> list(4 + 100, 1);
    PutWord(list, 0, 100);
    std::vector<std::uint8_t> selection(72 + 22 + 4 + 2 * 22, 0);
    PutWord(selection, 4, 4);
    PutWord(selection, 68, 1);
    PutWord(selection, 72 + 22, 2);
    FuzzInput report{0, 4}; // the first device, output 3
    report.resize(2 + 392, 0);
    return {DeviceFrame(140, block), DeviceFrame(120, preset), DeviceFrame(118, list), DeviceFrame(135, selection),
            report};
}

int Initialize(int* argc, char*** argv)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    const CMACAddress mac(0, 0, 0, 0, 0, 0);
    g_devices[0] = CCoreTestAccess::AddDevice(core, std::make_unique<CZKN52Device>(&core, 502, 1, "ZKN52", mac));
    g_devices[1] = CCoreTestAccess::AddDevice(core, std::make_unique<CZKN52Device>(&core, 507, 2, "ZKN52", mac));
    ReadBackAfterEachFrame<CZKN52Device>({0, 1, 2, 3, 4, 5});
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096 + 2)
        return 0;
    CZKN52Device& device = *g_devices[data[0] & 1];
    const std::int32_t command = kCommands[(data[0] >> 1) % std::size(kCommands)];
    const std::int32_t index = std::int32_t(data[1] % 18) - 1; // -1 to 16
    if (index == -1)
        FeedDeviceFrame(device, command, data + 2, size - 2);
    else
        FeedObjectFrame(device, index, kKinds[(data[1] >> 5) % std::size(kKinds)], 104, data + 2, size - 2);
    return 0;
}

} // namespace ZKN52ReceiveFuzz
