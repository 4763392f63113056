// Copies and pastes of R7C channels and devices through the clipboard, from another R7C device and from a copy
// taken on a Q5M device: the blocks each paste takes, the frames it queues, the views it refreshes, the FIR warning,
// and the link guard.

#include "core/CLink.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/ChannelMenu.h"
#include "tests/devices/r7c/R7CFilesFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using M = ChannelMenu::Command;

// Fixture whose tests copy from a second R7C device, `source`, and paste onto the fixture's `r7c`
// device. Channel numbers 0-7 address inputs and 8-15 outputs, so Output(i) is channel 8 + i.
class R7CClipboardTest : public R7CFilesFixture {
public:
    R7CClipboardTest()
    {
        source = AddDevice(CR7CDevice::kModel, 12);
        // The frames and window refreshes caused by adding the source are drained here. Each
        // test's queue and refresh checks then see only what the test itself triggers.
        TakeQueue(*source);
        window.Take();
    }

    // A Q5M copy of `kind`, channel `copied`, whose input 1 and output channel 6 (its output 2) carry values.
    CQ5MClipboardContent& HoldQ5M(int kind, int copied)
    {
        // Every family's clipboard is emptied first, so this Q5M copy is the only content held
        // when a test pastes.
        core.ClearClipboards();
        CFamilyClipboard& clipboard = core.GetClipboard(CQ5MClipboardContent::kFamilyId);
        clipboard.kind = kind;
        // Only an input copy records its channel in `channel`, and only an output copy in
        // `secondChannel`; a device copy leaves both at 0.
        clipboard.channel = kind == CFamilyClipboard::kInputChannel ? copied : 0;
        clipboard.secondChannel = kind == CFamilyClipboard::kOutputChannel ? copied : 0;
        auto content = std::make_unique<CQ5MClipboardContent>();
        CQ5MSettings& s = content->settings;
        // The paste tests look for these values: input 1's gain, high-pass and a dynamic band,
        // then output channel 6's gain and delay. Its crossovers sit at index 2 of the per-output
        // arrays, and its matrix gain from source 3 lands on Output(2).sourceGains[3] in the
        // device paste.
        s.gains[1].gain = -210;
        s.inputHighPass[1].frequency = 3000;
        s.InputDynamicBand(1, 1).frequency = 70000;
        s.gains[6].gain = -620;
        s.delays[6].delay = 6200;
        s.outputHighPass[2].frequency = 6000;
        s.outputLowPass[2].frequency = 1600000;
        s.MatrixGain(3, 2).gain = -320;
        content->header.SetName("From Q5M");
        // Channel name 6 belongs to the Q5M's output 2 and name 2 to its input 2; the device paste
        // test finds them on R7C channels 10 and 2. The recall flags 0x8 reach the target header
        // whole.
        content->header.SetChannelName(6, "Out C");
        content->header.SetChannelName(2, "In C");
        content->header.recallFlags = 0x8;
        // The reference is taken before the move because `content` is empty afterwards. The object
        // lives on, owned by the clipboard, so the returned reference stays valid until the
        // clipboard is cleared or refilled.
        CQ5MClipboardContent& held = *content;
        clipboard.content = std::move(content);
        return held;
    }

    CR7CDevice* source = nullptr;
};

// A copy from an R7C device clears the Q5M clipboard filled just before it. The copy records an
// input copy of channel 4 with the source's settings and header, and queues nothing on the source.
TEST_F(R7CClipboardTest, ACopyEmptiesEveryClipboardAndKeepsTheWholeDeviceUnbound)
{
    HoldQ5M(CFamilyClipboard::kDevice, 0);
    source->GetCurrentSettings().inputs[4].delay.delay = 444;
    source->GetCurrentHeader().SetName("Source");
    source->OnContextCommand(M::kCopyInput, 4);
    EXPECT_EQ(core.GetClipboard(CQ5MClipboardContent::kFamilyId).kind, CFamilyClipboard::kEmpty);
    const CFamilyClipboard& clipboard = core.GetClipboard(CR7CClipboardContent::kFamilyId);
    EXPECT_EQ(clipboard.kind, CFamilyClipboard::kInputChannel);
    EXPECT_EQ(clipboard.channel, 4);
    const auto* content = dynamic_cast<const CR7CClipboardContent*>(clipboard.content.get());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->settings.inputs[4].delay.delay, 444);
    EXPECT_EQ(content->header.GetName(), "Source");
    EXPECT_EQ(content->settings.outputs[0].gain.lock, nullptr) << "the copy points at no device's lock records";
    EXPECT_TRUE(TakeQueue(*source).empty());
}

TEST_F(R7CClipboardTest, ChannelPastesFromAnR7CCopyTakeTheirBlocksAndQueueTheirFrames)
{
    // Each case below copies a channel of `source` and pastes it onto `r7c`. Input channel 1 goes
    // to input 6, and output channel 10 (outputs[2]) goes to channel 15, read back as Output(7).
    CR7CSettings& s = source->GetCurrentSettings();
    s.inputs[1].gain.gain = -111;
    s.inputs[1].bands[0].frequency = 2222;
    s.inputs[1].dynamicBands[2].frequency = 3333;
    s.inputs[1].sourceGains[6].gain = -444;
    s.outputs[2].gain.gain = -555;
    s.outputs[2].limiter.threshold1 = 1666;
    s.outputs[2].bands[9].frequency = 7777;
    s.outputs[2].sourceGains[5].gain = -888;
    using Sent = std::vector<std::pair<std::int32_t, std::int32_t>>;
    struct Case {
        int copy;
        int copied;
        int paste;
        int target;
        Sent frames;
    };
    const std::vector<Case> cases = {
        // Channel pastes take no names: the header stays, and so do the lock records while the bands in use do.
        {M::kCopyInput, 1, M::kPasteInput, 6, {{180, 6}}},
        {M::kCopyInput, 1, M::kPasteInputEQ, 6, {{180, 6}}},
        {M::kCopyInput, 1, M::kPasteInputDEQ, 6, {{180, 6}}},
        {M::kCopyOutput, 10, M::kPasteOutput, 15, {{180, 15}}},
        {M::kCopyOutput, 10, M::kPasteOutputEQ, 15, {{180, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ChannelMenu::CommandText(c.paste));
        // The target is reset before each case so no earlier paste shows through. The two source
        // gains are then zeroed, so a partial paste can be told from a whole one by reading 0.
        r7c->ResetPreset(Current(), r7c->GetCurrentHeader(), "Target");
        Input(6).sourceGains[6].gain = 0;
        Output(7).sourceGains[5].gain = 0;
        source->OnContextCommand(c.copy, c.copied);
        // Drains the refreshes the copy caused, so the window count checked after the paste is the
        // paste's own.
        TakeRefreshes();
        r7c->OnContextCommand(c.paste, c.target);
        // Only the whole-channel pastes take gain, limiter and source gains. Band 0 holds 2222 in
        // every input case except the DEQ paste, and dynamic band 2 holds 3333 in every case
        // except the EQ paste.
        const bool whole = c.paste == M::kPasteInput || c.paste == M::kPasteOutput;
        if (c.copy == M::kCopyInput) {
            const CR7CInputChannel& in = Input(6);
            EXPECT_EQ(in.gain.gain, whole ? -111 : 0);
            EXPECT_EQ(in.sourceGains[6].gain, whole ? -444 : 0);
            EXPECT_EQ(in.bands[0].frequency == 2222, c.paste != M::kPasteInputDEQ);
            EXPECT_EQ(in.dynamicBands[2].frequency == 3333, c.paste != M::kPasteInputEQ);
        } else {
            const CR7COutputChannel& out = Output(7);
            EXPECT_EQ(out.gain.gain, whole ? -555 : 0);
            EXPECT_EQ(out.limiter.threshold1 == 1666, whole);
            EXPECT_EQ(out.sourceGains[5].gain == -888, whole);
            EXPECT_EQ(out.bands[9].frequency, 7777);
            // Output band 9 arrives with both the whole and the EQ paste. Its lock pointer is the
            // target's own preset-0 record for output 7, not anything carried by the copy.
            EXPECT_EQ(out.bands[9].bandLock, &r7c->LocksOfPreset(0)[7].bands[9]);
        }
        EXPECT_EQ(Frames(), c.frames);
        EXPECT_EQ(TakeRefreshes().windows, 1);
    }
}

// Output channel 8 (source outputs[0]) carries a FIR tap and name and is pasted onto channel 11,
// which is Output(3). It is pasted once whole and once as EQ; each paste shows the warning exactly
// once and leaves the target's own tap of 7.
TEST_F(R7CClipboardTest, AnOutputWithFirTapsIsPastedWithoutThemAndSaysSoOnce)
{
    CR7COutputChannel& from = source->GetCurrentSettings().outputs[0];
    from.firCoefficients[500] = 3;
    from.firName = CUTF8String("Sub FIR");
    from.delay.delay = 900;
    source->OnContextCommand(M::kCopyOutput, 8);
    Output(3).firCoefficients[500] = 7;
    for (int paste : {M::kPasteOutput, M::kPasteOutputEQ}) {
        SCOPED_TRACE(ChannelMenu::CommandText(paste));
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        r7c->OnContextCommand(paste, 11);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text, "FIR coefficients not copied from source channel");
        EXPECT_EQ(Output(3).firCoefficients[500], 7);
        EXPECT_EQ(Output(3).firName.GetStdString(), "");
    }
    // The delay of 900 comes from the whole paste, the first of the two, and the EQ paste after it
    // leaves it in place.
    EXPECT_EQ(Output(3).delay.delay, 900);
}

TEST_F(R7CClipboardTest, ADevicePasteFromAnR7CCopyTakesEverythingAndLeavesNoCurrentPreset)
{
    source->GetCurrentSettings().outputs[6].lowPass.frequency = 1234500;
    source->GetCurrentHeader().SetName("Whole");
    source->OnContextCommand(M::kCopyDevice, 0);
    // Preset 9, panel page 2 and an emptied page record are set up so the paste's effect on each
    // can be seen. The current number falls to 0 and the panel is shown once more on the same
    // page.
    r7c->m_info.currentPreset = 9;
    panel->page = 2;
    panel->pagesShown.clear();
    TakeRefreshes();
    r7c->OnContextCommand(M::kPasteDevice, 12);
    EXPECT_EQ(Output(6).lowPass.frequency, 1234500);
    EXPECT_EQ(Output(6).lowPass.lock, &r7c->LocksOfPreset(0)[6].lowPass);
    EXPECT_EQ(r7c->GetCurrentHeader().GetName(), "Whole");
    EXPECT_EQ(r7c->m_info.currentPreset, 0) << "no preset is current after a device paste";
    // What the copy changed (the name, output 7), then the FIR configuration, off as the copy's is.
    EXPECT_EQ(Frames(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{CR7CDevice::kCmdPresetInfo, 0},
                                                                            {CR7CDevice::kCmdChannelBlocks, 14},
                                                                            {CR7CDevice::kCmdFirSettings, 0}}));
    EXPECT_EQ(panel->pagesShown, std::vector<int>{2});
    // The whole device paste gives one curve refresh and one window refresh.
    const Refreshes refreshes = TakeRefreshes();
    EXPECT_EQ(refreshes.curves, 1);
    EXPECT_EQ(refreshes.windows, 1);
}

TEST_F(R7CClipboardTest, PastesFromAQ5MCopyTakeTheCorrespondingChannelsBlocks)
{
    // Input: its gain, high-pass and the first two dynamic-EQ bands; the EQ and the third band to defaults.
    HoldQ5M(CFamilyClipboard::kInputChannel, 1);
    // Band 2 is marked in use and dynamic band 2 given a frequency, so the Q5M paste can be seen
    // to return both to defaults: bandState -1 and a different frequency.
    Input(7).bands[2].bandState = 0;
    Input(7).dynamicBands[2].frequency = 12345;
    r7c->OnContextCommand(M::kPasteInput, 7);
    EXPECT_EQ(Input(7).gain.gain, -210);
    EXPECT_EQ(Input(7).highPass.frequency, 3000);
    EXPECT_EQ(Input(7).dynamicBands[1].frequency, 70000);
    EXPECT_NE(Input(7).dynamicBands[2].frequency, 12345);
    EXPECT_EQ(Input(7).bands[2].bandState, -1);
    // Exactly one frame goes out, for the pasted input channel 7.
    EXPECT_EQ(Frames(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{180, 7}}));

    // Output: gain, delay and crossovers of the same output; limiter, sources and FIR stay, and no FIR warning.
    HoldQ5M(CFamilyClipboard::kOutputChannel, 6);
    // A limiter threshold, a source gain and a FIR tap are set on Output(4), channel 12, so their
    // survival can be checked after the Q5M output paste.
    Output(4).limiter.threshold1 = 1900;
    Output(4).sourceGains[3].gain = -50;
    Output(4).firCoefficients[1] = 4;
    r7c->OnContextCommand(M::kPasteOutput, 12);
    EXPECT_EQ(Output(4).gain.gain, -620);
    EXPECT_EQ(Output(4).delay.delay, 6200);
    EXPECT_EQ(Output(4).highPass.frequency, 6000);
    EXPECT_EQ(Output(4).lowPass.frequency, 1600000);
    EXPECT_EQ(Output(4).limiter.threshold1, 1900);
    EXPECT_EQ(Output(4).sourceGains[3].gain, -50);
    EXPECT_EQ(Output(4).firCoefficients[1], 4);
    // Again exactly one frame goes out, for target channel 12.
    EXPECT_EQ(Frames(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{180, 12}}));
}

TEST_F(R7CClipboardTest, ADevicePasteFromAQ5MCopyMapsItsChannelsAndLeavesTheExtraInputs)
{
    HoldQ5M(CFamilyClipboard::kDevice, 0);
    Input(5).gain.gain = -55;
    r7c->GetCurrentHeader().SetChannelName(5, "Mine");
    // Input 5's gain, its channel name and routing mode 3 lie outside the Q5M copy and must stay,
    // while preset 4 must fall to 0.
    r7c->GetCurrentHeader().routingMode = 3;
    r7c->m_info.currentPreset = 4;
    r7c->OnContextCommand(M::kPasteDevice, 2);
    EXPECT_EQ(Input(1).gain.gain, -210);
    EXPECT_EQ(Input(5).gain.gain, -55) << "inputs the Q5M does not have stay";
    EXPECT_EQ(Output(2).gain.gain, -620);
    EXPECT_EQ(Output(2).sourceGains[3].gain, -320);
    const CR7CPresetHeader& h = r7c->GetCurrentHeader();
    EXPECT_EQ(h.GetName(), "From Q5M");
    EXPECT_EQ(h.GetChannelName(2), "In C");
    EXPECT_EQ(h.GetChannelName(10), "Out C");
    EXPECT_EQ(h.GetChannelName(5), "Mine");
    EXPECT_EQ(h.recallFlags, 0x8);
    EXPECT_EQ(h.routingMode, 3);
    EXPECT_EQ(r7c->m_info.currentPreset, 0) << "no preset is current after a device paste";
    // The header, the four inputs and eight outputs the copy holds (inputs 5-8 stay), the FIR configuration off.
    std::vector<std::pair<std::int32_t, std::int32_t>> expected{{CR7CDevice::kCmdPresetInfo, 0}};
    for (int channel : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15})
        expected.emplace_back(CR7CDevice::kCmdChannelBlocks, channel);
    expected.emplace_back(CR7CDevice::kCmdFirSettings, 0);
    EXPECT_EQ(Frames(), expected);
}

TEST_F(R7CClipboardTest, NothingIsPastedOntoAChannelOrDeviceInALink)
{
    source->OnContextCommand(M::kCopyDevice, 0);
    source->GetCurrentSettings().inputs[0].gain.gain = -600;
    source->OnContextCommand(M::kCopyInput, 0);
    core.AddLink(std::make_unique<CLink>(CLink::ChannelLink))->AddMember(CParamAddress(kR7CKey, 3, 0, 0, 0, 0));
    // This snapshot is compared at the end with the one after the allowed paste, showing that the
    // allowed paste did change the device.
    const std::vector<char> before = State();
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        r7c->OnContextCommand(M::kPasteInput, 3);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text,
                  "This paste operation will not paste to channels and devices in link objects");
    }
    // Another channel of the device is not in the link.
    r7c->OnContextCommand(M::kPasteInput, 2);
    EXPECT_EQ(Input(2).gain.gain, -600);
    // Drains the frames of the paste onto channel 2, so the queue checked after the refused device
    // paste is empty only if that paste queued nothing.
    TakeQueue(*r7c);
    const std::vector<char> pastedBefore = State();
    // A fresh device copy replaces the input copy. Pasting the whole device is refused because one
    // of its channels is linked; it asks once and leaves both state and queue unchanged.
    source->OnContextCommand(M::kCopyDevice, 0);
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        r7c->OnContextCommand(M::kPasteDevice, 0);
    }
    EXPECT_EQ(State(), pastedBefore);
    EXPECT_TRUE(TakeQueue(*r7c).empty());
    // The allowed paste did change the device, so the equality checked above is not met by an
    // untouched device.
    EXPECT_NE(before, pastedBefore);
}

} // namespace
