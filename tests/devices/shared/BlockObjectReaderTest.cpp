// A parameter block a device reports is taken as the device holds it: an object with one value out of the
// program's range keeps every other value and has only that one limited, objects without a range test of their own
// are taken as they are, and the reader's tally says what it did in one line.

#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/CSourceSelectObj.h"
#include "devices/shared/BlockObjects.h"
#include "foundation/types/CMendTally.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The objects of one block as a device holds them: a stored preset's compressor with the attack its attack rule
// makes of a long attack at the longest release, an EQ band whose Q is beyond any type's, a limiter within range,
// and a source entry, which has no range test of its own.
struct DeviceBlock {
    CCompressorObj compressor;
    CFilterObj band;
    CLimiterObj limiter;
    CSourceSelectObj source;

    DeviceBlock()
    {
        for (auto* maxLevel : {&compressor.maxLevel, &limiter.maxLevel})
            *maxLevel = 2200;
        compressor.threshold = -1400;
        compressor.ratio = 5;
        compressor.attack = 360000;
        compressor.release = 720000;
        compressor.knee = 800;
        compressor.spare = 2;
        band.type = FT_NOTCH;
        band.frequency = 630000;
        band.gain = -700;
        band.q = 20000;
        band.flags = 1;
        limiter.threshold = 400;
        limiter.attack = 5000;
        limiter.releaseFactor = 6;
        limiter.autoMode = 0;
        source.source = 6;
        source.enable = 1;
    }

    std::vector<std::uint8_t> Image() const
    {
        std::vector<std::uint8_t> image(256);
        int at = compressor.WriteBlock(image.data());
        at += band.WriteBlock(image.data() + at);
        at += limiter.WriteBlock(image.data() + at);
        at += source.WriteBlock(image.data() + at);
        image.resize(std::size_t(at));
        return image;
    }

    // Reads the objects of `image` in their order, as one parameter block, noting in `mended` what was mended.
    void Read(const std::vector<std::uint8_t>& image, CMendTally& mended)
    {
        CBlockObjectReader reader(mended, image.data());
        reader.Read(compressor, false);
        reader.Read(band, false);
        reader.Read(limiter, false);
        reader.Read(source, false);
    }
};

} // namespace

TEST(BlockObjectReaderTest, AnObjectWithAValueOutOfRangeKeepsEveryOtherValue)
{
    const DeviceBlock device;
    const std::vector<std::uint8_t> image = device.Image();

    // The program's copy held other values: none of them may come back.
    DeviceBlock program;
    program.compressor.threshold = 0;
    program.compressor.ratio = 1;
    program.compressor.attack = 45000;
    program.compressor.knee = 400;
    program.compressor.spare = 0;
    program.band.SetDefaults();
    program.limiter.SetDefaults();
    program.source.SetDefaults();
    CMendTally mended;
    program.Read(image, mended);

    const CCompressorObj& c = program.compressor;
    EXPECT_EQ((std::array{c.threshold, c.ratio, c.attack, c.release, c.knee, c.spare}),
              (std::array<std::int32_t, 6>{-1400, 5, 100000, 720000, 800, 2}));
    const CFilterObj& b = program.band;
    EXPECT_EQ((std::array{b.type, b.frequency, b.gain, b.q, std::int32_t(b.flags)}),
              (std::array<std::int32_t, 5>{FT_NOTCH, 630000, -700, 12800, 1}));
    const CLimiterObj& l = program.limiter;
    EXPECT_EQ((std::array{l.threshold, l.attack, l.releaseFactor, l.autoMode}),
              (std::array<std::int32_t, 4>{400, 5000, 6, 0}));
    EXPECT_EQ(program.source.source, 6);
    EXPECT_EQ(program.source.enable, 1);
    for (const CProcObj* object :
         {static_cast<const CProcObj*>(&c), static_cast<const CProcObj*>(&b), static_cast<const CProcObj*>(&l)})
        EXPECT_TRUE(object->IsValid());

    EXPECT_EQ(mended.Count(), 2);
    const std::string line = mended.TakeLine("Test parameter block 3");
    EXPECT_NE(line.find("Test parameter block 3: 2 processing blocks"), std::string::npos) << line;
}

TEST(BlockObjectReaderTest, ABlockWithinRangeIsTakenWithNothingMended)
{
    DeviceBlock device;
    device.compressor.attack = 30000;
    device.band.q = 900;
    const std::vector<std::uint8_t> image = device.Image();
    DeviceBlock program;
    program.compressor.SetDefaults();
    CMendTally mended;
    CBlockObjectReader reader(mended, image.data());
    reader.Read(program.compressor, false);
    reader.Read(program.band, false);
    EXPECT_EQ(program.compressor.attack, 30000);
    EXPECT_EQ(program.compressor.threshold, -1400);
    EXPECT_EQ(program.band.q, 900);
    EXPECT_TRUE(mended.IsEmpty());
}

// A band of a type no device knows cannot be limited into range: it becomes a flat, bypassed band of the known type
// nearest in kind, the other objects of the block are taken as read, and the one line says what was done to each.
TEST(BlockObjectReaderTest, ABandOfATypeNoDeviceKnowsBecomesFlatAndBypassedAndTheLineSaysSo)
{
    struct Case {
        std::int32_t type, wantType;
    };
    for (const Case& c : {Case{13, FT_PARAMETRIC}, Case{255, FT_CROSSOVER_LOW_PASS + 8}}) {
        SCOPED_TRACE(c.type);
        DeviceBlock device;
        device.band.type = c.type;
        device.band.flags = 0;
        device.band.q = 900;
        const std::vector<std::uint8_t> image = device.Image();
        DeviceBlock program;
        program.band.SetDefaults();
        CMendTally mended;
        program.Read(image, mended);
        EXPECT_EQ(mended.Count(), 2);
        const CFilterObj& b = program.band;
        EXPECT_EQ((std::array{b.type, b.frequency, b.gain, b.q, std::int32_t(b.flags)}),
                  (std::array<std::int32_t, 5>{c.wantType, 630000, 0, 900, 1}));
        EXPECT_TRUE(b.IsValid());
        EXPECT_EQ(program.limiter.threshold, 400);
        EXPECT_EQ(program.compressor.attack, 100000);
        EXPECT_EQ(mended.TakeLine("R7A parameter block 9"),
                  "R7A parameter block 9: 1 processing blocks with values out of range, limited to the "
                  "range; 1 bands of a filter type no device knows, made flat and bypassed; every other "
                  "value taken as read");
    }
}
