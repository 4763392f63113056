// The dynamic EQ band, the graphic EQ and the source selector.
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CGEQObj.h"
#include "comm/dsp/CSourceSelectObj.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/comm/dsp/WireBytes.h"

#include <gtest/gtest.h>

namespace {

// Every field gets a distinct value so frame and image tests can tell each field's slot apart; the
// spares 0x5A and 0xA5 mark where each spare byte sits. maxLevel is the caller's because the
// threshold's wire and image forms depend on it.
CDEQObj DeqBand(std::int32_t maxLevel)
{
    CDEQObj band;
    band.maxLevel = maxLevel;
    band.threshold = 1600;
    band.gain = 900;
    band.frequency = 315000;
    band.q = 200;
    band.ratio = 4;
    band.attack = 10000;
    band.release = 200000;
    band.auxLevel = -1200;
    band.mode = 0x10000008u;
    band.bypass = 0;
    band.spare1 = 0x5A;
    band.spare2 = 0xA5;
    return band;
}

} // namespace

TEST(DEQObjTest, SetFrameSendsTheThresholdRelativeToTheMaximumLevel)
{
    CDEQObj band = DeqBand(2200);
    // The parameter id 5 in the address is not what goes out: the frame carries id 0 and the whole
    // band, led by the address's trailing index 1. The threshold word is threshold minus maxLevel,
    // 1600 - 2200 = -600, while the other fields go out as stored.
    const auto frame = View(band.SetValue(Hundredths(At(4, 8, 5, 1), 1600), true, nullptr));
    EXPECT_EQ(frame, (FrameView{4, 8, 0,
                                WireBytes()
                                    .I32(1)
                                    .I32(900)
                                    .I32(315000)
                                    .I32(200)
                                    .I32(0)
                                    .I32(-600)
                                    .I32(4)
                                    .I32(10000)
                                    .I32(200000)
                                    .I32(-1200)
                                    .I32(0x10000008)
                                    .U8(0)
                                    .U8(0x5A)
                                    .U8(0xA5)}));
}

TEST(DEQObjTest, ImageFollowsTheBlockTableWithARelativeThreshold)
{
    // The image orders fields differently from the frame: relative threshold, attack, release,
    // ratio, aux level, spare2, then frequency, gain, Q, two zero bytes, spare1 and mode, with
    // filler keeping words aligned, 44 bytes in all.
    const std::vector<std::uint8_t> image = WireBytes()
                                                .I32(-600)
                                                .I32(10000)
                                                .I32(200000)
                                                .I32(4)
                                                .I32(-1200)
                                                .U8(0xA5)
                                                .Filler(3)
                                                .I32(315000)
                                                .I32(900)
                                                .I32(200)
                                                .U8(0)
                                                .U8(0)
                                                .U8(0x5A)
                                                .Filler(1)
                                                .I32(0x10000008);
    EXPECT_EQ(Image(DeqBand(2200)), image);

    // maxLevel must be set before ReadBlock, since -600 + 2200 gives back 1600 only against the
    // maximum the image was written with.
    CDEQObj read;
    read.maxLevel = 2200;
    EXPECT_EQ(read.ReadBlock(image.data()), 44);
    EXPECT_EQ(read.threshold, 1600);
    EXPECT_EQ(Image(read), image);
}

TEST(DEQObjTest, UserValuesAreLimitedAndShelvesResetQ)
{
    CDEQObj band;
    // A user edit clamps gain to 600 to 1800 and raises Q to at least 40; the frequency 1500000
    // set last is what the shelf change below pulls down.
    band.SetValue(Hundredths(At(0, 8, 1), 500), false, nullptr);
    EXPECT_EQ(band.gain, 600);
    band.SetValue(Hundredths(At(0, 8, 1), 1900), false, nullptr);
    EXPECT_EQ(band.gain, 1800);
    band.SetValue(Int(At(0, 8, 3), 30), false, nullptr);
    EXPECT_EQ(band.q, 40);
    band.SetValue(Int(At(0, 8, 2), 1500000), false, nullptr);

    CParamChanges changes;
    // Making the band a low shelf resets Q to 70 and lowers the frequency from 1500000 to 1000000;
    // both are reported, Q (id 3) first.
    band.SetValue(Int(At(0, 8, 4), FT_LOW_SHELF), false, &changes);
    EXPECT_EQ(band.q, 70);
    EXPECT_EQ(band.frequency, 1000000);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].GetAddress().GetParamId(), 3);
    EXPECT_EQ(changes[1], CParamValue(At(0, 8, 2), 1000000, PVT_FREQUENCY));

    // Choosing the type the band already has still resets Q from 150 to 70, and only Q is reported
    // since the frequency does not move.
    band.q = 150;
    changes.clear();
    band.SetValue(Int(At(0, 8, 4), FT_LOW_SHELF), false, &changes); // the same type again
    EXPECT_EQ(band.q, 70);
    EXPECT_EQ(changes.size(), 1u);

    // Ids 10 and 12 share the mode word: 12's value 3 lands in the top four bits and 10's value 4
    // at the bottom, giving 0x30000004, and reading id 12 gives back 3 alone.
    band.SetValue(Int(At(0, 8, 10), 4), false, nullptr);
    band.SetValue(Int(At(0, 8, 12), 0x3), false, nullptr);
    EXPECT_EQ(band.mode, 0x30000004u);
    EXPECT_EQ(band.GetValue(At(0, 8, 12)).GetInt(), 3);
}

// What a device holds reaches the band limited only to what the band may hold: a shelf's frequency and Q beyond a
// user's edit range, a type that leaves the frequency and Q the device kept. The user's edit keeps its rules.
TEST(DEQObjTest, ADevicesValueIsLimitedOnlyToWhatTheBandHolds)
{
    // edit fields hold the result of the user's edit, held fields that of the same value from a
    // device: a Q of 20000 on a low shelf becomes 200 for the user but 12800 from the device.
    struct Case {
        const char* what;
        std::int32_t type, frequency, q;
        std::int32_t param, value;
        std::int32_t editFrequency, editQ, heldFrequency, heldQ;
    };
    const Case cases[] = {
        {"a high shelf at 20 Hz", FT_HIGH_SHELF, 100000, 70, 2, 2000, 10000, 70, 2000, 70},
        {"a shelf's Q of 3.50", FT_LOW_SHELF, 100000, 70, 3, 350, 100000, 200, 100000, 350},
        {"a band made a high shelf", FT_PARAMETRIC, 5000, 450, 4, FT_HIGH_SHELF, 10000, 70, 5000, 450},
        {"a frequency under what the band holds", FT_PARAMETRIC, 100000, 300, 2, 1000, 2000, 300, 2000, 300},
        {"a Q over what the band holds", FT_LOW_SHELF, 100000, 70, 3, 20000, 100000, 200, 100000, 12800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDEQObj band;
        band.type = c.type;
        band.frequency = c.frequency;
        band.q = c.q;
        // held is copied before the edit, so the device path starts from the same band as the user
        // path.
        CDEQObj held = band;
        band.SetValue(Int(At(0, 8, c.param), c.value), false, nullptr);
        EXPECT_EQ(band.frequency, c.editFrequency);
        EXPECT_EQ(band.q, c.editQ);
        held.SetValue(Int(At(0, 8, c.param), c.value), false, nullptr, ValueSource::Device);
        EXPECT_EQ(held.frequency, c.heldFrequency);
        EXPECT_EQ(held.q, c.heldQ);
        // In each case the values kept from a device still pass IsValid.
        EXPECT_TRUE(held.IsValid());
    }
}

TEST(DEQObjTest, FileLoadBringsTheThresholdWithinTheDevicesRange)
{
    // The source is written with maxLevel 0 and read into a band with maxLevel 2200: 3000 loads as
    // 2200, -4000 as -3000 and 1000 unchanged, while frequency and spare2 come through as written.
    struct Case {
        std::int32_t threshold, loaded;
    } cases[] = {{3000, 2200}, {-4000, -3000}, {1000, 1000}};
    for (const auto& c : cases) {
        CDEQObj source = DeqBand(0);
        source.threshold = c.threshold;
        CXPArchive out;
        source.Serialize(out);
        const std::vector<char> bytes = out.ReadAll();
        CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
        CDEQObj loaded;
        loaded.maxLevel = 2200;
        loaded.Serialize(in);
        EXPECT_EQ(loaded.threshold, c.loaded) << c.threshold;
        EXPECT_EQ(loaded.frequency, 315000);
        EXPECT_EQ(loaded.spare2, 0xA5);
    }

    // Below what any device takes: the attack alone is limited, the band keeps every other value.
    CDEQObj broken = DeqBand(0);
    // Attack 50 loads as 100, and maxLevel stays the reader's 2200 rather than anything from the
    // file.
    broken.attack = 50;
    CXPArchive out;
    broken.Serialize(out);
    const std::vector<char> bytes = out.ReadAll();
    CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
    CDEQObj loaded;
    loaded.maxLevel = 2200;
    loaded.Serialize(in);
    EXPECT_EQ(loaded.attack, 100);
    EXPECT_EQ(loaded.gain, DeqBand(0).gain);
    EXPECT_EQ(loaded.frequency, 315000);
    EXPECT_EQ(loaded.maxLevel, 2200);
}

TEST(DEQObjTest, AssignmentKeepsTheTargetsMaximumLevel)
{
    // Assignment copies the values, threshold 1600 included, but keeps the target's maxLevel of
    // 1000; copy construction takes the source's 2200.
    CDEQObj target;
    target.maxLevel = 1000;
    target = DeqBand(2200);
    EXPECT_EQ(target.maxLevel, 1000);
    EXPECT_EQ(target.threshold, 1600);
    EXPECT_EQ(CDEQObj(DeqBand(2200)).maxLevel, 2200);
}

TEST(GEQObjTest, BandBypassAndFlattenFrames)
{
    CGEQObj geq;
    // A band gain frame names the band, 27 (the last of 28), ahead of the gain -450; the bypass
    // frame also sets the trailing FrameView values true and 250.
    EXPECT_EQ(View(geq.SetValue(Hundredths(At(1, 12, 0, 27), -450), true, nullptr)),
              (FrameView{1, 12, 0, WireBytes().I32(27).I32(-450)}));
    EXPECT_EQ(View(geq.SetValue(Int(At(1, 12, 1), 1), true, nullptr)),
              (FrameView{1, 12, 1, WireBytes().I32(1), true, 250}));

    // Band 3 is nonzero before flattening, yet all 28 bands are reported, each at its own band
    // address with 0, and one frame carries 28 zero words.
    geq.band[3] = 600;
    CParamChanges changes;
    WireBytes zeros;
    for (int i = 0; i < 28; ++i)
        zeros.I32(0);
    EXPECT_EQ(View(geq.SetValue(Int(At(1, 12, 2), 0), true, &changes)), (FrameView{1, 12, 2, zeros, true, 250}));
    ASSERT_EQ(changes.size(), 28u);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(changes[std::size_t(i)], CParamValue(At(1, 12, 0, i), 0));
}

TEST(GEQObjTest, BandAddressOutsideTheTwentyEightBandsNeverReachesTheBlock)
{
    // -1, 28 and 1000 lie outside bands 0 to 27: SetValue builds no frame, every band stays 100
    // and GetValue returns a default CParamValue.
    for (std::int32_t band : {-1, 28, 1000}) {
        CGEQObj geq;
        geq.band.fill(100);
        const CGEQObj before = geq;
        EXPECT_EQ(geq.SetValue(Hundredths(At(1, 12, 0, band), -900), true, nullptr), nullptr) << band;
        EXPECT_EQ(geq.band, before.band);
        EXPECT_EQ(geq.GetValue(At(1, 12, 0, band)), CParamValue()) << band;
    }
}

TEST(GEQObjTest, ImageHoldsTheGainsThenBypassAndSpare)
{
    CGEQObj geq;
    WireBytes expected;
    for (int i = 0; i < 28; ++i) {
        // Gains run from -700 to 650 in steps of 50 so each slot is distinct; the image is 28
        // words, bypass, spare and two filler bytes, 116 bytes.
        geq.band[std::size_t(i)] = i * 50 - 700;
        expected.I32(i * 50 - 700);
    }
    geq.bypass = 1;
    geq.spare = 9;
    expected.U8(1).U8(9).Filler(2);
    EXPECT_EQ(Image(geq), expected.Bytes());
    CGEQObj read;
    EXPECT_EQ(read.ReadBlock(expected.Bytes().data()), 116);
    EXPECT_EQ(read.band, geq.band);
    EXPECT_EQ(read.spare, 9);
}

TEST(SourceSelectObjTest, FrameNamesThePriorityPosition)
{
    CSourceSelectObj entry;
    entry.enable = 1;
    // The frame carries the priority position 5 from the address's trailing index ahead of source
    // 3 and enable 1; the image has no position, only source, enable and three filler bytes.
    EXPECT_EQ(View(entry.SetValue(Int(At(2, 20, 0, 5), 3), true, nullptr)),
              (FrameView{2, 20, 0, WireBytes().I32(5).I32(3).U8(1)}));
    EXPECT_EQ(Image(entry), WireBytes().I32(3).U8(1).Filler(3).Bytes());
    CSourceSelectObj read;
    EXPECT_EQ(read.ReadBlock(Image(entry).data()), 8);
    EXPECT_EQ(read.source, 3);
    EXPECT_EQ(read.enable, 1);
}

TEST(SourceSelectObjTest, DisablingAnEntryClearsItsSource)
{
    CSourceSelectObj entry;
    entry.source = 3;
    entry.enable = 1;
    EXPECT_TRUE(entry.IsParamEditable(At(2, 20, 0)));
    CParamChanges changes;
    // Turning enable (id 1) off clears the source and reports it at the source's address with the
    // same position 5; afterwards the source is not editable while enable still is.
    entry.SetValue(Int(At(2, 20, 1, 5), 0), false, &changes);
    EXPECT_EQ(entry.source, 0);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], CParamValue(At(2, 20, 0, 5), 0, PVT_INDEX));
    EXPECT_FALSE(entry.IsParamEditable(At(2, 20, 0)));
    EXPECT_TRUE(entry.IsParamEditable(At(2, 20, 1)));

    changes.clear();
    // Turning enable back on leaves the source at 0 and reports nothing; an enabled entry with
    // source 0 then fails IsValid.
    entry.SetValue(Int(At(2, 20, 1, 5), 1), false, &changes);
    EXPECT_EQ(entry.source, 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(entry.IsValid());
}
