/*
 * Checks CParamAddress, a key of six 32-bit words compared word by word, and CParamValue, which
 * pairs an address with one typed payload. The address tests write with StoredBytes and read back
 * with LoadFrom or a CXPArchive. They compare the result with GoldenBytes built by hand: a header,
 * a version word of 1, then the six words as little-endian integers in constructor order. They
 * also pin down what loading does with a version other than 1 and with a record cut short.
 */
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"

#include "tests/core/GoldenBytes.h"

#include <gtest/gtest.h>

namespace {

// Each entry in the array changes exactly one of the six words by one, so equality must look at
// every word to tell them apart.
TEST(CParamAddress, EqualOnlyWhenAllSixWordsAreEqual)
{
    const CParamAddress base(7, 2, 16, 13, 4, 1);
    EXPECT_EQ(base, CParamAddress(7, 2, 16, 13, 4, 1));
    const CParamAddress differing[] = {
        {8, 2, 16, 13, 4, 1}, {7, 3, 16, 13, 4, 1}, {7, 2, 17, 13, 4, 1},
        {7, 2, 16, 14, 4, 1}, {7, 2, 16, 13, 5, 1}, {7, 2, 16, 13, 4, 2},
    };
    for (const CParamAddress& other : differing)
        EXPECT_NE(base, other);
}

TEST(CParamAddress, SetOverwritesEveryWordAndGettersReadThemBack)
{
    CParamAddress a(1, 1, 1, 1, 1, 1);
    a.Set(-2, -1, 3, 4, 5, 6);
    EXPECT_EQ(a.GetDeviceKey(), -2);
    EXPECT_EQ(a.GetChannel(), -1);
    EXPECT_EQ(a.GetObjectType(), 3);
    EXPECT_EQ(a.GetParamId(), 4);
    EXPECT_EQ(a.GetSubIndex(), 5);
    EXPECT_EQ(a.GetExtra(), 6);
    EXPECT_TRUE(a.IsSystem());
}

TEST(CParamAddress, StoresTwentyEightLittleEndianBytes)
{
    CParamAddress a(0x01020304, -1, 2, 3, 4, 5);
    const auto bytes = StoredBytes(a);
    // The expected image is the header, the version word 1, then device key, channel, object type,
    // param id, sub-index and extra.
    const auto expected = GoldenBytes().Header().Int(1).Int(0x01020304).Int(-1).Int(2).Int(3).Int(4).Int(5).Get();
    EXPECT_EQ(bytes, expected);
    // 32 bytes means a 4-byte header plus seven 4-byte words. So bytes[8], checked next, comes
    // after the header and the version word and is the first byte of the device key.
    EXPECT_EQ(bytes.size(), 4u + 28u);
    // Little-endian: the low byte of the key comes first.
    EXPECT_EQ(bytes[8], char(0x04));
}

TEST(CParamAddress, RoundTripsThroughMemoryArchive)
{
    CParamAddress a(12, 3, 4, 5, 6, 7);
    CParamAddress b;
    LoadFrom(StoredBytes(a), b);
    EXPECT_EQ(a, b);
}

TEST(CParamAddress, UnknownVersionConsumesOnlyTheVersionWord)
{
    // Version 2 followed by six words and a marker: only the version is read.
    const auto bytes = GoldenBytes().Header().Int(2).Int(9).Int(9).Int(9).Int(9).Int(9).Int(9).Get();
    CXPArchive ar(bytes.data(), int32_t(bytes.size()));
    CParamAddress a(1, 2, 3, 4, 5, 6);
    a.Serialize(ar);
    EXPECT_EQ(a, CParamAddress(1, 2, 3, 4, 5, 6));
    // Position 8 is the 4-byte header plus the version word. The address keeps all six of its
    // earlier words and takes none of the 9s.
    EXPECT_EQ(ar.GetPosition(), 8u);
}

TEST(CParamAddress, TruncatedRecordKeepsTheWordsReadSoFar)
{
    const auto bytes = GoldenBytes().Header().Int(1).Int(11).Int(22).Get();
    CParamAddress a(1, 2, 3, 4, 5, 6);
    LoadFrom(bytes, a);
    // Only the key and the channel follow the version, so they become 11 and 22, while the last
    // four words keep 3, 4, 5 and 6 from before the load.
    EXPECT_EQ(a, CParamAddress(11, 22, 3, 4, 5, 6));
}

TEST(CParamValue, DefaultIsEmptyAndBoundToNothing)
{
    const CParamValue v;
    EXPECT_EQ(v.GetType(), PVT_NONE);
    EXPECT_EQ(v.GetAddress().GetDeviceKey(), 0);
    // The default address has key 0, so it differs from an address whose only nonzero word is a
    // key of 1.
    EXPECT_NE(v.GetAddress(), CParamAddress(1, 0, 0, 0, 0, 0));
    EXPECT_EQ(v.GetInt(), 0);
    EXPECT_EQ(v.GetHundredths(), 0);
    EXPECT_TRUE(v.GetString().empty());
}

TEST(CParamValue, EachConstructorFillsItsOwnField)
{
    const CParamAddress a(3, 1, 2, 3, 0, 0);
    // Each constructor sets only its own payload. The other getters stay at zero or empty, and the
    // address comes back as given.
    const CParamValue integer(a, 42, PVT_INDEX);
    EXPECT_EQ(integer.GetType(), PVT_INDEX);
    EXPECT_EQ(integer.GetInt(), 42);
    EXPECT_EQ(integer.GetHundredths(), 0);

    // An int given without a type becomes a PVT_HUNDREDTHS value, so -1250 stands for -12.50.
    const CParamValue fixed(a, -1250);
    EXPECT_EQ(fixed.GetType(), PVT_HUNDREDTHS);
    EXPECT_EQ(fixed.GetHundredths(), -1250);
    EXPECT_EQ(fixed.GetInt(), 0);

    const CParamValue text(a, std::string("Front Fill"));
    EXPECT_EQ(text.GetType(), PVT_STRING);
    EXPECT_EQ(text.GetString(), "Front Fill");
    EXPECT_EQ(text.GetInt(), 0);
    EXPECT_EQ(text.GetAddress(), a);
}

TEST(CParamValue, FloatIsHundredthsOverOneHundred)
{
    const CParamAddress a(1, 0, 0, 0, 0, 0);
    // GetFloat divides the hundredths by 100: -1250 gives -12.5 and 1 gives 0.01.
    EXPECT_FLOAT_EQ(CParamValue(a, -1250).GetFloat(), -12.5f);
    EXPECT_FLOAT_EQ(CParamValue(a, 1).GetFloat(), 0.01f);
}

} // namespace
