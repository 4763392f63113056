// Loudspeaker modules loaded into an R7A device: the assignment dialog, the device's confirmation and refusal, and
// what lands in the assigned outputs and their link groups.

#include "app/CChannelAssignmentDlg.h"
#include "app/CPasswordDlg.h"
#include "core/CLibraryModule.h"
#include "devices/r7a/R7AFir.h"
#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/devices/r7a/R7AOnlineFixture.h"
#include "tests/devices/shared/ModuleAssignment.h"
#include "tests/devices/shared/ModuleData.h"
#include "tests/support/ScopedModalScript.h"

namespace {

using namespace module_data;

using R7AModuleTest = R7ADeviceTest;

// Loads loudspeaker modules into an R7A device and checks the outputs, link groups, locks, FIR
// taps, names and queued frames that result. The offline tests use the R7ADeviceTest fixture
// through AssignTwoChannelModule, CanLoadModule, LoadModule and LoadLibraryModule, with a
// ScopedModalScript answering the overwrite warning and any assignment or password dialogs in
// order. TakeQueue is called before each load so that the later take holds only that load's
// frames. One test runs on R7AOnlineFixture to follow the FIR configuration to the emulator.
// Module channel n carries values scaled by n, so each output's values show which channel landed
// there.
TEST_F(R7AModuleTest, AModuleFromTheAssignmentDialogLandsInItsOutputsWithLocksFirAndNames)
{
    ModuleChannel low = Channel(1, "Low frequency driver");
    ModuleChannel high = Channel(2, "High");
    low.locks.limiter.flags = 0x80000000u;
    low.locks.gain.flags = 0x2;
    high.locks.bands[3].flags = 0x20;
    Settings().OutputPeq(6, 2).lockBits = 0x80; // an earlier lock a module without one clears
    TakeQueue();

    // The warning counts outputs from one, so outputs 2 and 6 appear as Channel 3 and Channel 7.
    EXPECT_EQ(AssignTwoChannelModule(device, low, high, 3, 6),
              "Loading this module will overwrite any changes made to the following output channels:\nChannel 3\n"
              "Channel 7\n");

    struct Row {
        int output;
        const ModuleChannel& module;
        int seed;
    };
    for (const Row& row : {Row{2, low, 1}, Row{6, high, 2}}) {
        SCOPED_TRACE(row.output);
        // Gain and delay arrays hold the four inputs first, so output o sits at index 4 + o, while
        // the per-output arrays use o directly: output 2 reads gains[6] but limiters[2].
        const auto c = std::size_t(4 + row.output);
        const auto o = std::size_t(row.output);
        EXPECT_EQ(Settings().gains[c].gain, -100 * row.seed);
        EXPECT_EQ(Settings().gains[c].layout, CGainObj::kFullLayout);
        EXPECT_EQ(Settings().delays[c].delay, 1000 * row.seed);
        EXPECT_EQ(Settings().outputHighPass[o].frequency, 4000 * row.seed);
        EXPECT_EQ(Settings().outputLowPass[o].frequency, 100000 * row.seed);
        EXPECT_EQ(Settings().OutputPeq(row.output, 3).gain, 50 * row.seed);
        EXPECT_EQ(Settings().limiters[o].threshold, 2200 - 300 * row.seed);
        EXPECT_EQ(Settings().limiters[o].attack, 20000 + row.seed);
        // Each output owns 1024 FIR taps, so output 6's last tap is at index 7167 and, for seed 2,
        // holds 201023.
        EXPECT_EQ(Settings().firCoefficients[o * 1024 + 1023], row.seed * 100000 + 1023);
    }
    EXPECT_EQ(Header().GetChannelName(6), "Low frequen") << "eleven characters at most";
    EXPECT_EQ(Header().GetChannelName(10), "High");
    // Low's limiter lock shows as 0x80 on limiter 2 and its gain lock as 0x1 on gain 6; high has
    // no limiter lock, so limiter 6 reads 0.
    EXPECT_EQ(Settings().limiters[2].lockBits, 0x80);
    EXPECT_EQ(Settings().gains[6].lockBits, 0x1);
    EXPECT_EQ(Settings().limiters[6].lockBits, 0);
    EXPECT_EQ(Settings().OutputPeq(6, 3).lockBits, 0x80);
    EXPECT_EQ(Settings().OutputPeq(6, 2).lockBits, 0) << "a lock word of 0 clears the earlier lock";
    EXPECT_EQ(Settings().gains[4].gain, 0) << "outputs without a module channel stay";

    std::vector<std::int32_t> sent;
    for (const QueuedFrame& frame : TakeQueue())
        sent.push_back(frame.command == DEVCMD_SET_BLOCK ? frame.payload[4] : frame.command);
    EXPECT_EQ(sent, (std::vector<std::int32_t>{DEVCMD_SET_PRESET_HEADER, 3, 4, 2}));
}

TEST_F(R7AModuleTest, AnOutputsLinkGroupTakesTheModuleToo)
{
    Header().linkMasks[5] = 0x22; // outputs 2 and 6
    Header().linkMasks[9] = 0x22;
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDCANCEL);
        // Cancel on the warning refuses the load. The warning lists both outputs of the link
        // group, outputs 1 and 5, although only output 1 was assigned.
        EXPECT_FALSE(device->CanLoadModule(1, Assign({1})));
        EXPECT_EQ(script->Asked()[0].text, "Loading this module will overwrite any changes made to the following "
                                           "output channels:\nChannel 2\nChannel 6\n");
    }
    device->LoadModule(ModuleData({Channel(3, "Mid")}), Assign({1}), true);
    // Output 5, linked to output 1, takes the module too: gain -300 at index 9, the filter, the
    // name, and a limiter equal to output 1's.
    EXPECT_EQ(Settings().gains[9].gain, -300);
    EXPECT_EQ(Settings().outputHighPass[5].frequency, 12000);
    EXPECT_EQ(Settings().limiters[5].threshold, Settings().limiters[1].threshold);
    EXPECT_EQ(Header().GetChannelName(9), "Mid");
    EXPECT_EQ(Settings().firCoefficients[5 * 1024], 0) << "FIR taps stay with the assigned output";
}

TEST_F(R7AModuleTest, AModuleChannelNameIsCutWhereACharacterBegins)
{
    // Ten bytes and a two-byte character: eleven bytes would split it.
    device->LoadModule(ModuleData({Channel(3, "Subwoofer \xC3\xA9")}), Assign({0}), true);
    EXPECT_EQ(Header().GetChannelName(4), "Subwoofer ");
}

TEST_F(R7AModuleTest, LinkedAssignedOutputsAndOversizedModulesAreRefused)
{
    Header().linkMasks[5] = 0x22;
    Header().linkMasks[9] = 0x22;
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        // Outputs 1 and 5 share a link group, so assigning both is refused with an OK-only box.
        EXPECT_FALSE(device->CanLoadModule(2, Assign({1, 5})));
        EXPECT_EQ(script->Asked()[0].text,
                  "Cannot load module as 2 or more of the selected channels are linked together.\n");
        EXPECT_EQ(script->Asked()[0].type & MB_TYPEMASK, MB_OK);
    }
    EXPECT_FALSE(device->AreChannelsUnlinked(Assign({1, 5})));
    EXPECT_TRUE(device->AreChannelsUnlinked(Assign({1, 2})));

    // Seven module channels cannot fit six assigned outputs, so the check fails.
    EXPECT_FALSE(device->CanLoadModule(7, Assign({0, 1, 2, 3, 4, 6})));
    std::vector<ModuleChannel> seven;
    for (int k = 0; k < 7; ++k)
        seven.push_back(Channel(k + 1, "C"));
    const CR7ASettings before = Settings();
    TakeQueue();
    // Loading the oversized module anyway leaves every output gain as it was and queues nothing.
    device->LoadModule(ModuleData(seven, 7), Assign({0, 2, 3, 4, 6, 7}), true);
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(Settings().gains[std::size_t(4 + o)].gain, before.gains[std::size_t(4 + o)].gain) << o;
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7AModuleTest, WithoutFIRTheLoadEndsWithFIRNotUsedForTheCurrentSettings)
{
    Info().firmwareVersion = 100180;
    TakeQueue();
    device->LoadModule(ModuleData({Channel(1, "Sub")}), Assign({0}), true);
    const std::vector<QueuedFrame> frames = TakeQueue();
    // Five frames: the preset header first and, with this firmware version, a FIR configuration
    // frame last.
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0].command, DEVCMD_SET_PRESET_HEADER);
    const QueuedFrame& off = frames.back();
    EXPECT_EQ(off.command, r7a::kSetFirConfigCommand);
    EXPECT_EQ(off.payload, std::vector<std::uint8_t>(std::size_t(r7a::kFirConfigSize), 0)) << "slot 0, mode 0";
    EXPECT_TRUE(off.keepUnmerged);
}

class R7AModuleOnlineTest : public R7AOnlineFixture {};

TEST_F(R7AModuleOnlineTest, AfterTheBlocksTheFIRConfigurationCarriesTheModulesCoefficientsToTheDevice)
{
    GoOnline();
    device->m_header.firMode = r7a::FIR_MODE_4X512;
    device->m_header.firChannelMask = 0x05; // outputs 1 and 3
    device->m_settings.firNames[0] = CUTF8String("main.txt");
    const std::size_t before = ReceivedCommands().size();

    device->LoadModule(ModuleData({Channel(2, "Top")}), Assign({2}), true);
    ASSERT_TRUE(Settle());

    const auto all = ReceivedCommands();
    // Only the commands received after the count taken before the load.
    const std::vector<std::int32_t> sent(all.begin() + std::ptrdiff_t(before), all.end());
    const std::vector<std::int32_t> expected = {DEVCMD_SET_PRESET_HEADER,
                                                DEVCMD_SET_BLOCK,
                                                DEVCMD_SET_BLOCK,
                                                DEVCMD_SET_BLOCK,
                                                r7a::kFirCoefficientsCommand,
                                                r7a::kFirCoefficientsCommand,
                                                r7a::kFirCoefficientsCommand,
                                                r7a::kFirCoefficientsCommand,
                                                r7a::kFirNamesCommand,
                                                r7a::kSetFirConfigCommand};
    EXPECT_EQ(sent, expected) << "two chunks of 256 taps for each of the two outputs, names, then the configuration";

    const CEmuR7ADevice::Fir fir = r7a.FirData(0);
    // Output 2's taps start at 2 * 1024. The emulator holds the module's values unchanged through
    // tap 511 and zero from tap 512.
    EXPECT_EQ(fir.coefficients[2 * 1024 + 0], 200000) << "the module's taps, as they are";
    EXPECT_EQ(fir.coefficients[2 * 1024 + 511], 200511);
    EXPECT_EQ(fir.coefficients[2 * 1024 + 512], 0) << "a 512-tap mode sends 512 taps";
    EXPECT_EQ(fir.names[0], "main.txt");
    const auto header = r7a.Header(0);
    EXPECT_EQ(header[CEmuR7ADevice::kHeaderFirMode], r7a::FIR_MODE_4X512);
    EXPECT_EQ(header[CEmuR7ADevice::kHeaderFirMask], 0x05);
}

TEST_F(R7AModuleTest, ALibraryEntryGoesThroughTheAssignmentDialogAndClosesTheLibrary)
{
    ASSERT_NE(device->GetControlPanel(), nullptr) << "the panel is made when first asked for";
    device->GetPanel()->SetModuleLibraryShown(true);
    {
        ScopedModalScript script;
        script->ExpectDialog({CDialogAction::Select(CChannelAssignmentDlg::IDC_FIRST_LIST, 5)}); // output 5
        script->ExpectMessageBox(IDOK);
        // Setting this parameter to a module file starts the load: the assignment dialog and then
        // the warning box, two modals in all.
        Set(CParamValue(Address(-1, 0, 40), ModuleFile(ModuleData({Channel(2, "Horn")}))));
        EXPECT_EQ(script->Asked().size(), 2u);
    }
    EXPECT_EQ(Header().GetChannelName(8), "Horn");
    EXPECT_EQ(Settings().gains[8].gain, -200);
    // After the load, the module library is no longer shown on the panel.
    EXPECT_FALSE(device->GetPanel()->IsModuleLibraryShown());
}

TEST_F(R7AModuleTest, AProtectedLibraryEntryAsksItsPasswordOnlyWithShift)
{
    struct Case {
        const char* what;
        bool shift;
        const char* typed; // null: no password dialog
        bool loads;
    } cases[] = {
        {"without Shift, locked", false, nullptr, true},
        {"with Shift, right password", true, "s3cret", true},
        {"with Shift, wrong password", true, "guess", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gain 5 is reset on each pass, so every case starts from 0; a load gives -300 from module
        // channel 3.
        Settings().gains[5].gain = 0;
        ScopedModalScript script;
        // A password dialog is scripted only for the cases that type one; without Shift, the
        // protected entry loads with no password asked.
        if (c.typed != nullptr)
            script->ExpectDialog({CDialogAction::SetText(CPasswordDlg::IDC_PASSWORD, c.typed)});
        if (c.loads) {
            script->ExpectDialog({CDialogAction::Select(CChannelAssignmentDlg::IDC_FIRST_LIST, 2)}); // output 2
            script->ExpectMessageBox(IDOK);
        } else {
            // A wrong password gives only the failure box, and the gain stays at 0.
            script->ExpectMessageBox(IDOK);
        }
        device->LoadLibraryModule(ModuleFile(ModuleData({Channel(3, "Sub")}, -1, "s3cret")), c.shift);
        EXPECT_EQ(Settings().gains[5].gain, c.loads ? -300 : 0);
        if (!c.loads) {
            EXPECT_EQ(script->Asked().back().text, "Load Failed - Password incorrect");
        }
    }
}

TEST_F(R7AModuleTest, ALibraryEntryThatCannotBeDecodedLoadsNothing)
{
    ScopedModalScript script; // no dialog
    // A string that is not a module file raises no modal at all, so an empty script list is the
    // proof that nothing loaded.
    device->LoadLibraryModule("not a module", false);
    EXPECT_TRUE(script->Asked().empty());
}

} // namespace
