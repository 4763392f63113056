// The copies a link makes when an R7C device or channel joins it: the classes a mask lets through, the FIR data a
// device copy carries, the frames of each copy, and sources that copy nothing.

#include "core/CLink.h"
#include "tests/devices/r7c/R7CFilesFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class R7CClipboardLinkTest : public R7CFilesFixture {
public:
    R7CClipboardLinkTest()
    {
        // The source device sits at key 12.
        source = AddDevice(CR7CDevice::kModel, 12);
        CR7CSettings& s = source->GetCurrentSettings();
        // Each channel's values are offset by its index n, so a check can tell which source
        // channel was copied.
        for (int n = 0; n < 8; ++n) {
            s.inputs[std::size_t(n)].gain.gain = -100 - n;
            s.inputs[std::size_t(n)].bands[0].frequency = 3000 + n;
            CR7COutputChannel& out = s.outputs[std::size_t(n)];
            out.gain.gain = -200 - n;
            out.delay.delay = 300 + n;
            out.bands[1].frequency = 4000 + n;
            out.lowPass.frequency = 1100000 + n;
            out.sourceGains[0].gain = -400 - n;
            out.firCoefficients[9] = 50 + n;
            out.firName = CUTF8String("FIR");
        }
        source->GetCurrentHeader().SetName("Leader");
        source->m_channelFlags[12] = 1;
        // Drains the source's queue, so a later empty queue shows that a copy sends nothing for
        // the source.
        TakeQueue(*source);
    }

    CR7CDevice* source = nullptr;
};

TEST_F(R7CClipboardLinkTest, ADeviceCopyTakesTheClassesTheMaskLetsThrough)
{
    struct Case {
        const char* name;
        int mask;
        bool outputEQ;
    };
    // 0x2 with 0x400 leaves out output EQ, crossover filters and FIR data; 0x400 alone leaves them
    // in.
    for (const Case& c : {Case{"Link All", 0x1, true}, Case{"Link All Except Output EQ", 0x2 | 0x400, false},
                          Case{"Output EQ without Except", 0x400, true}}) {
        SCOPED_TRACE(c.name);
        r7c->ResetPreset(Current(), r7c->GetCurrentHeader(), "Member");
        // A current preset of 5 lets the check below show that a device copy resets it to 0.
        r7c->m_info.currentPreset = 5;
        r7c->PasteDevice(source, c.mask);
        EXPECT_EQ(Input(3).gain.gain, -103);
        EXPECT_EQ(Input(3).bands[0].frequency, 3003);
        EXPECT_EQ(Output(6).gain.gain, -206);
        EXPECT_EQ(Output(6).sourceGains[0].gain, -406);
        EXPECT_EQ(Output(6).bands[1].frequency == 4006, c.outputEQ);
        EXPECT_EQ(Output(6).lowPass.frequency == 1100006, c.outputEQ);
        EXPECT_EQ(Output(6).firCoefficients[9] == 56, c.outputEQ);
        EXPECT_EQ(Output(6).firName.GetStdString() == "FIR", c.outputEQ);
        // After the copy, the band still points at the target's own lock record, not the source's.
        EXPECT_EQ(Output(6).bands[1].bandLock, &r7c->LocksOfPreset(0)[6].bands[1]);
        EXPECT_EQ(r7c->GetCurrentHeader().GetName(), "Leader");
        EXPECT_EQ(r7c->m_channelFlags[12], 1);
        EXPECT_EQ(r7c->m_info.currentPreset, 0) << "no preset is current after a device copy";
        // What the copy changed: the header and every channel (each holds a value of the source's); the locks and
        // module slots stay. Then the FIR configuration, off as the source's is.
        std::vector<std::pair<std::int32_t, std::int32_t>> changed{{CR7CDevice::kCmdPresetInfo, 0}};
        for (int channel = 0; channel < 16; ++channel)
            changed.emplace_back(CR7CDevice::kCmdChannelBlocks, channel);
        changed.emplace_back(CR7CDevice::kCmdFirSettings, 0);
        EXPECT_EQ(Frames(), changed);
        EXPECT_TRUE(TakeQueue(*source).empty());
    }
}

TEST_F(R7CClipboardLinkTest, AChannelCopyChangesOnlyItsTargetAndSendsItsFrames)
{
    r7c->m_info.currentPreset = 5;
    // Source channel 9 is outputs[1] (gain -201), pasted onto channel 12, which is outputs[4].
    r7c->PasteChannel(source, 9, 12, 0x1);
    EXPECT_EQ(Output(4).gain.gain, -201);
    EXPECT_EQ(Output(4).bands[1].frequency, 4001);
    EXPECT_EQ(Output(4).sourceGains[0].gain, 0) << "a channel copy takes no source slots";
    EXPECT_EQ(Output(4).firCoefficients[9], 0) << "nor FIR data";
    EXPECT_EQ(Output(1).gain.gain, 0);
    EXPECT_EQ(r7c->m_info.currentPreset, 5) << "a channel copy leaves the current preset as it was";
    EXPECT_EQ(Frames(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{CR7CDevice::kCmdChannelBlocks, 12}}))
        << "the lock records stay while the bands in use do";

    // With mask 0x2 | 0x4, input gains are left out while input EQ is copied.
    r7c->PasteChannel(source, 2, 5, 0x2 | 0x4);
    EXPECT_EQ(Input(5).gain.gain, 0) << "input gains are excepted";
    EXPECT_EQ(Input(5).bands[0].frequency, 3002);
    EXPECT_EQ(Commands(), std::vector<std::int32_t>{CR7CDevice::kCmdChannelBlocks});
}

TEST_F(R7CClipboardLinkTest, AnotherFamilysDeviceOrAnInputOntoAnOutputCopiesNothing)
{
    const std::vector<char> before = State();
    // The calls paste an input onto an output, an output onto an input, channel 16, null sources
    // and the device onto itself; none may change state or queue commands.
    r7c->PasteChannel(source, 2, 10, 0x1);
    r7c->PasteChannel(source, 10, 2, 0x1);
    r7c->PasteChannel(source, 16, 10, 0x1);
    r7c->PasteChannel(nullptr, 10, 10, 0x1);
    r7c->PasteDevice(nullptr, 0x1);
    r7c->PasteDevice(r7c, 0x1);
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(Commands().empty());
}

} // namespace
