/*
 * Writes the R7C output-lock and output-channel records to a CXPArchive and reads them back, field
 * by field. It also checks that the lock record stops after a version word it does not take, and
 * what the channel's defaults are.
 */
#include "devices/shared/CR7COutputChannel.h"
#include "devices/shared/CR7COutputLocks.h"
#include "foundation/archive/CXPArchive.h"

#include <gtest/gtest.h>

namespace {

TEST(CR7COutputLocks, WritesSixHundredFourBytesAndReadsThemBack)
{
    CR7COutputLocks locks;
    locks.gain.flags = 0x12;
    locks.bands[15].qMaximum = 9000;
    locks.lowPass.minimum = 3000;
    locks.limiter = {-100, 200, -300, 400, 0x80000000u};
    CXPArchive out;
    locks.Serialize(out);
    // 604 bytes of fields follow a 4-byte lead, so the position ends at 608.
    EXPECT_EQ(out.GetPosition(), 4u + 604u);

    const std::vector<char> bytes = out.ReadAll();
    CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
    CR7COutputLocks read;
    read.Serialize(in);
    EXPECT_EQ(read.gain.flags, 0x12u);
    EXPECT_EQ(read.bands[15].qMaximum, 9000);
    // Band 14 was never set. It comes back as 12800, the value both records were built with.
    EXPECT_EQ(read.bands[14].qMaximum, 12800);
    EXPECT_EQ(read.lowPass.minimum, 3000);
    EXPECT_EQ(read.limiter.threshold1Maximum, 400);
    EXPECT_EQ(read.limiter.flags, 0x80000000u);
}

TEST(CR7COutputLocks, AnotherVersionReadsNothingFurther)
{
    CXPArchive out;
    out.WriteInt(2);
    out.WriteInt(1);
    out.WriteInt(-5);
    const std::vector<char> bytes = out.ReadAll();
    CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
    CR7COutputLocks read;
    read.Serialize(in);
    // With a version it does not take, no field is read. gain.minimum keeps its -3000 and does not
    // take the -5 that follows.
    EXPECT_EQ(read.gain.minimum, -3000);
}

TEST(CR7COutputChannel, DefaultsAndRoundTrip)
{
    CR7COutputChannel channel;
    channel.SetDefaults();
    EXPECT_EQ(channel.highPass.type, 108);
    EXPECT_EQ(channel.lowPass.type, 208);
    EXPECT_EQ(channel.lowPass.flags, 1);
    // A new channel's meter starts at -6000, the same level the R7B defaults give.
    EXPECT_EQ(channel.levelMeter.level, -6000);

    channel.bands[7].gain = 450;
    channel.delay.delay = 1234;
    channel.sourceSelects[3].source = 5;
    // Index 1023 checks that the coefficient array is carried to its end.
    channel.firCoefficients[1023] = -77;
    channel.firName = CUTF8String("horn.fir");
    CXPArchive out;
    channel.Serialize(out);
    const std::vector<char> bytes = out.ReadAll();
    CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
    CR7COutputChannel read;
    read.Serialize(in);
    EXPECT_EQ(read.bands[7].gain, 450);
    EXPECT_EQ(read.delay.delay, 1234);
    EXPECT_EQ(read.sourceSelects[3].source, 5);
    EXPECT_EQ(read.firCoefficients[1023], -77);
    EXPECT_EQ(read.firName.GetStdString(), "horn.fir");
}

} // namespace
