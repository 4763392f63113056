// Feeds arbitrary device-level frames to an R7B device's receive handlers: whatever the bytes, a handler must read
// only what the frame holds, index only inside the device's records and leave the device usable for the next frame.
//
// Input: byte 0 picks the command (or, with bit 6 of byte 1, the channel and block kind of a channel frame), bit 7
// of byte 1 shows the system monitor (which lets level reports through); the rest is the payload. The device lives
// on from input to input, so a run also reaches the states earlier frames set (firmware version, stored presets, a
// bulk read under way).

#include "app/ProgramComponents.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/ISystemPanels.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/R7BCommands.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/PeqChannelLayout.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"
#include "tests/fuzz/FamilyReceiveSeeds.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace R7BReceiveFuzz {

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
const std::vector<int> kPages = {0, 1, 2, 3, 4, 5, 6, 7};

// The input that hands the answer over as this target does, or nothing for an answer it cannot name.
FuzzInput InputOf(const CEmuFrame& answer)
{
    FuzzInput input;
    if (answer.index == DEVICE_OBJECT_INDEX) {
        const auto* at = std::find(kCommands.begin(), kCommands.end(), answer.command);
        if (at == kCommands.end())
            return {};
        input = {std::uint8_t(at - kCommands.begin()), 0x80};
    } else {
        const bool channelAnswer = answer.command == DEVCMD_GET_INFO;
        input = {std::uint8_t(answer.index + 1 + 18 * (answer.subIndex + 1)),
                 std::uint8_t(0xC0 | (channelAnswer ? 0x20 : 0))};
    }
    input.insert(input.end(), answer.payload.begin(), answer.payload.end());
    return input;
}

// The information answer of an emulated device of the model with a firmware version past the family's first.
std::vector<std::uint8_t> EmulatedInfo(std::int32_t model)
{
    std::vector<std::uint8_t> info = EmuInfoRecord(model, {2, 0x52, 0x37, 0x42, 0, 1}, "Fuzz");
    EmuPutInt32At(info, 8 + 60, 200150);
    return info;
}
// The emulated device holds the program's settings as the preset (0 the current settings, n slot n - 1), written
// by the program's own header and block writers: its blocks start zeroed, which no device holds.
void HoldSettingsOf(CEmuR7BDevice& emulated, const CR7BDevice& device, int preset)
{
    std::vector<std::uint8_t> header(CR7BPresetHeader::kSize);
    device.m_header.WriteTo(header.data());
    emulated.SetHeader(preset, header);
    for (int block = 0; block < CR7BDevice::kParameterBlocks; ++block) {
        std::vector<std::uint8_t> bytes(peq_layout::kBlockPayloadCapacity);
        bytes.resize(std::size_t(r7b::WriteParameterBlock(device.m_settings, block, bytes.data())));
        emulated.SetBlock(preset, block, bytes);
    }
}

} // namespace

// The emulated device's answers to a whole read of its settings and stored presets, to a preset stored, renamed,
// recalled and deleted, and its reports of the single objects the panel changes.
std::vector<FuzzInput> Seeds()
{
    CR7BDevice& device = *g_device;
    CEmuR7BDevice emulated(EmulatedInfo(501));
    HoldSettingsOf(emulated, device, 0);
    HoldSettingsOf(emulated, device, 3);
    emulated.SetStored(2, true);
    CFuzzAnswerSeeds answers(*g_core, device, emulated.Handler());
    answers.Step([&] { static_cast<CDevice&>(device).OnSessionStart(0); });
    answers.Step([&] { device.StorePreset(0); });
    answers.Step([&] { device.RenamePreset(0, "Fuzz"); });
    answers.Step([&] { device.RecallPreset(0); });
    answers.Step([&] { device.DeleteSelectedPreset(); });
    answers.ChangeShownValues(kPages);
    return SeedInputs(answers.Answers(), 2, InputOf);
}

int Initialize(int* argc, char*** argv)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    g_device = &AddFuzzDevice<CR7BDevice>(core, 501);
    ReadBackAfterEachFrame<CR7BDevice>(kPages);
    g_core = &core;
    return 0;
}

int TestOneInput(const std::uint8_t* data, std::size_t size)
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

} // namespace R7BReceiveFuzz
