// The compressor, the limiter and the two-band limiter.
#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDBLimiterObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/comm/dsp/WireBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The parameter ids a SetValue reported as moved besides its own.
std::vector<std::int32_t> MovedIds(const CParamChanges& changes)
{
    // The ids keep the order in which the block reported them. The tests compare whole vectors, so
    // that order is checked as well.
    std::vector<std::int32_t> ids;
    for (const CParamValue& value : changes)
        ids.push_back(value.GetAddress().GetParamId());
    return ids;
}

// Writes the block through a fresh memory archive and returns every byte written, including the
// archive's leading word. That is why the round-trip tests compare it with ArchiveOf rather than
// with the bare record.
std::vector<char> Stored(auto& block)
{
    CXPArchive out;
    block.Serialize(out);
    return out.ReadAll();
}

// A memory archive holding the one record: the archive's header word, then the record.
std::vector<char> ArchiveOf(const std::vector<std::uint8_t>& record)
{
    // The leading word 1 is what a fresh CXPArchive writes first, as the round-trip tests show
    // when they compare Stored output with this.
    const std::vector<std::uint8_t> header = WireBytes().I32(1);
    std::vector<char> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

template <class Block>
Block LoadedFrom(const std::vector<std::uint8_t>& record, std::int32_t maxLevel)
{
    const std::vector<char> bytes = ArchiveOf(record);
    CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
    Block block;
    // maxLevel must be set before Serialize, because loading limits the threshold against it. For
    // example, a stored 3000 comes back as 2200 when maxLevel is 2200.
    block.maxLevel = maxLevel;
    block.Serialize(in);
    return block;
}

// With maxLevel 2200, the threshold 1600 goes into the frame and image as 1600 - 2200 = -600. The
// spare value -3 becomes the single byte 0xFD.
CCompressorObj SampleCompressor()
{
    CCompressorObj block;
    block.maxLevel = 2200;
    block.threshold = 1600;
    block.ratio = 4;
    block.attack = 10000;
    block.release = 300000;
    block.knee = 600;
    block.spare = -3;
    return block;
}

// lockBits 0x21 joins bit 0x01 and bit 0x20. The edit-table test below shows that 0x01 hides and
// locks parameter 0 and that 0x20 hides and locks parameter 5.
CLimiterObj SampleLimiter()
{
    CLimiterObj block;
    block.maxLevel = 2200;
    block.threshold = 1600;
    block.attack = 2000;
    block.releaseFactor = 8;
    block.clipThreshold = 300;
    block.clipReleaseFactor = 4;
    block.autoMode = 0;
    block.lockBits = 0x21;
    return block;
}

// threshold2 1000 appears as -1200 relative to the 2200 maximum in the image and frame. bandMode 1
// lets the split and the band 2 settings be edited.
CDBLimiterObj SampleTwoBandLimiter()
{
    CDBLimiterObj block;
    block.maxLevel = 2200;
    block.splitFrequency = 150000;
    block.threshold1 = 1600;
    block.attack1 = 2000;
    block.releaseFactor1 = 8;
    block.threshold2 = 1000;
    block.attack2 = 500;
    block.releaseFactor2 = 4;
    block.clipThreshold1 = 300;
    block.clipReleaseFactor1 = 6;
    block.clipThreshold2 = 700;
    block.clipReleaseFactor2 = 10;
    block.autoMode = 0;
    block.bandMode = 1;
    return block;
}

} // namespace

// ---- compressor ----

// A user's attack and release keep the release above twice the attack; a device's pair is taken as reported, each
// limited to its own range alone, and the views hear of it under the user's ids.
TEST(CompressorObjTest, AUsersAttackAndReleaseKeepTheReleaseAboveTwiceTheAttackADevicesPairIsTakenAsReported)
{
    // Ids 2 and 3 are the attack and release as a user sets them, and 5 and 6 are the same pair as
    // a device reports it. moved lists only the other ids reported, in order.
    struct Case {
        const char* name;
        std::int32_t attack, release; // before
        std::int32_t paramId, value;
        std::int32_t wantAttack, wantRelease;
        std::vector<std::int32_t> moved;
    };
    // An attack edit is first limited to 100..100000; if twice the attack then reaches the
    // release, the release becomes twice the attack and id 3 is reported. A release edit is
    // limited to 200..720000; if it is at most twice the attack, the attack becomes release / 2 by
    // integer division and id 2 is reported. So release 201 gives attack 100, release 202 gives
    // 101, and 150 rises to 200 with attack 100.
    const Case cases[] = {
        {"attack well under half the release is stored", 45000, 720000, 2, 10000, 10000, 720000, {}},
        {"attack just under half the release is stored", 45000, 200002, 2, 100000, 100000, 200002, {}},
        {"attack at half the release pushes the release", 45000, 100000, 2, 50000, 50000, 100000, {3}},
        // Giving way at the longest release would leave an attack no file holds: the edit is limited instead.
        {"attack beyond its range is limited", 45000, 720000, 2, 400000, 100000, 720000, {}},
        {"release above twice the attack is stored", 1000, 720000, 3, 5000, 1000, 5000, {}},
        {"release at twice the attack pulls the attack", 1000, 720000, 3, 2000, 1000, 2000, {2}},
        {"release below twice the attack pulls the attack", 45000, 720000, 3, 80000, 40000, 80000, {2}},
        {"a very short release keeps the shortest attack", 45000, 720000, 3, 150, 100, 200, {2}},
        {"release 201 still keeps the shortest attack", 45000, 720000, 3, 201, 100, 200, {2}},
        {"release 202 halves", 45000, 720000, 3, 202, 101, 202, {2}},
        {"a device's attack at more than half its release is taken", 45000, 100000, 5, 60000, 60000, 100000, {2}},
        {"a device's release under twice its attack is taken", 60000, 720000, 6, 100000, 60000, 100000, {3}},
        {"a device's attack beyond its range is limited alone", 45000, 100000, 5, 400000, 100000, 100000, {2}},
        {"a device's release below its range is limited alone", 45000, 720000, 6, 150, 45000, 200, {3}},
    };
    // Each case starts from a freshly built block with only attack and release set, so the
    // threshold and maxLevel play no part.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCompressorObj block;
        block.attack = c.attack;
        block.release = c.release;
        CParamChanges changes;
        // With false, SetValue returns no frame, as the threshold edit in the next test shows, so
        // only the stored fields and the reported changes are checked.
        block.SetValue(Int(At(2, 5, c.paramId), c.value), false, &changes);
        EXPECT_EQ(block.attack, c.wantAttack);
        EXPECT_EQ(block.release, c.wantRelease);
        EXPECT_EQ(MovedIds(changes), c.moved);
        // Every reported change is a time value carrying the block's final attack for id 2 and its
        // final release for any other id, never a value from partway through the edit.
        for (const CParamValue& moved : changes) {
            EXPECT_EQ(moved.GetType(), PVT_TIME);
            EXPECT_EQ(moved.GetInt(), moved.GetAddress().GetParamId() == 2 ? c.wantAttack : c.wantRelease);
        }
    }
}

// Setting any id from 0 to 6 with true returns a frame with the whole block and 0 as its third
// value. The frame holds the relative threshold, ratio, attack, release and knee as 32-bit words,
// then spare as one byte: 5 * 4 + 1 = 21 bytes.
TEST(CompressorObjTest, SetFrameCarriesEveryValueWithARelativeThreshold)
{
    const std::vector<std::uint8_t> payload =
        WireBytes().I32(1600 - 2200).I32(4).I32(10000).I32(300000).I32(600).U8(0xFD);
    ASSERT_EQ(payload.size(), 21u);
    for (std::int32_t paramId : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(paramId);
        CCompressorObj block = SampleCompressor();
        // Each parameter set to the value it already has, so the frame is the same for all of them.
        const CParamValue same = block.GetValue(At(3, 5, paramId));
        EXPECT_EQ(View(block.SetValue(same, true, nullptr)), (FrameView{3, 5, 0, payload}));
    }
    CCompressorObj block = SampleCompressor();
    // Id -1 gets its own frame of a single zero word, with the last FrameView value false, instead
    // of the block payload.
    EXPECT_EQ(View(block.SetValue(Int(At(3, 5, -1), 0), true, nullptr)),
              (FrameView{3, 5, -1, WireBytes().I32(0), false}));
    // An id past the parameter table yields no frame at all.
    EXPECT_EQ(block.SetValue(Int(At(3, 5, 7), 7), true, nullptr), nullptr);
    // With false no frame comes back, yet the threshold of 100 is still stored.
    EXPECT_EQ(block.SetValue(Hundredths(At(3, 5, 0), 100), false, nullptr), nullptr);
    EXPECT_EQ(block.threshold, 100);
}

// The image puts attack and release before ratio, unlike the frame. It pads the one-byte spare
// with three filler bytes, for 24 bytes in all.
TEST(CompressorObjTest, ImageFollowsTheBlockTableAndReadsBack)
{
    const std::vector<std::uint8_t> image =
        WireBytes().I32(-600).I32(10000).I32(300000).I32(4).I32(600).U8(0xFD).Filler(3);
    EXPECT_EQ(Image(SampleCompressor()), image);

    CCompressorObj read;
    // ReadBlock turns the relative -600 back into 1600 using this maxLevel, -600 + 2200, so
    // maxLevel has to be set first. It returns 24, the bytes it consumed.
    read.maxLevel = 2200;
    EXPECT_EQ(read.ReadBlock(image.data()), 24);
    EXPECT_EQ(read.threshold, 1600);
    EXPECT_EQ(read.spare, -3);
    // Writing the read block again gives the same bytes, including the 0xFD spare, so no field is
    // lost on the way.
    EXPECT_EQ(Image(read), image);
}

TEST(CompressorObjTest, ReadsGiveTheDocumentedTypes)
{
    // Ids 5 and 6 read back as the same time values as 2 and 3, and id 7 reads as PVT_NONE with
    // number 0.
    const CCompressorObj block = SampleCompressor();
    const struct {
        std::int32_t paramId, type, number;
    } cases[] = {{0, PVT_HUNDREDTHS, 1600}, {1, PVT_INTEGER, 4},  {2, PVT_TIME, 10000},  {3, PVT_TIME, 300000},
                 {4, PVT_HUNDREDTHS, 600},  {5, PVT_TIME, 10000}, {6, PVT_TIME, 300000}, {7, PVT_NONE, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paramId);
        const CParamValue value = block.GetValue(At(0, 5, c.paramId));
        EXPECT_EQ(value.GetType(), c.type);
        // Hundredths values are read through GetHundredths and all others through GetInt, so the
        // number column is the stored field in both cases.
        EXPECT_EQ(c.type == PVT_HUNDREDTHS ? value.GetHundredths() : value.GetInt(), c.number);
    }
}

TEST(CompressorObjTest, ValidityFollowsTheRanges)
{
    struct Case {
        const char* name;
        void (*change)(CCompressorObj&);
        bool valid;
    };
    // The cases mark the edges. The threshold runs from maxLevel - 5200 to maxLevel, and ratio
    // fails at 0 and 17. The attack fails at 99 and passes at 100000, the release fails at 199 and
    // 720001, and the knee runs from 0 to 1200.
    const Case cases[] = {
        {"defaults at the maximum level", [](CCompressorObj&) {}, true},
        {"threshold 52 dB below the maximum", [](CCompressorObj& b) { b.threshold = 2200 - 5200; }, true},
        {"threshold further down", [](CCompressorObj& b) { b.threshold = 2200 - 5201; }, false},
        {"threshold above the maximum", [](CCompressorObj& b) { b.threshold = 2201; }, false},
        {"ratio 16", [](CCompressorObj& b) { b.ratio = 16; }, true},
        {"ratio 17", [](CCompressorObj& b) { b.ratio = 17; }, false},
        {"ratio 0", [](CCompressorObj& b) { b.ratio = 0; }, false},
        {"attack 99", [](CCompressorObj& b) { b.attack = 99; }, false},
        {"attack 100000", [](CCompressorObj& b) { b.attack = 100000; }, true},
        {"release 199", [](CCompressorObj& b) { b.release = 199; }, false},
        {"release 720001", [](CCompressorObj& b) { b.release = 720001; }, false},
        {"knee below 0", [](CCompressorObj& b) { b.knee = -1; }, false},
        {"knee 12 dB", [](CCompressorObj& b) { b.knee = 1200; }, true},
        {"knee above 12 dB", [](CCompressorObj& b) { b.knee = 1201; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCompressorObj block;
        block.maxLevel = 2200;
        // Each case starts with the threshold at the maximum, the top of its range, so the one
        // field the case changes decides the result.
        block.threshold = 2200;
        c.change(block);
        EXPECT_EQ(block.IsValid(), c.valid);
    }
}

TEST(CompressorObjTest, FileRecordRoundTripsAndLimitsTheThreshold)
{
    // The file record is a version word 1 followed by 32-bit fields. Its threshold is absolute
    // rather than relative as in the image, and spare takes a full word, -3 as I32(-3).
    const std::vector<std::uint8_t> record =
        WireBytes().I32(1).I32(1600).I32(4).I32(10000).I32(300000).I32(600).I32(-3);
    CCompressorObj source = SampleCompressor();
    EXPECT_EQ(Stored(source), ArchiveOf(record));

    const CCompressorObj loaded = LoadedFrom<CCompressorObj>(record, 2200);
    EXPECT_EQ(Image(loaded), Image(SampleCompressor()));

    // On load the threshold is limited to maxLevel - 5200 .. maxLevel: 3000 comes back as 2200,
    // -3001 as -3000, and -3000 stays.
    const struct {
        std::int32_t stored, loaded;
    } thresholds[] = {{3000, 2200}, {-3001, 2200 - 5200}, {-3000, -3000}};
    for (const auto& t : thresholds) {
        SCOPED_TRACE(t.stored);
        const std::vector<std::uint8_t> r =
            WireBytes().I32(1).I32(t.stored).I32(4).I32(10000).I32(300000).I32(0).I32(0);
        EXPECT_EQ(LoadedFrom<CCompressorObj>(r, 2200).threshold, t.loaded);
    }
    // A record of another version is skipped, and the threshold is still brought into range.
    CCompressorObj unknown = LoadedFrom<CCompressorObj>(WireBytes().I32(2).I32(1000), -2000);
    // With maxLevel -2000 the threshold ends at -2000, the top of its range, and the ratio stays
    // 1.
    EXPECT_EQ(unknown.threshold, -2000);
    EXPECT_EQ(unknown.ratio, 1);
}

TEST(CompressorObjTest, DefaultsKeepTheMaximumLevel)
{
    CCompressorObj block = SampleCompressor();
    // SetDefaults leaves maxLevel alone and resets the rest. The threshold becomes absolute 0, so
    // -2200 in the image; attack 45000, release 720000, ratio 1, knee 400 and spare 0.
    block.SetDefaults();
    EXPECT_EQ(block.maxLevel, 2200);
    EXPECT_EQ(Image(block), WireBytes().I32(-2200).I32(45000).I32(720000).I32(1).I32(400).U8(0).Filler(3).Bytes());
}

// ---- limiter ----

TEST(LimiterObjTest, AttackFromFrequencyStepsAtEachBoundary)
{
    // Boundaries from the cases: below 3100 gives 45000, from 3100 16000, from 6300 8000. Then
    // 12500 gives 4000, 25000 gives 2000, from 50000 1000, from 100000 500 and from 200000 300. A
    // negative frequency such as -1 also gives 300.
    const struct {
        std::int32_t frequency, attack;
    } cases[] = {{0, 45000},    {3099, 45000}, {3100, 16000}, {4000, 16000}, {6300, 8000},
                 {12499, 8000}, {12500, 4000}, {25000, 2000}, {50000, 1000}, {99999, 1000},
                 {100000, 500}, {199999, 500}, {200000, 300}, {300000, 300}, {-1, 300}};
    for (const auto& c : cases)
        EXPECT_EQ(AttackFromFrequency(c.frequency), c.attack) << c.frequency;
}

TEST(LimiterObjTest, SetFrameAndImageFollowTheTables)
{
    CLimiterObj block = SampleLimiter();
    // The limiter frame holds the relative threshold, attack, release factor, clip threshold, clip
    // release factor and autoMode as words, then lockBits as one byte: 6 * 4 + 1 = 25 bytes.
    const std::vector<std::uint8_t> payload = WireBytes().I32(-600).I32(2000).I32(8).I32(300).I32(4).I32(0).U8(0x21);
    ASSERT_EQ(payload.size(), 25u);
    EXPECT_EQ(View(block.SetValue(Hundredths(At(6, 9, 0), 1600), true, nullptr)), (FrameView{6, 9, 0, payload}));

    // Unlike the compressor's, this image keeps the frame's order and only adds three filler
    // bytes, making 28.
    const std::vector<std::uint8_t> image =
        WireBytes().I32(-600).I32(2000).I32(8).I32(300).I32(4).I32(0).U8(0x21).Filler(3);
    EXPECT_EQ(Image(SampleLimiter()), image);

    CLimiterObj read;
    read.maxLevel = 2200;
    // ReadBlock reports 28 bytes used and restores the absolute threshold from the maxLevel set
    // just before.
    EXPECT_EQ(read.ReadBlock(image.data()), 28);
    EXPECT_EQ(read.threshold, 1600);
    EXPECT_EQ(Image(read), image);
}

TEST(LimiterObjTest, AutomaticModeResetsReleaseAndClipAndReportsThem)
{
    CLimiterObj block = SampleLimiter();
    CParamChanges changes;
    // Id 5 switches automatic mode. Turning it on resets the release factor and clip release
    // factor to 16 and the clip threshold to 400, keeps the attack, and reports ids 1 to 4.
    block.SetValue(Int(At(0, 9, 5), 1), false, &changes);
    EXPECT_EQ(block.releaseFactor, 16);
    EXPECT_EQ(block.clipReleaseFactor, 16);
    EXPECT_EQ(block.clipThreshold, 400);
    EXPECT_EQ(block.attack, 2000);
    EXPECT_EQ(MovedIds(changes), (std::vector<std::int32_t>{1, 2, 3, 4}));

    // Back to manual: the values stay, and 1 to 4 become editable again.
    block.lockBits = 0;
    // While automatic mode is on, the attack at id 1 is not editable, matching the edit table
    // below where automatic mode alone blocks ids 1 to 4.
    const CParamAddress attack = At(0, 9, 1);
    EXPECT_FALSE(block.IsParamEditable(attack));
    changes.clear();
    // Switching automatic mode off changes no value but still reports ids 1 to 4.
    block.SetValue(Int(At(0, 9, 5), 0), false, &changes);
    EXPECT_TRUE(block.IsParamEditable(attack));
    EXPECT_EQ(block.releaseFactor, 16);
    EXPECT_EQ(MovedIds(changes), (std::vector<std::int32_t>{1, 2, 3, 4}));

    changes.clear();
    // Id 6 takes a frequency and maps it as AttackFromFrequency does, so 4000 gives 16000. It
    // reports ids 1 to 4 with the new attack first, as id 1.
    block.SetValue(Int(At(0, 9, 6), 4000), false, &changes);
    EXPECT_EQ(block.attack, 16000);
    EXPECT_EQ(MovedIds(changes), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(changes[0].GetInt(), 16000);
}

TEST(LimiterObjTest, LockByteAndAutomaticModeDecideWhatCanBeEdited)
{
    struct Case {
        std::uint8_t lockBits;
        std::int32_t autoMode, paramId;
        bool editable, hidden, locked;
    };
    // In these cases a lock bit hides and locks its parameter together, and bit 0x80 reaches both
    // id 3 and id 0. Automatic mode blocks edits of ids 1 to 4 without hiding or locking them, and
    // id 5 stays editable in it. Ids 6 and 7 are never editable, with or without 0x40.
    const Case cases[] = {
        {0x00, 0, 0, true, false, false},  {0x00, 1, 0, true, false, false},  {0x00, 1, 1, false, false, false},
        {0x00, 1, 4, false, false, false}, {0x00, 0, 4, true, false, false},  {0x00, 1, 5, true, false, false},
        {0x01, 0, 0, false, true, true},   {0x01, 0, 1, true, false, false},  {0x20, 0, 5, false, true, true},
        {0x04, 0, 2, false, true, true},   {0x80, 0, 3, false, true, true},   {0x80, 0, 0, false, true, true},
        {0x00, 0, 6, false, false, false}, {0x40, 0, 6, false, false, false}, {0x00, 0, 7, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lock " << int(c.lockBits) << " auto " << c.autoMode << " param "
                                        << c.paramId);
        CLimiterObj block;
        block.lockBits = c.lockBits;
        block.autoMode = c.autoMode;
        const CParamAddress address = At(0, 9, c.paramId);
        EXPECT_EQ(block.IsParamEditable(address), c.editable);
        EXPECT_EQ(block.IsParamHidden(address), c.hidden);
        EXPECT_EQ(block.IsParamLocked(address), c.locked);
    }
}

TEST(LimiterObjTest, ValidityAndLoadRepairs)
{
    CLimiterObj valid = SampleLimiter();
    EXPECT_TRUE(valid.IsValid());
    // -3000 is the 2200 maximum minus 5200, the same floor as the compressor's, so it passes while
    // -3001 fails.
    valid.threshold = -3000;
    EXPECT_TRUE(valid.IsValid());
    valid.threshold = -3001;
    EXPECT_FALSE(valid.IsValid());
    valid = SampleLimiter();
    valid.threshold = 2201;
    EXPECT_FALSE(valid.IsValid());
    valid = SampleLimiter();
    valid.releaseFactor = 33;
    EXPECT_FALSE(valid.IsValid());
    valid = SampleLimiter();
    valid.clipThreshold = 199;
    EXPECT_FALSE(valid.IsValid());

    // The record is version 1, the absolute threshold, the five word fields in the frame's order,
    // and lockBits as one byte.
    const std::vector<std::uint8_t> record =
        WireBytes().I32(1).I32(1600).I32(2000).I32(8).I32(300).I32(4).I32(0).U8(0x21);
    CLimiterObj source = SampleLimiter();
    EXPECT_EQ(Stored(source), ArchiveOf(record));
    EXPECT_EQ(Image(LoadedFrom<CLimiterObj>(record, 2200)), Image(SampleLimiter()));

    // Out-of-range clip and release settings fall back to their defaults; the threshold is limited.
    const std::vector<std::uint8_t> damaged =
        WireBytes().I32(1).I32(9000).I32(2000).I32(1).I32(1300).I32(33).I32(0).U8(0);
    const CLimiterObj repaired = LoadedFrom<CLimiterObj>(damaged, 2200);
    // Each field is repaired on its own. Threshold 9000 is limited to 2200, release factor 1 and
    // clip release factor 33 reset to 16, clip threshold 1300 resets to 400, and the in-range
    // attack 2000 is kept.
    EXPECT_EQ(repaired.threshold, 2200);
    EXPECT_EQ(repaired.releaseFactor, 16);
    EXPECT_EQ(repaired.clipThreshold, 400);
    EXPECT_EQ(repaired.clipReleaseFactor, 16);
    EXPECT_EQ(repaired.attack, 2000);
}

// ---- two-band limiter ----

TEST(DBLimiterObjTest, SetFrameIsTheImageWithoutItsFiller)
{
    // Band 1's relative threshold, attack, release factor, clip threshold and clip release factor
    // come first, then the same five for band 2. Split frequency follows, then autoMode and
    // bandMode as one byte each: 11 * 4 + 2 = 46 bytes.
    const WireBytes fields = WireBytes()
                                 .I32(-600)
                                 .I32(2000)
                                 .I32(8)
                                 .I32(300)
                                 .I32(6)
                                 .I32(-1200)
                                 .I32(500)
                                 .I32(4)
                                 .I32(700)
                                 .I32(10)
                                 .I32(150000)
                                 .U8(0)
                                 .U8(1);
    // The image is those 46 bytes plus two filler bytes, 48 in all.
    std::vector<std::uint8_t> image = fields;
    image.insert(image.end(), 2, WireBytes::kFiller);
    EXPECT_EQ(Image(SampleTwoBandLimiter()), image);

    // Ids 0, 3, 7 and 10 are each set to their current value, and each yields the same whole-block
    // frame with 0 as its third value.
    for (std::int32_t paramId : {0, 3, 7, 10}) {
        SCOPED_TRACE(paramId);
        CDBLimiterObj block = SampleTwoBandLimiter();
        const CParamValue same = block.GetValue(At(5, 13, paramId));
        EXPECT_EQ(View(block.SetValue(same, true, nullptr)), (FrameView{5, 13, 0, fields.Bytes()}));
    }
    ASSERT_EQ(fields.Bytes().size(), 46u);

    CDBLimiterObj read;
    read.maxLevel = 2200;
    // ReadBlock restores both absolute thresholds from the one maxLevel: -600 becomes 1600 and
    // -1200 becomes 1000.
    EXPECT_EQ(read.ReadBlock(image.data()), 48);
    EXPECT_EQ(read.threshold1, 1600);
    EXPECT_EQ(read.threshold2, 1000);
    EXPECT_EQ(Image(read), image);
}

TEST(DBLimiterObjTest, LockRecordLimitsEachThresholdByItsOwnBounds)
{
    // Ids 1 and 4 are threshold 1 and threshold 2, and each is limited by its own pair of bounds.
    // So 1500 becomes 1000 for id 1 but 500 for id 4, and -2500 becomes -2000 or -1000.
    CDBLimiterObjLock record;
    record.threshold2Minimum = -1000;
    record.threshold2Maximum = 500;
    record.threshold1Minimum = -2000;
    record.threshold1Maximum = 1000;
    const struct {
        std::int32_t paramId, requested, stored;
    } cases[] = {{1, 1500, 1000}, {1, -2500, -2000}, {1, 0, 0}, {4, 1500, 500}, {4, -2500, -1000}, {4, 200, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paramId << " " << c.requested);
        CDBLimiterObj block;
        block.maxLevel = 2200;
        // lock is a plain pointer to the record, so the record must outlive the block; here both
        // live inside one loop pass.
        block.lock = &record;
        block.SetValue(Hundredths(At(0, 13, c.paramId), c.requested), false, nullptr);
        EXPECT_EQ(c.paramId == 1 ? block.threshold1 : block.threshold2, c.stored);
    }
}

TEST(DBLimiterObjTest, ModesResetTheirSettingsAndReportWhatMoved)
{
    struct Case {
        const char* name;
        std::int32_t paramId, value;
        std::vector<std::int32_t> moved;
        void (*check)(const CDBLimiterObj&);
    };
    // The ids, as the case names give them: 11 is automatic mode, 15 automatic mode as a device
    // reports it, 12 band mode, and 13 and 14 the band attacks given as frequencies.
    const Case cases[] = {
        {"automatic mode on",
         11,
         1,
         {2, 3, 5, 6, 7, 8, 9, 10},
         [](const CDBLimiterObj& b) {
             // Turning automatic mode on resets all four release and clip release factors to 16
             // and both clip thresholds to 400. It keeps the attacks and reports 2, 3, 5, 6 and 7
             // to 10.
             EXPECT_EQ(b.autoMode, 1);
             EXPECT_EQ(b.releaseFactor1, 16);
             EXPECT_EQ(b.releaseFactor2, 16);
             EXPECT_EQ(b.clipReleaseFactor1, 16);
             EXPECT_EQ(b.clipReleaseFactor2, 16);
             EXPECT_EQ(b.clipThreshold1, 400);
             EXPECT_EQ(b.clipThreshold2, 400);
             EXPECT_EQ(b.attack1, 2000);
         }},
        {"automatic mode off keeps the values",
         11,
         0,
         {2, 3, 5, 6, 7, 8, 9, 10},
         [](const CDBLimiterObj& b) {
             // Turning it off reports the same eight ids but leaves the sample's values as they
             // were.
             EXPECT_EQ(b.releaseFactor1, 8);
             EXPECT_EQ(b.clipThreshold2, 700);
         }},
        {"automatic mode as a device reports it resets nothing",
         15,
         1,
         {11, 2, 3, 5, 6, 8, 10},
         [](const CDBLimiterObj& b) {
             // Id 15 stores the mode and resets nothing. It reports 11 first, then the ids
             // automatic mode governs except 7 and 9, the clip thresholds, which the edit table
             // keeps editable in that mode.
             EXPECT_EQ(b.autoMode, 1);
             EXPECT_EQ(b.releaseFactor1, 8);
             EXPECT_EQ(b.clipThreshold2, 700);
         }},
        {"one band puts the split back",
         12,
         0,
         {0, 4, 5, 6, 9, 10},
         [](const CDBLimiterObj& b) {
             // Going to one band puts the split back to 200000, the value SetDefaults also gives.
             // It reports the split and band 2's ids 4, 5, 6, 9 and 10.
             EXPECT_EQ(b.bandMode, 0);
             EXPECT_EQ(b.splitFrequency, 200000);
         }},
        {"two bands keep the split",
         12,
         1,
         {0, 4, 5, 6, 9, 10},
         [](const CDBLimiterObj& b) { EXPECT_EQ(b.splitFrequency, 150000); }},
        {"attack of band 1 from a frequency",
         13,
         4000,
         {2},
         [](const CDBLimiterObj& b) {
             // Frequency 4000 maps to attack 16000 as in AttackFromFrequency. Only band 1's
             // attack, id 2, changes and is reported.
             EXPECT_EQ(b.attack1, 16000);
             EXPECT_EQ(b.attack2, 500);
         }},
        {"attack of band 2 from a frequency",
         14,
         300000,
         {5},
         [](const CDBLimiterObj& b) {
             // 300000 falls in the last step, attack 300, and only id 5 changes.
             EXPECT_EQ(b.attack2, 300);
             EXPECT_EQ(b.attack1, 2000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDBLimiterObj block = SampleTwoBandLimiter();
        CParamChanges changes;
        block.SetValue(Int(At(0, 13, c.paramId), c.value), false, &changes);
        EXPECT_EQ(MovedIds(changes), c.moved);
        c.check(block);
    }
}

TEST(DBLimiterObjTest, LockAndHideBitsAndModesDecideWhatCanBeEdited)
{
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::uint8_t autoMode, bandMode;
        std::int32_t paramId;
        bool editable, hidden, locked;
    };
    // The flags are 32 bits. 0x40 locks threshold 1 without hiding it, 0x80000 hides it and so
    // locks it too, and bit 31 sets every test for id 11 but nothing for id 13. The split and
    // threshold 2 are not editable with bandMode 0, and id 15 answers to id 11's bits.
    const Case cases[] = {
        {"threshold 1, nothing set", 0, 1, 0, 1, true, false, false},
        {"threshold 1 lock bit", 0x40, 0, 1, 1, false, false, true},
        {"threshold 1 hide bit", 0x80000, 0, 1, 1, false, true, true},
        {"another parameter's bit", 0x40, 0, 1, 4, true, false, false},
        {"bit 31 sets every test", 0x80000000u, 0, 1, 11, false, true, true},
        {"split only with two bands", 0, 0, 0, 0, false, false, false},
        {"split with two bands", 0, 0, 1, 0, true, false, false},
        {"split lock bit", 0x10, 0, 1, 0, false, false, true},
        {"attack 1 only outside automatic mode", 0, 1, 1, 2, false, false, false},
        {"attack 1 in manual mode", 0, 0, 0, 2, true, false, false},
        {"clip release 1 in automatic mode", 0, 1, 0, 8, false, false, false},
        {"clip threshold 1 in automatic mode", 0, 1, 0, 7, true, false, false},
        {"threshold 2 with one band", 0, 0, 0, 4, false, false, false},
        {"clip threshold 2 with two bands", 0, 1, 1, 9, true, false, false},
        {"band mode 2 counts as more than one band", 0, 1, 2, 9, true, false, false},
        {"attack 2 needs manual and two bands", 0, 0, 1, 5, true, false, false},
        {"attack 2 in automatic mode", 0, 1, 1, 5, false, false, false},
        {"release 2 with band mode 2", 0, 0, 2, 6, false, false, false},
        {"clip release 2 hide bit", 0x4000000, 0, 1, 10, false, true, true},
        {"automatic mode lock bit", 0x4, 0, 0, 11, false, false, true},
        {"the reported automatic mode follows the mode's bits", 0x4, 0, 0, 15, false, false, true},
        {"band mode hide bit", 0x10000, 0, 0, 12, false, true, true},
        {"band mode", 0, 1, 0, 12, true, false, false},
        {"ids without bits", 0x80000000u, 0, 1, 13, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDBLimiterObjLock record;
        record.flags = c.flags;
        CDBLimiterObj block;
        block.lock = &record;
        block.autoMode = c.autoMode;
        block.bandMode = c.bandMode;
        const CParamAddress address = At(0, 13, c.paramId);
        EXPECT_EQ(block.IsParamEditable(address), c.editable);
        EXPECT_EQ(block.IsParamHidden(address), c.hidden);
        EXPECT_EQ(block.IsParamLocked(address), c.locked);
    }
}

TEST(DBLimiterObjTest, AssignmentLeavesTheCopyWithoutALockRecord)
{
    CDBLimiterObjLock record;
    CDBLimiterObj source = SampleTwoBandLimiter();
    source.lock = &record;
    // Copy construction keeps the lock pointer. Assignment sets the target's pointer to null even
    // when it had one, and copies every other field, as the equal images show.
    const CDBLimiterObj copied(source);
    EXPECT_EQ(copied.lock, &record);
    CDBLimiterObj assigned;
    assigned.lock = &record;
    assigned = source;
    EXPECT_EQ(assigned.lock, nullptr);
    EXPECT_EQ(Image(assigned), Image(source));

    // SetDefaults keeps both the lock pointer and maxLevel, and resets the split to 200000 and
    // autoMode to 1.
    source.SetDefaults();
    EXPECT_EQ(source.lock, &record);
    EXPECT_EQ(source.maxLevel, 2200);
    EXPECT_EQ(source.splitFrequency, 200000);
    EXPECT_EQ(source.autoMode, 1);
}

TEST(DBLimiterObjTest, ValidityAndLoadRepairs)
{
    EXPECT_TRUE(SampleTwoBandLimiter().IsValid());
    const struct {
        const char* name;
        void (*change)(CDBLimiterObj&);
    } invalid[] = {
        {"split 1999", [](CDBLimiterObj& b) { b.splitFrequency = 1999; }},
        {"split 2000001", [](CDBLimiterObj& b) { b.splitFrequency = 2000001; }},
        {"threshold 2 below -30 dB", [](CDBLimiterObj& b) { b.threshold2 = -3001; }},
        {"threshold 1 above the maximum", [](CDBLimiterObj& b) { b.threshold1 = 2201; }},
        {"attack 2 too long", [](CDBLimiterObj& b) { b.attack2 = 100001; }},
        {"clip release 2 too small", [](CDBLimiterObj& b) { b.clipReleaseFactor2 = 1; }},
        {"clip threshold 1 too high", [](CDBLimiterObj& b) { b.clipThreshold1 = 1201; }},
    };
    // Each case breaks one field of a valid sample: a split below 2000 or above 2000000, threshold
    // 2 under -3000, threshold 1 over 2200, attack 2 over 100000, clip release 2 at 1, or clip
    // threshold 1 at 1201.
    for (const auto& c : invalid) {
        SCOPED_TRACE(c.name);
        CDBLimiterObj block = SampleTwoBandLimiter();
        c.change(block);
        EXPECT_FALSE(block.IsValid());
    }

    // The file record orders fields unlike the image. It holds the version, the split, then band
    // 1's threshold, attack and release factor, then band 2's, then each band's clip threshold and
    // clip release factor, then the two mode bytes. Thresholds here are absolute.
    const std::vector<std::uint8_t> record = WireBytes()
                                                 .I32(1)
                                                 .I32(150000)
                                                 .I32(1600)
                                                 .I32(2000)
                                                 .I32(8)
                                                 .I32(1000)
                                                 .I32(500)
                                                 .I32(4)
                                                 .I32(300)
                                                 .I32(6)
                                                 .I32(700)
                                                 .I32(10)
                                                 .U8(0)
                                                 .U8(1);
    CDBLimiterObj source = SampleTwoBandLimiter();
    EXPECT_EQ(Stored(source), ArchiveOf(record));
    EXPECT_EQ(Image(LoadedFrom<CDBLimiterObj>(record, 2200)), Image(SampleTwoBandLimiter()));

    const std::vector<std::uint8_t> damaged = WireBytes()
                                                  .I32(1)
                                                  .I32(150000)
                                                  .I32(9000)
                                                  .I32(2000)
                                                  .I32(40)
                                                  .I32(-9000)
                                                  .I32(500)
                                                  .I32(0)
                                                  .I32(100)
                                                  .I32(6)
                                                  .I32(1300)
                                                  .I32(33)
                                                  .U8(0)
                                                  .U8(1);
    const CDBLimiterObj repaired = LoadedFrom<CDBLimiterObj>(damaged, 2200);
    // Threshold 1 of 9000 is limited to 2200 and threshold 2 of -9000 to -3000. Release factors 40
    // and 0 and clip release 33 reset to 16, clip thresholds 100 and 1300 reset to 400, and the
    // in-range clip release 6 is kept.
    EXPECT_EQ(repaired.threshold1, 2200);
    EXPECT_EQ(repaired.threshold2, 2200 - 5200);
    EXPECT_EQ(repaired.releaseFactor1, 16);
    EXPECT_EQ(repaired.releaseFactor2, 16);
    EXPECT_EQ(repaired.clipThreshold1, 400);
    EXPECT_EQ(repaired.clipReleaseFactor1, 6);
    EXPECT_EQ(repaired.clipThreshold2, 400);
    EXPECT_EQ(repaired.clipReleaseFactor2, 16);
}
