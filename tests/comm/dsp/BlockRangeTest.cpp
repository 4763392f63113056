// What a block holds stays within what its validity test accepts, whoever sets it: a value out of range is limited
// to the nearest value the block takes, a type change brings the band into the new type's range, only a value no
// limit mends is refused, and a block already out of range can still be mended.
#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDBLimiterObj.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CFilterDynObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGEQObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/CMeterObj.h"
#include "comm/dsp/CSourceSelectObj.h"
#include "tests/comm/dsp/WireBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every readable value of the block and its image: what a refused value must leave as it was.
struct Held {
    // Values read by id, compared together with the written image.
    std::vector<CParamValue> values;
    std::vector<std::uint8_t> image;
    bool operator==(const Held&) const = default;
};

// Reads ids 0 to 14 at the given address's device, channel, object type and subindex. It then
// fills a 256-byte buffer with filler and cuts it to the length WriteBlock reports, so only bytes
// the block wrote are compared.
Held HeldBy(const CProcObj& block, const CParamAddress& at)
{
    Held held;
    for (std::int32_t id = 0; id <= 14; ++id)
        held.values.push_back(block.GetValue(
            CParamAddress(at.GetDeviceKey(), at.GetChannel(), at.GetObjectType(), id, at.GetSubIndex(), 0)));
    held.image.assign(256, WireBytes::kFiller);
    held.image.resize(std::size_t(block.WriteBlock(held.image.data())));
    return held;
}

// Returns a maker, not a block: each call builds a new default block and applies arrange if one
// was given. Every case and every comparison therefore starts from the same untouched state.
template <class Block>
std::function<std::unique_ptr<CProcObj>()> Made(std::function<void(Block&)> arrange = {})
{
    return [arrange] {
        auto block = std::make_unique<Block>();
        if (arrange)
            arrange(*block);
        return block;
    };
}

// Settings unlike the factory's, so that a field put back to its default or lost shows.
void Compressor(CCompressorObj& c)
{
    c.maxLevel = 2200;
    c.threshold = -1200;
    c.ratio = 4;
    c.attack = 30000;
    c.release = 720000;
    c.knee = 600;
    c.spare = 3;
}
void Limiter(CLimiterObj& l)
{
    l.maxLevel = 2200;
    l.threshold = 900;
    l.attack = 2000;
    l.releaseFactor = 8;
    l.clipThreshold = 600;
    l.clipReleaseFactor = 12;
    l.autoMode = 0;
}
void TwoBandLimiter(CDBLimiterObj& l)
{
    l.maxLevel = 2200;
    l.splitFrequency = 150000;
    l.threshold1 = 600;
    l.threshold2 = -800;
    l.attack1 = 3000;
    l.attack2 = 700;
    l.releaseFactor1 = 6;
    l.releaseFactor2 = 20;
    l.clipThreshold1 = 800;
    l.clipThreshold2 = 300;
    l.clipReleaseFactor1 = 4;
    l.clipReleaseFactor2 = 30;
    l.autoMode = 0;
    l.bandMode = 1;
}
void DynamicBand(CDEQObj& d)
{
    d.maxLevel = 2200;
    d.gain = 900;
    d.frequency = 250000;
    d.q = 150;
    d.type = FT_PARAMETRIC;
    d.threshold = -1000;
    d.ratio = 6;
    d.attack = 20000;
    d.release = 500000;
    d.auxLevel = -300;
    d.mode = 0x80000008;
    d.bypass = 0;
    d.spare1 = 5;
}
void Gain(CGainObj& g)
{
    g.gain = -600;
    g.gain2 = 300;
    g.gain3 = -900;
    g.flags = 2;
    g.lockBits = 0x01;
}
void Delay(CDelayObj& d)
{
    d.delay = 25000;
    d.delay2 = 4000;
}
void Band(CFilterObj& f)
{
    f.gain = -450;
    f.frequency = 320000;
    f.q = 210;
    f.type = FT_PARAMETRIC;
    f.flags = 1;
    f.lockBits = 0x04;
}

// Folds both value kinds into one integer, so a case's expected number is compared whatever type
// the value has.
std::int32_t Read(const CProcObj& block, const CParamAddress& at)
{
    const CParamValue value = block.GetValue(at);
    return value.GetType() == PVT_HUNDREDTHS ? value.GetHundredths() : value.GetInt();
}

// stored is what the block must hold after the set; refused cases leave it 0 and never read it.
struct LimitedCase {
    const char* name;
    std::function<std::unique_ptr<CProcObj>()> make;
    CParamValue value;
    std::int32_t stored;
};

} // namespace

TEST(BlockRangeTest, AUserValueOutOfRangeIsLimitedToTheNearestValueTheBlockTakes)
{
    // Frequencies are in hundredths of a hertz: 2000000 is 20 kHz, so this crossover sits at 50 Hz
    // and 900 asks for 9 Hz.
    auto crossover = [](CFilterObj& f) { f.ResetToCrossover(5000, FT_CROSSOVER_HIGH_PASS + 8, false); };
    auto lowShelf = [](CDEQObj& d) {
        DynamicBand(d);
        d.type = FT_LOW_SHELF;
        d.q = 70;
    };
    // Worked cases: gain -12000 (-120 dB) keeps -10000 (-100 dB). A crossover at 900 keeps 1000
    // (10 Hz). An attack of 400000 with the release at its longest, 720000, keeps 100000. A low
    // shelf accepts Q 0.30 as is but raises 0.10 to 0.25.
    const LimitedCase cases[] = {
        {"gain below -100 dB", Made<CGainObj>(Gain), Hundredths(At(0, 0, 0), -12000), -10000},
        {"second gain above +15 dB", Made<CGainObj>(Gain), Hundredths(At(0, 0, 4), 1800), 1500},
        {"third gain below -30 dB", Made<CGainObj>(Gain), Hundredths(At(0, 0, 5), -3100), -3000},
        {"negative delay", Made<CDelayObj>(Delay), Int(At(0, 2, 0), -1), 0},
        {"second delay past its end", Made<CDelayObj>(Delay), Int(At(0, 2, 1), 1300001), 1300000},
        {"crossover below 10 Hz", Made<CFilterObj>(crossover), Int(At(0, 3, 2, 8), 900), 1000},
        {"EQ band above 20 kHz", Made<CFilterObj>(Band), Int(At(0, 3, 2), 2000001), 2000000},
        {"EQ band bypass 2", Made<CFilterObj>(Band), Int(At(0, 3, 5), 2), 1},
        {"compressor threshold above the maximum", Made<CCompressorObj>(Compressor), Hundredths(At(0, 5, 0), 2300),
         2200},
        {"compressor ratio 17", Made<CCompressorObj>(Compressor), Int(At(0, 5, 1), 17), 16},
        {"compressor long attack at the longest release", Made<CCompressorObj>(Compressor), Int(At(0, 5, 2), 400000),
         100000},
        {"compressor release past its end", Made<CCompressorObj>(Compressor), Int(At(0, 5, 3), 900000), 720000},
        {"compressor knee below 0", Made<CCompressorObj>(Compressor), Hundredths(At(0, 5, 4), -1), 0},
        {"limiter threshold above the maximum", Made<CLimiterObj>(Limiter), Hundredths(At(4, 4, 0), 2300), 2200},
        {"limiter attack 0", Made<CLimiterObj>(Limiter), Int(At(4, 4, 1), 0), 100},
        {"limiter release factor 0", Made<CLimiterObj>(Limiter), Int(At(4, 4, 2), 0), 2},
        {"limiter release factor 33", Made<CLimiterObj>(Limiter), Int(At(4, 4, 2), 33), 32},
        {"limiter clip threshold 1201", Made<CLimiterObj>(Limiter), Hundredths(At(4, 4, 3), 1201), 1200},
        {"two-band limiter split at 0 Hz", Made<CDBLimiterObj>(TwoBandLimiter), Int(At(4, 13, 0), 0), 2000},
        {"two-band limiter upper threshold below -30 dB", Made<CDBLimiterObj>(TwoBandLimiter),
         Hundredths(At(4, 13, 4), -3500), -3000},
        {"two-band limiter clip threshold 1201", Made<CDBLimiterObj>(TwoBandLimiter), Hundredths(At(4, 13, 7), 1201),
         1200},
        {"two-band limiter factor 40", Made<CDBLimiterObj>(TwoBandLimiter), Int(At(4, 13, 10), 40), 32},
        {"dynamic band frequency 1 Hz", Made<CDEQObj>(DynamicBand), Int(At(0, 6, 2), 100), 2000},
        {"dynamic band threshold below its span", Made<CDEQObj>(DynamicBand), Hundredths(At(0, 6, 5), -3001), -3000},
        {"dynamic band ratio 17", Made<CDEQObj>(DynamicBand), Int(At(0, 6, 6), 17), 16},
        {"dynamic band attack past its end", Made<CDEQObj>(DynamicBand), Int(At(0, 6, 7), 400001), 400000},
        {"dynamic band release 0", Made<CDEQObj>(DynamicBand), Int(At(0, 6, 8), 0), 200},
        {"dynamic band shelf Q 0.30 is a shelf's Q", Made<CDEQObj>(lowShelf), Int(At(0, 6, 3), 30), 30},
        {"dynamic band shelf Q 0.10", Made<CDEQObj>(lowShelf), Int(At(0, 6, 3), 10), 25},
    };
    for (const LimitedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CProcObj> block = c.make();
        ASSERT_TRUE(block->IsValid());
        // A non-null result is the frame to send: a limited value still goes out.
        EXPECT_NE(block->SetValue(c.value, true, nullptr), nullptr) << "a limited value is sent";
        EXPECT_EQ(Read(*block, c.value.GetAddress()), c.stored);
        // The block must still pass its own test after the set, so nothing out of range was
        // stored.
        EXPECT_TRUE(block->IsValid());
    }
}

TEST(BlockRangeTest, ACompressorsLongAttackKeepsTheRelease)
{
    CCompressorObj compressor;
    Compressor(compressor);
    CParamChanges changes;
    // Without sending, the attack is still limited to 100000 while the release stays 720000. No
    // change is reported, since no other field moved.
    compressor.SetValue(Int(At(0, 5, 2), 400000), false, &changes);
    EXPECT_EQ(compressor.attack, 100000);
    EXPECT_EQ(compressor.release, 720000);
    EXPECT_TRUE(changes.empty());
}

TEST(BlockRangeTest, ACrossoverSetBelowTenHertzGoesOutAsZero)
{
    CFilterObj band;
    band.ResetToCrossover(5000, FT_CROSSOVER_HIGH_PASS + 8, false);
    // The stored frequency becomes 10 Hz (see the crossover case above), but the frame sent for it
    // is compared word by word with the one listed, which the test's name says carries zero.
    const auto frame = View(band.SetValue(Int(At(0, 3, 2, 8), 900), true, nullptr));
    EXPECT_EQ(frame, (FrameView{0, 3, 0, WireBytes().I32(0).I32(0).I32(100).I32(108).I32(8).U8(0).U8(0)}));
}

TEST(BlockRangeTest, ATypeChangeBringsQAndFrequencyIntoTheNewTypesRange)
{
    struct Case {
        const char* name;
        std::int32_t type, frequency, q, newType;
        std::int32_t wantFrequency, wantQ;
    } cases[] = {
        {"high-pass at Q 0.25 to parametric", FT_HIGH_PASS, 8000, 25, FT_PARAMETRIC, 8000, 40},
        {"low shelf at Q 0.30 to notch", FT_LOW_SHELF, 30000, 30, FT_NOTCH, 30000, 40},
        {"crossover at 15 Hz to parametric", FT_CROSSOVER_LOW_PASS + 3, 1500, 100, FT_PARAMETRIC, 2000, 100},
        {"parametric at 15 kHz to low shelf", FT_PARAMETRIC, 1500000, 900, FT_LOW_SHELF, 1200000, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFilterObj band;
        Band(band);
        band.type = c.type;
        band.frequency = c.frequency;
        band.q = c.q;
        band.gain = 0;
        ASSERT_TRUE(band.IsValid());
        CParamChanges changes;
        EXPECT_NE(band.SetValue(Int(At(0, 3, 4, 1), c.newType), true, &changes), nullptr);
        EXPECT_EQ(band.type, c.newType);
        EXPECT_EQ(band.frequency, c.wantFrequency);
        EXPECT_EQ(band.q, c.wantQ);
        EXPECT_TRUE(band.IsValid());
        // Every field the type change moved is reported with the value the band now holds, not the
        // one it had.
        for (const CParamValue& change : changes)
            EXPECT_EQ(change, band.GetValue(change.GetAddress())) << "reported with the band's new values";
    }

    // The dynamic band's shelf Q reaches below the other types' range: leaving the shelf brings it up.
    CDEQObj dynamic;
    DynamicBand(dynamic);
    dynamic.type = FT_LOW_SHELF;
    dynamic.q = 30;
    ASSERT_TRUE(dynamic.IsValid());
    // Shelf Q 0.30 is valid for the dynamic band's shelf but below the parametric range, so the
    // change lifts it to 0.40.
    dynamic.SetValue(Int(At(0, 6, 4), FT_PARAMETRIC), false, nullptr);
    EXPECT_EQ(dynamic.type, FT_PARAMETRIC);
    EXPECT_EQ(dynamic.q, 40);
    EXPECT_TRUE(dynamic.IsValid());
}

TEST(BlockRangeTest, AValueNoLimitMendsIsRefusedAndChangesNothing)
{
    // Type 99 and dynamic type 5 are types no device knows. Setting switch 3 sets flag bit 2,
    // which the gain block's test rejects.
    const LimitedCase cases[] = {
        {"filter type no device knows", Made<CFilterObj>(Band), Int(At(0, 3, 4), 99), 0},
        {"dynamic band type no device knows", Made<CDEQObj>(DynamicBand), Int(At(0, 6, 4), 5), 0},
        // No device has a third switch: flag bit 2 makes a block corrupt.
        {"gain switch 3", Made<CGainObj>(Gain), Int(At(0, 0, 3), 1), 0},
    };
    for (const LimitedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CProcObj> block = c.make();
        ASSERT_TRUE(block->IsValid());
        const Held before = HeldBy(*block, c.value.GetAddress());
        CParamChanges changes;
        // A refused set returns no frame and reports no change. Values and image are unchanged,
        // and IsValidWith confirms the value itself fails.
        EXPECT_EQ(block->SetValue(c.value, true, &changes), nullptr) << "a refused value is not sent";
        EXPECT_TRUE(changes.empty());
        EXPECT_EQ(HeldBy(*block, c.value.GetAddress()), before);
        EXPECT_FALSE(block->IsValidWith(c.value));
    }
}

TEST(BlockRangeTest, ABlockOutOfRangeTakesTheValuesThatMendIt)
{
    CLimiterObj limiter;
    Limiter(limiter);
    // Two fields out of range: release factor 0 and clip release factor 40. Setting one good value
    // is taken even though the other keeps the block invalid.
    limiter.releaseFactor = 0;
    limiter.clipReleaseFactor = 40;
    ASSERT_FALSE(limiter.IsValid());
    EXPECT_NE(limiter.SetValue(Int(At(4, 4, 2), 8), true, nullptr), nullptr);
    EXPECT_EQ(limiter.releaseFactor, 8);
    EXPECT_FALSE(limiter.IsValid());
    limiter.SetValue(Int(At(4, 4, 4), 12), false, nullptr);
    EXPECT_EQ(limiter.clipReleaseFactor, 12);
    EXPECT_TRUE(limiter.IsValid());

    // A gain block with flag bit 2 set fails its test, and setting switch 3 there is taken.
    CGainObj gain;
    Gain(gain);
    // Flags 0x05 set bit 2. Setting switch 3 to 1 leaves 0x05; setting it to 0 clears bit 2,
    // leaving 0x01, and the block passes again.
    gain.flags = 0x05;
    ASSERT_FALSE(gain.IsValid());
    gain.SetValue(Int(At(0, 0, 3), 1), false, nullptr);
    EXPECT_EQ(gain.flags, 0x05);
    gain.SetValue(Int(At(0, 0, 3), 0), false, nullptr);
    EXPECT_EQ(gain.flags, 0x01);
    EXPECT_TRUE(gain.IsValid());
}

TEST(BlockRangeTest, BlocksWithoutARangeOfTheirOwnAreNeitherTriedNorChecked)
{
    // The source selector has no validity test of its own: it takes whatever it is given.
    CSourceSelectObj source;
    EXPECT_FALSE(source.HoldsRanges());
    EXPECT_NE(source.SetValue(Int(At(0, 12, 1, 2), 1), true, nullptr), nullptr);
    // With no range to check, 37 is stored as given and a frame is still returned.
    EXPECT_NE(source.SetValue(Int(At(0, 12, 0, 2), 37), true, nullptr), nullptr);
    EXPECT_EQ(source.enable, 1);
    EXPECT_EQ(source.source, 37);

    EXPECT_FALSE(CGEQObj().HoldsRanges());
    EXPECT_FALSE(CMeterObj().HoldsRanges());
    // The seven blocks that hold ranges; the GEQ and meter above do not.
    for (const auto& make : {Made<CGainObj>(), Made<CDelayObj>(), Made<CFilterObj>(), Made<CDEQObj>(),
                             Made<CCompressorObj>(), Made<CLimiterObj>(), Made<CDBLimiterObj>()})
        EXPECT_TRUE(make()->HoldsRanges());
}

TEST(BlockRangeTest, LimitingABlockMovesOnlyTheFieldsOutOfRange)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CProcObj>()> bad;
        std::function<std::unique_ptr<CProcObj>()> want;
    };
    const CParamAddress anywhere = At(0, 0, 0);
    // Worked limits: gain 1600 becomes 1500 and flags 0x06 become 0x02. EQ Q 20000 becomes 12800.
    // A high shelf at 50 Hz rises to 100 Hz. A compressor attack of 360000 becomes 100000. A split
    // of 3000000 becomes 2000000. A dynamic band's threshold 2500 becomes 2200 and Q 20 becomes
    // 40, with every other field kept.
    const Case cases[] = {
        {"gain", Made<CGainObj>([](CGainObj& g) { Gain(g), g.gain = 1600, g.flags = 0x06; }),
         Made<CGainObj>([](CGainObj& g) { Gain(g), g.gain = 1500, g.flags = 0x02; })},
        {"delay", Made<CDelayObj>([](CDelayObj& d) { Delay(d), d.delay2 = -5; }),
         Made<CDelayObj>([](CDelayObj& d) { Delay(d), d.delay2 = 0; })},
        {"EQ band", Made<CFilterObj>([](CFilterObj& f) { Band(f), f.q = 20000; }),
         Made<CFilterObj>([](CFilterObj& f) { Band(f), f.q = 12800; })},
        {"high shelf below 100 Hz",
         Made<CFilterObj>([](CFilterObj& f) { Band(f), f.type = FT_HIGH_SHELF, f.q = 90, f.frequency = 5000; }),
         Made<CFilterObj>([](CFilterObj& f) { Band(f), f.type = FT_HIGH_SHELF, f.q = 90, f.frequency = 10000; })},
        {"compressor long attack", Made<CCompressorObj>([](CCompressorObj& c) { Compressor(c), c.attack = 360000; }),
         Made<CCompressorObj>([](CCompressorObj& c) { Compressor(c), c.attack = 100000; })},
        {"limiter factor", Made<CLimiterObj>([](CLimiterObj& l) { Limiter(l), l.clipReleaseFactor = 0; }),
         Made<CLimiterObj>([](CLimiterObj& l) { Limiter(l), l.clipReleaseFactor = 2; })},
        {"two-band limiter split",
         Made<CDBLimiterObj>([](CDBLimiterObj& l) { TwoBandLimiter(l), l.splitFrequency = 3000000; }),
         Made<CDBLimiterObj>([](CDBLimiterObj& l) { TwoBandLimiter(l), l.splitFrequency = 2000000; })},
        {"dynamic band threshold", Made<CDEQObj>([](CDEQObj& d) { DynamicBand(d), d.threshold = 2500, d.q = 20; }),
         Made<CDEQObj>([](CDEQObj& d) { DynamicBand(d), d.threshold = 2200, d.q = 40; })},
        // A type no device knows cannot be limited: the band becomes one that changes nothing, of the known type
        // nearest in kind, and keeps its frequency and lock byte.
        {"EQ band of an unknown type, in use",
         Made<CFilterObj>([](CFilterObj& f) { Band(f), f.type = 13, f.flags = 0, f.gain = 1400, f.q = 30; }),
         Made<CFilterObj>([](CFilterObj& f) { Band(f), f.gain = 0, f.q = 40; })},
        {"high-pass crossover of an unknown alignment",
         Made<CFilterObj>([](CFilterObj& f) { Band(f), f.type = 150, f.flags = 0, f.frequency = 500; }),
         Made<CFilterObj>([](CFilterObj& f) { Band(f), f.type = 108, f.gain = 0, f.frequency = 1000; })},
        {"low-pass crossover of an unknown alignment",
         Made<CFilterObj>([](CFilterObj& f) { Band(f), f.type = 230, f.flags = 0; }),
         Made<CFilterObj>([](CFilterObj& f) { Band(f), f.type = 208, f.gain = 0; })},
        {"numbered band of an unknown type",
         Made<CFilterDynObj>([](CFilterDynObj& f) { Band(f), f.type = 40, f.flags = 0, f.bandNumber = 3; }),
         Made<CFilterDynObj>([](CFilterDynObj& f) { Band(f), f.gain = 0, f.bandNumber = 3; })},
        {"dynamic band of an unknown type", Made<CDEQObj>([](CDEQObj& d) { DynamicBand(d), d.type = 5; }),
         Made<CDEQObj>([](CDEQObj& d) { DynamicBand(d), d.bypass = 1; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CProcObj> block = c.bad();
        EXPECT_FALSE(block->IsValid());
        block->LimitToRange();
        // Both blocks are read through the same address, so values and image must match the wanted
        // block field for field.
        EXPECT_EQ(HeldBy(*block, anywhere), HeldBy(*c.want(), anywhere));
        EXPECT_TRUE(block->IsValid());
    }
}

TEST(BlockRangeTest, AThresholdWordAtEitherEndOfItsRangeIsReadAsFarOutAndMendedToTheNearestThreshold)
{
    // A device or a file gives each threshold relative to the maximum level. A word near either end of what a word
    // holds must neither overflow nor wrap round when the maximum is added: it is out of range, and mending it gives
    // the nearest threshold the block takes while every other field keeps what was read.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CProcObj>()> make;
        int at;              // the threshold word in the block image
        std::int32_t lowest; // the lowest threshold the block takes
        std::int32_t maxLevel;
    };
    const Case cases[] = {
        {"dynamic band", Made<CDEQObj>(DynamicBand), 0, 2200 - 5200, 2200},
        {"dynamic band of a lower maximum", Made<CDEQObj>([](CDEQObj& d) { DynamicBand(d), d.maxLevel = 1000; }), 0,
         1000 - 5200, 1000},
        {"compressor", Made<CCompressorObj>(Compressor), 0, 2200 - 5200, 2200},
        {"limiter", Made<CLimiterObj>(Limiter), 0, -3000, 2200},
        {"two-band limiter, first threshold", Made<CDBLimiterObj>(TwoBandLimiter), 0, -3000, 2200},
        {"two-band limiter, second threshold", Made<CDBLimiterObj>(TwoBandLimiter), 20, -3000, 2200},
    };
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
    // Adding the maximum would overflow for two words: 2147483647 - 2199 plus 2200 passes the
    // largest int32, and 2147483647 - 999 plus 1000 does so for the maximum of 1000. The two least
    // words test the other end.
    const std::int32_t words[] = {kMost, kMost - 2199, kMost - 999, kLeast, kLeast + 1};
    const CParamAddress anywhere = At(0, 0, 0);
    for (const Case& c : cases)
        for (const std::int32_t word : words) {
            SCOPED_TRACE(std::string(c.name) + ", word " + std::to_string(word));
            const std::vector<std::uint8_t> good = HeldBy(*c.make(), anywhere).image;
            std::vector<std::uint8_t> image = good;
            // Only the threshold word is replaced: at offset 0, or offset 20 for the second
            // limiter threshold.
            block_bytes::SetInt(image.data() + c.at, word);
            const std::unique_ptr<CProcObj> block = c.make();
            block->ReadBlock(image.data());
            EXPECT_FALSE(block->IsValid());
            // Written out again before it is mended, the threshold stays as far out as it was read.
            std::vector<std::uint8_t> written(image.size(), WireBytes::kFiller);
            block->WriteBlock(written.data());
            // The word keeps its sign when written back, so a huge positive word has not wrapped
            // to negative, nor the reverse.
            EXPECT_EQ(block_bytes::GetInt(written.data() + c.at) > 0, word > 0);
            EXPECT_NE(block->MendRead(), nullptr);
            EXPECT_TRUE(block->IsValid());
            std::vector<std::uint8_t> mended = good;
            // Mended thresholds in image terms: a positive word becomes 0, the threshold at the
            // maximum level. A negative word becomes lowest minus the maximum, for example -3000 -
            // 2200 = -5200 for the limiter. Every other byte must match the good image.
            block_bytes::SetInt(mended.data() + c.at, word > 0 ? 0 : c.lowest - c.maxLevel);
            EXPECT_EQ(HeldBy(*block, anywhere).image, mended);
        }
}
