// The R7C output-channel file: its documented layout, a round trip onto another output that leaves the target's
// source slots, lock records and FIR data alone, and the files it refuses.

#include "tests/core/GoldenBytes.h"
#include "tests/devices/r7c/R7CFilesFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using R7CFilesOutputTest = R7CFilesFixture;

// Each offset below is the running sum of the block sizes in the trailing comments. The 8-byte
// head is followed by gain at 8, delay at 26, limiter at 39 and the bands at 89. Sixteen 26-byte
// bands bring high-pass to 505, low-pass to 527, the taps to 549 and the FIR name to 4645. Each
// block's value sits one version word (4 bytes) past its start, so the delay reads at 30.
TEST_F(R7CFilesOutputTest, AnOutputFileHoldsGainDelayLimiterBandsFiltersThenTheFirDataAtTheirOffsets)
{
    CR7COutputChannel& out = Output(2);
    out.gain.gain = -345;
    out.delay.delay = 1200;
    out.limiter.splitFrequency = 150000;
    out.bands[15].frequency = 800000;
    out.highPass.frequency = 4000;
    out.lowPass.frequency = 1800000;
    out.firCoefficients[1023] = -5;
    // Channel numbers in these tests run eight above the Output index: Output(2) is saved as 10,
    // and below Output(6) is loaded through 14, whose frames carry 14.
    ASSERT_TRUE(r7c->SaveOutputChannelFile(10, folder / "o.R7Copc"));
    const std::vector<char> bytes = FileBytes(folder / "o.R7Copc");
    // 549 bytes before the taps, plus 1024 taps of 4 bytes, plus an 8-byte name (version word and
    // a zero length) make 549 + 4096 + 8 = 4653.
    ASSERT_EQ(bytes.size(), 4653u) << "an empty FIR name";

    // Copies the 4 bytes starting at an absolute file offset, for comparison with one encoded
    // word.
    const auto word = [&](std::size_t at) {
        return std::vector<char>(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at) + 4);
    };
    const auto is = [](std::int32_t v) { return GoldenBytes().Int(v).Get(); };
    // Archive header, version 3, then each block behind its own version word 1.
    EXPECT_EQ(word(0), is(1));
    EXPECT_EQ(word(4), is(3));
    EXPECT_EQ(word(8), is(1));
    EXPECT_EQ(word(12), is(-345));                 // gain (18 bytes)
    EXPECT_EQ(word(30), is(1200));                 // delay (13)
    EXPECT_EQ(word(43), is(150000));               // limiter (50): the split frequency first
    // Band 15 starts at 89 + 15 * 26 = 479, and its frequency follows two words, at 487.
    EXPECT_EQ(word(89 + 15 * 26 + 8), is(800000)); // band 15 (26 each): version, gain, frequency
    EXPECT_EQ(word(505 + 8), is(4000));            // high-pass (22)
    EXPECT_EQ(word(527 + 8), is(1800000));         // low-pass (22)
    EXPECT_EQ(word(549 + 1023 * 4), is(-5));       // FIR taps (4096)
    EXPECT_EQ(word(4645), is(1));                  // FIR name: version 1, no bytes
    EXPECT_EQ(word(4649), is(0));
}

TEST_F(R7CFilesOutputTest, AnOutputFileLoadedOntoAnotherOutputLeavesItsSourcesLocksAndFirAlone)
{
    struct Case {
        const char* firName;
        bool warned;
    };
    // A non-empty FIR name in the file makes the load warn that the taps were not taken, so only
    // that case scripts an OK for the message box.
    for (const Case& c : {Case{"", false}, Case{"Horn", true}}) {
        SCOPED_TRACE(c.firName);
        CR7COutputChannel& from = Output(1);
        from.gain.gain = -777;
        from.delay.delay = 5000;
        from.limiter.threshold1 = 1700;
        from.bands[6].bandState = 0;
        from.bands[6].bandNumber = 0;
        from.bands[6].frequency = 31500;
        from.highPass.frequency = 9000;
        from.lowPass.frequency = 1200000;
        // This value must not reach the target: source slots belong to the receiving output.
        from.sourceGains[2].gain = -1500;
        from.firCoefficients[0] = 11;
        from.firName = CUTF8String(c.firName);
        ASSERT_TRUE(r7c->SaveOutputChannelFile(9, folder / "o.R7Copc"));

        CR7COutputChannel& to = Output(6);
        // Defaults on the target make every value the load does take differ from what it held
        // before.
        to.SetDefaults();
        to.firCoefficients[0] = 22;
        to.firName = CUTF8String("Own");
        // Draining the queue and refresh counters first makes the counts below belong to the load
        // alone.
        TakeQueue(*r7c);
        TakeRefreshes();
        ScopedModalScript script;
        if (c.warned)
            script->ExpectMessageBox(IDOK);
        ASSERT_TRUE(r7c->LoadOutputChannelFile(14, folder / "o.R7Copc"));
        EXPECT_EQ(to.gain.gain, -777);
        EXPECT_EQ(to.delay.delay, 5000);
        EXPECT_EQ(to.limiter.threshold1, 1700);
        EXPECT_EQ(to.bands[6].frequency, 31500);
        EXPECT_EQ(to.highPass.frequency, 9000);
        EXPECT_EQ(to.lowPass.frequency, 1200000);
        // The target keeps its default source gain of 0 rather than the -1500 written from
        // Output(1).
        EXPECT_EQ(to.sourceGains[2].gain, 0);
        EXPECT_EQ(to.firCoefficients[0], 22);
        EXPECT_EQ(to.firName.GetStdString(), "Own");
        // The loaded bands and limiter stay bound to output 6's records in preset 0's locks, not
        // to output 1's.
        EXPECT_EQ(to.bands[6].bandLock, &r7c->LocksOfPreset(0)[6].bands[6]);
        EXPECT_EQ(to.limiter.lock, &r7c->LocksOfPreset(0)[6].limiter);
        const std::vector<QueuedDeviceFrame> frames = TakeQueue(*r7c);
        // A load sends exactly the channel's blocks and then its output locks, both addressed to
        // channel 14.
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].command, CR7CDevice::kCmdChannelBlocks);
        EXPECT_EQ(R7CFrameChannel(frames[0]), 14);
        EXPECT_EQ(frames[1].command, CR7CDevice::kCmdOutputLocks);
        EXPECT_EQ(R7CFrameChannel(frames[1]), 14);
        EXPECT_EQ(TakeRefreshes().windows, 1);
        if (c.warned) {
            ASSERT_EQ(script->Asked().size(), 1u);
            EXPECT_EQ(script->Asked()[0].text, "FIR coefficients not loaded from file");
        }
    }
}

TEST_F(R7CFilesOutputTest, OlderVersionsAreReadWithoutFirDataAndDamagedFilesAreRefused)
{
    Output(0).delay.delay = 2500;
    ASSERT_TRUE(r7c->SaveOutputChannelFile(8, folder / "o.R7Copc"));
    const std::vector<char> good = FileBytes(folder / "o.R7Copc");
    // A version-2 file ends after the low-pass filter.
    std::vector<char> older = WithInt(good, 4, 2);
    // Cutting at 549 drops the FIR taps and name, which start at that offset; with the version
    // word set to 2, this is a complete older file.
    older.resize(549);
    WriteBytes(folder / "old.R7Copc", older);
    Output(3).delay.delay = 0;
    // The version-2 file loads onto Output(3) as channel 11 and carries the delay across.
    ASSERT_TRUE(r7c->LoadOutputChannelFile(11, folder / "old.R7Copc"));
    EXPECT_EQ(Output(3).delay.delay, 2500);
    TakeQueue(*r7c);

    const auto load = [&](const std::filesystem::path& p) { return r7c->LoadOutputChannelFile(12, p); };
    const char* corrupt = "Load Failed - Settings file corrupt";
    ExpectRefused({{"version 4", WithInt(good, 4, 4), load, "Load Failed - Unrecognised file version"},
                   {"negative version", WithInt(good, 4, -1), load, "Load Failed - Unrecognised file version"},
                   {"cut inside the FIR taps", Truncated(good, 2000), load, corrupt},
                   {"version 3 without its FIR data", WithInt(older, 4, 3), load, corrupt},
                   {"bytes past the FIR name", Extended(good), load, corrupt},
                   {"empty", {}, load, corrupt}},
                  folder / "bad", Checked());
    // One block out of range costs only itself: the file loads with the delay limited.
    ExpectMended({{"a delay out of range", WithInt(good, 30, 99000000), load}}, folder / "mended");
}

} // namespace
