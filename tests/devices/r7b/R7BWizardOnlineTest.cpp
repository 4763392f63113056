// The routing wizard finished on an R7B device that is online with an emulated R7B on loopback: the output mutes,
// the routing and link messages, the seven blocks and the names reach the device in that order and leave it
// holding what the program holds.

#include "app/CRoutingWizardSheet.h"
#include "tests/devices/r7b/R7BOnlineFixture.h"
#include "tests/support/ScopedModalScript.h"

// Named: the test program is built as one unit with the family's other tests.
namespace r7b_wizard_online {

using Sheet = CRoutingWizardSheet;

class R7BWizardOnlineTest : public R7BOnlineFixture {
protected:
    bool DeviceHoldsProgram()
    {
        for (int block = 0; block < CR7BDevice::kParameterBlocks; ++block)
            if (r7b.Block(0, block) != BlockOf(device->m_settings, block))
                return false;
        return true;
    }
};

TEST_F(R7BWizardOnlineTest, TheMutesRoutingLinksBlocksAndNamesReachTheDeviceInOrder)
{
    HoldFactorySettings();
    GoOnline();
    ASSERT_EQ(device->m_settings.gains[8].flags & 1, 0) << "the outputs play before the wizard";
    const std::size_t before = emulated.Received().size();
    {
        ScopedModalScript script;
        script->ExpectDialog({CDialogAction::Click(1029), // "2 x 4 way Crossover"
                              CDialogAction::Check(Sheet::IDC_AUTO_NAMES, BST_CHECKED),
                              CDialogAction::Click(Sheet::IDC_PAGE_CROSSOVER),
                              CDialogAction::SetText(Sheet::IDC_FREQUENCY + 2, "2k5"),
                              CDialogAction::Check(Sheet::IDC_APPLY_CROSSOVER, BST_CHECKED)});
        EXPECT_EQ(Sheet::Run(*device), IDOK);
    }
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return online.Settle(); }));
    ASSERT_TRUE(DeviceHoldsProgram()) << "the device never held the wizard's settings";

    // A slow run may let the connection's keep-alive or a poll fall between the wizard's frames; they are not the
    // wizard's.
    std::vector<CEmuFrame> frames;
    const auto received = emulated.Received();
    for (std::size_t k = before; k < received.size(); ++k) {
        const CEmuFrame& frame = received[k].frame;
        if (frame.index == -1 && FamilyOnline::IsKeepAliveOrPoll(frame.command))
            continue;
        frames.push_back(frame);
    }
    std::vector<std::int32_t> commands;
    std::vector<std::int32_t> blocks;
    for (const CEmuFrame& frame : frames) {
        commands.push_back(frame.command);
        if (frame.command == DEVCMD_SET_BLOCK)
            blocks.push_back(frame.ValueAt(4));
    }
    ASSERT_EQ(commands.size(), 8u + 2u + 7u + 1u) << "nothing resent, nothing else";
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ(frames[k].index, 8 + int(k)) << "output " << k + 1 << " muted first";
    EXPECT_EQ(std::vector<std::int32_t>(commands.begin() + 8, commands.begin() + 10),
              (std::vector<std::int32_t>{DEVCMD_SET_ROUTING, DEVCMD_SET_LINKS}));
    EXPECT_EQ(blocks, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(commands.back(), DEVCMD_SET_PRESET_HEADER);

    const CEmuR7BSettings held = r7b.Settings(0);
    for (int o = 0; o < 8; ++o)
        EXPECT_NE(held.gains[std::size_t(8 + o)].flags & 1, 0) << "output " << o + 1 << " stays muted";
    EXPECT_EQ(held.outputHighPass[2].frequency, 250000);
    EXPECT_EQ(held.outputLowPass[1].frequency, 250000);
    EXPECT_EQ(held.outputHighPass[6].frequency, 250000) << "output 7 copies output 3";
    EXPECT_EQ(r7b.Header(0)[273], 3) << "routing mode byte";
    EXPECT_EQ(device->m_header.GetChannelName(8), "Left LF");
}

} // namespace r7b_wizard_online
