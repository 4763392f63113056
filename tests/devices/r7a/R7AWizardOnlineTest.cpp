// The routing wizard finished on an R7A device that is online with an emulated R7A on loopback: the frames reach
// the device in the wizard's order and leave it holding what the program holds.

#include "app/CRoutingWizardSheet.h"
#include "core/CCore.h"
#include "devices/r7a/CR7ADevice.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kWizardKey = 12;
constexpr int32_t kWizardModel = 301;
const std::array<uint8_t, 6> kWizardMac = {0x02, 0x52, 0x37, 0x41, 0x00, 0x0B};

// Builds, under the device's mutex, the message the program would send for block `block` of preset
// 0 from its current settings, and returns the payload after its first 12 bytes so it can be
// compared with the emulator's copy of that block. A missing message or one of 12 bytes or fewer
// gives an empty vector, which never matches a stored block, so the caller's check fails instead
// of reading out of range.
std::vector<uint8_t> ProgramBlock(CR7ADevice& device, int block)
{
    std::lock_guard lock(device.GetMutex());
    const auto message = device.NewPresetBlockMessage(0, block);
    if (!message || message->GetLength() < 12)
        return {};
    return std::vector<uint8_t>(message->GetPayload() + 12, message->GetPayload() + message->GetLength());
}

// Same as ProgramBlock, but for the preset header message, whose payload has an 8-byte prefix that
// is skipped.
std::vector<uint8_t> ProgramHeader(CR7ADevice& device)
{
    std::lock_guard lock(device.GetMutex());
    const auto message = device.NewPresetBlockMessage(0, DEVCMD_SET_PRESET_HEADER);
    if (!message || message->GetLength() < 8)
        return {};
    return std::vector<uint8_t>(message->GetPayload() + 8, message->GetPayload() + message->GetLength());
}

class R7AWizardOnlineTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so online and r7a already exist when Emulate() runs
    // to bind the emulated reference; core is declared later and is not touched by Emulate().
    R7AWizardOnlineTest() : r7a(kWizardModel, kWizardMac, "Stage"), emulated(Emulate())
    {
        core.SetMainWindow(&window);
        device =
            CCoreTestAccess::AddDevice(core, std::make_unique<CR7ADevice>(&core, kWizardModel, kWizardKey, "Stage",
                                                                          CMACAddress(kWizardMac.data()), nullptr));
        // Pairs the program's device with the emulated unit registered in Emulate(), so its frames
        // reach the emulator over loopback.
        online.Use(*device, emulated);
    }
    ~R7AWizardOnlineTest() override
    {
        // The pairing is released while core and the device still exist; core's main window is
        // cleared before the members are destroyed.
        online.Release();
        core.SetMainWindow(nullptr);
    }

    // Registers an emulated R7A with the same model, MAC and name as the program's device, and
    // attaches r7a to it so r7a's header and settings reflect the frames the emulator takes in.
    CEmulatedDevice& Emulate()
    {
        CEmulatedDevice& d = online.Emulate(EmuInfoRecord(kWizardModel, kWizardMac, "Stage"));
        r7a.Attach(d);
        return d;
    }

    // True only when the emulated header of preset 0 and each of blocks 0 to 4 equal what the
    // program would send now. Polling it shows the device has caught up with every change the
    // program made.
    bool DeviceHoldsProgram()
    {
        if (r7a.Header(0) != ProgramHeader(*device))
            return false;
        for (int b = 0; b < 5; ++b)
            if (r7a.Settings(0).WriteBlock(b) != ProgramBlock(*device, b))
                return false;
        return true;
    }

    FamilyOnline online;
    CEmuR7ADevice r7a;
    CEmulatedDevice& emulated;
    CCore core;
    CWindow window;
    CR7ADevice* device = nullptr;
};

TEST_F(R7AWizardOnlineTest, TheWizardsFramesReachTheDeviceInOrder)
{
    // Waits first for the session's single command 124 and then for full agreement, so frames sent
    // by the connection itself lie before `before` and are not mistaken for the wizard's.
    device->Connect(core.GetIoService(), 1);
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return emulated.CountCommand(124) == 1; }, 20000))
        << "the session never sent its settings";
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return DeviceHoldsProgram(); }, 20000));
    const std::size_t before = emulated.Received().size();

    {
        // The script drives the sheet in the listed order. The text "1k5" comes back below as
        // 150000, i.e. 1500 Hz in hundredths of a hertz.
        ScopedModalScript script;
        script->ExpectDialog({CDialogAction::Click(1031),
                              CDialogAction::Check(CRoutingWizardSheet::IDC_AUTO_NAMES, BST_CHECKED),
                              CDialogAction::Click(CRoutingWizardSheet::IDC_PAGE_CROSSOVER),
                              CDialogAction::SetText(CRoutingWizardSheet::IDC_FREQUENCY + 1, "1k5"),
                              CDialogAction::Check(CRoutingWizardSheet::IDC_APPLY_CROSSOVER, BST_CHECKED)});
        EXPECT_EQ(CRoutingWizardSheet::Run(*device), IDOK);
    }
    // The wizard's frames reach the emulator over loopback after Run returns, so the test polls
    // for a header frame and for agreement before inspecting the log.
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil(
        [&] { return emulated.CountCommand(DEVCMD_SET_PRESET_HEADER) > 0 && DeviceHoldsProgram(); }, 20000))
        << "the device never held the wizard's settings";

    std::vector<int32_t> commands;
    std::vector<int32_t> blocks;
    const auto received = emulated.Received();
    // Consecutive repeats of a command are collapsed, so the five set-block frames make one entry
    // in `commands`, while `blocks` keeps each block number, read from value 4 of the frame.
    for (std::size_t k = before; k < received.size(); ++k) {
        const CEmuFrame& frame = received[k].frame;
        if (frame.command == DEVCMD_SET_BLOCK)
            blocks.push_back(frame.ValueAt(4));
        if (commands.empty() || commands.back() != frame.command)
            commands.push_back(frame.command);
    }
    ASSERT_GE(commands.size(), 2u);
    // Only the last four distinct commands are compared: routing, links, the blocks, then the
    // header.
    EXPECT_EQ(std::vector<int32_t>(commands.end() - 4, commands.end()),
              (std::vector<int32_t>{DEVCMD_SET_ROUTING, DEVCMD_SET_LINKS, DEVCMD_SET_BLOCK, DEVCMD_SET_PRESET_HEADER}))
        << "the mutes first, then routing, links, the blocks and the names";
    EXPECT_EQ(blocks, (std::vector<int32_t>{0, 1, 3, 4, 2}));
    // The emulator's copy of the header holds the routing mode at byte 225.
    EXPECT_EQ(r7a.Header(0)[225], 5) << "routing mode byte";
    EXPECT_EQ(device->m_settings.outputLowPass[0].frequency, 150000);
    EXPECT_EQ(device->m_header.GetChannelName(10), "Aux Out 1");
}

} // namespace
