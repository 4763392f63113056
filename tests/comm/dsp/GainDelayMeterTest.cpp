/*
 * Checks the set frames and block images of the gain and delay blocks, the meter's read request,
 * and how blocks limit values, set switches, report validity and read back their lock byte. The
 * gain block's layout field picks its form: 1 is full, 2 short, and the other layouts tried build
 * no frame or image. Limits come from a lock record when the block points at one, else from its
 * own lock byte, and the lock tests cover both. The last test runs gain, delay, filter and limiter
 * through one table to show each returns the lock byte a device reports.
 */
#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/CMeterObj.h"
#include "tests/comm/dsp/WireBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

CGainObj SampleGain(std::int32_t layout)
{
    // Distinct values per field show which fields each layout carries; flags 0x02 and lock byte
    // 0x81 mark the two byte slots.
    CGainObj block;
    block.layout = layout;
    block.gain = -1250;
    block.gain2 = 300;
    block.gain3 = -2900;
    block.flags = 0x02;
    block.lockBits = 0x81;
    return block;
}

struct GainFrameCase {
    // One row of the layout table: the layout to build, the address the value 300 is set at and
    // the whole frame expected.
    const char* name;
    std::int32_t layout;
    CParamAddress address;
    FrameView expected;
};

} // namespace

TEST(GainObjTest, BuildsTheSetFrameOfEachLayout)
{
    // The full frame puts flags and lock byte between the first gain and the other two; an address
    // index puts two index words first, 2 and 0 or 0 and 9, and without one nothing precedes the
    // gain. On channel -2 the short frame has no index words although the address holds 5 and 9,
    // and takes the trailing FrameView values true and 100.
    const std::vector<std::uint8_t> full = WireBytes().I32(-1250).U8(0x02).U8(0x81).I32(300).I32(-2900);
    const std::vector<std::uint8_t> fullIndexed =
        WireBytes().I32(2).I32(0).I32(-1250).U8(0x02).U8(0x81).I32(300).I32(-2900);
    const std::vector<std::uint8_t> shortForm = WireBytes().I32(-1250).U8(0x02);
    const std::vector<std::uint8_t> shortIndexed = WireBytes().I32(0).I32(9).I32(-1250).U8(0x02);
    const GainFrameCase cases[] = {
        {"full", 1, At(3, 11, 4), {3, 11, 4, full}},
        {"full, sub-index 2 put first", 1, At(3, 11, 4, 2), {3, 11, 4, fullIndexed}},
        {"short", 2, At(3, 11, 4), {3, 11, 4, shortForm}},
        {"short, extra word put first", 2, At(3, 11, 4, 0, 9), {3, 11, 4, shortIndexed}},
        {"short on channel -2", 2, At(-2, 11, 4, 5, 9), {-2, 11, 4, shortForm, true, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGainObj block = SampleGain(c.layout);
        EXPECT_EQ(View(block.SetValue(Hundredths(c.address, 300), true, nullptr)), c.expected);
    }
    // Layout 3 builds no frame, and neither does layout 1 when no message is asked for.
    CGainObj unknownLayout = SampleGain(3);
    EXPECT_EQ(unknownLayout.SetValue(Hundredths(At(3, 11, 0), 100), true, nullptr), nullptr);
    EXPECT_EQ(SampleGain(1).SetValue(Hundredths(At(3, 11, 0), 100), false, nullptr), nullptr);
}

TEST(GainObjTest, ImageOfEachLayoutMatchesTheBlockTableAndReadsBack)
{
    // The full image is 16 bytes: three gains, flags, lock byte and two filler bytes; the short
    // one is 8 bytes of gain, flags and three filler; layout 5 writes nothing.
    const std::vector<std::uint8_t> full = WireBytes().I32(-1250).I32(300).I32(-2900).U8(0x02).U8(0x81).Filler(2);
    const std::vector<std::uint8_t> shortForm = WireBytes().I32(-1250).U8(0x02).Filler(3);
    EXPECT_EQ(Image(SampleGain(1)), full);
    EXPECT_EQ(Image(SampleGain(2)), shortForm);
    EXPECT_TRUE(Image(SampleGain(5)).empty());

    CGainObj read;
    EXPECT_EQ(read.ReadBlock(full.data()), 16);
    EXPECT_EQ(Image(read), full);
    CGainObj readShort;
    // ReadBlock sizes its read by the layout, so layout 2 must be set first to take 8 bytes rather
    // than 16.
    readShort.layout = 2;
    EXPECT_EQ(readShort.ReadBlock(shortForm.data()), 8);
    EXPECT_EQ(readShort.gain, -1250);
    EXPECT_EQ(readShort.flags, 0x02);
}

TEST(GainObjTest, LockRecordLimitsTheGainAndOnlyTheGain)
{
    // The record's first two values bound the main gain to -2000 to 0, so 600 stores as 0 and
    // -3000 as -2000; gain2 (id 4) takes 1400 past the record's top, and a block without a record
    // keeps 600.
    CGainObjLock record{-2000, 0, 0};
    CGainObj block;
    block.lock = &record;
    block.SetValue(Hundredths(At(0, 1, 0), 600), false, nullptr);
    EXPECT_EQ(block.gain, 0);
    block.SetValue(Hundredths(At(0, 1, 0), -3000), false, nullptr);
    EXPECT_EQ(block.gain, -2000);
    block.SetValue(Hundredths(At(0, 1, 4), 1400), false, nullptr);
    EXPECT_EQ(block.gain2, 1400);

    CGainObj unlimited;
    unlimited.SetValue(Hundredths(At(0, 1, 0), 600), false, nullptr);
    EXPECT_EQ(unlimited.gain, 600);
}

TEST(GainObjTest, TheTwoSwitchesKeepItValidAndFlagBitTwoMakesItCorrupt)
{
    CGainObj block;
    for (std::int32_t id : {1, 2})
        block.SetValue(Int(At(0, 1, id), 1), false, nullptr);
    EXPECT_EQ(block.flags, 0x03);
    EXPECT_TRUE(block.IsValid()); // a block the program set itself must load again from its own file

    block.SetValue(Int(At(0, 1, 2), 7), false, nullptr); // only 1 switches on
    EXPECT_EQ(block.flags, 0x01);

    // No device has a third switch: parameter 3 is refused on a sound block, and its bit makes a block corrupt.
    EXPECT_EQ(block.SetValue(Int(At(0, 1, 3), 1), true, nullptr), nullptr);
    EXPECT_EQ(block.flags, 0x01);
    // Either unused bit alone, 0x04 or 0x08, fails IsValid.
    for (std::uint8_t corrupt : {std::uint8_t(0x04), std::uint8_t(0x08)}) {
        block.flags = corrupt;
        EXPECT_FALSE(block.IsValid()) << int(corrupt);
    }
}

TEST(GainObjTest, ValidityBoundsOfTheThreeGains)
{
    // The main gain is valid from -10000 to 1500, gain2 and gain3 from -3000 to 1500; each failing
    // case puts one gain one step past its bound.
    struct Case {
        std::int32_t gain, gain2, gain3;
        bool valid;
    } cases[] = {
        {-10000, -3000, -3000, true}, {1500, 1500, 1500, true}, {-10001, 0, 0, false},
        {1501, 0, 0, false},          {0, -3001, 0, false},     {0, 0, 1501, false},
    };
    for (const auto& c : cases) {
        CGainObj block;
        block.gain = c.gain;
        block.gain2 = c.gain2;
        block.gain3 = c.gain3;
        EXPECT_EQ(block.IsValid(), c.valid) << c.gain << " " << c.gain2 << " " << c.gain3;
    }
}

TEST(GainObjTest, LockTestsFollowTheRecordOrTheOwnByte)
{
    // With a record, 0x2 locks the gain (id 0) and 0x10 also hides it, 0x4 locks id 1 only, 0x40
    // hides and locks id 2, and 0x80000000 hides and locks id 1 but leaves id 4 editable. The own
    // byte uses other bits: 0x01 hides and locks id 0 while 0x02 leaves it editable, and 0x80 or
    // 0x04 hides and locks id 2.
    struct Case {
        bool withRecord;
        std::uint32_t bits;
        std::int32_t paramId;
        bool editable, hidden, locked;
    } cases[] = {
        {true, 0x2, 0, false, false, true},        {true, 0x10, 0, false, true, true},
        {true, 0x4, 0, true, false, false},        {true, 0x4, 1, false, false, true},
        {true, 0x40, 2, false, true, true},        {true, 0x80000000, 1, false, true, true},
        {true, 0x80000000, 4, true, false, false}, {false, 0x01, 0, false, true, true},
        {false, 0x02, 0, true, false, false},      {false, 0x80, 2, false, true, true},
        {false, 0x04, 2, false, true, true},
    };
    for (const auto& c : cases) {
        CGainObjLock record{-10000, 1500, c.bits};
        CGainObj block;
        if (c.withRecord)
            block.lock = &record;
        else
            block.lockBits = std::uint8_t(c.bits);
        const CParamAddress address = At(0, 1, c.paramId);
        SCOPED_TRACE(testing::Message() << "record " << c.withRecord << " bits " << c.bits << " id " << c.paramId);
        EXPECT_EQ(block.IsParamEditable(address), c.editable);
        EXPECT_EQ(block.IsParamHidden(address), c.hidden);
        EXPECT_EQ(block.IsParamLocked(address), c.locked);
    }
}

TEST(DelayObjTest, BuildsItsFrameAndImage)
{
    CDelayObj block;
    block.delay2 = 2500;
    block.lockBits = 0x80;
    // The frame sends delay 125000, delay2 2500 and lock byte 0x80 under id 0; the image adds
    // three filler bytes, 12 in all.
    EXPECT_EQ(View(block.SetValue(Int(At(5, 2, 0), 125000), true, nullptr)),
              (FrameView{5, 2, 0, WireBytes().I32(125000).I32(2500).U8(0x80)}));
    EXPECT_EQ(Image(block), WireBytes().I32(125000).I32(2500).U8(0x80).Filler(3).Bytes());

    CDelayObj read;
    EXPECT_EQ(read.ReadBlock(Image(block).data()), 12);
    EXPECT_EQ(Image(read), Image(block));
}

TEST(DelayObjTest, LockRecordClampsAsUnsignedAtBothEnds)
{
    // The bounds 100 and 5000 are inclusive and compared unsigned, so -1 reads as 0xFFFFFFFF and
    // is cut to 5000, not raised to 100.
    CDelayObjLock record{100, 5000, 0};
    struct Case {
        std::int32_t requested, stored;
    } cases[] = {{50, 100}, {100, 100}, {2000, 2000}, {5000, 5000}, {6000, 5000}, {-1, 5000}};
    for (const auto& c : cases) {
        CDelayObj block;
        block.lock = &record;
        block.SetValue(Int(At(0, 2, 0), c.requested), false, nullptr);
        EXPECT_EQ(block.delay, c.stored) << c.requested;
    }
}

TEST(DelayObjTest, ValidityAndReads)
{
    struct Case {
        std::int32_t delay;
        bool valid;
    } cases[] = {{0, true}, {1300000, true}, {1300001, false}, {-1, false}};
    // Each delay is valid from 0 to 1300000, checked on delay and delay2 in turn with the other at
    // 0.
    for (const auto& c : cases) {
        CDelayObj block;
        block.delay = c.delay;
        EXPECT_EQ(block.IsValid(), c.valid) << c.delay;
        block.delay = 0;
        block.delay2 = c.delay;
        EXPECT_EQ(block.IsValid(), c.valid) << c.delay;
    }
    CDelayObj block;
    // Id 2 is the lock byte and reads back as an index value; with 0x81 set, id 0 is no longer
    // editable.
    block.SetValue(Int(At(0, 2, 2), 0x81), false, nullptr);
    EXPECT_EQ(block.lockBits, 0x81);
    EXPECT_EQ(block.GetValue(At(0, 2, 2)), CParamValue(At(0, 2, 2), 0x81, PVT_INDEX));
    EXPECT_EQ(block.GetValue(At(0, 2, 1)).GetType(), PVT_DELAY);
    EXPECT_FALSE(block.IsParamEditable(At(0, 2, 0)));
}

TEST(MeterObjTest, WholeBlockReadGoesOutEvenWithoutAMessageAsked)
{
    CMeterObj meter;
    const FrameView request{4, 9, -1, WireBytes().I32(0), false};
    // Id -1 asks for the whole block: the meter builds the request, a zero word under id -1, even
    // with no message asked for. Setting id 0 sends nothing but keeps -1200 for GetValue, and the
    // meter has no image.
    EXPECT_EQ(View(meter.SetValue(Int(At(4, 9, -1), 0), false, nullptr)), request);
    EXPECT_EQ(meter.SetValue(Hundredths(At(4, 9, 0), -1200), true, nullptr), nullptr);
    EXPECT_EQ(meter.GetValue(At(4, 9, 0)), CParamValue(At(4, 9, 0), -1200));
    EXPECT_TRUE(Image(meter).empty());

    // Every other block sends the read request only when a message is asked for.
    CGainObj gain;
    EXPECT_EQ(gain.SetValue(Int(At(4, 9, -1), 0), false, nullptr), nullptr);
    EXPECT_EQ(View(gain.SetValue(Int(At(4, 9, -1), 0), true, nullptr)), request);
}

// The model takes a reported value only where it differs from what the block reads back, so a block that read back
// no lock byte dropped the device's report of a lock cleared at the device: the model kept the channel locked.
TEST(BlockLockByteTest, EachBlockReadsBackTheLockByteItHolds)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CProcObj>()> make;
        CParamAddress lock;
    };
    // Lock addresses differ by block: id 6 on gain, 2 on delay, 6 with index 1 on a filter, 7 on a
    // limiter.
    const Case cases[] = {
        {"gain", [] { return std::make_unique<CGainObj>(); }, At(2, 0, 6)},
        {"delay", [] { return std::make_unique<CDelayObj>(); }, At(2, 2, 2)},
        {"filter", [] { return std::make_unique<CFilterObj>(); }, At(2, 3, 6, 1)},
        {"limiter", [] { return std::make_unique<CLimiterObj>(); }, At(2, 4, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CProcObj> block = c.make();
        // 0x00 comes last so it clears bits the earlier values set; each must come back as
        // PVT_INDEX with the same value.
        for (const std::int32_t reported : {0x81, 0x01, 0x00}) {
            block->SetValue(CParamValue(c.lock, reported, PVT_INDEX), false, nullptr);
            const CParamValue held = block->GetValue(c.lock);
            EXPECT_EQ(held.GetType(), PVT_INDEX);
            EXPECT_EQ(held.GetInt(), reported);
        }
    }
}
