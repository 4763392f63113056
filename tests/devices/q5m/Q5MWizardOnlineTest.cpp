// The routing wizard finished on a Q5M device that is online with an emulated Q5M on loopback: the device ends up
// holding the settings, routing mode, links and channel names the program holds.

#include "app/CRoutingWizardSheet.h"
#include "tests/devices/q5m/Q5MMirror.h"
#include "tests/devices/q5m/Q5MOnlineFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Sheet = CRoutingWizardSheet;

// Reads a channel name from the emulated header's 12-byte field at 64 + 12 × channel. The name
// stops at the first NUL, or at 12 bytes when the field has none.
std::string EmulatedName(const CEmuQ5MSettings& settings, int channel)
{
    const auto* field = settings.header.data() + 64 + 12 * channel;
    return std::string(reinterpret_cast<const char*>(field), std::find(field, field + 12, 0) - field);
}

// Scripts the wizard with mode 5, automatic names, the crossover page, "1k5" in frequency field 2,
// "-3" in limiter field 1, and crossover applied. It then waits for four more block writes and at
// least one header write to the emulator's live settings.
TEST_F(Q5MOnlineTest, TheWizardsSettingsReachTheDevice)
{
    CQ5MDevice* device = Connectable(201);
    device->Connect(m_core->GetIoService(), 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 12 && Settled(); }));
    // Counting from here leaves out the block writes made while connecting.
    const int blocksBefore = m_emu.BlocksWritten(0);

    {
        ScopedModalScript script;
        script->ExpectDialog(
            {CDialogAction::Click(Sheet::IDC_MODE_FIRST + 5), CDialogAction::Check(Sheet::IDC_AUTO_NAMES, BST_CHECKED),
             CDialogAction::Click(Sheet::IDC_PAGE_CROSSOVER), CDialogAction::SetText(Sheet::IDC_FREQUENCY + 2, "1k5"),
             CDialogAction::SetText(Sheet::IDC_LIMITER + 1, "-3"),
             CDialogAction::Check(Sheet::IDC_APPLY_CROSSOVER, BST_CHECKED)});
        ASSERT_EQ(Sheet::Run(*device), IDOK);
    }
    ASSERT_TRUE(RunUntil([&] {
        return m_emu.BlocksWritten(0) == blocksBefore + 4 && m_emu.HeadersWritten(0) > 0 && Settled();
    })) << "the device never took the wizard's settings";

    const CEmuQ5MSettings held = m_emu.Settings(0);
    q5m_test::MirrorOptions whole;
    whole.wholeBlocks = true;
    // wholeBlocks makes the comparison cover every block in full.
    q5m_test::ExpectMirrors(device->GetCurrentSettings(), held, whole);
    // The typed "1k5" shows up as 150000 on output 2's low-pass and, through the link, on output
    // 6's high-pass.
    EXPECT_EQ(device->GetCurrentSettings().outputLowPass[1].frequency, 150000);
    EXPECT_EQ(device->GetCurrentSettings().outputHighPass[5].frequency, 150000) << "output 6 follows output 3";
    // The emulator holds the routing mode at header byte 225 and the link masks from byte 228.
    EXPECT_EQ(held.header[225], 5) << "routing mode";
    const auto& masks = device->GetCurrentHeader().linkMasks;
    EXPECT_TRUE(std::equal(masks.begin(), masks.end(), held.header.begin() + 228));
    // Mask 9 has bits 0 and 3 set, that is outputs 1 and 4.
    EXPECT_EQ(masks[4], 9) << "outputs 1 and 4 are linked";
    EXPECT_EQ(EmulatedName(held, 0), "In Left");
    EXPECT_EQ(EmulatedName(held, 10), "Aux Out 1");
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(held.outputs[std::size_t(o)].gain.flags & 1, 1) << "output " << o << " stays muted";
}

} // namespace
