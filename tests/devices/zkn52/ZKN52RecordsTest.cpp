// The ZKN52 records against their documented byte layouts: header wire image and archive, information record,
// settings archive order, the ten parameter blocks, defaults, the lock test and the header copy of a recall.

#include "devices/shared/CZKN52PresetHeader.h"
#include "devices/shared/CZKN52Settings.h"
#include "devices/zkn52/CZKN52DeviceInfoRecord.h"
#include "devices/zkn52/ZKN52ParameterBlocks.h"
#include "foundation/types/CMendTally.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"
#include "tests/devices/zkn52/ZKN52RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace zkn52_test;

namespace {

// The buffer starts filled with 0xEE while the expected image is zero-filled, so any byte that
// `WriteTo` leaves untouched shows up as a mismatch. Reading the bytes back must then rebuild
// every marked field, including both ends of the reserved area at 468 and 511.
TEST(ZKN52PresetHeaderTest, WireImageHasTheDocumentedOffsetsAndReadsBack)
{
    std::vector<std::uint8_t> written(512, 0xEE);
    MarkedHeader().WriteTo(written.data());
    EXPECT_EQ(written, MarkedWireImage());
    CZKN52PresetHeader read;
    read.ReadFrom(written.data());
    EXPECT_EQ(read, MarkedHeader());
}

// Builds the expected archive by hand: the stream header, version 1, the 256 name bytes taken from
// the wire image, four words, four single bytes, the masks and then the reserved bytes. Loading
// those bytes into a default header must give back the marked header.
TEST(ZKN52PresetHeaderTest, ArchiveInterleavesTheThreeMaskSetsByOutput)
{
    const std::vector<std::uint8_t> wire = MarkedWireImage();
    GoldenBytes g;
    g.Header().Int(1);
    for (int i = 0; i < 256; ++i)
        g.Byte(wire[std::size_t(i)]);
    g.Int(48000).Int(0x01020304).Int(0x15).Int(-7).Raw({0xA1, 1, 0xB2, 0xC3});
    // The masks go output by output: output 2 writes 0x102, 0x202 and 0x302 before output 3's
    // three masks. The wire image instead keeps each mask set as one 64-byte run, at 276, 340 and
    // 404.
    for (int o = 0; o < 16; ++o)
        g.Int(0x100 + o).Int(0x200 + o).Int(0x300 + o);
    // Offsets 468 to 511 are the 44 reserved bytes, from reserved[0] (0x44) to reserved[43]
    // (0x55).
    for (int i = 468; i < 512; ++i)
        g.Byte(wire[std::size_t(i)]);
    CZKN52PresetHeader marked = MarkedHeader();
    EXPECT_EQ(StoredBytes(marked), g.Get());

    CZKN52PresetHeader loaded;
    LoadFrom(g.Get(), loaded);
    EXPECT_EQ(loaded, MarkedHeader());
}

TEST(ZKN52PresetHeaderTest, ALoadOfAnotherVersionOrACutArchiveKeepsWhatWasThere)
{
    CZKN52PresetHeader header = MarkedHeader();
    // A version word of 2 followed by one more word must leave every marked field as it was, so
    // the version is checked before any field is assigned.
    LoadFrom(GoldenBytes().Header().Int(2).Int(0).Get(), header);
    EXPECT_EQ(header, MarkedHeader());

    CZKN52PresetHeader source = MarkedHeader();
    source.SetName("Other");
    const std::vector<char> bytes = StoredBytes(source);
    // Cut inside the output names: the name was read, everything after it stays.
    LoadFrom(std::vector<char>(bytes.begin(), bytes.begin() + 4 + 4 + 64 + 20), header);
    // The name came from the cut archive. The archive ends 20 bytes into the output names, long
    // before the sample-rate word, so `sampleRate` still holds the 48000 that `header` had before
    // the load.
    EXPECT_EQ(header.GetName(), "Other");
    EXPECT_EQ(header.sampleRate, 48000);
}

TEST(ZKN52PresetHeaderTest, RecallKeepingTheOutputsKeepsTheirNamesAndMasksButTakesTheRest)
{
    CZKN52PresetHeader target;
    target.SetDefaultLinkMasks();
    target.SetChannelName(2, "Mine");
    const CZKN52PresetHeader source = MarkedHeader();

    CZKN52PresetHeader kept = target;
    // With `kKeepOutputs`, the name, `recallFlags` and the reserved bytes come from the source.
    // The output names, including output 2's "Mine", and all three mask sets stay as the target
    // had them.
    kept.CopyForRecall(source, CZKN52PresetHeader::kKeepOutputs);
    EXPECT_EQ(kept.GetName(), "Arena");
    EXPECT_EQ(kept.recallFlags, 0x15);
    EXPECT_EQ(kept.reserved, source.reserved);
    EXPECT_EQ(kept.channelNames, target.channelNames);
    EXPECT_EQ(kept.linkMasks, target.linkMasks);
    EXPECT_EQ(kept.linkMasksB, target.linkMasksB);
    EXPECT_EQ(kept.linkMasksC, target.linkMasksC);

    CZKN52PresetHeader taken = target;
    // With `kKeepMatrix` nothing of the target's header is kept: output names and masks are taken
    // too, so the result equals the source.
    taken.CopyForRecall(source, CZKN52PresetHeader::kKeepMatrix);
    EXPECT_EQ(taken, source);
}

TEST(ZKN52InfoRecordTest, ArchivesItsFieldsIn128BytesAfterTheVersion)
{
    // The 132-byte wire form: name at 0, byte 50 not archived, MAC at 52, six words from 60 to 83,
    // then bytes up to 129; bytes 130 and 131 stay zero.
    std::vector<std::uint8_t> wire(132, 0);
    std::memcpy(wire.data(), "Tower", 5);
    wire[50] = 0x77; // alignment: not archived
    const std::uint8_t mac[8] = {0x02, 0x5A, 0x4B, 0x01, 0x02, 0x03, 0x09, 0x08};
    std::memcpy(wire.data() + 52, mac, 8);
    const std::int32_t words[6] = {200154, 48000, 96000, 1, 0x20000 | 4321, 0x1234};
    for (int i = 0; i < 6; ++i)
        Put(wire, std::size_t(60 + 4 * i), words[i]);
    // Each byte from 84 to 129 holds its own offset, so a field's value gives its place:
    // `gpioConfig[1]` reads 89, `ipAddress[0]` sits at 93 and `prefixLength` at 97.
    for (int i = 84; i < 130; ++i)
        wire[std::size_t(i)] = std::uint8_t(i);
    CZKN52DeviceInfoRecord record;
    ASSERT_TRUE(record.Read(wire.data(), wire.size()));
    EXPECT_EQ(record.GetName(), "Tower");
    EXPECT_EQ(record.firmwareVersion, 200154);
    EXPECT_EQ(record.gpioConfig[1], 89);
    EXPECT_EQ(record.ipAddress[0], 93);
    EXPECT_EQ(record.prefixLength, 97);
    std::vector<std::uint8_t> back(132, 0xEE);
    // `back` starts as 0xEE, so matching `wire` shows that `WriteTo` writes all 132 bytes, byte
    // 50's 0x77 and the zeros at 130 and 131 among them.
    record.WriteTo(back.data());
    EXPECT_EQ(back, wire);

    // The archive holds 50 name bytes, the eight MAC bytes as two int32 words, the six words and
    // bytes 84 to 129. That is 50 + 8 + 24 + 46 = 128 bytes; offsets 50, 51, 130 and 131 are
    // skipped.
    GoldenBytes g;
    g.Header().Int(1);
    for (int i = 0; i < 50; ++i)
        g.Byte(wire[std::size_t(i)]);
    g.Int(Int(mac)).Int(Int(mac + 4));
    for (std::int32_t w : words)
        g.Int(w);
    for (int i = 84; i < 130; ++i)
        g.Byte(std::uint8_t(i));
    EXPECT_EQ(g.Get().size(), 4u + 4u + 128u);
    EXPECT_EQ(StoredBytes(record), g.Get());

    CZKN52DeviceInfoRecord loaded;
    LoadFrom(g.Get(), loaded);
    // `align50` does not travel through the archive, so it is reset on the original before the two
    // records are compared.
    record.align50 = {};
    EXPECT_EQ(loaded, record);
    // 131 is one byte short of the 132 that `Read` needs.
    EXPECT_FALSE(loaded.Read(wire.data(), 131)) << "a short record is refused";
}

// `Serialize` is called on a non-const object, so the const argument is copied before it is
// archived.
std::vector<char> ArchiveOf(const CZKN52Settings& settings)
{
    CZKN52Settings copy = settings;
    CXPArchive ar;
    copy.Serialize(ar);
    return ar.ReadAll();
}

TEST(ZKN52SettingsTest, ArchiveFollowsTheDocumentedOrderAndRoundTripsExceptTheMeters)
{
    CZKN52Settings marked = MarkedSettings();
    CZKN52Settings documented = marked;
    EXPECT_EQ(ArchiveOf(marked), DocumentedArchive(documented));

    CZKN52Settings loaded;
    loaded.SetFamilyDefaults();
    // A meter value set before the load has to survive it, which shows the load never assigns the
    // meters.
    loaded.levelMeters[4].level = -1234;
    LoadFrom(ArchiveOf(marked), loaded);
    EXPECT_EQ(ArchiveOf(loaded), ArchiveOf(marked));
    EXPECT_EQ(loaded.levelMeters[4].level, -1234) << "meters are never archived";
}

// Version 2 followed by the word 7: `Serialize` reads the version, finds it is not 1 and assigns
// nothing. The next read from the same archive returns 7, so exactly the four bytes of the version
// word were consumed.
TEST(ZKN52SettingsTest, AnotherVersionConsumesOnlyItsVersionWord)
{
    CZKN52Settings settings = MarkedSettings();
    const std::vector<char> bytes = GoldenBytes().Header().Int(2).Int(7).Get();
    CXPArchive ar(bytes.data(), std::int32_t(bytes.size()));
    settings.Serialize(ar);
    EXPECT_EQ(ArchiveOf(settings), ArchiveOf(MarkedSettings()));
    std::int32_t next = 0;
    ar.ReadInt(&next);
    EXPECT_EQ(next, 7);
}

TEST(ZKN52SettingsTest, DefaultsRouteInputNToOutputNAndSetTheFamilyFilters)
{
    CZKN52Settings s;
    s.SetFamilyDefaults();
    const std::int32_t bands[16] = {3175,  4375,  6250,   8750,   12500,  17500,  25000,  35000,
                                    50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};
    for (int o = 0; o < 16; ++o) {
        SCOPED_TRACE(o);
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(s.Band(o, b).frequency, bands[b]);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(s.Crosspoint(i, o).flags & 1, i == o ? 0 : 1);
        EXPECT_EQ(s.highPass[std::size_t(o)].frequency, 1000);
        EXPECT_EQ(s.highPass[std::size_t(o)].type, 108);
        EXPECT_EQ(s.highPass[std::size_t(o)].flags, 0);
        EXPECT_EQ(s.lowPass[std::size_t(o)].frequency, 2000000);
        EXPECT_EQ(s.lowPass[std::size_t(o)].type, 208);
        EXPECT_EQ(s.lowPass[std::size_t(o)].flags, 1);
        EXPECT_EQ(s.limiters[std::size_t(o)].maxLevel, 2200);
        // A default limiter's threshold is `CLimiterObj`'s default plus 2200, 2200 being the 22 dB
        // `maxLevel` in 0.01 dB.
        EXPECT_EQ(s.limiters[std::size_t(o)].threshold, CLimiterObj().threshold + 2200);
        EXPECT_EQ(s.levelMeters[std::size_t(o)].level, -6000);
    }
}

TEST(ZKN52SettingsTest, OnlyTheOutputsLockBytesCountAsLocks)
{
    using Lock = std::function<void(CZKN52Settings&)>;
    const std::vector<std::pair<const char*, Lock>> outputLocks = {
        {"output gain", [](CZKN52Settings& s) { s.outputGains[15].lockBits = 1; }},
        {"offset gain", [](CZKN52Settings& s) { s.offsetGains[0].lockBits = 0x80; }},
        {"delay", [](CZKN52Settings& s) { s.delays[7].lockBits = 1; }},
        {"EQ band", [](CZKN52Settings& s) { s.Band(9, 15).lockBits = 2; }},
        {"high-pass", [](CZKN52Settings& s) { s.highPass[3].lockBits = 4; }},
        {"low-pass", [](CZKN52Settings& s) { s.lowPass[4].lockBits = 8; }},
        {"limiter", [](CZKN52Settings& s) { s.limiters[5].lockBits = 16; }},
    };
    for (const auto& [what, lock] : outputLocks) {
        SCOPED_TRACE(what);
        CZKN52Settings s;
        lock(s);
        EXPECT_TRUE(s.IsAnyParamLocked());
        s.ClearParamLocks();
        EXPECT_FALSE(s.IsAnyParamLocked());
    }
    // Lock bits on crosspoints and input gains are neither counted by `IsAnyParamLocked` nor
    // cleared by `ClearParamLocks`.
    CZKN52Settings matrixOnly;
    matrixOnly.Crosspoint(3, 4).lockBits = 1;
    matrixOnly.inputGains[2].lockBits = 1;
    EXPECT_FALSE(matrixOnly.IsAnyParamLocked());
    matrixOnly.ClearParamLocks();
    EXPECT_EQ(matrixOnly.Crosspoint(3, 4).lockBits, 1);
    EXPECT_EQ(matrixOnly.inputGains[2].lockBits, 1);
}

TEST(ZKN52BlocksTest, BlocksHaveTheDocumentedSizesAndOrder)
{
    // The sizes follow from the layouts below: 16 delay entries of 12 bytes give 192, 16 input
    // gains of 16 bytes give 256, four outputs of 16 crosspoints of 16 bytes give 1024, and four
    // outputs of 332 bytes give 1328. Block numbers 10 and up give 0.
    const int sizes[10] = {192, 256, 1024, 1024, 1024, 1024, 1328, 1328, 1328, 1328};
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ(zkn52::BlockSize(b), sizes[b]) << b;
    EXPECT_EQ(zkn52::BlockSize(10), 0);
    EXPECT_EQ(zkn52::BlockSize(125), 0);

    const CZKN52Settings s = MarkedSettings();
    std::vector<std::uint8_t> out(zkn52::kBlockCapacity);
    // Block 0: output 5's delay entry.
    zkn52::WriteBlock(s, 0, out.data());
    // Output 5's delay is 100 × 5 + 3 = 503, in the entry at 12 × 5.
    EXPECT_EQ(Int(out.data() + 12 * 5), 503);
    // Block 1: input 6's gain.
    zkn52::WriteBlock(s, 1, out.data());
    // Input 6's gain is -20 × 6 = -120.
    EXPECT_EQ(Int(out.data() + 16 * 6), -120);
    // Block 3 holds outputs 4-7; the crosspoint from input 5 into output 6 is entry (6 - 4) * 16 + 5.
    zkn52::WriteBlock(s, 3, out.data());
    // `MarkedSettings` sets `Crosspoint(5, 6)` to -40 - 5 = -45.
    EXPECT_EQ(Int(out.data() + 16 * (2 * 16 + 5)), -45);
    EXPECT_EQ(out[16 * (2 * 16 + 5) + 12], 1) << "muted: input 5 does not feed output 6 by default";
    // Block 7 holds outputs 4-7: output 6 starts at 2 x 332; its band 6 at 16 x 6, high-pass at 256, low-pass at
    // 264, offset gain at 272, output gain at 288, limiter at 304.
    zkn52::WriteBlock(s, 7, out.data());
    const std::uint8_t* o6 = out.data() + 2 * 332;
    // The marked values for output 6: band 6's gain 306, high-pass 3006 (type 108 from the
    // defaults), low-pass 1500006, offset gain -5 × 6 - 2 = -32, output gain -10 × 6 - 1 = -61 and
    // limiter attack 40006.
    EXPECT_EQ(Int(o6 + 16 * 6 + 4), 306);
    EXPECT_EQ(Int(o6 + 256), 3006);
    EXPECT_EQ(o6[256 + 4], 108);
    EXPECT_EQ(Int(o6 + 264), 1500006);
    EXPECT_EQ(o6[264 + 5], 1) << "the low-pass is bypassed";
    EXPECT_EQ(Int(o6 + 272), -32);
    EXPECT_EQ(Int(o6 + 288), -61);
    EXPECT_EQ(Int(o6 + 304 + 4), 40006);

    CZKN52Settings read;
    read.SetFamilyDefaults();
    CMendTally mended;
    // `ReadBlock` checks the length before it assigns anything, so a refused block leaves output
    // 6's gain as the defaults set it.
    EXPECT_FALSE(zkn52::ReadBlock(read, 7, out.data(), 1327, mended)) << "a short block is refused whole";
    EXPECT_NE(read.outputGains[6].gain, -61);
    EXPECT_TRUE(zkn52::ReadBlock(read, 7, out.data(), 1328, mended));
    EXPECT_EQ(read.outputGains[6].gain, -61);
    EXPECT_EQ(read.limiters[6].threshold, s.limiters[6].threshold) << "thresholds travel relative to 22 dB";
}

} // namespace
