// Feeds arbitrary frames to an R7C device's receive handling, device-level frames through its dispatch (the
// read-back replies first) and object frames: whatever the bytes, a handler must read only what the frame holds,
// index only inside the device's records and leave the device usable for the next frame.
//
// Input: byte 0 picks the frame (bit 7 clear: a device-level frame; set: an object frame, bit 6 the channel
// request's command), byte 1 the object frame's channel and kind, byte 2 what is shown (bit 7 the system
// monitor, else bit 6 the system view; bits 0-5 the panel's page, sub-page and selected channel), which decides
// the meters reported; the rest is the payload. The device lives on from input to input, so a run also reaches
// the states earlier frames set (bands in use, FIR configuration, module slots).

#include "app/ProgramComponents.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/ISystemPanels.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/CR7CPanelState.h"
#include "tests/devices/r7c/R7CReplyBytes.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace R7CReceiveFuzz {

namespace {

CCore* g_core = nullptr;
CR7CDevice* g_device = nullptr;

// The read-back replies first (the seeds index them), then the other device-level frames the device sends, and
// one it never does.
constexpr std::array<std::int32_t, 32> kCommands = {111, 149, 151, 177, 179, 180, 181, 182, 183, 185, 104,
                                                    114, 115, 116, 117, 118, 119, 120, 126, 128, 129, 130,
                                                    131, 132, 135, 147, 150, 155, 178, 184, 187, 99};

FuzzInput R7CSeed(std::uint8_t pick, std::uint8_t where, const std::vector<std::uint8_t>& payload)
{
    FuzzInput input = {pick, where, 0x80};
    input.insert(input.end(), payload.begin(), payload.end());
    return input;
}

} // namespace

std::vector<FuzzInput> Seeds()
{
    // Byte 0 indexes kCommands; object frames: channel = byte 1 % 17 - 1, kind = byte 1 / 17 % 7 - 1.
    return {
        R7CSeed(0, 0, ReplyBytes(4 * 57).Int(0, 1 << 23).Int(176, 1 << 22).data),
        R7CSeed(3, 0, R7CModuleReply(2, 0, "pw")),
        R7CSeed(3, 0, R7CModuleReply(5, 9, "")),
        R7CSeed(4, 0, R7COutputState(11, {{0, 1}, {2, 0}, {3, 2}})),
        R7CSeed(4, 0, R7CInputState(3, {{1, 0}})),
        R7CSeed(6, 0, R7COutputLocksReply(11, 0, 3)),
        R7CSeed(6, 0, R7COutputLocksReply(9, 12, 16)),
        R7CSeed(8, 0, ReplyBytes(32).Int(0, 5).Int(8, 3).Byte(12, 2).data),
        R7CSeed(9, 0, ReplyBytes(264).Int(0, 0).Int(8, 3).Byte(12, 1).data),
        R7CSeed(1, 0, ReplyBytes(1040).Int(0, 2).Int(4, 3).Int(8, 1).data),
        R7CSeed(0xC0, 17 * 0 + 12, ReplyBytes(453).Int(344, -600).data),
        R7CSeed(0xC0, 17 * 0 + 4, ReplyBytes(340).Int(0, -600).data),
        R7CSeed(0x80, 17 * 4 + 10, ReplyBytes(21).Int(0, 2).Int(8, 100000).data),
        R7CSeed(0x80, 17 * 4 + 10, ReplyBytes(13).Int(0, 17).Int(8, 100000).data),
        R7CSeed(0x80, 17 * 1 + 11, ReplyBytes(5).Int(0, -600).Byte(4, 3).data),
    };
}

int Initialize(int* argc, char*** argv)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    g_device = &AddFuzzDevice<CR7CDevice>(core, CR7CDevice::kModel);
    ReadBackAfterEachFrame<CR7CDevice>({CR7CPanelState::kOutputRouting, CR7CPanelState::kInputProc,
                                        CR7CPanelState::kOutputProc, CR7CPanelState::kPresets,
                                        CR7CPanelState::kSystem});
    g_core = &core;
    return 0;
}

int TestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || size > 8192)
        return 0;
    CR7CDevice& device = *g_device;
    const std::uint8_t pick = data[0];
    const std::uint8_t where = data[1];
    const std::uint8_t shown = data[2];

    const ISystemPanels& panels = *g_core->GetSystemPanels();
    g_core->SetRightPanel((shown & 0x80) != 0   ? panels.Get(SystemPanel::Monitor)
                          : (shown & 0x40) != 0 ? panels.Get(SystemPanel::SystemView)
                                                : nullptr);
    CR7CPanelState& view = device.GetPanelState();
    view.page = shown & 0x3;
    view.inputSubPage = (shown & 0x4) != 0 ? CR7CPanelState::kDEQSubPage : CR7CPanelState::kEQSubPage;
    view.selectedChannel = (shown >> 3) & 0x7;

    if ((pick & 0x80) == 0) {
        FeedDeviceFrame(device, kCommands[pick % kCommands.size()], data + 3, size - 3);
        return 0;
    }
    // Object frames: channels -1 to 15, kinds -1 to 5, the channel request's command or another.
    const int channel = int(where % 17) - 1;
    const int kind = int(where / 17 % 7) - 1;
    const std::int32_t command = (pick & 0x40) != 0 ? 104 : 0;
    FeedObjectFrame(device, channel, kind, command, data + 3, size - 3);
    return 0;
}

} // namespace R7CReceiveFuzz
