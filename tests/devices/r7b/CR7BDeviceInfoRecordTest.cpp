/*
 * Checks CR7BDeviceInfoRecord::Read against a record built by hand. Each field is written at its
 * own offset in a 132-byte buffer, with 32-bit values little-endian, and the test expects every
 * one to come back. A buffer one byte short must make Read return false and leave the record's
 * default values.
 */
#include "devices/r7b/CR7BDeviceInfoRecord.h"

#include <boost/endian/conversion.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace {

void Put(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    // The value is stored little-endian, the byte order Read decodes.
    boost::endian::store_little_s32(bytes.data() + offset, value);
}

} // namespace

TEST(CR7BDeviceInfoRecordTest, ReadsEveryFieldFromItsPlaceInTheRecord)
{
    std::vector<uint8_t> bytes(132, 0);
    const std::string name = "Foyer Left";
    std::copy(name.begin(), name.end(), bytes.begin());
    // The name ends at the first zero byte after "Foyer Left", so the 'X' at offset 40 must not
    // appear in it.
    bytes[40] = 'X'; // behind the terminator: not part of the name
    const uint8_t mac[6] = {0x00, 0x1C, 0x44, 0x01, 0x02, 0x03};
    std::copy(mac, mac + 6, bytes.begin() + 52);
    Put(bytes, 60, 200148);
    Put(bytes, 64, 48000);
    Put(bytes, 68, 44100);
    Put(bytes, 72, 1);
    Put(bytes, 76, 0x21234);
    // The value is built from an unsigned literal so that the top bit is set, and the check reads
    // it back as 0x80000001.
    Put(bytes, 80, int32_t(0x80000001u));
    bytes[85] = 1;
    bytes[86] = 0x41;
    bytes[87] = 0x83;
    for (int i = 0; i < 8; ++i)
        Put(bytes, size_t(88 + 4 * i), 0x20000 + i);
    bytes[120] = 9;
    bytes[123] = 0x1F;
    bytes[124] = 1;
    bytes[125] = 192;
    bytes[128] = 7;
    bytes[129] = 24;

    CR7BDeviceInfoRecord record;
    ASSERT_TRUE(record.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(record.name, name);
    EXPECT_EQ(record.mac, CMACAddress(mac));
    EXPECT_EQ(record.firmwareVersion, 200148);
    EXPECT_EQ(record.sampleRate, 48000);
    EXPECT_EQ(record.secondRate, 44100);
    EXPECT_EQ(record.systemFlag, 1);
    EXPECT_EQ(record.lockWord, 0x21234);
    EXPECT_EQ(uint32_t(record.permissionMask), 0x80000001u);
    EXPECT_EQ(record.networkFailover, 1);
    EXPECT_EQ(record.statusByte, 0x41);
    EXPECT_EQ(record.currentPreset, 0x83);
    EXPECT_EQ(record.networkRouting[0], 0x20000);
    EXPECT_EQ(record.networkRouting[7], 0x20007);
    // The gpio field takes bytes 120 to 123 in order, so 9 and 0x1F land at its ends. The IP
    // address takes bytes 125 to 128.
    EXPECT_EQ(record.gpio, (std::array<uint8_t, 4>{9, 0, 0, 0x1F}));
    EXPECT_EQ(record.ipMode, 1);
    EXPECT_EQ(record.ipAddress, (std::array<uint8_t, 4>{192, 0, 0, 7}));
    EXPECT_EQ(record.ipPrefix, 24);
}

TEST(CR7BDeviceInfoRecordTest, AShortRecordChangesNothing)
{
    // 131 bytes is one short of a full record. Every byte is 0x55, so any field that was read
    // would differ from its default.
    std::vector<uint8_t> bytes(131, 0x55);
    CR7BDeviceInfoRecord record;
    EXPECT_FALSE(record.Read(bytes.data(), bytes.size()));
    // The defaults that must survive: firmware 0, sample rate 96000, and network routing entries
    // of 0x10000 plus their index.
    EXPECT_EQ(record.firmwareVersion, 0);
    EXPECT_EQ(record.sampleRate, 96000);
    EXPECT_EQ(record.networkRouting[3], 0x10003);
    EXPECT_TRUE(record.name.empty());
}
