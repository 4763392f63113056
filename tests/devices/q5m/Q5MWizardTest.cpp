// The routing wizard on a Q5M device: opened from the panel's command, the result written into the current settings
// and header (outputs 6 on the amplifier models, filter sub-indices 8 and 9), the channel names and the frames
// that follow.

#include "app/CProgramUserInterface.h"
#include "app/CRoutingWizardSheet.h"
#include "comm/dsp/CLimiterObj.h"
#include "core/IUserInterface.h"
#include "core/ParamRouting.h"
#include "tests/devices/q5m/Q5MFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

using Sheet = CRoutingWizardSheet;

// m_previous is initialised before the constructor body runs, so it holds the interface that was
// installed before m_ui. The destructor takes the core offline and then puts that interface back.
class Q5MWizardTest : public Q5MTest {
protected:
    Q5MWizardTest()
    {
        IUserInterface::Install(&m_ui);
        CCoreTestAccess::SetOnline(*m_core, true);
    }
    ~Q5MWizardTest() override
    {
        CCoreTestAccess::SetOnline(*m_core, false);
        IUserInterface::Install(m_previous);
    }

    static CFilterObj& HighPass(CQ5MDevice* d, int output)
    {
        return d->GetCurrentSettings().outputHighPass[std::size_t(output)];
    }
    static CFilterObj& LowPass(CQ5MDevice* d, int output)
    {
        return d->GetCurrentSettings().outputLowPass[std::size_t(output)];
    }
    // Bit 0 of a gain's flags is the mute. Channels 0–3 are inputs and channels from 4 up are
    // outputs.
    static bool Muted(CQ5MDevice* d, int channel)
    {
        return d->GetCurrentSettings().gains[std::size_t(channel)].flags & 1;
    }
    // A crosspoint counts as open when bit 0 of its matrix gain flags is clear.
    static bool CrosspointOpen(CQ5MDevice* d, int input, int output)
    {
        return (d->GetCurrentSettings().MatrixGain(input, output).flags & 1) == 0;
    }
    static std::vector<std::string> Names(CQ5MDevice* d)
    {
        std::vector<std::string> names;
        for (int c = 0; c < 12; ++c)
            names.push_back(d->GetCurrentHeader().GetChannelName(c));
        return names;
    }
    // Sends a panel command as a bool 1, with channel and sub-index -1, through the core.
    void Command(CQ5MDevice* d, std::int32_t id)
    {
        m_core->SetParamValue(CParamValue(CParamAddress(d->GetKey(), -1, -1, id, 0, 0), 1, PVT_BOOL), CParamChange{});
    }

    CProgramUserInterface m_ui;
    IUserInterface* m_previous = IUserInterface::Get();
};

// The panel's wizard command (21) is scripted with mode 6, automatic names, the crossover page,
// "-4.5" in gain field 2, and crossover applied. The expected result is three linked crossover
// bands per side, with mutes, routing and names set and their messages queued in order.
TEST_F(Q5MWizardTest, TheWizardCommandSetsUpAThreeWayStereoAmplifier)
{
    CQ5MDevice* device = Add(206); // six outputs, 48 kHz
    device->ClearQueue();
    {
        ScopedModalScript script;
        script->ExpectDialog(
            {CDialogAction::Click(Sheet::IDC_MODE_FIRST + 6), CDialogAction::Check(Sheet::IDC_AUTO_NAMES, BST_CHECKED),
             CDialogAction::Click(Sheet::IDC_PAGE_CROSSOVER), CDialogAction::SetText(Sheet::IDC_GAIN + 2, "-4.5"),
             CDialogAction::Check(Sheet::IDC_APPLY_CROSSOVER, BST_CHECKED)});
        Command(device, 21);
        // The script answers exactly one dialog, and it must be the routing page.
        ASSERT_EQ(script->Asked().size(), 1u) << "the command opens the wizard";
        EXPECT_EQ(script->Asked()[0].dialogTemplate, Sheet::kRoutingPage);
    }

    // Band b on output b: the high-pass (sub-index 8) at point b, the low-pass (sub-index 9) at point b + 1.
    const std::int32_t points[] = {2000, 5000, 20000, 400000};
    // Output o crosses over from points[o] to points[o + 1]. For example, output 0 runs from 2000
    // to 5000 and output 2 from 20000 to 400000.
    for (int o = 0; o < 3; ++o) {
        SCOPED_TRACE(o);
        EXPECT_EQ(HighPass(device, o).frequency, points[o]);
        EXPECT_EQ(HighPass(device, o).type, 108);
        EXPECT_EQ(LowPass(device, o).frequency, points[o + 1]);
        EXPECT_EQ(LowPass(device, o).type, 208);
        EXPECT_EQ(LowPass(device, o).flags & 1, 0) << "the band's low-pass is switched in";
        // Outputs 4-6 follow outputs 1-3 through the links 1+4, 2+5, 3+6.
        EXPECT_EQ(HighPass(device, o + 3).frequency, HighPass(device, o).frequency);
        EXPECT_EQ(LowPass(device, o + 3).frequency, LowPass(device, o).frequency);
        EXPECT_TRUE(device->GetCurrentHeader().AreChannelsLinked(4 + o, 7 + o));
    }
    // "-4.5" is stored as -450 on output 3 (gains[6]), and output 6 (gains[9]) copies it through
    // the link.
    EXPECT_EQ(device->GetCurrentSettings().gains[6].gain, -450);
    EXPECT_EQ(device->GetCurrentSettings().gains[9].gain, -450) << "output 6 copies output 3";
    // Every output is muted. Outputs 0–2 are fed only from input 0, and outputs 3–5 only from
    // input 1.
    for (int o = 0; o < 6; ++o) {
        EXPECT_TRUE(Muted(device, 4 + o)) << o;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CrosspointOpen(device, i, o), i == (o < 3 ? 0 : 1)) << "input " << i << " output " << o;
    }
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 6);
    EXPECT_EQ(Names(device),
              (std::vector<std::string>{"In Left", "In Right", "Unused", "Unused", "Left LF", "Left MF", "Left HF",
                                        "Right LF", "Right MF", "Right HF", "Unused", "Unused"}));

    // The six mutes, then the routing with the links, the four blocks and the names.
    std::vector<std::int32_t> commands;
    std::vector<std::int32_t> blocks;
    int mutes = 0;
    // Messages to index 4 or above are output mutes and are counted apart. All other messages give
    // the command order.
    for (const auto& message : device->GetQueue()) {
        if (message->GetIndex() >= 4) {
            ++mutes;
            EXPECT_TRUE(message->IsKeepUnmerged()) << "a mute is never merged away";
            continue;
        }
        commands.push_back(message->GetCommand());
        if (message->GetCommand() == DEVCMD_SET_BLOCK)
            blocks.push_back(message->GetPayload()[4]);
    }
    EXPECT_EQ(mutes, 6);
    EXPECT_EQ(commands,
              (std::vector<std::int32_t>{DEVCMD_SET_ROUTING, DEVCMD_SET_LINKS, DEVCMD_SET_BLOCK, DEVCMD_SET_BLOCK,
                                         DEVCMD_SET_BLOCK, DEVCMD_SET_BLOCK, DEVCMD_SET_PRESET_HEADER}));
    EXPECT_EQ(blocks, (std::vector<std::int32_t>{0, 1, 2, 3}));
}

TEST_F(Q5MWizardTest, ModeSevenOnAnAmplifierFeedsItsAuxOutputsFromInputsCAndD)
{
    WithPanel();
    // Model 230 with mode 7: outputs 0 to 5 are fed from inputs 0, 0, 1, 1, 2 and 3.
    CQ5MDevice* device = Add(230);
    LastPanel()->page = 2;
    // Take empties the recorded window messages, so the repaint count covers the wizard alone.
    m_window.Take();
    // Uses the default links for mode 7 built from the current masks, with both trailing options
    // off.
    device->ApplyRoutingWizard(7, Sheet::DefaultLinks(7, device->GetLinkMasks()), CRoutingWizardData(), false, false);
    ASSERT_FALSE(LastPanel()->pagesShown.empty());
    EXPECT_EQ(LastPanel()->pagesShown.back(), 2) << "the panel shows its page again";
    EXPECT_EQ(LastPanel()->graphsDirty, 1);
    EXPECT_EQ(RecordingWindow::Count(m_window.Take(), WM_REPAINT_PANEL_WINDOW), 1);
    const int feeder[] = {0, 0, 1, 1, 2, 3};
    for (int o = 0; o < 6; ++o)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CrosspointOpen(device, i, o), i == feeder[o]) << "input " << i << " output " << o;
    // Outputs 6 and 7 are beyond the model's six. Their crosspoints must still show bit 0 set
    // exactly where input and output differ in parity.
    for (int i = 0; i < 4; ++i)
        for (int o = 6; o < 8; ++o)
            EXPECT_EQ(device->GetCurrentSettings().MatrixGain(i, o).flags & 1, i % 2 != o % 2 ? 1 : 0)
                << "outputs the model does not have keep their crosspoints";
}

// A wizard reset (mode 0, last argument true) sets each limiter to the default threshold plus the
// model's ceiling, for example plain.threshold + 1400 on model 206. It also sets the limiter and
// dynamics maxLevel and zeroes the band gains and delays. The matrix gains and channel names stay.
TEST_F(Q5MWizardTest, ResetGivesTheLimitersTheModelsCeilingAndKeepsMatrixAndHeader)
{
    struct Case {
        std::int32_t model;
        std::int32_t limiterMax;
        std::int32_t dynamicsMax;
    } cases[] = {{206, 1400, 2200}, {216, 1000, 1000}, {201, 2200, 2200}};
    CLimiterObj plain;
    plain.SetDefaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CQ5MDevice* device = Add(c.model);
        CQ5MSettings& s = device->GetCurrentSettings();
        s.limiters[1].threshold = -2000;
        s.OutputBand(2, 3).gain = 900;
        s.InputDynamicBand(1, 1).threshold = -3000;
        s.delays[1].delay = 3000;
        s.MatrixGain(2, 5).gain = -900;
        device->GetCurrentHeader().SetChannelName(6, "Sub");
        device->ApplyRoutingWizard(0, device->GetLinkMasks(), CRoutingWizardData(), false, true);
        for (int o = 0; o < device->GetOutputCount(); ++o) {
            EXPECT_EQ(s.limiters[std::size_t(o)].threshold, plain.threshold + c.limiterMax) << o;
            EXPECT_EQ(s.limiters[std::size_t(o)].maxLevel, c.limiterMax) << o;
        }
        EXPECT_EQ(s.InputDynamicBand(1, 1).maxLevel, c.dynamicsMax);
        EXPECT_EQ(s.OutputBand(2, 3).gain, 0);
        EXPECT_EQ(s.delays[1].delay, 0);
        EXPECT_EQ(s.MatrixGain(2, 5).gain, -900);
        EXPECT_EQ(device->GetCurrentHeader().GetChannelName(6), "Sub");
    }
}

// Naming for the stored routing mode: amplifier models use lettered outputs, while model 201 in
// mode 2 numbers them. Each naming queues exactly one header message, and the unknown mode 9
// leaves the names alone.
TEST_F(Q5MWizardTest, NamesFollowTheStoredModeWithLetteredOutputsOnAmplifiers)
{
    struct Case {
        std::int32_t model;
        std::uint8_t mode;
        std::vector<std::string> names;
    } cases[] = {
        {206,
         0,
         {"Input A", "Input B", "Input C", "Input D", "Output A", "Output B", "Output C", "Output D", "Output E",
          "Output F", "Output G", "Output H"}},
        {206,
         1,
         {"Input A", "Input B", "Input C", "Input D", "Output A", "Output B", "Output C", "Output D", "Output E",
          "Output F", "Output G", "Output H"}},
        {201,
         2,
         {"Input A", "Unused", "Unused", "Unused", "Output 1", "Output 2", "Output 3", "Output 4", "Output 5",
          "Output 6", "Output 7", "Output 8"}},
        {201,
         4,
         {"Input A", "Input B", "Input C", "Input D", "A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"}},
        {201,
         5,
         {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF",
          "Right HF", "Aux Out 1", "Aux Out 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " mode " << int(c.mode));
        CQ5MDevice* device = Add(c.model);
        device->ClearQueue();
        device->GetCurrentHeader().routingMode = c.mode;
        device->NameChannelsForRoutingMode();
        EXPECT_EQ(Names(device), c.names);
        ASSERT_EQ(device->GetQueue().size(), 1u);
        EXPECT_EQ(device->GetQueue()[0]->GetCommand(), DEVCMD_SET_PRESET_HEADER);
    }
    CQ5MDevice* device = Add(201);
    device->GetCurrentHeader().SetChannelName(3, "Keep");
    device->GetCurrentHeader().routingMode = 9;
    device->NameChannelsForRoutingMode();
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(3), "Keep") << "an unknown mode keeps the names";
}

// Six-output detection depends on the model alone. The filter-type count depends on model and
// rate: model 201 offers 9 at its own rate but 12 at 48000, and model 243 at 96000 offers 9.
TEST_F(Q5MWizardTest, WhatTheWizardOffersFollowsModelAndSampleRate)
{
    struct Case {
        std::int32_t model;
        std::int32_t rate; // 0: the model's own
        bool sixOutputs;
        int filterTypes;
    } cases[] = {
        {201, 0, false, 9}, {201, 48000, false, 12}, {202, 0, false, 12}, {206, 0, true, 12}, {243, 96000, true, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " at " << c.rate);
        CQ5MDevice* device = Add(c.model);
        if (c.rate != 0)
            device->GetInfo().sampleRate = c.rate;
        EXPECT_EQ(device->IsSixOutputAmplifier(), c.sixOutputs);
        EXPECT_EQ(device->GetFilterTypeCount(), c.filterTypes);
    }
}

// Copying channel 4 (output 0) onto channel 9 (output 5) carries over the dynamics, the bands and
// the limiter. A copy from input channel 0 onto output channel 4 changes nothing.
TEST_F(Q5MWizardTest, CopyChannelSettingsCopiesDynamicsAndStaysOnOneSide)
{
    CQ5MDevice* device = Add(201);
    CQ5MSettings& s = device->GetCurrentSettings();
    s.OutputDynamicBand(0, 1).threshold = -1500;
    s.OutputBand(0, 7).gain = 600;
    s.limiters[0].threshold = -700;
    device->CopyChannelSettings(4, 9);
    EXPECT_EQ(s.OutputDynamicBand(5, 1).threshold, -1500);
    EXPECT_EQ(s.OutputBand(5, 7).gain, 600);
    EXPECT_EQ(s.limiters[5].threshold, -700);
    s.gains[0].gain = -700;
    device->CopyChannelSettings(0, 4);
    EXPECT_NE(s.gains[4].gain, -700) << "inputs are not copied onto outputs";
}

} // namespace
