/*
 * Checks the CFilterObj and CFilterDynObj filter bands: the set frame and the full and short block
 * images each builds, how a value is limited by filter type, by a lock record or not at all when
 * it comes from a device, which parameters the lock record or the band's own lock byte leave
 * editable, hidden or locked, validity, the file record, and when one queued frame replaces
 * another. Band, ChangedIds and FilterRecord build inputs and read reported changes. A band
 * reaches its record through the lock pointer, which copy construction keeps and assignment drops,
 * so each test points the band it checks at its record.
 */
#include "comm/dsp/CFilterDynObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGainObj.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/comm/dsp/WireBytes.h"

#include <gtest/gtest.h>

namespace {

CFilterObj Band(std::int32_t type, std::int32_t frequency, std::int32_t q, std::int32_t gain = 0)
{
    // Fields not passed keep CFilterObj's defaults, so only type, frequency, Q and gain differ
    // from a default band.
    CFilterObj block;
    block.type = type;
    block.frequency = frequency;
    block.q = q;
    block.gain = gain;
    return block;
}

std::vector<std::int32_t> ChangedIds(const CParamChanges& changes)
{
    // Ids stay in the order the changes were reported, so a test can check that order and not just
    // the set.
    std::vector<std::int32_t> ids;
    for (const auto& change : changes)
        ids.push_back(change.GetAddress().GetParamId());
    return ids;
}

// A version-1 file record of a filter band, built from the record's field list.
std::vector<char> FilterRecord(std::int32_t gain, std::int32_t frequency, std::int32_t q, std::int32_t type)
{
    // Two leading words of 1, then gain, frequency, Q and type as words and two zero bytes where
    // flags and lock byte sit, the same layout the serialize test below expects; the bytes become
    // chars because CXPArchive is built from a char buffer.
    const std::vector<std::uint8_t> bytes =
        WireBytes().I32(1).I32(1).I32(gain).I32(frequency).I32(q).I32(type).U8(0).U8(0);
    return {bytes.begin(), bytes.end()};
}

} // namespace

TEST(FilterObjTest, SetFrameCarriesEveryValueAndTheBandNumber)
{
    CFilterObj block = Band(FT_PARAMETRIC, 250000, 141, -300);
    block.flags = 1;
    block.lockBits = 0x04;
    // Setting Q (id 3) of band 4 still sends the whole band under id 0: gain, frequency, Q, a zero
    // word, the band number 4 from the address's trailing index, then flags and lock byte.
    const auto frame = View(block.SetValue(Int(At(2, 6, 3, 4), 141), true, nullptr));
    EXPECT_EQ(frame, (FrameView{2, 6, 0, WireBytes().I32(-300).I32(250000).I32(141).I32(0).I32(4).U8(1).U8(0x04)}));
}

TEST(FilterObjTest, FrequencyOfTenHertzOrLessGoesOutAsZero)
{
    // By the case labels 1000 stands for 10 Hz: type 108 sends 900 and 1000 as 0 but 1001 as it
    // is, and a parametric band's 2000 goes out unchanged.
    struct Case {
        std::int32_t type, frequency, sent;
    } cases[] = {{108, 900, 0}, {108, 1000, 0}, {108, 1001, 1001}, {FT_PARAMETRIC, 2000, 2000}};
    for (const auto& c : cases) {
        CFilterObj block = Band(c.type, c.frequency, 70);
        const auto frame = View(block.SetValue(Int(At(0, 6, 5), 0), true, nullptr));
        // The size is asserted first so that reading bytes 4 to 7, the frequency word, stays
        // inside the payload; they are put together low byte first.
        ASSERT_EQ(frame.payload.size(), 22u);
        std::int32_t sent = 0;
        for (int i = 0; i < 4; ++i)
            sent |= std::int32_t(frame.payload[4 + std::size_t(i)]) << (8 * i);
        EXPECT_EQ(sent, c.sent) << c.frequency;
        EXPECT_EQ(block.frequency, c.frequency); // only the wire value changes
    }
}

TEST(FilterObjTest, ImagesMatchTheBlockTableAndKeepCrossoverCodes)
{
    CFilterObj block = Band(205, 180000, 70, 0);
    block.flags = 1;
    block.lockBits = 0x82;
    // Type 205 and lock byte 0x82 have their top bits set, and the images show both travel as
    // single bytes unchanged; the full image is 16 bytes, the short one 8 bytes without gain and
    // Q.
    const std::vector<std::uint8_t> full = WireBytes().I32(180000).I32(0).I32(70).U8(205).U8(1).U8(0x82).Filler(1);
    const std::vector<std::uint8_t> shortForm = WireBytes().I32(180000).U8(205).U8(1).U8(0x82).Filler(1);
    EXPECT_EQ(Image(block), full);
    EXPECT_EQ(Image(block, &CFilterObj::WriteShortBlock), shortForm);

    // ReadBlock and ReadShortBlock return the bytes they took, 16 and 8, and both bring type 205
    // back.
    CFilterObj read;
    EXPECT_EQ(read.ReadBlock(full.data()), 16);
    EXPECT_EQ(read.type, 205);
    EXPECT_EQ(Image(read), full);
    CFilterObj readShort;
    EXPECT_EQ(readShort.ReadShortBlock(shortForm.data()), 8);
    EXPECT_EQ(readShort.type, 205);
    EXPECT_EQ(readShort.frequency, 180000);
}

TEST(FilterObjTest, UserValuesAreLimitedByType)
{
    // Gain (id 1) is given in hundredths and every other id as a plain integer; field points at
    // the member to check, so one table covers gain, Q and frequency. A Q of -5 is taken as a huge
    // unsigned value and clamped to the top, 12800, while Q 0 rises to 1 on a phase filter but to
    // 40 on a parametric band; a crossover (type 104) keeps 1500, under the 2000 EQ floor, and
    // only raises 900 to 1000.
    struct Case {
        const char* name;
        CFilterObj band;
        std::int32_t paramId;
        std::int32_t value;
        std::int32_t CFilterObj::*field;
        std::int32_t stored;
    } cases[] = {
        {"parametric gain", Band(FT_PARAMETRIC, 100000, 300), 1, -3500, &CFilterObj::gain, -3000},
        {"shelf gain", Band(FT_HIGH_SHELF, 100000, 70), 1, -3500, &CFilterObj::gain, -1500},
        {"gain above the top", Band(FT_NOTCH, 100000, 300), 1, 1600, &CFilterObj::gain, 1500},
        {"Q 0 on a phase filter", Band(FT_PHASE, 100000, 90), 3, 0, &CFilterObj::q, 1},
        {"Q 0 on a parametric band", Band(FT_PARAMETRIC, 100000, 300), 3, 0, &CFilterObj::q, 40},
        {"negative Q counts as huge", Band(FT_PARAMETRIC, 100000, 300), 3, -5, &CFilterObj::q, 12800},
        {"shelf Q", Band(FT_LOW_SHELF, 100000, 70), 3, 201, &CFilterObj::q, 200},
        {"high-pass Q", Band(FT_HIGH_PASS, 100000, 70), 3, 24, &CFilterObj::q, 25},
        {"EQ frequency floor", Band(FT_PARAMETRIC, 100000, 300), 2, 1500, &CFilterObj::frequency, 2000},
        {"high shelf floor", Band(FT_HIGH_SHELF, 100000, 70), 2, 5000, &CFilterObj::frequency, 10000},
        {"low shelf ceiling", Band(FT_LOW_SHELF, 100000, 70), 2, 1500000, &CFilterObj::frequency, 1200000},
        {"crossover below the EQ floor", Band(104, 100000, 70), 2, 1500, &CFilterObj::frequency, 1500},
        {"crossover below 10 Hz", Band(104, 100000, 70), 2, 900, &CFilterObj::frequency, 1000},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool isGain = c.paramId == 1;
        c.band.SetValue(isGain ? Hundredths(At(0, 6, 1), c.value) : Int(At(0, 6, c.paramId), c.value), false, nullptr);
        EXPECT_EQ(c.band.*c.field, c.stored);
    }
}

// What a device holds reaches the band within its type's ranges only: a lock record's limits bind the user's edit
// alone, and a type the device reports keeps the Q the device kept where the type's range holds it.
TEST(FilterObjTest, ADevicesValueIsLimitedOnlyToTheTypesRange)
{
    // The record's first two values are the lowest and highest frequency, 5000 and 50000, as the
    // unsigned test below shows.
    CFilterObjLock record{5000, 50000, 0};
    struct Case {
        const char* name;
        CFilterObj band;
        std::int32_t paramId;
        std::int32_t value;
        std::int32_t CFilterObj::*field;
        std::int32_t edited;
        std::int32_t held;
    } cases[] = {
        {"frequency past the lock record's limit", Band(104, 10000, 70), 2, 80000, &CFilterObj::frequency, 50000,
         80000},
        {"band made a low shelf", Band(FT_PARAMETRIC, 100000, 150), 4, FT_LOW_SHELF, &CFilterObj::q, 70, 150},
        {"band made a low shelf, Q over the shelf's", Band(FT_PARAMETRIC, 100000, 450), 4, FT_LOW_SHELF, &CFilterObj::q,
         70, 200},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.band.lock = &record;
        // held is copy-constructed, which keeps the lock pointer, so the device path sees the same
        // record as the user edit. A frequency of 80000 is cut to the record's 50000 for the user
        // but kept from the device; a Q of 450 on a band made a low shelf resets to 70 for the
        // user and comes down only to the shelf's 200 from the device.
        CFilterObj held = c.band;
        c.band.SetValue(Int(At(0, 6, c.paramId), c.value), false, nullptr);
        EXPECT_EQ(c.band.*c.field, c.edited);
        held.SetValue(Int(At(0, 6, c.paramId), c.value), false, nullptr, ValueSource::Device);
        EXPECT_EQ(held.*c.field, c.held);
    }
}

TEST(FilterObjTest, LockRecordLimitsTheFrequencyAsUnsigned)
{
    CFilterObjLock record{5000, 50000, 0};
    struct Case {
        std::int32_t requested, stored;
    } cases[] = {{4000, 5000}, {60000, 50000}, {-1, 50000}, {20000, 20000}};
    // The bounds are compared unsigned, so -1 reads as 0xFFFFFFFF and is cut to the top, 50000,
    // rather than raised to 5000.
    for (const auto& c : cases) {
        CFilterObj block = Band(108, 10000, 70);
        block.lock = &record;
        block.SetValue(Int(At(0, 6, 2), c.requested), false, nullptr);
        EXPECT_EQ(block.frequency, c.stored) << c.requested;
    }
}

TEST(FilterObjTest, TypeChangeResetsQAndMovesShelfFrequencies)
{
    struct Case {
        const char* name;
        CFilterObj band;
        std::int32_t newType;
        std::int32_t q, frequency;
        std::vector<std::int32_t> changed;
    } cases[] = {
        {"to low shelf at 15 kHz", Band(FT_PARAMETRIC, 1500000, 300), FT_LOW_SHELF, 70, 1200000, {1, 3, 2}},
        {"to high shelf at 50 Hz", Band(FT_PARAMETRIC, 5000, 300), FT_HIGH_SHELF, 70, 10000, {1, 3, 2}},
        {"from phase to parametric", Band(FT_PHASE, 100000, 45), FT_PARAMETRIC, 300, 100000, {1, 3}},
        {"to phase", Band(FT_PARAMETRIC, 100000, 300), FT_PHASE, 90, 100000, {1, 3}},
        {"same type keeps Q", Band(FT_LOW_SHELF, 1000000, 150), FT_LOW_SHELF, 150, 1000000, {1, 3}},
        {"high-pass Q below the parametric range", Band(FT_HIGH_PASS, 8000, 25), FT_PARAMETRIC, 40, 8000, {1, 3}},
        {"crossover below the EQ floor", Band(FT_CROSSOVER_HIGH_PASS + 2, 1500, 100), FT_NOTCH, 100, 2000, {1, 3, 2}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        CParamChanges changes;
        // The address's trailing index 2 names the band. In each case here gain (1) and Q (3) are
        // reported, and the frequency (2) only when the new type's range moves it, as 1500000
        // falling to a low shelf's 1200000 or 5000 rising to a high shelf's 10000. Q goes to 70
        // for shelves, 90 for phase and 300 for parametric from phase, yet a high-pass Q of 25
        // only rises to 40, and a crossover's 100 and a low shelf's own 150 are kept.
        c.band.SetValue(Int(At(1, 6, 4, 2), c.newType), false, &changes);
        EXPECT_EQ(c.band.type, c.newType);
        EXPECT_EQ(c.band.q, c.q);
        EXPECT_EQ(c.band.frequency, c.frequency);
        EXPECT_EQ(ChangedIds(changes), c.changed);
        // Each reported change must equal GetValue at its address, so changes carry the band's
        // values after the type change, not before.
        for (const auto& change : changes)
            EXPECT_EQ(change, c.band.GetValue(change.GetAddress())); // reported with the band's new values
    }

    // A parametric gain of -2800 lies under a notch's -1500, so the type change moves the gain too
    // although the gain was not the parameter set.
    CFilterObj loud = Band(FT_PARAMETRIC, 100000, 300, -2800);
    loud.SetValue(Int(At(0, 6, 4), FT_NOTCH), false, nullptr);
    EXPECT_EQ(loud.gain, -1500); // the new type's gain range applies at once
}

TEST(FilterObjTest, LockTestsByTypeRecordAndOwnByte)
{
    CFilterObjLock record{1000, 2000000, 0};
    struct Case {
        const char* name;
        std::int32_t type;
        bool withRecord;
        std::uint32_t bits;
        std::int32_t paramId;
        bool editable, hidden, locked;
    } cases[] = {
        {"crossover gain", 108, true, 0, 1, false, false, false},
        {"crossover frequency, record lock", 108, true, 0x2, 2, false, false, true},
        {"crossover frequency, record hide", 108, true, 0x10, 2, false, true, true},
        {"crossover frequency, own byte ignored", 108, true, 0, 2, true, false, false},
        {"crossover type, record", 208, true, 0x4, 4, false, false, true},
        {"crossover flags, record all", 208, true, 0x80000000, 5, false, true, true},
        {"crossover 99 with record", 108, true, 0, 99, true, true, true},
        {"crossover 99 without", 108, false, 0, 99, true, false, false},
        {"crossover frequency, own byte", 108, false, 0x02, 2, false, true, true},
        {"parametric gain open", FT_PARAMETRIC, false, 0, 1, true, false, false},
        {"parametric gain locked", FT_PARAMETRIC, false, 0x01, 1, false, true, true},
        {"notch gain", FT_NOTCH, false, 0, 1, false, true, false},
        {"Q of type 11", 11, false, 0, 3, false, true, false},
        {"Q locked by bit 7", FT_NOTCH, false, 0x80, 3, false, true, true},
        {"EQ record is not consulted", FT_PARAMETRIC, true, 0x80000000, 4, true, false, false},
        {"unknown id on EQ", FT_PARAMETRIC, false, 0, 7, false, true, true},
        {"unknown id on crossover", 108, false, 0, 7, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case copies the record and sets only its flags, so bits never carry over from one
        // case to the next.
        CFilterObjLock lock = record;
        lock.flags = c.bits;
        CFilterObj block = Band(c.type, 100000, 70);
        // Only one lock source is set per case. On crossover 108 the record's 0x2 locks the
        // frequency and 0x10 also hides it; without a record the own byte's 0x02 does both.
        // Parametric bands do not consult the record: bit 0x80000000 leaves their type editable.
        if (c.withRecord)
            block.lock = &lock;
        else
            block.lockBits = std::uint8_t(c.bits);
        const CParamAddress address = At(0, 6, c.paramId);
        // Hidden does not imply locked: a notch's gain and the Q of type 11 are hidden yet neither
        // editable nor locked. Id 99 on a crossover with a record is editable while also hidden
        // and locked, and id 7 is hidden and locked on an EQ type but none of the three on a
        // crossover.
        EXPECT_EQ(block.IsParamEditable(address), c.editable);
        EXPECT_EQ(block.IsParamHidden(address), c.hidden);
        EXPECT_EQ(block.IsParamLocked(address), c.locked);
    }
}

TEST(FilterObjTest, Validity)
{
    struct Case {
        const char* name;
        CFilterObj band;
        bool valid;
    } cases[] = {
        {"defaults", CFilterObj(), true},
        {"crossover at 10 Hz", Band(111, 1000, 70), true},
        {"crossover below 10 Hz", Band(111, 999, 70), false},
        {"EQ below 20 Hz", Band(FT_PARAMETRIC, 1999, 300), false},
        {"above 20 kHz", Band(FT_PARAMETRIC, 2000001, 300), false},
        {"high shelf below 100 Hz", Band(FT_HIGH_SHELF, 9999, 70), false},
        {"low shelf above 12 kHz", Band(FT_LOW_SHELF, 1200001, 70), false},
        {"type 13", Band(13, 100000, 300), false},
        {"type 112", Band(112, 100000, 300), false},
        {"type 211", Band(211, 100000, 300), true},
        {"phase Q 180", Band(FT_PHASE, 100000, 180), false},
        {"shelf gain -1600", Band(FT_LOW_SHELF, 100000, 70, -1600), false},
        {"parametric gain -3000", Band(FT_PARAMETRIC, 100000, 300, -3000), true},
    };
    // Frequency floors depend on type: a crossover is valid from 1000, EQ types from 2000, a high
    // shelf from 10000, and a low shelf tops out at 1200000 against 2000000 otherwise. Types 13
    // and 112 are refused while 211 passes; phase Q 180 and shelf gain -1600 are out of range.
    for (const auto& c : cases)
        EXPECT_EQ(c.band.IsValid(), c.valid) << c.name;
    // A flags value of 2 alone makes an otherwise default band invalid.
    CFilterObj flagged;
    flagged.flags = 2;
    EXPECT_FALSE(flagged.IsValid());
}

TEST(FilterObjTest, FileRecordMatchesItsFieldListAndLoadsWithinRange)
{
    CFilterObj stored = Band(FT_NOTCH, 250000, 800, -450);
    stored.flags = 1;
    stored.lockBits = 0x10;
    CXPArchive out;
    stored.Serialize(out);
    const std::vector<std::uint8_t> expected =
        WireBytes().I32(1).I32(1).I32(-450).I32(250000).I32(800).I32(FT_NOTCH).U8(1).U8(0x10);
    // Only the expected record's length of written data is compared: two words of 1, then gain,
    // frequency, Q, type, flags and lock byte.
    const std::vector<char> written = out.GetData(std::uint32_t(expected.size()), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), expected);

    struct Case {
        const char* name;
        std::int32_t type, frequency, q;
        std::int32_t loadedFrequency, loadedQ;
    } cases[] = {
        {"high shelf below 100 Hz", FT_HIGH_SHELF, 5000, 70, 10000, 70},
        {"low shelf above 12 kHz keeps its Q limit", FT_LOW_SHELF, 1900000, 500, 1200000, 200},
        {"crossover below 10 Hz", 104, 500, 70, 1000, 70},
        {"EQ above 20 kHz", FT_PARAMETRIC, 2500000, 20000, 2000000, 12800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading limits each value to its type's range: a low shelf at 1900000 with Q 500 arrives
        // as 1200000 and 200, a crossover at 500 as 1000, and an EQ band's 2500000 and Q 20000 as
        // 2000000 and 12800.
        const std::vector<char> record = FilterRecord(0, c.frequency, c.q, c.type);
        CXPArchive in(record.data(), std::int32_t(record.size()));
        CFilterObj loaded;
        loaded.Serialize(in);
        EXPECT_EQ(loaded.type, c.type);
        EXPECT_EQ(loaded.frequency, c.loadedFrequency);
        EXPECT_EQ(loaded.q, c.loadedQ);
    }
}

TEST(FilterObjTest, AssignmentLeavesTheLockRecordBehindButCopyKeepsIt)
{
    CFilterObjLock record{1000, 2000000, 0x2};
    CFilterObj source = Band(108, 50000, 70);
    source.lock = &record;
    CFilterObj assigned;
    // Assignment copies the values but leaves lock null, while the copy constructor below keeps
    // the pointer to record.
    assigned = source;
    EXPECT_EQ(assigned.lock, nullptr);
    EXPECT_EQ(assigned.frequency, 50000);
    const CFilterObj copied(source);
    EXPECT_EQ(copied.lock, &record);

    CFilterObj reset = source;
    // ResetToFrequency(6350) turns the crossover band parametric at that frequency with Q 300.
    reset.ResetToFrequency(6350);
    EXPECT_EQ(reset.frequency, 6350);
    EXPECT_EQ(reset.type, FT_PARAMETRIC);
    EXPECT_EQ(reset.q, 300);
}

namespace {

CFilterDynObj DynBand()
{
    // Frequency 800 lies under 1000, which the frame test shows going out as 0; bandState -1
    // checks that the band state survives as a signed byte.
    CFilterDynObj block;
    block.gain = 250;
    block.frequency = 800;
    block.q = 300;
    block.type = FT_PARAMETRIC;
    block.flags = 1;
    block.bandNumber = 3;
    block.bandState = -1;
    return block;
}

} // namespace

TEST(FilterDynObjTest, SetFrameAndImagesFollowTheirTables)
{
    CFilterDynObj block = DynBand();
    // Setting id 7 with an integer sends the band under id 0: gain, frequency 800 as 0, Q, a zero
    // word, the index 6 from the address, flags 1, band number 3 and the band state as a word.
    EXPECT_EQ(View(block.SetValue(Int(At(9, 14, 7, 6), 5), true, nullptr)),
              (FrameView{9, 14, 0, WireBytes().I32(250).I32(0).I32(300).I32(0).I32(6).U8(1).U8(3).I32(0)}));
    EXPECT_EQ(block.bandState, 0); // taken from the hundredths field, not the integer

    block.SetValue(Hundredths(At(9, 14, 7), -1), false, nullptr);
    // Band state -1 is the byte 0xFF in the 16-byte image and reads back as -1, so the byte is
    // taken as signed; the base class's short form keeps only frequency, type and flags plus two
    // filler bytes.
    const std::vector<std::uint8_t> full = WireBytes().I32(800).I32(250).I32(300).U8(0).U8(1).U8(3).U8(0xFF);
    EXPECT_EQ(Image(block), full);
    EXPECT_EQ(Image<CFilterObj>(block, &CFilterObj::WriteShortBlock),
              WireBytes().I32(800).U8(0).U8(1).Filler(2).Bytes());

    CFilterDynObj read;
    read.ReadBlock(full.data());
    EXPECT_EQ(read.bandState, -1);
    EXPECT_EQ(read.bandNumber, 3);
    EXPECT_FALSE(read.HasNoBandNumber());
    EXPECT_EQ(block.SetValue(Int(At(9, 14, 6), 1), true, nullptr), nullptr); // it has no own lock byte
}

TEST(FilterDynObjTest, LockRecordLimitsAndFreezesValues)
{
    // Lowest and highest gain, Q and frequency, in that order, then the lock flags: -600 to 600,
    // 50 to 500 and 4000 to 400000, as the three clamps below show.
    CFilterDynObjLock record{-600, 600, 50, 500, 4000, 400000, 0};
    CFilterDynObj block = DynBand();
    block.bandLock = &record;
    block.SetValue(Hundredths(At(0, 14, 1), -1200), false, nullptr);
    EXPECT_EQ(block.gain, -600);
    block.SetValue(Int(At(0, 14, 3), 20), false, nullptr);
    EXPECT_EQ(block.q, 50);
    block.SetValue(Int(At(0, 14, 2), 900000), false, nullptr);
    EXPECT_EQ(block.frequency, 400000);

    record.flags = 0x8; // gain locked: it keeps its value
    block.SetValue(Hundredths(At(0, 14, 1), 300), false, nullptr);
    EXPECT_EQ(block.gain, -600);
    record.flags = 0x20; // frequency locked: the record's limits no longer apply, the type's still do
    block.SetValue(Int(At(0, 14, 2), 900000), false, nullptr);
    EXPECT_EQ(block.frequency, 900000);
}

TEST(FilterDynObjTest, LockTests)
{
    struct Case {
        const char* name;
        bool withRecord;
        std::uint32_t bits;
        std::int32_t type, paramId;
        bool editable, hidden, locked;
    } cases[] = {
        {"no record, gain of a notch", false, 0, FT_NOTCH, 1, false, true, false},
        {"no record, frequency", false, 0, FT_NOTCH, 2, true, false, false},
        {"no record, id 7", false, 0, FT_NOTCH, 7, false, true, false},
        {"gain lock bit", true, 0x8, FT_PARAMETRIC, 1, false, false, true},
        {"gain hide bit", true, 0x100, FT_PARAMETRIC, 1, false, true, true},
        {"Q of type 11", true, 0, 11, 3, false, true, false},
        {"type lock", true, 0x40, FT_PARAMETRIC, 4, false, false, true},
        {"flags hide", true, 0x1000, FT_PARAMETRIC, 5, false, true, true},
        {"all", true, 0x80000000, FT_PARAMETRIC, 2, false, true, true},
        {"99", true, 0x80000000, FT_PARAMETRIC, 99, true, false, false},
        {"outside 1 to 99", true, 0, FT_PARAMETRIC, 100, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is rebuilt per case with wide limits and only the flags varying: 0x8 locks
        // the gain and 0x100 also hides it, 0x40 locks the type, 0x1000 hides flags (id 5), and
        // 0x80000000 hides and locks the frequency while id 99 stays editable; id 100 is none of
        // the three.
        CFilterDynObjLock record{-1500, 1500, 25, 12800, 1000, 2000000, c.bits};
        CFilterDynObj block = DynBand();
        block.type = c.type;
        if (c.withRecord)
            block.bandLock = &record;
        const CParamAddress address = At(0, 14, c.paramId);
        EXPECT_EQ(block.IsParamEditable(address), c.editable);
        EXPECT_EQ(block.IsParamHidden(address), c.hidden);
        EXPECT_EQ(block.IsParamLocked(address), c.locked);
    }
    // Flag 0x1000 alone makes IsFullyUnlocked false and id 5 not editable, while 0x4 leaves the
    // band fully unlocked.
    CFilterDynObjLock record{0, 0, 0, 0, 0, 0, 0x1000};
    CFilterDynObj block;
    block.bandLock = &record;
    EXPECT_FALSE(block.IsFullyUnlocked());
    EXPECT_FALSE(block.IsParam5Editable());
    record.flags = 0x4;
    EXPECT_TRUE(block.IsFullyUnlocked());
}

TEST(FilterBlockTest, QueuedFramesForTwoBandsOrTwoSourcesBothReachTheDevice)
{
    CFilterObj band2 = Band(FT_PARAMETRIC, 250000, 141);
    CFilterObj band5 = Band(FT_PARAMETRIC, 250000, 141);
    const auto first = band2.SetValue(Int(At(9, 3, 3, 2), 200), true, nullptr);
    const auto otherBand = band5.SetValue(Int(At(9, 3, 3, 5), 300), true, nullptr);
    const auto sameBandLater = band2.SetValue(Int(At(9, 3, 3, 2), 400), true, nullptr);
    ASSERT_TRUE(first && otherBand && sameBandLater);
    // IsReplacedBy lets a later frame stand in for a queued one only for the same band: band 2's
    // later Q replaces its first, band 5's frame does not.
    EXPECT_FALSE(first->IsReplacedBy(*otherBand)) << "another band of the channel";
    EXPECT_TRUE(first->IsReplacedBy(*sameBandLater)) << "the same band, later";

    CGainObj fromA;
    CGainObj fromD;
    const auto a = fromA.SetValue(Hundredths(At(9, 1, 0, 7, 0), -600), true, nullptr);
    const auto d = fromD.SetValue(Hundredths(At(9, 1, 0, 7, 3), -300), true, nullptr);
    ASSERT_TRUE(a && d);
    // Gain frames that differ only in the address's last index, 0 against 3, likewise do not
    // replace each other.
    EXPECT_FALSE(a->IsReplacedBy(*d)) << "another source into the output";
}
