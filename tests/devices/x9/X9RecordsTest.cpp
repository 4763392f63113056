/*
 * Checks the X9 preset header and settings record against their documented byte layouts.
 * MarkedHeader moves every header field off its default, MarkedWireImage lays the same values into
 * a 168-byte image at fixed offsets, and MarkedArchive builds the expected archive stream for a
 * chosen version from that image through GoldenBytes. The header tests write and read both forms
 * and load older and newer archive versions into a header that already holds other values. The
 * settings tests mark one field per block family with MarkRecord and compare the stored bytes with
 * the order SettingsArchive lays out. Further cases cover UTF-8 name cutting, the recall flag bits
 * and which locked blocks count as outputs.
 */
#include "devices/shared/CX9PresetHeader.h"
#include "devices/shared/CX9Settings.h"
#include "foundation/types/FixedText.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/x9/X9RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A header whose every field differs from its default.
CX9PresetHeader MarkedHeader()
{
    CX9PresetHeader h;
    h.SetName("Stage Left");
    h.SetChannelName(1, "Vox");
    h.SetChannelName(6, "Sub 3");
    h.sampleRate = 48000;
    h.carried144 = 0x11223344;
    h.linkMasks = {3, 3, 4, 8, 5, 2, 5, 8};
    h.recallFlags = 0x0A;
    h.carried160 = -2;
    h.carried164 = {9, 8, 7, 6};
    return h;
}

// Writes the value little-endian: byte i gets bits 8i to 8i+7, so 48000 (0x0000BB80) becomes 80 BB
// 00 00. Going through uint32_t makes the shift well defined for negatives, so -2 becomes FE FF FF
// FF.
void PutInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

// The marked header's wire image, from the documented offsets.
std::vector<std::uint8_t> MarkedWireImage()
{
    // Offsets: name from 0, channel names in 12-byte slots from 44, so eight slots fill 44 to 139
    // and channel 6 starts at 44 + 72 = 116. Ints follow at 140, 144, 156 and 160, the eight mask
    // bytes at 148 to 155 and the four carried bytes at 164 to 167. Untouched bytes stay zero and
    // end each text.
    std::vector<std::uint8_t> b(168, 0);
    std::memcpy(b.data(), "Stage Left", 10);
    std::memcpy(b.data() + 44 + 12 * 1, "Vox", 3);
    std::memcpy(b.data() + 44 + 12 * 6, "Sub 3", 5);
    PutInt(b, 140, 48000);
    PutInt(b, 144, 0x11223344);
    const std::uint8_t masks[8] = {3, 3, 4, 8, 5, 2, 5, 8};
    std::memcpy(b.data() + 148, masks, 8);
    PutInt(b, 156, 0x0A);
    PutInt(b, 160, -2);
    const std::uint8_t tail[4] = {9, 8, 7, 6};
    std::memcpy(b.data() + 164, tail, 4);
    return b;
}

// The marked header's archive form in a version, without the stream header.
GoldenBytes MarkedArchive(int version)
{
    // The 140 text bytes enter the archive byte for byte, zero padding included, so the archive
    // keeps the same fixed-width name and channel slots as the wire image.
    const std::vector<std::uint8_t> wire = MarkedWireImage();
    GoldenBytes g;
    g.Header().Int(version);
    for (int i = 0; i < 140; ++i)
        g.Byte(wire[std::size_t(i)]);
    g.Int(48000).Int(0x11223344);
    // Only version 2 and later carry the eight link masks, so the version 1 form is eight bytes
    // shorter and goes straight from the second int to the recall flags.
    if (version >= 2)
        g.Raw({3, 3, 4, 8, 5, 2, 5, 8});
    g.Int(0x0A).Int(-2).Raw({9, 8, 7, 6});
    return g;
}

TEST(X9PresetHeaderTest, WireImageHasTheDocumentedOffsetsAndReadsBack)
{
    // A 0xEE fill, not zero, makes the comparison fail for any byte WriteTo skips, because the
    // expected image holds zeros there.
    std::vector<std::uint8_t> written(168, 0xEE);
    MarkedHeader().WriteTo(written.data());
    EXPECT_EQ(written, MarkedWireImage());

    CX9PresetHeader read;
    read.ReadFrom(written.data());
    EXPECT_EQ(read, MarkedHeader());
}

TEST(X9PresetHeaderTest, ArchiveIsVersionTwoWithEveryFieldInOrder)
{
    CX9PresetHeader header = MarkedHeader();
    // The header stores itself as version 2, since this must match MarkedArchive(2) byte for byte.
    EXPECT_EQ(StoredBytes(header), MarkedArchive(2).Get());
}

TEST(X9PresetHeaderTest, ArchiveVersionsLoadAsDocumented)
{
    struct Case {
        const char* name;
        std::vector<char> bytes;
        CX9PresetHeader expected;
    };
    CX9PresetHeader unlinked = MarkedHeader();
    // The masks a version 1 load is expected to leave: 1, 2, 4, 8 repeated over the eight
    // channels, replacing whatever masks the header held before.
    unlinked.linkMasks = {1, 2, 4, 8, 1, 2, 4, 8};
    GoldenBytes future;
    // A version 3 stream followed by 200 bytes of text, so the header fields cannot be read from
    // it.
    future.Header().Int(3).Text(std::string(200, 'x'));
    CX9PresetHeader linkedBefore;
    linkedBefore.linkMasks = {7, 7, 7, 8, 3, 3, 4, 8};
    const Case cases[] = {
        {"version 2 whole", MarkedArchive(2).Get(), MarkedHeader()},
        {"version 1 has no links: every channel alone", MarkedArchive(1).Get(), unlinked},
        {"version 3 is not read", future.Get(), linkedBefore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each load starts from linkedBefore, so the version 3 case can show that nothing changed
        // and the version 1 case that the masks were overwritten.
        CX9PresetHeader loaded = linkedBefore;
        LoadFrom(c.bytes, loaded);
        EXPECT_EQ(loaded, c.expected);
    }
}

TEST(X9PresetHeaderTest, NamesAreCutAtACharacterBoundaryWithTheirTerminator)
{
    CX9PresetHeader h;
    // 42 ASCII bytes, then a two-byte character that would end at byte 44: it does not fit with the terminator.
    const std::string name = std::string(42, 'n') + "\xC3\xA9" + "tail";
    h.SetName(name);
    EXPECT_EQ(h.GetName(), std::string(42, 'n'));
    EXPECT_EQ(h.name[43], 0);
    // A 12-byte channel slot holds 11 text bytes plus the terminator: 6 + 3 = 9 fits, but 9 + 3 =
    // 12 does not.
    h.SetChannelName(4, "Kanal \xE2\x82\xAC\xE2\x82\xAC"); // 6 + 3 + 3 bytes: the second euro sign is cut
    EXPECT_EQ(h.GetChannelName(4), "Kanal \xE2\x82\xAC");
    // Channel 8 lies past the eight slots, so the name is not stored and reading it back gives an
    // empty string.
    h.SetChannelName(8, "none");
    EXPECT_EQ(h.GetChannelName(8), "");
}

TEST(X9PresetHeaderTest, RecallFlagsReadAsTheirBits)
{
    struct Case {
        std::int32_t flags;
        bool mute, inputs, matrix, outputs;
    };
    // Bit 0 turns on muting at recall, and 0x2 alone stops only input recall. 0xE stops the
    // inputs, the matrix and the outputs together, while 0 recalls all three without muting.
    const Case cases[] = {
        {0x0, false, true, true, true},
        {0x1, true, true, true, true},
        {0x2, false, false, true, true},
        {0xE, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CX9PresetHeader h;
        h.recallFlags = c.flags;
        EXPECT_EQ(h.MutesOnRecall(), c.mute);
        EXPECT_EQ(h.RecallsInputs(), c.inputs);
        EXPECT_EQ(h.RecallsMatrix(), c.matrix);
        EXPECT_EQ(h.RecallsOutputs(), c.outputs);
    }
}

TEST(CutUtf8Test, NeverSplitsACharacter)
{
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    // Expects the longest prefix of at most max bytes that ends on a character boundary: for
    // "ab€z" with 5, 2 + 3 bytes fit exactly and z is dropped.
    const Case cases[] = {
        {"short", 10, "short"},
        {"exactly", 7, "exactly"},
        {"abc\xC3\xA9", 4, "abc"},         // cut inside a two-byte character
        {"abc\xC3\xA9", 5, "abc\xC3\xA9"}, // fits whole
        {"\xF0\x9F\x8E\xB5x", 3, ""},      // a four-byte character never fits in three
        {"ab\xE2\x82\xACz", 5, "ab\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(CutUtf8(c.text, c.max), c.expected);
    }
}

// Values that differ from every default and sit at distinct places of the record.
void MarkRecord(CX9Settings& s)
{
    // One field per block family, so a block written in the wrong place or skipped changes the
    // stored bytes.
    s.gains[5].gain = -1234;
    s.gains[0].flags = 1;
    s.delays[7].delay = 4321;
    s.InputBand(1, 4).frequency = 250000;
    s.inputFilters[3].type = 105;
    s.InputDynamicBand(1, 1).ratio = 5;
    s.compressors[2].knee = 300;
    s.OutputBand(3, 7).gain = 600;
    s.outputHighPass[1].frequency = 8000;
    s.outputLowPass[2].flags = 1;
    s.OutputDynamicBand(2, 0).attack = 1000;
    s.limiters[3].attack = 2000;
    s.MatrixGain(1, 3).gain = -500;
}

TEST(X9SettingsTest, ArchiveKeepsTheFamilyOrderAndReadsBackWithoutMeters)
{
    CX9Settings written;
    MarkRecord(written);
    written.limiters[1].lockBits = 0x81;
    written.levelMeters[2].level = -300;
    // SettingsArchive takes a non-const record, so it is given a copy and written stays as it was.
    CX9Settings copy = written;
    EXPECT_EQ(StoredBytes(written), x9_test::SettingsArchive(copy));

    CX9Settings read;
    // Reading into a default record and storing it again must give the same bytes, so every stored
    // field, lockBits included, survives the round trip.
    LoadFrom(StoredBytes(written), read);
    EXPECT_EQ(StoredBytes(read), StoredBytes(written));
    EXPECT_EQ(read.limiters[1].lockBits, 0x81);
    // Meters are not in the archive, so the loaded record keeps the default level.
    EXPECT_EQ(read.levelMeters[2].level, CX9Settings().levelMeters[2].level) << "meters are never stored";
}

TEST(X9SettingsTest, AnotherVersionLeavesTheRecordAlone)
{
    CX9Settings marked;
    MarkRecord(marked);
    std::vector<char> bytes = StoredBytes(marked);
    // Changing the stored version makes the load skip the record, so loaded must still store
    // exactly what a default record stores.
    bytes[4] = 2; // the record's version word
    CX9Settings loaded;
    const std::vector<char> before = StoredBytes(loaded);
    LoadFrom(bytes, loaded);
    EXPECT_EQ(StoredBytes(loaded), before);
}

TEST(X9SettingsTest, OnlyOutputBlocksCountAsLockedOutputs)
{
    struct Case {
        const char* name;
        std::function<void(CX9Settings&)> lock;
        bool locked;
    };
    // Any nonzero lockBits on an output block counts, 1, 4 or 0x80, while spare1 on an output
    // dynamic band does not. Gains and delays are indexed by channel, and by these cases output 0
    // is channel 2 and output 3 is channel 5.
    const Case cases[] = {
        {"nothing", [](CX9Settings&) {}, false},
        {"input EQ band", [](CX9Settings& s) { s.InputBand(0, 2).lockBits = 1; }, false},
        {"input gain", [](CX9Settings& s) { s.gains[1].lockBits = 1; }, false},
        {"matrix", [](CX9Settings& s) { s.MatrixGain(0, 1).lockBits = 1; }, false},
        {"output dynamic band", [](CX9Settings& s) { s.OutputDynamicBand(0, 0).spare1 = 1; }, false},
        {"output 1 limiter", [](CX9Settings& s) { s.limiters[1].lockBits = 1; }, true},
        {"output 0 gain (channel 2)", [](CX9Settings& s) { s.gains[2].lockBits = 0x80; }, true},
        {"output 3 delay (channel 5)", [](CX9Settings& s) { s.delays[5].lockBits = 1; }, true},
        {"output EQ band", [](CX9Settings& s) { s.OutputBand(2, 5).lockBits = 4; }, true},
        {"low-pass", [](CX9Settings& s) { s.outputLowPass[3].lockBits = 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CX9Settings s;
        c.lock(s);
        EXPECT_EQ(s.IsAnyOutputLocked(2), c.locked);
    }
}

} // namespace
