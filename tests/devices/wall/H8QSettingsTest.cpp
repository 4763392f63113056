// The H8Q's settings block and the text and archive forms of the addresses it shows.

#include "comm/CIPv4Address.h"
#include "devices/wall/CH8QSettings.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/devices/wall/H8QBytes.h"

#include <gtest/gtest.h>

namespace h8q_test {
namespace {

// Drops the first four bytes the archive puts ahead of the record, so the result can be compared
// directly with a record built with Bytes, which starts at its own version word.
std::vector<std::uint8_t> Stored(CH8QSettings& s)
{
    CXPArchive ar;
    s.Serialize(ar);
    const std::vector<char> all = ar.ReadAll();
    return std::vector<std::uint8_t>(all.begin() + 4, all.end());
}

CH8QSettings Loaded(const std::vector<std::uint8_t>& record, const CH8QSettings& start = CH8QSettings())
{
    // Puts back a leading word for the four bytes Stored drops, so a record from Stored loads
    // again unchanged.
    const std::vector<std::uint8_t> stream = Bytes().Int(1).Raw(record).data;
    CXPArchive ar(reinterpret_cast<const char*>(stream.data()), std::int32_t(stream.size()));
    // The block starts as a copy of start, so any field the record does not reach keeps start's
    // value.
    CH8QSettings s = start;
    s.Serialize(ar);
    return s;
}

TEST(H8QSettings, ANewBlockStoresItsStartValuesAndReloadsThem)
{
    CH8QSettings s;
    Bytes expected;
    // The record is 118 bytes in all: the version word 1, 50 + 8 zero bytes, a word, 12 zero
    // bytes, six words (10, 10 and -1 among them), then the 16 raw bytes.
    expected.Int(1).Zeros(50).Zeros(8).Int(0).Zeros(12).Int(0).Int(0).Int(10).Int(10).Int(0).Int(-1);
    expected.Raw({0, 0, 1, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Stored(s), expected.data);
    EXPECT_EQ(Loaded(expected.data), s);
}

TEST(H8QSettings, TheDeviceImageHasItsFieldsAtTheirOffsets)
{
    // Each byte holds its offset plus one, so a value read back names its offset: mac's first byte
    // 53 sits at offset 52, and firmwareVersion's low byte 0x3D (61) at offset 60, read
    // little-endian.
    std::array<std::uint8_t, CH8QSettings::kSize> image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(i + 1);
    CH8QSettings s;
    s.ReadFrom(image.data());
    EXPECT_EQ(s.mac, (std::array<std::uint8_t, 6>{53, 54, 55, 56, 57, 58}));
    EXPECT_EQ(s.firmwareVersion, 0x403F3E3D);
    EXPECT_EQ(s.lockWord, 0x504F4E4D);
    // The lock pin is the low half of lockWord: 0x504F4E4D gives 0x4E4D.
    EXPECT_EQ(s.GetLockPin(), 0x4E4D);
    EXPECT_EQ(s.bezelColour, 0x64636261u);
    EXPECT_EQ(std::vector<int>({s.bezelFollowsPane, s.dstEnabled, s.timeZone, s.bezelOffTimeout, s.ipMode}),
              std::vector<int>({101, 102, 103, 104, 105}));
    EXPECT_EQ(s.ipAddress, (std::array<std::uint8_t, 4>{106, 107, 108, 109}));
    EXPECT_EQ(s.prefixLength, 110);
    std::array<std::uint8_t, CH8QSettings::kSize> back{};
    s.WriteTo(back.data());
    // Everything but the two padding bytes after the name travels back.
    image[50] = image[51] = 0;
    EXPECT_EQ(back, image);

    // A record of another version reads nothing more; a cut one keeps what arrived.
    CH8QSettings changed;
    changed.screensaverTimeout = 99;
    // A version word of 2 followed by 114 zero bytes is as long as a version 1 record, yet changed
    // comes back with its 99 intact.
    EXPECT_EQ(Loaded(Bytes().Int(2).Zeros(114).data, changed), changed);
    std::vector<std::uint8_t> cut = Stored(changed);
    // Keeps the 4-byte version word, the first 50 bytes and 24 more, out of 118.
    cut.resize(4 + 50 + 24);
    CH8QSettings partly = Loaded(cut);
    // The test expects the default 10 here, not the 99 that changed stored.
    EXPECT_EQ(partly.screensaverTimeout, 10);
    EXPECT_EQ(partly.bezelColour, 0xFFFFFFFFu);
}

TEST(H8QSettings, AddressesHaveTheirTextAndArchiveForms)
{
    EXPECT_EQ(CMACAddress(0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E).ToText(), "00:1A:2B:3C:4D:5E");
    // The address text joins the four octets with colons, not dots.
    EXPECT_EQ(CIPv4Address(192, 168, 0, 100).ToText(), "192:168:0:100");
    // ToWord packs the octets high byte first: 192·2^24 + 168·2^16 + 0·2^8 + 100 = 3232235620.
    EXPECT_EQ(CIPv4Address(192, 168, 0, 100).ToWord(), 3232235620u);

    CIPv4Address address(10, 1, 2, 250);
    CXPArchive out;
    address.Serialize(out);
    const std::vector<char> all = out.ReadAll();
    // After the archive's leading four bytes come the version word 1 and then the four octets in
    // order.
    EXPECT_EQ(std::vector<std::uint8_t>(all.begin() + 4, all.end()), Bytes().Int(1).Raw({10, 1, 2, 250}).data);
    CXPArchive in(all.data(), std::int32_t(all.size()));
    CIPv4Address loaded;
    loaded.Serialize(in);
    EXPECT_EQ(loaded, address);
    // The word after the leading one is 2 instead of the version 1 that Serialize writes.
    const std::vector<std::uint8_t> other = Bytes().Int(1).Int(2).Raw({1, 2, 3, 4}).data;
    CXPArchive refused(reinterpret_cast<const char*>(other.data()), std::int32_t(other.size()));
    CIPv4Address untouched(9, 9, 9, 9);
    untouched.Serialize(refused);
    // Reading the mismatched record leaves the address at the values it had before.
    EXPECT_EQ(untouched, CIPv4Address(9, 9, 9, 9));
}

} // namespace
} // namespace h8q_test
