// Hands arbitrary bytes to an X9 device as the frames it receives: device-level answers of every command it
// handles and the channel answers of a read. Whatever the bytes, the handlers must stay inside the payload they
// are given and inside the preset arrays. The first bytes choose the device, the command and the object index;
// the rest is the payload, copied to a buffer of exactly its size.

#include "app/ProgramComponents.h"
#include "core/CCore.h"
#include "devices/x9/CX9Device.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/emulator/x9/CEmuX9.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"
#include "tests/fuzz/FamilyReceiveSeeds.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace X9ReceiveFuzz {

namespace {

CCore* g_core = nullptr;
CX9Device* g_devices[2] = {nullptr, nullptr};

// The commands an X9 device answers, plus one it does not.
constexpr std::int32_t kCommands[] = {100, 101, 102, 104, 111, 118, 119, 120, 126, 128, 129, 130};
const std::vector<int> kPages = {0, 1, 2};

// The input that hands the answer to the first device as this target does, or nothing for an answer it cannot
// name (an acknowledgement of a single-object set, which the device reads nothing of).
FuzzInput InputOf(const CEmuFrame& answer)
{
    FuzzInput input;
    if (answer.index == DEVICE_OBJECT_INDEX) {
        const auto* at = std::find(std::begin(kCommands), std::end(kCommands), answer.command);
        if (at == std::end(kCommands))
            return {};
        input = {std::uint8_t((at - std::begin(kCommands)) << 1), 0};
    } else if (answer.subIndex == -1 && answer.command == 104) {
        input = {0, std::uint8_t(answer.index + 1)};
    } else {
        return {};
    }
    input.insert(input.end(), answer.payload.begin(), answer.payload.end());
    return input;
}

// The device-level command of the preset buttons and the name field, through the device's own value path.
void RunCommand(CX9Device& device, std::int32_t command, const CParamValue& value)
{
    device.SetValue(value.WithAddress(CParamAddress(device.GetKey(), -1, 0, command, 0, 0)), true, false);
}

} // namespace

// The emulated device's answers to a whole read of its settings and stored presets and to a preset stored, renamed,
// recalled and deleted. Its acknowledgements of single-object sets carry nothing the device reads.
std::vector<FuzzInput> Seeds()
{
    CEmuX9 emulated(203, {2, 0x58, 0x39, 0, 0, 1}, "Fuzz", {0, 3});
    CX9Device& device = *g_devices[0];
    CFuzzAnswerSeeds answers(*g_core, device, emulated.Handler());
    const CParamValue press(CParamAddress(), 1, PVT_BOOL);
    answers.Step([&] { static_cast<CDevice&>(device).OnSessionStart(0); });
    answers.Step([&] { RunCommand(device, CX9Device::kCmdStore, press); });
    answers.Step([&] { RunCommand(device, CX9Device::kCmdPresetName, CParamValue(CParamAddress(), "Fuzz")); });
    answers.Step([&] { RunCommand(device, CX9Device::kCmdRecall, press); });
    answers.Step([&] { RunCommand(device, CX9Device::kCmdDelete, press); });
    return SeedInputs(answers.Answers(), 2, InputOf);
}

int Initialize(int* argc, char*** argv)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    const CMACAddress mac(0, 0, 0, 0, 0, 0);
    g_devices[0] = CCoreTestAccess::AddDevice(core, std::make_unique<CX9Device>(&core, 203, 1, "X9", mac));
    g_devices[1] = CCoreTestAccess::AddDevice(core, std::make_unique<CX9Device>(&core, 223, 2, "X9", mac));
    ReadBackAfterEachFrame<CX9Device>(kPages);
    g_core = &core;
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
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

} // namespace X9ReceiveFuzz
