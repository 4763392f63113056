// The R7A settings record, the device information record and the preset headers of R7A, Q5M and R7B: their
// archive forms byte by byte, older versions, copies and checks.
#include "comm/CDeviceInfoRecord.h"
#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CR7APresetHeader.h"
#include "devices/shared/CR7ASettings.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "tests/core/GoldenBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- device information record ----

CDeviceInfoRecord SampleInfo()
{
    // Every field gets its own nonzero value, so a byte written to the wrong place shows. unused50
    // is nonzero because the archive form leaves those two bytes out, while the wire form from
    // WriteTo keeps them.
    CDeviceInfoRecord info;
    info.SetName("Stage Left");
    info.unused50 = {0xEE, 0xEF};
    info.mac = {0x02, 0x53, 0x4E, 0x44, 0x00, 0x07};
    info.unused58 = {0xA1, 0xA2};
    info.firmwareVersion = 10203004;
    info.sampleRate = 48000;
    info.systemFlag = 3;
    info.lockWord = 0x20004;
    info.permissionWord = 0x1234;
    info.status80 = 0x11;
    info.inputMode = 0x05;
    info.status82 = 0x40;
    info.currentPreset = 0x83;
    return info;
}

TEST(DeviceInfoRecord, StoresVersionNameSevenWordsAndFourBytes)
{
    CDeviceInfoRecord info = SampleInfo();
    // The name field is a fixed 50 bytes, padded with zeros after the text.
    std::string name(50, '\0');
    std::memcpy(name.data(), "Stage Left", 10);

    GoldenBytes g;
    // The archive form is the stream header, then the version as a four-byte Int (1 here), then
    // the 50 name bytes. unused50 is not stored, so the MAC follows the name directly.
    g.Header().Int(1).Text(name);
    // These eight raw bytes are the six MAC bytes followed by the two unused58 bytes.
    g.Raw({0x02, 0x53, 0x4E, 0x44}).Raw({0x00, 0x07, 0xA1, 0xA2});
    // Firmware version, sample rate, system flag, lock word and permission word are each stored as
    // a four-byte Int.
    g.Int(10203004).Int(48000).Int(3).Int(0x20004).Int(0x1234);
    g.Raw({0x11, 0x05, 0x40, 0x83});

    EXPECT_EQ(StoredBytes(info), g.Get());
    // The payload is 82 bytes: 50 for the name, 8 for the MAC and unused bytes, 20 for the five
    // words and 4 for the status bytes. That is the 84-byte wire image without the two unused50
    // bytes.
    EXPECT_EQ(g.Get().size(), 4u + 4u + 82u);
}

TEST(DeviceInfoRecord, ReadsBackEverythingButTheTwoUnusedNameBytes)
{
    CDeviceInfoRecord info = SampleInfo();
    CDeviceInfoRecord loaded;
    LoadFrom(StoredBytes(info), loaded);
    // The archive has no unused50, so the loaded record keeps its default zeros there. The
    // expected value is cleared to match.
    info.unused50 = {0, 0};
    EXPECT_EQ(loaded, info);
    EXPECT_EQ(loaded.GetName(), "Stage Left");
    EXPECT_EQ(loaded.GetMACAddress(), CMACAddress(0x02, 0x53, 0x4E, 0x44, 0x00, 0x07));
    EXPECT_EQ(loaded.FirmwareVersionText(), "1.2.3.4");
    EXPECT_EQ(loaded.GetCurrentPresetIndex(), 2);
}

TEST(DeviceInfoRecord, WireImageHasTheDocumentedOffsets)
{
    // The wire image keeps unused50 at offsets 50–51. The MAC therefore starts at 52 and the
    // firmware word at 60, two bytes later than in the archive.
    std::vector<std::uint8_t> wire(CDeviceInfoRecord::kSize, 0);
    SampleInfo().WriteTo(wire.data());
    EXPECT_EQ(wire[52], 0x02);
    EXPECT_EQ(wire[57], 0x07);
    // Words in the wire image are little-endian. The bytes are combined low first to rebuild
    // 10203004.
    EXPECT_EQ(wire[60] | wire[61] << 8 | wire[62] << 16 | wire[63] << 24, 10203004);
    EXPECT_EQ(wire[64] | wire[65] << 8, 48000);
    EXPECT_EQ(wire[74], 0x02); // lock word 0x20004, third byte
    EXPECT_EQ(wire[81], 0x05);
    EXPECT_EQ(wire[83], 0x83);

    CDeviceInfoRecord back;
    back.ReadFrom(wire.data());
    // The wire round trip carries unused50 too, so the full sample compares equal, unlike the
    // archive round trip above.
    EXPECT_EQ(back, SampleInfo());
}

TEST(DeviceInfoRecord, NameWithoutTerminatorStopsAtTheField)
{
    // The name bytes are all 'x' with no zero byte. GetName therefore stops at the 50-byte field
    // and does not run on into the MAC.
    std::vector<std::uint8_t> wire(CDeviceInfoRecord::kSize, 'x');
    CDeviceInfoRecord info;
    info.ReadFrom(wire.data());
    EXPECT_EQ(info.GetName(), std::string(50, 'x'));
    // A 60-character name is cut to 49 characters, which leaves room for a terminator in the
    // 50-byte field.
    info.SetName(std::string(60, 'n'));
    EXPECT_EQ(info.GetName(), std::string(49, 'n'));
}

TEST(DeviceInfoRecord, UnknownVersionOrShortRecordKeepsWhatWasNotRead)
{
    const CDeviceInfoRecord before = SampleInfo();
    CDeviceInfoRecord info = before;
    // Version 2 is unknown. Even with a full 82 bytes after it, nothing is read and every field
    // keeps its old value.
    LoadFrom(GoldenBytes().Header().Int(2).Text(std::string(82, '\x55')).Get(), info);
    EXPECT_EQ(info, before);

    // Version, name and the MAC words, then the stream ends.
    GoldenBytes shortRecord;
    // The stream holds the version, a zero name, the six MAC bytes as 9 and unused58 as 0, 0.
    // Reading stops there, so the words and status bytes keep the values of before.
    shortRecord.Header().Int(1).Text(std::string(50, '\0')).Raw({9, 9, 9, 9}).Raw({9, 9, 0, 0});
    LoadFrom(shortRecord.Get(), info);
    EXPECT_EQ(info.GetName(), "");
    EXPECT_EQ(info.mac[5], 9);
    EXPECT_EQ(info.firmwareVersion, before.firmwareVersion);
    EXPECT_EQ(info.currentPreset, before.currentPreset);
}

// ---- preset headers ----

void FillHead(CPresetHeaderHead& h)
{
    // Each head field gets a distinct value. The link mask of channel c is 0xF0 + c, so channel
    // 11's mask is 0xFB.
    h.SetName("Show A");
    for (int c = 0; c < CPresetHeaderHead::kChannels; ++c)
        h.SetChannelName(c, "Ch" + std::to_string(c));
    h.sampleRate = 48000;
    h.reserved212 = 77;
    h.recallFlags = 0x11;
    h.firParameter = 0x0102;
    h.reserved224 = 9;
    h.routingMode = 5;
    h.firMode = 3;
    h.firChannelMask = 0x03;
    for (int c = 0; c < CPresetHeaderHead::kChannels; ++c)
        h.linkMasks[std::size_t(c)] = std::uint8_t(0xF0 + c);
}

CR7APresetHeader SampleR7AHeader()
{
    CR7APresetHeader h;
    FillHead(h);
    h.firValues = {1, -2, 300, -400, 5, 6, 7, 0x7FFF};
    return h;
}

// The stored head of a header in the documented order, without the version.
GoldenBytes& HeadBytes(GoldenBytes& g, const CPresetHeaderHead& h, bool withLinks)
{
    // The head is laid out as 64 name bytes, then twelve 12-byte channel names (offsets 64–207),
    // then the four Ints and four bytes, ending at 228 in the wire image.
    std::string name(64, '\0');
    std::memcpy(name.data(), "Show A", 6);
    g.Text(name);
    for (int c = 0; c < 12; ++c) {
        std::string field(12, '\0');
        const std::string text = "Ch" + std::to_string(c);
        std::memcpy(field.data(), text.data(), text.size());
        g.Text(field);
    }
    // In the archive each of these four is a full four-byte Int. In the wire image the sample rate
    // sits at 208, as the offset test reads.
    g.Int(h.sampleRate).Int(h.reserved212).Int(h.recallFlags).Int(h.firParameter);
    g.Raw({h.reserved224, h.routingMode, h.firMode, h.firChannelMask});
    // Headers stored without link masks (version 1) end after the four bytes at 224–227.
    if (withLinks)
        for (std::uint8_t mask : h.linkMasks)
            g.Byte(mask);
    return g;
}

TEST(R7APresetHeader, StoresVersionFourFieldByField)
{
    CR7APresetHeader h = SampleR7AHeader();
    GoldenBytes g;
    // Version 4 stores the head, the twelve link masks, then the eight FIR values.
    HeadBytes(g.Header().Int(4), h, true);
    for (std::int16_t v : h.firValues)
        g.Byte(std::uint8_t(std::uint16_t(v))).Byte(std::uint8_t(std::uint16_t(v) >> 8));
    EXPECT_EQ(StoredBytes(h), g.Get());

    CR7APresetHeader loaded;
    LoadFrom(g.Get(), loaded);
    EXPECT_EQ(loaded, h);
}

TEST(R7APresetHeader, WireImageMatchesTheArchiveFieldsAtTheirOffsets)
{
    std::vector<std::uint8_t> wire(CR7APresetHeader::kSize, 0);
    SampleR7AHeader().WriteTo(wire.data());
    // Channel 3's name starts at 64 + 12 × 3 = 100. Its zero padding ends the string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&wire[64 + 12 * 3])), "Ch3");
    EXPECT_EQ(wire[208] | wire[209] << 8, 48000);
    EXPECT_EQ(wire[226], 3);
    // The link masks sit at 228–239, so channel 11 is at 239 and holds 0xF0 + 11 = 0xFB.
    EXPECT_EQ(wire[228 + 11], 0xFB);
    // The FIR values start at 240, so value 1 (-2) has its low byte at 242.
    EXPECT_EQ(wire[242], 0xFE); // -2, low byte
    EXPECT_EQ(wire[243], 0xFF);
    CR7APresetHeader back;
    back.ReadFrom(wire.data());
    EXPECT_EQ(back, SampleR7AHeader());
}

// linksStored says whether the stream holds both the link masks and the FIR values. firKept says
// whether the FIR fields survive the load. defaultLinks says whether the masks come back as the
// fixed default pattern instead of the stored ones.
struct OlderHeaderCase {
    std::int32_t version;
    bool linksStored;
    bool firKept;
    bool defaultLinks;
};

class R7APresetHeaderVersions : public ::testing::TestWithParam<OlderHeaderCase> {};

TEST_P(R7APresetHeaderVersions, OlderVersionsLoseTheFieldsTheyDidNotHave)
{
    const OlderHeaderCase c = GetParam();
    const CR7APresetHeader source = SampleR7AHeader();
    GoldenBytes g;
    HeadBytes(g.Header().Int(c.version), source, c.linksStored);
    if (c.linksStored)
        for (std::int16_t v : source.firValues)
            g.Byte(std::uint8_t(std::uint16_t(v))).Byte(std::uint8_t(std::uint16_t(v) >> 8));

    CR7APresetHeader loaded;
    // The masks are pre-filled with 0x55, so a version that sets defaults must write them rather
    // than leave them alone.
    loaded.linkMasks.fill(0x55);
    LoadFrom(g.Get(), loaded);

    EXPECT_EQ(loaded.GetName(), "Show A");
    EXPECT_EQ(loaded.GetChannelName(11), "Ch11");
    EXPECT_EQ(loaded.recallFlags, 0x11);
    EXPECT_EQ(loaded.routingMode, 5);
    // Versions 2 and 3 carry FIR bytes in the stream, yet the load still resets firMode,
    // firChannelMask, firParameter and the FIR values to zero.
    if (c.firKept) {
        EXPECT_EQ(loaded.firMode, 3);
        EXPECT_EQ(loaded.firValues, source.firValues);
    } else {
        EXPECT_EQ(loaded.firMode, 0);
        EXPECT_EQ(loaded.firChannelMask, 0);
        EXPECT_EQ(loaded.firParameter, 0);
        EXPECT_EQ(loaded.firValues, (std::array<std::int16_t, 8>{}));
    }
    // The default pattern is 1, 2, 4, 8 for the first four channels and 1 through 128 for the
    // other eight.
    if (c.defaultLinks)
        EXPECT_EQ(loaded.linkMasks, (std::array<std::uint8_t, 12>{1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128}));
    else
        EXPECT_EQ(loaded.linkMasks, source.linkMasks);
}

INSTANTIATE_TEST_SUITE_P(Versions, R7APresetHeaderVersions,
                         ::testing::Values(OlderHeaderCase{4, true, true, false},
                                           OlderHeaderCase{3, true, false, false},
                                           OlderHeaderCase{2, true, false, false},
                                           OlderHeaderCase{1, false, false, true}));

TEST(R7APresetHeader, UnknownVersionChangesNothing)
{
    CR7APresetHeader h = SampleR7AHeader();
    // Version 5 is unknown. The 252 bytes after it are ignored and the header is left exactly as
    // it was.
    LoadFrom(GoldenBytes().Header().Int(5).Text(std::string(252, '\x01')).Get(), h);
    EXPECT_EQ(h, SampleR7AHeader());
}

TEST(R7APresetHeader, RecallTestsReadTheirFlagBits)
{
    CR7APresetHeader h;
    h.recallFlags = 0x2 | 0x8;
    EXPECT_FALSE(h.RecallsInputs());
    EXPECT_TRUE(h.RecallsMatrix());
    EXPECT_FALSE(h.RecallsOutputs());
}

TEST(R7APresetHeader, CopyMaskedKeepsTheNamesAndLinksOfTheSidesLeftAlone)
{
    CR7APresetHeader source = SampleR7AHeader();
    // Bit 0x2 keeps the target's names and link masks for channels 0–3, and bit 0x8 keeps them for
    // channels 4–11. For example, 0xA keeps all twelve old channel names. The header name, sample
    // rate and FIR fields are copied whatever the flags.
    for (int flags : {0x0, 0x2, 0x8, 0xA}) {
        CR7APresetHeader target;
        target.SetName("Old");
        for (int c = 0; c < 12; ++c) {
            target.SetChannelName(c, "Old" + std::to_string(c));
            target.linkMasks[std::size_t(c)] = 0x01;
        }
        target.CopyMasked(source, flags);
        SCOPED_TRACE(flags);
        EXPECT_EQ(target.GetName(), "Show A");
        EXPECT_EQ(target.sampleRate, 48000);
        EXPECT_EQ(target.firMode, 3);
        EXPECT_EQ(target.firValues, source.firValues);
        for (int c = 0; c < 12; ++c) {
            const bool kept = c < 4 ? (flags & 0x2) : (flags & 0x8);
            EXPECT_EQ(target.GetChannelName(c), kept ? "Old" + std::to_string(c) : "Ch" + std::to_string(c));
            EXPECT_EQ(target.linkMasks[std::size_t(c)], kept ? 0x01 : source.linkMasks[std::size_t(c)]);
        }
    }
    CR7APresetHeader self = source;
    // A header copied onto itself must come out unchanged, even when a mask bit leaves part of it
    // alone.
    self.CopyMasked(self, 0x8);
    EXPECT_EQ(self, source);
}

TEST(Q5MPresetHeader, StoresVersionThreeAndTakesDefaultLinksFromVersionOne)
{
    CQ5MPresetHeader h;
    FillHead(h);
    // The tail bytes are 0xC0 + i, so a tail byte stored out of place shows.
    for (std::size_t i = 0; i < h.tail.size(); ++i)
        h.tail[i] = std::uint8_t(0xC0 + i);
    GoldenBytes g;
    HeadBytes(g.Header().Int(3), h, true);
    for (std::uint8_t b : h.tail)
        g.Byte(b);
    EXPECT_EQ(StoredBytes(h), g.Get());

    GoldenBytes v1;
    HeadBytes(v1.Header().Int(1), h, false);
    CQ5MPresetHeader loaded;
    LoadFrom(v1.Get(), loaded);
    EXPECT_EQ(loaded.linkMasks, (std::array<std::uint8_t, 12>{1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128}));
    // Unlike the R7A header, loading a Q5M version 1 header leaves the FIR fields as they were. It
    // only supplies the default link masks.
    EXPECT_EQ(loaded.firMode, 3); // nothing is reset on this family's header
    EXPECT_EQ(loaded.GetChannelName(4), "Ch4");
}

TEST(R7BPresetHeader, InterleavesItsThreeArraysInTheArchive)
{
    CR7BPresetHeader h;
    h.SetName("Z");
    h.words = {1, 2, 0x10, 4};
    h.bytes = {5, 6, 7, 8};
    for (std::size_t k = 0; k < 16; ++k) {
        h.arrays[0][k] = std::uint8_t(0x01 + k);
        h.arrays[1][k] = std::uint8_t(0x11 + k);
        h.arrays[2][k] = std::uint8_t(0x21 + k);
    }
    h.rest.fill(0x7E);

    GoldenBytes g;
    // After the 64-byte name come 192 zero bytes, then the four words as Ints and the four bytes.
    g.Header().Int(1).Text("Z" + std::string(63, '\0')).Text(std::string(192, '\0'));
    g.Int(1).Int(2).Int(0x10).Int(4).Raw({5, 6, 7, 8});
    // The archive interleaves the arrays by index: arrays[0][k], arrays[1][k], arrays[2][k], then
    // the next k. The last 188 bytes are rest.
    for (std::uint8_t k = 0; k < 16; ++k)
        g.Raw({std::uint8_t(0x01 + k), std::uint8_t(0x11 + k), std::uint8_t(0x21 + k)});
    g.Text(std::string(188, '\x7E'));
    EXPECT_EQ(StoredBytes(h), g.Get());

    CR7BPresetHeader loaded;
    LoadFrom(g.Get(), loaded);
    EXPECT_EQ(loaded, h);
    // GetRecallFlags reads words[2], here 0x10.
    EXPECT_EQ(loaded.GetRecallFlags(), 0x10);

    std::vector<std::uint8_t> wire(CR7BPresetHeader::kSize, 0);
    h.WriteTo(wire.data());
    // The wire image keeps each array whole. arrays[0] fills 276–291, so arrays[1][0] sits at 292,
    // and rest starts at 324 after arrays[2].
    EXPECT_EQ(wire[292], 0x11);
    EXPECT_EQ(wire[324], 0x7E);
}

// ---- settings record ----

// A record in which every block differs from its neighbours, so that a block stored out of place shows.
std::unique_ptr<CR7ASettings> DistinctSettings()
{
    // n runs on across all blocks, so no two gains, delays or filter frequencies repeat.
    // Compressor ratios and graphic-EQ bands cycle through (++n) % 5 and (++n) % 10, so those only
    // differ from their neighbours.
    auto s = std::make_unique<CR7ASettings>();
    int n = 0;
    for (CGainObj& gain : s->gains)
        gain.gain = -100 * ++n;
    for (CGainObj& gain : s->matrix)
        gain.gain = -10 * ++n;
    for (CDelayObj& delay : s->delays)
        delay.delay = 10 * ++n;
    for (CFilterObj& f : s->inputPeq)
        f.frequency = 2000 + 10 * ++n;
    for (CFilterObj& f : s->inputHighPass)
        f.frequency = 2000 + 10 * ++n;
    for (CFilterObj& f : s->outputPeq)
        f.frequency = 2000 + 10 * ++n;
    for (CFilterObj& f : s->outputHighPass)
        f.frequency = 2000 + 10 * ++n;
    for (CFilterObj& f : s->outputLowPass)
        f.frequency = 2000 + 10 * ++n;
    for (CDEQObj& d : s->inputDeq)
        d.frequency = 2000 + 10 * ++n;
    for (CCompressorObj& c : s->compressors)
        c.ratio = 2 + ++n % 5;
    for (CGEQObj& geq : s->inputGeq)
        geq.band[0] = -100 * (++n % 10);
    for (CLimiterObj& l : s->limiters)
        l.attack = 1000 + ++n;
    for (std::size_t t = 0; t < s->firCoefficients.size(); ++t)
        s->firCoefficients[t] = std::int32_t(t * 7 - 5000);
    for (std::size_t c = 0; c < s->firNames.size(); ++c)
        s->firNames[c] = CUTF8String("coeffs" + std::to_string(c) + ".csv");
    return s;
}

template <typename Block>
GoldenBytes& AppendBlock(GoldenBytes& g, Block& block)
{
    // A block's StoredBytes begins with the 4-byte stream header, which is dropped so the blocks
    // can be joined in one record.
    const std::vector<char> stored = StoredBytes(block);
    g.Text(std::string(stored.begin() + 4, stored.end())); // without the stream header
    return g;
}

TEST(R7ASettings, StoresItsBlocksInTheDocumentedOrder)
{
    auto s = DistinctSettings();
    GoldenBytes g;
    g.Header().Int(4);
    // Gain and delay are interleaved for each of the twelve channels.
    for (int c = 0; c < 12; ++c) {
        AppendBlock(g, s->gains[std::size_t(c)]);
        AppendBlock(g, s->delays[std::size_t(c)]);
    }
    // Each of the four inputs stores 8 PEQ bands, its high-pass, 3 dynamic-EQ bands, its
    // compressor and its graphic EQ, in that order.
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 8; ++b)
            AppendBlock(g, s->inputPeq[std::size_t(i * 8 + b)]);
        AppendBlock(g, s->inputHighPass[std::size_t(i)]);
        for (int b = 0; b < 3; ++b)
            AppendBlock(g, s->inputDeq[std::size_t(i * 3 + b)]);
        AppendBlock(g, s->compressors[std::size_t(i)]);
        AppendBlock(g, s->inputGeq[std::size_t(i)]);
    }
    // Each of the eight outputs stores 16 PEQ bands, its high-pass, low-pass and limiter. Then
    // come the matrix gains that feed it from the four inputs, taken at index i × 8 + o, so matrix
    // entries are written output by output.
    for (int o = 0; o < 8; ++o) {
        for (int b = 0; b < 16; ++b)
            AppendBlock(g, s->outputPeq[std::size_t(o * 16 + b)]);
        AppendBlock(g, s->outputHighPass[std::size_t(o)]);
        AppendBlock(g, s->outputLowPass[std::size_t(o)]);
        AppendBlock(g, s->limiters[std::size_t(o)]);
        for (int i = 0; i < 4; ++i)
            AppendBlock(g, s->matrix[std::size_t(i * 8 + o)]);
    }
    for (std::int32_t tap : s->firCoefficients)
        g.Int(tap);
    // Each FIR name is an Int 1, an Int length and the text bytes. That is the 8 bytes plus length
    // that AsVersion removes per name.
    for (const CUTF8String& name : s->firNames)
        g.Int(1).Int(name.GetLength()).Text(name.GetStdString());

    EXPECT_EQ(StoredBytes(*s), g.Get());
}

TEST(R7ASettings, RoundTripsThroughTheArchive)
{
    auto s = DistinctSettings();
    s->outputPeq[37].lockBits = 0x80;
    // Level meters are not part of the archive, so a loaded record keeps its meter at 0.
    s->levelMeters[3].level = -1234; // meters are not stored
    const std::vector<char> bytes = StoredBytes(*s);

    auto loaded = std::make_unique<CR7ASettings>();
    LoadFrom(bytes, *loaded);
    EXPECT_EQ(StoredBytes(*loaded), bytes);
    EXPECT_EQ(loaded->outputPeq[37].lockBits, 0x80);
    EXPECT_EQ(loaded->firNames[7], CUTF8String("coeffs7.csv"));
    EXPECT_EQ(loaded->levelMeters[3].level, 0);
}

// The stored form of a record in an older version: the same blocks, less of the tail.
std::vector<char> AsVersion(const CR7ASettings& s, std::int32_t version)
{
    CR7ASettings copy = s;
    std::vector<char> bytes = StoredBytes(copy);
    // Byte 4 is the low byte of the version Int right after the 4-byte stream header. Versions
    // below 256 fit in it alone.
    bytes[4] = char(version);
    std::size_t tail = 0;
    for (const CUTF8String& name : s.firNames)
        tail += 8 + std::size_t(name.GetLength());
    // Below version 4 the names are cut off. Below version 3 the 8192 four-byte FIR taps go as
    // well.
    if (version < 4)
        bytes.resize(bytes.size() - tail);
    if (version < 3)
        bytes.resize(bytes.size() - 8192 * 4);
    return bytes;
}

// Version 3 keeps the FIR taps but clears the names. Version 2 also zeroes the taps. Version 1
// also clears every lock bit, so HasOutputLocks becomes false.
TEST(R7ASettings, OlderVersionsClearWhatTheyDidNotHold)
{
    auto s = DistinctSettings();
    s->outputPeq[0].lockBits = 0x80;
    s->inputPeq[3].lockBits = 0x10;
    for (std::int32_t version : {3, 2, 1}) {
        SCOPED_TRACE(version);
        auto loaded = DistinctSettings(); // FIR and names set, to see them cleared
        // The gains are zeroed first, so the equality checks below prove the blocks were read from
        // the stream.
        for (CGainObj& g : loaded->gains)
            g.gain = 0;
        LoadFrom(AsVersion(*s, version), *loaded);
        EXPECT_EQ(loaded->gains[11].gain, s->gains[11].gain);
        EXPECT_EQ(loaded->Matrix(3, 7).gain, s->Matrix(3, 7).gain);
        EXPECT_EQ(loaded->firCoefficients[8191], version >= 3 ? s->firCoefficients[8191] : 0);
        EXPECT_EQ(loaded->firCoefficients[0], version >= 3 ? s->firCoefficients[0] : 0);
        EXPECT_TRUE(loaded->firNames[0].IsEmpty());
        EXPECT_TRUE(loaded->firNames[7].IsEmpty());
        EXPECT_EQ(loaded->outputPeq[0].lockBits, version == 1 ? 0 : 0x80);
        EXPECT_EQ(loaded->inputPeq[3].lockBits, version == 1 ? 0 : 0x10);
        EXPECT_EQ(loaded->HasOutputLocks(), version != 1);
    }
}

TEST(R7ASettings, UnknownVersionAndShortArchiveKeepTheRecord)
{
    auto s = DistinctSettings();
    auto before = StoredBytes(*s);
    // Version 5 is unknown, so its 64 bytes are ignored and the stored form stays byte for byte
    // the same.
    LoadFrom(GoldenBytes().Header().Int(5).Text(std::string(64, '\0')).Get(), *s);
    EXPECT_EQ(StoredBytes(*s), before);

    // Only the first channel's gain arrives: it is read, everything else stays.
    auto fresh = std::make_unique<CR7ASettings>();
    GoldenBytes g;
    // Version 4 followed by just the bytes of one gain block, whose gain is -600.
    g.Header().Int(4).Int(1).Int(-600).Int(0).Int(0).Byte(0).Byte(0);
    LoadFrom(g.Get(), *s);
    EXPECT_EQ(s->gains[0].gain, -600);
    EXPECT_EQ(s->gains[1].gain, DistinctSettings()->gains[1].gain);
    EXPECT_EQ(s->firNames[2], CUTF8String("coeffs2.csv"));
}

// where labels the case in the trace, set places a single lock, and outputSide says whether
// HasOutputLocks must see it. Gains 4 and up and delay 11 count as the output side, while gain 3
// and the matrix do not.
struct LockCase {
    const char* where;
    void (*set)(CR7ASettings&);
    bool outputSide;
};

const LockCase kLockCases[] = {
    {"output gain", [](CR7ASettings& s) { s.gains[4].lockBits = 1; }, true},
    {"output delay", [](CR7ASettings& s) { s.delays[11].lockBits = 0x80; }, true},
    {"output PEQ band 15", [](CR7ASettings& s) { s.OutputPeq(7, 15).lockBits = 2; }, true},
    {"output high-pass", [](CR7ASettings& s) { s.outputHighPass[2].lockBits = 1; }, true},
    {"output low-pass", [](CR7ASettings& s) { s.outputLowPass[7].lockBits = 0x10; }, true},
    {"output limiter", [](CR7ASettings& s) { s.limiters[0].lockBits = 4; }, true},
    {"input gain", [](CR7ASettings& s) { s.gains[3].lockBits = 1; }, false},
    {"input PEQ band", [](CR7ASettings& s) { s.InputPeq(1, 2).lockBits = 0x80; }, false},
    {"matrix gain", [](CR7ASettings& s) { s.Matrix(2, 5).lockBits = 1; }, false},
    {"dynamic-EQ lock word", [](CR7ASettings& s) { s.InputDeq(3, 2).spare2 = 1; }, false},
    {"compressor lock word", [](CR7ASettings& s) { s.compressors[1].spare = 0x100; }, false},
    {"graphic-EQ lock byte", [](CR7ASettings& s) { s.inputGeq[0].spare = 1; }, false},
};

TEST(R7ASettings, OutputLocksAreSeenOnlyOnTheOutputSideAndEveryLockClears)
{
    auto clean = std::make_unique<CR7ASettings>();
    const std::vector<char> cleanBytes = StoredBytes(*clean);
    EXPECT_FALSE(clean->HasOutputLocks());
    for (const LockCase& c : kLockCases) {
        SCOPED_TRACE(c.where);
        auto s = std::make_unique<CR7ASettings>();
        c.set(*s);
        EXPECT_EQ(s->HasOutputLocks(), c.outputSide);
        // Each lock must show in the stored form, and after ClearLocks the record must store
        // exactly like a fresh one.
        EXPECT_NE(StoredBytes(*s), cleanBytes);
        s->ClearLocks();
        EXPECT_FALSE(s->HasOutputLocks());
        EXPECT_EQ(StoredBytes(*s), cleanBytes);
    }
}

TEST(R7ASettings, ValidityIgnoresMatrixAndFirButNotTheCheckedBlocks)
{
    auto s = std::make_unique<CR7ASettings>();
    EXPECT_TRUE(s->IsValid());
    // Out-of-range matrix gains and FIR taps do not make IsValid fail.
    s->Matrix(1, 1).gain = 999999;
    s->firCoefficients.fill(-123456789);
    EXPECT_TRUE(s->IsValid());

    const struct {
        const char* where;
        void (*spoil)(CR7ASettings&);
    } cases[] = {
        {"output gain", [](CR7ASettings& s) { s.gains[11].gain = 5000; }},
        {"input gain", [](CR7ASettings& s) { s.gains[0].gain = 5000; }},
        {"output PEQ", [](CR7ASettings& s) { s.OutputPeq(7, 15).gain = 9000; }},
        {"input delay", [](CR7ASettings& s) { s.delays[2].delay = -5; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        auto spoilt = std::make_unique<CR7ASettings>();
        c.spoil(*spoilt);
        EXPECT_FALSE(spoilt->IsValid());
    }
}

TEST(R7ASettings, CopyTakesEveryBlockAndAssignmentLeavesFilterLockRecordsBehind)
{
    auto s = DistinctSettings();
    CFilterObjLock lockRecord;
    s->outputHighPass[3].lock = &lockRecord;
    s->levelMeters[5].level = -700;

    // The copy constructor takes the meters and the filter's lock pointer along with every stored
    // block.
    auto copy = std::make_unique<CR7ASettings>(*s);
    EXPECT_EQ(StoredBytes(*copy), StoredBytes(*s));
    EXPECT_EQ(copy->levelMeters[5].level, -700);
    EXPECT_EQ(copy->outputHighPass[3].lock, &lockRecord);

    auto assigned = std::make_unique<CR7ASettings>();
    *assigned = *s;
    EXPECT_EQ(StoredBytes(*assigned), StoredBytes(*s));
    EXPECT_EQ(assigned->levelMeters[5].level, -700);
    // Assignment copies the blocks and meters, but the filter's lock pointer ends up null instead
    // of pointing at lockRecord.
    EXPECT_EQ(assigned->outputHighPass[3].lock, nullptr);
}

} // namespace
