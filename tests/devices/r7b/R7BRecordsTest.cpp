// The R7B records: the information record's archive forms, the masked header copy and the network names.

#include "devices/r7b/CR7BDeviceInfoRecord.h"
#include "devices/r7b/CR7BNetworkNames.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "tests/core/GoldenBytes.h"

#include <gtest/gtest.h>

namespace {

// Gives each field set here a non-zero value, so a field skipped or misplaced by a reader or
// writer changes the comparison.
CR7BDeviceInfoRecord MarkedInfo()
{
    CR7BDeviceInfoRecord r;
    r.name = "Hall";
    r.mac = CMACAddress(1, 2, 3, 4, 5, 6);
    r.unused58 = {7, 8};
    r.firmwareVersion = 200150;
    r.sampleRate = 48000;
    r.secondRate = 44100;
    r.systemFlag = 1;
    r.lockWord = 0x21234;
    r.permissionMask = 0x4000;
    r.unused84 = 9;
    r.networkFailover = 1;
    r.statusByte = 0x41;
    r.currentPreset = 0x83;
    for (int i = 0; i < 8; ++i)
        r.networkRouting[std::size_t(i)] = 0x20000 + 7 - i;
    r.gpio = {0x09, 0x10, 0x00, 0xFB};
    r.ipMode = 1;
    r.ipAddress = {192, 168, 1, 20};
    r.ipPrefix = 24;
    return r;
}

// The fields of MarkedInfo up to the GPIO bytes, as the archive holds them behind the version word.
GoldenBytes& MarkedInfoHead(GoldenBytes& g)
{
    g.Text("Hall");
    // The name is a fixed 50-byte field: Text writes the four letters and this loop adds 46 zeros.
    for (int i = 4; i < 50; ++i)
        g.Byte(0);
    // The six MAC bytes and the two unused58 bytes go as one raw run of eight, followed by six
    // 32-bit words from firmwareVersion to permissionMask.
    g.Raw({1, 2, 3, 4, 5, 6, 7, 8}).Int(200150).Int(48000).Int(44100).Int(1).Int(0x21234).Int(0x4000);
    // unused84, networkFailover, statusByte and currentPreset each take a single byte.
    g.Raw({9, 1, 0x41, 0x83});
    for (int i = 0; i < 8; ++i)
        g.Int(0x20000 + 7 - i);
    return g.Raw({0x09, 0x10, 0x00, 0xFB});
}

} // namespace

TEST(R7BRecordsTest, InformationRecordStoresVersionTwoFieldByField)
{
    CR7BDeviceInfoRecord info = MarkedInfo();
    GoldenBytes g;
    g.Header().Int(2);
    // Version two ends with ipMode, the four address bytes and the prefix. The record adds up to
    // 50 + 8 + 24 + 4 + 32 + 4 + 6 = 128 bytes.
    MarkedInfoHead(g).Byte(1).Raw({192, 168, 1, 20}).Byte(24);
    EXPECT_EQ(StoredBytes(info), g.Get());
    // The record less its four bytes not interpreted, behind the header and version words.
    EXPECT_EQ(g.Get().size(), 8u + 128u);

    CR7BDeviceInfoRecord read;
    LoadFrom(g.Get(), read);
    EXPECT_EQ(read, info);
}

TEST(R7BRecordsTest, VersionOneLoadsWithoutIpSettingsAndConsumesItsTenLastBytes)
{
    GoldenBytes g;
    g.Header().Int(1);
    // Version one holds ten other bytes where the IP settings would be. The 0x5EED word after them
    // shows whether the reader consumed exactly those ten.
    MarkedInfoHead(g).Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).Int(0x5EED);
    CR7BDeviceInfoRecord read;
    // Set beforehand, so the test shows that a version-one load zeroes the IP settings rather than
    // keeping them.
    read.ipMode = 1;
    read.ipAddress = {10, 0, 0, 1};
    read.ipPrefix = 8;
    CXPArchive archive(g.Get().data(), std::int32_t(g.Get().size()));
    read.Serialize(archive);
    std::int32_t next = 0;
    archive.ReadInt(&next);
    EXPECT_EQ(next, 0x5EED);

    CR7BDeviceInfoRecord expected = MarkedInfo();
    expected.ipMode = 0;
    expected.ipAddress = {};
    expected.ipPrefix = 0;
    EXPECT_EQ(read, expected);
}

TEST(R7BRecordsTest, InformationRecordOfAnotherVersionReadsOnlyItsVersionWord)
{
    const std::vector<char> bytes = GoldenBytes().Header().Int(3).Int(0x5EED).Get();
    // Starting from MarkedInfo shows that an unknown version changes no field.
    CR7BDeviceInfoRecord read = MarkedInfo();
    CXPArchive archive(bytes.data(), std::int32_t(bytes.size()));
    read.Serialize(archive);
    std::int32_t next = 0;
    archive.ReadInt(&next);
    EXPECT_EQ(next, 0x5EED);
    EXPECT_EQ(read, MarkedInfo());
}

TEST(R7BRecordsTest, WireFormReadsBackAsTheSameRecord)
{
    std::array<std::uint8_t, CR7BDeviceInfoRecord::kSize> wire{};
    MarkedInfo().WriteTo(wire.data());
    // Two wire offsets are pinned: currentPreset at 87 and ipPrefix at 129.
    EXPECT_EQ(wire[87], 0x83);
    EXPECT_EQ(wire[129], 24);
    CR7BDeviceInfoRecord read;
    ASSERT_TRUE(read.Read(wire.data(), wire.size()));
    EXPECT_EQ(read, MarkedInfo());
}

TEST(R7BRecordsTest, MaskedCopyKeepsTheSidesTheRecallFlagsLeaveOut)
{
    CR7BPresetHeader source;
    source.SetName("Source");
    for (int c = 0; c < 16; ++c) {
        source.SetChannelName(c, "S" + std::to_string(c));
        for (auto& array : source.arrays)
            array[std::size_t(c)] = std::uint8_t(0xF0 + c);
    }
    source.words = {48000, 1, 2, 3};
    source.bytes = {4, 5, 6, 7};
    source.rest.fill(0x33);

    struct Case {
        std::int32_t flags;
        bool inputsCopied;
        bool outputsCopied;
    };
    // Flag 2 leaves out the inputs, flag 8 the outputs, and 10 both. Channels 0 to 7 count as
    // inputs and 8 to 15 as outputs, as the checks on channels 7 and 8 show.
    for (const Case& c : {Case{0, true, true}, Case{2, false, true}, Case{8, true, false}, Case{10, false, false}}) {
        CR7BPresetHeader header;
        for (int ch = 0; ch < 16; ++ch) {
            header.SetChannelName(ch, "D" + std::to_string(ch));
            // The destination starts from its own marks: arrays[1] holds 1 and arrays[2] stays
            // zero. A side that is left out keeps these values.
            header.arrays[1][std::size_t(ch)] = 1;
        }
        header.CopyMasked(source, c.flags);
        EXPECT_EQ(header.GetName(), "Source") << c.flags;
        EXPECT_EQ(header.words, source.words) << c.flags;
        EXPECT_EQ(header.bytes, source.bytes) << c.flags;
        EXPECT_EQ(header.rest, source.rest) << c.flags;
        EXPECT_EQ(header.GetChannelName(7), c.inputsCopied ? "S7" : "D7") << c.flags;
        EXPECT_EQ(header.arrays[1][0], c.inputsCopied ? 0xF0 : 1) << c.flags;
        EXPECT_EQ(header.GetChannelName(8), c.outputsCopied ? "S8" : "D8") << c.flags;
        // Source channel 15 holds 0xF0 + 15 = 0xFF.
        EXPECT_EQ(header.arrays[2][15], c.outputsCopied ? 0xFF : 0) << c.flags;
    }

    CR7BPresetHeader self = source; // onto itself: unchanged
    // Copying a header onto itself, even with both sides left out, must leave every field as it
    // was.
    self.CopyMasked(self, 10);
    EXPECT_EQ(self, source);
}

TEST(R7BRecordsTest, NetworkNamesStartAsTheDanteChannels)
{
    const CR7BNetworkNames names;
    EXPECT_EQ(names.inputs[0], "Dante In 1");
    EXPECT_EQ(names.inputs[15], "Dante In 16");
    EXPECT_EQ(names.outputs[9], "Dante Out 10");
}
