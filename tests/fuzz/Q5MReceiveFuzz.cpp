// Hands arbitrary bytes to a Q5M device as the frames it receives: device-level answers of every command it
// handles and object-level channel answers and single-object frames. Whatever the bytes, the handlers must stay
// inside the payload they are given and inside the preset arrays. The first bytes choose the command, the object
// index and the sub-index; the rest is the payload, copied to a buffer of exactly its size.

#include "app/ProgramComponents.h"
#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/emulator/q5m/CEmuQ5M.h"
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

namespace Q5MReceiveFuzz {

namespace {

CCore* g_core = nullptr;
CQ5MDevice* g_devices[2] = {nullptr, nullptr};

// The commands a Q5M device answers, plus one it does not.
constexpr std::int32_t kCommands[] = {100, 101, 102, 104, 111, 115, 118, 119, 120, 126,
                                      128, 129, 130, 131, 132, 135, 136, 139, 140};
const std::vector<int> kPages = {0, 1, 2, 3, 4};
// The device-level parameter of the preset list's name field; its sub-index names the slot.
constexpr std::int32_t kPresetNameField = 16;

// The input that hands the answer to the first device as this target does, or nothing for an answer it cannot
// name.
FuzzInput InputOf(const CEmuFrame& answer)
{
    FuzzInput input;
    if (answer.index == DEVICE_OBJECT_INDEX) {
        const auto* at = std::find(std::begin(kCommands), std::end(kCommands), answer.command);
        if (at == std::end(kCommands))
            return {};
        input = {std::uint8_t((at - std::begin(kCommands)) << 1), 0, 0};
    } else {
        input = {0, std::uint8_t(answer.index + 1), std::uint8_t(answer.subIndex + 1)};
    }
    input.insert(input.end(), answer.payload.begin(), answer.payload.end());
    return input;
}

} // namespace

// The emulated device's answers to a whole read of its settings and stored presets, to a preset stored, renamed,
// recalled and deleted, and its reports of the single objects the panel changes.
std::vector<FuzzInput> Seeds()
{
    CEmuQ5M emulated(201, {2, 0x51, 0x35, 0x4D, 0, 1}, "Fuzz");
    CQ5MDevice& device = *g_devices[0];
    CFuzzAnswerSeeds answers(*g_core, device, emulated.Handler());
    answers.Step([&] { static_cast<CDevice&>(device).OnSessionStart(0); });
    answers.Step([&] { device.StorePreset(0); });
    answers.Step([&] {
        device.SetValue(CParamValue(CParamAddress(device.GetKey(), -1, 0, kPresetNameField, 0, 0), "Fuzz"), true,
                        false);
    });
    answers.Step([&] { device.RecallPreset(0); });
    answers.Step([&] { device.DeleteSelectedPreset(); });
    answers.ChangeShownValues(kPages);
    return SeedInputs(answers.Answers(), 3, InputOf);
}

int Initialize(int* argc, char*** argv)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    const CMACAddress mac(0, 0, 0, 0, 0, 0);
    g_devices[0] = CCoreTestAccess::AddDevice(core, std::make_unique<CQ5MDevice>(&core, 201, 1, "Q5M", mac, nullptr));
    g_devices[1] = CCoreTestAccess::AddDevice(core, std::make_unique<CQ5MDevice>(&core, 206, 2, "Q5M", mac, nullptr));
    ReadBackAfterEachFrame<CQ5MDevice>(kPages);
    g_core = &core;
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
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

} // namespace Q5MReceiveFuzz
