// The routing wizard on an R7A device: the sheet run through the scripted modal service, the result written into
// the current settings and header, and the frames that follow.

#include "app/CProgramUserInterface.h"
#include "app/CRoutingWizardSheet.h"
#include "core/IUserInterface.h"
#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/support/ScopedModalScript.h"

namespace {

using Sheet = CRoutingWizardSheet;

class R7AWizardTest : public R7ADeviceTest {
public:
    bool Muted(int channel) { return Get(Address(channel, 0, 1)).GetInt() != 0; }
    // Output `output` is addressed as channel 4 + output, because channels 0 to 3 are the inputs
    // (see Names). A crosspoint counts as open when its flag reads 0.
    bool CrosspointOpen(int input, int output) { return Get(Address(4 + output, 1, 1, kKey, input)).GetInt() == 0; }
    CFilterObj& HighPass(int output) { return Settings().outputHighPass[std::size_t(output)]; }
    CFilterObj& LowPass(int output) { return Settings().outputLowPass[std::size_t(output)]; }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int c = 0; c < 12; ++c)
            names.push_back(Header().GetChannelName(c));
        return names;
    }
};

TEST_F(R7AWizardTest, FourWayCrossoverRunsThroughTheSheetAndReachesTheDeviceInOrder)
{
    // Empties the queue so that only frames caused by the wizard are counted below.
    TakeQueue();
    {
        ScopedModalScript script;
        // The text "1.5" goes into the second delay field and comes back as delays[5] = 1500.
        script->ExpectDialog({CDialogAction::Click(1029), CDialogAction::Check(Sheet::IDC_AUTO_NAMES, BST_CHECKED),
                              CDialogAction::Click(Sheet::IDC_PAGE_CROSSOVER),
                              CDialogAction::SetText(Sheet::IDC_DELAY + 1, "1.5"),
                              CDialogAction::Check(Sheet::IDC_APPLY_CROSSOVER, BST_CHECKED)});
        EXPECT_EQ(Sheet::Run(*device), IDOK);
    }
    EXPECT_FALSE(device->m_routingEdit);

    // Frequencies are in hundredths of a hertz: 2000 is 20 Hz, 400000 is 4 kHz and 2000000 is 20
    // kHz.
    EXPECT_EQ(HighPass(0).frequency, 2000) << "the page's \"Out\" reads back as the lowest frequency, 20 Hz";
    EXPECT_EQ(HighPass(0).type, 108);
    EXPECT_EQ(LowPass(0).frequency, 5000);
    EXPECT_EQ(LowPass(0).type, 208);
    EXPECT_EQ(LowPass(0).flags & 1, 0) << "the band's low-pass is switched in";
    EXPECT_EQ(HighPass(3).frequency, 400000);
    EXPECT_EQ(LowPass(3).frequency, 2000000);
    EXPECT_EQ(Settings().delays[5].delay, 1500) << "the band delay keeps its value, microseconds";
    // Delays are indexed by channel, so output o sits at 4 + o and its copy at 8 + o. delays[5]
    // above is therefore output index 1, the field IDC_DELAY + 1.
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        EXPECT_EQ(HighPass(o + 4).frequency, HighPass(o).frequency) << "outputs 5-8 copy outputs 1-4";
        EXPECT_EQ(LowPass(o + 4).type, LowPass(o).type);
        EXPECT_EQ(Settings().delays[std::size_t(8 + o)].delay, Settings().delays[std::size_t(4 + o)].delay);
    }
    // i == o / 4 means outputs 0 to 3 are fed by input 0 and outputs 4 to 7 by input 1, which is
    // the mode-3 row of EachModeSetsItsMatrix and matches routingMode 3 below.
    for (int o = 0; o < 8; ++o)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CrosspointOpen(i, o), i == o / 4) << "input " << i << " output " << o;
    for (int c = 4; c < 12; ++c)
        EXPECT_TRUE(Muted(c)) << c;
    EXPECT_EQ(Header().routingMode, 3);
    // Channel 5 (Left LMF) is linked with channel 9 (Right LMF), so the two sides' bands move
    // together.
    EXPECT_TRUE(device->AreChannelsLinked(0, 1));
    EXPECT_TRUE(device->AreChannelsLinked(5, 9));
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"In Left", "In Right", "Unused", "Unused", "Left LF", "Left LMF", "Left HMF",
                                        "Left HF", "Right LF", "Right LMF", "Right HMF", "Right HF"}));

    std::vector<std::int32_t> commands;
    std::vector<std::int32_t> blocks;
    // Here every frame is kept in order, with no collapsing of repeats. The block number is
    // payload byte 4.
    for (const QueuedFrame& frame : TakeQueue()) {
        commands.push_back(frame.command);
        if (frame.command == DEVCMD_SET_BLOCK)
            blocks.push_back(frame.payload[4]);
    }
    // Eight mutes, followed by routing, links, five blocks and the header, give at least 8
    // commands. The mutes are checked only as non-block commands.
    ASSERT_GE(commands.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_NE(commands[k], DEVCMD_SET_BLOCK) << "the eight mutes come first";
    const std::vector<std::int32_t> rest(commands.begin() + 8, commands.end());
    EXPECT_EQ(rest, (std::vector<std::int32_t>{DEVCMD_SET_ROUTING, DEVCMD_SET_LINKS, DEVCMD_SET_BLOCK, DEVCMD_SET_BLOCK,
                                               DEVCMD_SET_BLOCK, DEVCMD_SET_BLOCK, DEVCMD_SET_BLOCK,
                                               DEVCMD_SET_PRESET_HEADER}));
    // The blocks are not sent in numeric order: block 2 is sent after blocks 3 and 4.
    EXPECT_EQ(blocks, (std::vector<std::int32_t>{0, 1, 3, 4, 2}));
}

TEST_F(R7AWizardTest, ThePanelsWizardCommandOpensTheWizard)
{
    CProgramUserInterface ui;
    IUserInterface* previous = IUserInterface::Get();
    // A CProgramUserInterface is installed so that the device's request for the wizard reaches the
    // scripted modal service. The previous interface is restored afterwards.
    IUserInterface::Install(&ui);
    {
        ScopedModalScript script;
        script->ExpectDialog({CDialogAction::Click(Sheet::IDC_MODE_FIRST + 4)});
        // Writing true to the panel parameter at (-1, -1, 22) opens the wizard. The script answers
        // with exactly one dialog, the routing page.
        Set(CParamValue(Address(-1, -1, 22), 1, PVT_BOOL));
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].dialogTemplate, Sheet::kRoutingPage);
    }
    IUserInterface::Install(previous);
    // The button IDC_MODE_FIRST + 4 leaves routing mode 4.
    EXPECT_EQ(Header().routingMode, 4);
}

TEST_F(R7AWizardTest, EachModeSetsItsMatrix)
{
    struct Row {
        std::int32_t mode;
        // Example: mode 4's row {0, 0, 1, 1, 2, 2, 3, 3} gives each input two outputs, which
        // matches the names "A LF", "A HF", "B LF" and so on in NamesFollowTheStoredMode.
        std::vector<int> feeder; // input feeding output 1-8
    };
    const Row rows[] = {
        {2, {0, 0, 0, 0, 0, 0, 0, 0}}, {3, {0, 0, 0, 0, 1, 1, 1, 1}}, {4, {0, 0, 1, 1, 2, 2, 3, 3}},
        {5, {0, 0, 0, 1, 1, 1, 2, 3}}, {6, {0, 0, 0, 1, 1, 1, 1, 1}}, {7, {0, 0, 1, 1, 2, 3, 2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // Every gain is set to -1200 first, so the check that each gain is 0 proves that
        // ApplyRoutingWizard wrote it in each mode.
        for (auto& crosspoint : Settings().matrix)
            crosspoint.gain = -1200;
        device->ApplyRoutingWizard(row.mode, Header().linkMasks, CRoutingWizardData(), false, false);
        for (int o = 0; o < 8; ++o)
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(CrosspointOpen(i, o), i == row.feeder[std::size_t(o)]) << i << "->" << o;
                EXPECT_EQ(Settings().Matrix(i, o).gain, 0);
            }
    }
}

TEST_F(R7AWizardTest, MatrixMixerKeepsTheMatrixAndRoutingGridOnlyZeroesItsGains)
{
    // Address(4, 1, 1, kKey, 2) opens input 2 into output 0, and Address(5, 1, 0, kKey, 1) sets
    // the gain of input 1 into output 1, i.e. Matrix(1, 1), to -600.
    Set(CParamValue(Address(4, 1, 1, kKey, 2), 0, PVT_BOOL));
    Set(CParamValue(Address(5, 1, 0, kKey, 1), -600));
    const auto before = Settings().matrix;
    // Mode 0 must leave every crosspoint's gain and flags as they were.
    device->ApplyRoutingWizard(0, Header().linkMasks, CRoutingWizardData(), false, false);
    for (std::size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(Settings().matrix[k].gain, before[k].gain) << k;
        EXPECT_EQ(Settings().matrix[k].flags, before[k].flags) << k;
    }
    // Mode 1 zeroes Matrix(1, 1) from -600 but keeps the opening set above, and the outputs stay
    // muted.
    device->ApplyRoutingWizard(1, Header().linkMasks, CRoutingWizardData(), false, false);
    EXPECT_EQ(Settings().Matrix(1, 1).gain, 0);
    EXPECT_TRUE(CrosspointOpen(2, 0)) << "mutes stay";
    for (int c = 4; c < 12; ++c)
        EXPECT_TRUE(Muted(c)) << "outputs are muted in every mode";
}

TEST_F(R7AWizardTest, TwoWayModeWritesTwoOutputsAndTheLinksCopyThem)
{
    CRoutingWizardData data;
    // kGain + 1 is output index 1, which lands in gains[5] because gains are indexed by channel (4
    // + 1).
    data.values[CRoutingWizardData::kGain + 1] = -450;
    data.values[CRoutingWizardData::kLimiter] = 600;
    // DefaultLinks(4, ...) links each output with its counterparts, so output 1's gain and
    // high-pass reach outputs 3, 5 and 7, and output 0's low-pass and limiter reach outputs 2, 4
    // and 6.
    device->ApplyRoutingWizard(4, Sheet::DefaultLinks(4, Header().linkMasks), data, true, false);
    EXPECT_EQ(Settings().gains[5].gain, -450);
    for (int o : {3, 5, 7}) {
        EXPECT_EQ(Settings().gains[std::size_t(4 + o)].gain, -450) << o;
        EXPECT_EQ(HighPass(o).frequency, HighPass(1).frequency) << o;
    }
    for (int o : {2, 4, 6}) {
        EXPECT_EQ(LowPass(o).frequency, 5000) << o;
        EXPECT_EQ(Settings().limiters[std::size_t(o)].threshold, Settings().limiters[0].threshold) << o;
    }
    EXPECT_EQ(HighPass(1).frequency, 5000);
    EXPECT_EQ(LowPass(1).frequency, 20000);
}

TEST_F(R7AWizardTest, ResetKeepsMatrixFirAndHeader)
{
    Settings().OutputPeq(2, 3).gain = 900;
    Settings().delays[1].delay = 3000;
    Settings().Matrix(2, 5).gain = -900;
    Settings().firCoefficients[100] = 77;
    Header().SetChannelName(6, "Sub");
    // The last argument true resets per-channel settings such as PEQ gain and delay, while the
    // matrix, the FIR coefficients and the header names are kept.
    device->ApplyRoutingWizard(0, Header().linkMasks, CRoutingWizardData(), false, true);
    EXPECT_EQ(Settings().OutputPeq(2, 3).gain, 0);
    EXPECT_EQ(Settings().delays[1].delay, 0);
    EXPECT_EQ(Settings().Matrix(2, 5).gain, -900);
    EXPECT_EQ(Settings().firCoefficients[100], 77);
    EXPECT_EQ(Header().GetChannelName(6), "Sub");
}

TEST_F(R7AWizardTest, NamesFollowTheStoredMode)
{
    struct Row {
        std::uint8_t mode;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {0,
         {"Input A", "Input B", "Input C", "Input D", "Output 1", "Output 2", "Output 3", "Output 4", "Output 5",
          "Output 6", "Output 7", "Output 8"}},
        {2,
         {"Input A", "Unused", "Unused", "Unused", "Output 1", "Output 2", "Output 3", "Output 4", "Output 5",
          "Output 6", "Output 7", "Output 8"}},
        {4,
         {"Input A", "Input B", "Input C", "Input D", "A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"}},
        {6,
         {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF",
          "Right HF", "Unused", "Unused"}},
        {7,
         {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left HF", "Right LF", "Right HF", "Aux Out 1",
          "Aux Out 2", "Unused", "Unused"}},
    };
    // Each row stores a routing mode in the header and rebuilds all 12 names from it. The inputs
    // come first, then the outputs.
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.mode));
        Header().routingMode = row.mode;
        device->NameChannelsForRoutingMode();
        EXPECT_EQ(Names(), row.names);
    }
    // Mode 9 has no names, so the names from the last row, mode 7, remain.
    Header().routingMode = 9;
    device->NameChannelsForRoutingMode();
    EXPECT_EQ(Names(), rows[4].names) << "an unknown mode keeps the names";
}

TEST_F(R7AWizardTest, CopyChannelSettingsStaysOnOneSide)
{
    Settings().InputPeq(0, 2).gain = 300;
    Settings().compressors[0].threshold = -1000;
    // Copying from input 0 to input 2 carries its PEQ and compressor.
    device->CopyChannelSettings(0, 2);
    EXPECT_EQ(Settings().InputPeq(2, 2).gain, 300);
    EXPECT_EQ(Settings().compressors[2].threshold, -1000);
    Settings().gains[0].gain = -700;
    // Channel 4 is the first output, so a copy from input 0 does not reach it.
    device->CopyChannelSettings(0, 4);
    EXPECT_NE(Settings().gains[4].gain, -700) << "inputs are not copied onto outputs";
}

} // namespace
