// Feeds arbitrary frames to an R7A device's receive handlers, device-level and object frames alike: whatever the
// bytes, a handler must read only what the frame holds, index only inside the device's records and leave the
// device usable for the next frame.
//
// Input: byte 0 picks the frame's kind and command, byte 1 its channel and object type, bit 7 of byte 2 shows the
// system monitor (which lets level reports through); the rest is the payload. The device lives on from input to
// input, so a run also reaches the states earlier frames set (firmware version, FIR modes, stored presets).

#include "app/ProgramComponents.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/ISystemPanels.h"
#include "devices/r7a/CR7ADevice.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"
#include "tests/fuzz/FamilyReceiveSeeds.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace R7AReceiveFuzz {

namespace {

CCore* g_core = nullptr;
CR7ADevice* g_device = nullptr;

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
const std::vector<int> kPages = {0, 1, 2, 3, 4, 5};

// The input that hands the answer over as this target does, or nothing for an answer it cannot name.
FuzzInput InputOf(const CEmuFrame& answer)
{
    FuzzInput input;
    if (answer.index == DEVICE_OBJECT_INDEX) {
        const auto* at = std::find(kCommands.begin(), kCommands.end(), answer.command);
        if (at == kCommands.end())
            return {};
        input = {std::uint8_t(at - kCommands.begin()), 0, 0x80};
    } else {
        const bool channelAnswer = answer.command == DEVCMD_GET_INFO;
        input = {std::uint8_t(channelAnswer ? 0xC0 : 0x80), std::uint8_t(answer.index + 1 + 15 * (answer.subIndex + 1)),
                 0x80};
    }
    input.insert(input.end(), answer.payload.begin(), answer.payload.end());
    return input;
}

} // namespace

// The emulated device's answers to a whole read of its settings and stored presets, to a preset stored, renamed,
// recalled and deleted, and its reports of the single objects the panel changes.
std::vector<FuzzInput> Seeds()
{
    CEmuR7ADevice emulated(301, {2, 0x52, 0x37, 0x41, 0, 1}, "Fuzz");
    emulated.SetStored(0, true);
    emulated.SetStored(3, true);
    CR7ADevice& device = *g_device;
    CFuzzAnswerSeeds answers(*g_core, device, emulated.Handler());
    answers.Step([&] { static_cast<CDevice&>(device).OnSessionStart(0); });
    answers.Step([&] { device.StorePreset(0); });
    answers.Step([&] { device.RenamePreset(0, "Fuzz"); });
    answers.Step([&] { device.RecallPreset(0); });
    answers.Step([&] { device.DeleteSelectedPreset(); });
    answers.ChangeShownValues(kPages);
    return SeedInputs(answers.Answers(), 3, InputOf);
}

int Initialize(int* argc, char*** argv)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    g_device = &AddFuzzDevice<CR7ADevice>(core, 301);
    ReadBackAfterEachFrame<CR7ADevice>(kPages);
    g_core = &core;
    return 0;
}

int TestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || size > 8192)
        return 0;
    CR7ADevice& device = *g_device;
    const std::uint8_t pick = data[0];
    const std::uint8_t where = data[1];
    const std::uint8_t state = data[2];

    g_core->SetRightPanel((state & 0x80) != 0 ? g_core->GetSystemPanels()->Get(SystemPanel::Monitor) : nullptr);

    if ((pick & 0x80) == 0) {
        FeedDeviceFrame(device, kCommands[pick % kCommands.size()], data + 3, size - 3);
    } else {
        // Object frames: channels -1 to 13, object types -1 to 12, the channel answer's command or another.
        const int channel = int(where % 15) - 1;
        const int objectType = int(where / 15 % 14) - 1;
        const std::int32_t command = (pick & 0x40) != 0 ? DEVCMD_GET_INFO : 0;
        FeedObjectFrame(device, channel, objectType, command, data + 3, size - 3);
    }
    return 0;
}

} // namespace R7AReceiveFuzz
