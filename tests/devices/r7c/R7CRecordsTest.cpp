/*
 * Checks the byte layout of the R7C channel, triplet, settings and preset header records, both
 * archived and on the 300-byte wire image. Expected bytes are built by hand: AppendInt writes
 * little-endian words, Append reuses a block's own archive with its stream header dropped, and
 * MarkedInput, MarkedOutput and MarkedHeader set fields away from their defaults so a misplaced
 * field shows as a byte mismatch. Each layout test compares StoredBytes against such a golden and
 * then loads the bytes back with LoadFrom and stores them again, so reading and writing are
 * checked against each other.
 */
#include "devices/shared/CR7COutputLocks.h"
#include "devices/shared/CR7CPresetHeader.h"
#include "devices/shared/CR7CSettings.h"
#include "tests/core/GoldenBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Appends a block's own archive form (its layout is the block's, tested with the block).
template <typename Block>
void Append(std::vector<char>& bytes, Block& block)
{
    CXPArchive ar;
    block.Serialize(ar);
    const std::vector<char> own = ar.ReadAll();
    // The archive starts with a 4-byte stream header, so the block's own version word and fields
    // begin at offset 4.
    bytes.insert(bytes.end(), own.begin() + 4, own.end()); // without the stream header
}

void AppendInt(std::vector<char>& bytes, std::int32_t v)
{
    // Lowest byte first, so AppendInt(g, 0x01020304) pushes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char(std::uint32_t(v) >> (8 * i)));
}

CR7CInputChannel MarkedInput()
{
    CR7CInputChannel in;
    in.bands[7].gain = 450;
    in.bands[0].bandState = 0;
    in.highPass.frequency = 4000;
    in.dynamicBands[2].frequency = 200000;
    in.compressor.threshold = -1200;
    in.gain.gain = -600;
    in.delay.delay = 2500;
    in.sourceGains[7].gain = -900;
    in.sourceSelects[7].source = 5;
    in.sourceSelects[7].enable = 3;
    return in;
}

CR7COutputChannel MarkedOutput()
{
    CR7COutputChannel out;
    out.SetDefaults();
    out.bands[15].frequency = 123400;
    out.lowPass.frequency = 1500000;
    out.limiter.attack1 = 777;
    out.gain.gain = 300;
    out.delay.delay = 1000;
    // Resetting this entry before marking it means its bytes come only from the two values set
    // here, whatever SetDefaults put there.
    out.sourceSelects[0] = CSourceSelectObj();
    out.sourceSelects[0].source = 2;
    out.sourceSelects[0].enable = 6;
    out.firCoefficients[0] = 0x01020304;
    out.firCoefficients[1023] = -77;
    out.firName = CUTF8String("horn.fir");
    return out;
}

// The input channel's documented order: bands, high-pass, dynamic EQ, compressor, gain, delay, source gains,
// source selects in the form {int32 1, int32 source, byte kind}.
std::vector<char> InputGolden(CR7CInputChannel in)
{
    std::vector<char> g;
    // The channel's own version word, which leads each channel body.
    AppendInt(g, 1);
    for (auto& b : in.bands)
        Append(g, b);
    Append(g, in.highPass);
    for (auto& b : in.dynamicBands)
        Append(g, b);
    Append(g, in.compressor);
    Append(g, in.gain);
    Append(g, in.delay);
    for (auto& s : in.sourceGains)
        Append(g, s);
    for (auto& s : in.sourceSelects) {
        // Source selects are written inline as a version word, the source as an int32 and the
        // enable as a single byte, 9 bytes each.
        AppendInt(g, 1);
        AppendInt(g, s.source);
        g.push_back(char(s.enable));
    }
    return g;
}

std::vector<char> OutputGolden(CR7COutputChannel out)
{
    std::vector<char> g;
    AppendInt(g, 1);
    for (auto& b : out.bands)
        Append(g, b);
    Append(g, out.highPass);
    Append(g, out.lowPass);
    Append(g, out.limiter);
    Append(g, out.gain);
    Append(g, out.delay);
    for (auto& s : out.sourceGains)
        Append(g, s);
    for (auto& s : out.sourceSelects) {
        AppendInt(g, 1);
        AppendInt(g, s.source);
        g.push_back(char(s.enable));
    }
    // Every tap is a plain little-endian int32, with no version word of its own.
    for (std::int32_t tap : out.firCoefficients)
        AppendInt(g, tap);
    const std::string name = out.firName.GetStdString();
    // The FIR name is stored as a version word, a length word, then its bytes without a
    // terminator: "horn.fir" adds 4 + 4 + 8 bytes.
    AppendInt(g, 1);
    AppendInt(g, std::int32_t(name.size()));
    g.insert(g.end(), name.begin(), name.end());
    return g;
}

template <typename T>
std::vector<char> Body(T& record)
{
    // Dropping the stream header lets a record's body be compared with the goldens or spliced into
    // a larger hand-built stream.
    const std::vector<char> all = StoredBytes(record);
    return std::vector<char>(all.begin() + 4, all.end());
}

TEST(R7CRecordsTest, InputChannelIsSixHundredFiftyBytesInTheDocumentedOrder)
{
    CR7CInputChannel in = MarkedInput();
    const std::vector<char> body = Body(in);
    ASSERT_EQ(body.size(), 650u);
    EXPECT_EQ(body, InputGolden(MarkedInput()));
    // The compressor follows the dynamic EQ: its threshold sits behind 4 + 8 x 26 + 22 + 3 x 47 bytes and its
    // version word.
    std::int32_t threshold = 0;
    // The offset works out to 4 + 208 + 22 + 141 + 4 = 379, read as a native int32.
    std::memcpy(&threshold, body.data() + 4 + 208 + 22 + 141 + 4, 4);
    EXPECT_EQ(threshold, -1200);

    CR7CInputChannel read;
    LoadFrom(StoredBytes(in), read);
    // Loading and storing again must give back the same body, so nothing is lost on the way
    // through memory.
    EXPECT_EQ(Body(read), body);
}

TEST(R7CRecordsTest, OutputChannelCarriesFirTapsAndNameBehindItsBlocks)
{
    CR7COutputChannel out = MarkedOutput();
    const std::vector<char> body = Body(out);
    // 4865 is 761 bytes of version word and blocks, 4096 bytes of taps and the name's two words;
    // "horn.fir" adds its 8 bytes.
    ASSERT_EQ(body.size(), 4865u + 8u); // and the name's bytes
    EXPECT_EQ(body, OutputGolden(MarkedOutput()));
    // The first tap follows the 769 bytes of blocks: 4 + 416 + 22 + 22 + 50 + 18 + 13 + 144 + 72.
    EXPECT_EQ(std::uint8_t(body[761]), 0x04);
    // The high byte 0x01 of the first tap lands three bytes later.
    EXPECT_EQ(std::uint8_t(body[764]), 0x01);

    CR7COutputChannel read;
    LoadFrom(StoredBytes(out), read);
    EXPECT_EQ(Body(read), body);
    EXPECT_EQ(read.firName.GetStdString(), "horn.fir");
}

TEST(R7CRecordsTest, TripletIsThirtyOneBytes)
{
    CR7CSourceTriplet t;
    // SetDefaults(3) gives each of the three entries source 3, with enables 3, 2 and 1 in that
    // order.
    t.SetDefaults(3);
    GoldenBytes g;
    // After the stream header and version word come three 9-byte entries, for a 31-byte body.
    g.Header().Int(1);
    g.Int(1).Int(3).Byte(3);
    g.Int(1).Int(3).Byte(2);
    g.Int(1).Int(3).Byte(1);
    EXPECT_EQ(StoredBytes(t), g.Get());

    CR7CSourceTriplet read;
    LoadFrom(g.Get(), read);
    EXPECT_EQ(read.entries[1].source, 3);
    EXPECT_EQ(read.entries[1].enable, 2);
    EXPECT_EQ(read.entries[2].enable, 1);
}

TEST(R7CRecordsTest, SettingsRoundTripAllButMeters)
{
    auto settings = std::make_unique<CR7CSettings>();
    settings->inputs[2] = MarkedInput();
    settings->outputs[5] = MarkedOutput();
    settings->triplets[4].SetDefaults(4);
    settings->inputs[2].levelMeter.level = -4000;
    const std::vector<char> bytes = StoredBytes(*settings);
    // Only outputs[5] has a name. The other seven empty names cost 8 bytes each, which the 8 x
    // 4865 already counts.
    EXPECT_EQ(bytes.size(), 4u + 4u + 8u * 650u + 8u * 4865u + 8u + 8u * 31u); // one FIR name of 8 bytes

    auto read = std::make_unique<CR7CSettings>();
    LoadFrom(bytes, *read);
    EXPECT_EQ(StoredBytes(*read), bytes);
    // The meter level is not stored, so a loaded record keeps its default of 0 even though -4000
    // was set before storing.
    EXPECT_EQ(read->inputs[2].levelMeter.level, 0);
    EXPECT_EQ(read->triplets[4].entries[0].enable, 3);
}

TEST(R7CRecordsTest, AnOutputOfAnotherVersionReadsNothingAndTheNextChannelFollowsItsVersionWord)
{
    auto blank = std::make_unique<CR7CSettings>();
    std::vector<char> bytes;
    // The whole settings stream is built by hand: stream header, the settings' version word, then
    // eight default input bodies.
    AppendInt(bytes, 1); // stream header
    AppendInt(bytes, 1);
    for (auto& in : blank->inputs) {
        const std::vector<char> b = Body(in);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    // Only a version word is written for output A; the reader must skip the rest of that channel
    // and go straight on to output B's body.
    AppendInt(bytes, 2); // output A: another version, nothing of it follows
    CR7COutputChannel marked = MarkedOutput();
    const std::vector<char> next = Body(marked);
    bytes.insert(bytes.end(), next.begin(), next.end());

    auto read = std::make_unique<CR7CSettings>();
    LoadFrom(bytes, *read);
    // Output A keeps its default gain, which shows that nothing of output B was read into it.
    EXPECT_EQ(read->outputs[0].gain.gain, 0);
    EXPECT_EQ(read->outputs[1].gain.gain, 300);
    EXPECT_EQ(read->outputs[1].firName.GetStdString(), "horn.fir");
}

TEST(R7CRecordsTest, OutputLockBytesAndValidity)
{
    auto s = std::make_unique<CR7CSettings>();
    EXPECT_FALSE(s->HasOutputLocks());
    EXPECT_TRUE(s->IsValid());
    // Lock bits on inputs are ignored by HasOutputLocks, but ClearLocks still clears them, as the
    // check below shows.
    s->inputs[0].gain.lockBits = 1; // inputs do not count
    EXPECT_FALSE(s->HasOutputLocks());
    s->outputs[6].bands[9].lockBits = 0x80;
    EXPECT_TRUE(s->HasOutputLocks());
    s->ClearLocks();
    EXPECT_FALSE(s->HasOutputLocks());
    EXPECT_EQ(s->inputs[0].gain.lockBits, 0);

    // An out-of-range source gain leaves IsValid true, while an input delay one past kMaxDelay
    // makes it false.
    s->outputs[2].sourceGains[1].gain = 99999999; // source slots are not checked
    EXPECT_TRUE(s->IsValid());
    s->inputs[3].delay.delay = CDelayObj::kMaxDelay + 1;
    EXPECT_FALSE(s->IsValid());
}

TEST(R7CRecordsTest, CopiedOutputsKeepTheDestinationsLockBindings)
{
    auto settings = std::make_unique<CR7CSettings>();
    CR7CPresetLocks locks;
    settings->BindLocks(locks.outputs.data());
    auto other = std::make_unique<CR7CSettings>();
    other->outputs[3].gain.gain = 700;
    *settings = *other;
    EXPECT_EQ(settings->outputs[3].gain.gain, 700);
    // Assignment copies values but leaves each block's lock pointer aimed at the destination's
    // bound CR7CPresetLocks, not at the source's.
    EXPECT_EQ(settings->outputs[3].gain.lock, &locks.outputs[3].gain);
    EXPECT_EQ(settings->outputs[3].bands[15].bandLock, &locks.outputs[3].bands[15]);
    EXPECT_EQ(settings->outputs[3].limiter.lock, &locks.outputs[3].limiter);
}

TEST(R7CRecordsTest, SourceSetDefaultsSelectOutputProcessing)
{
    CR7CSourceSelectSets sets;
    sets.setC[12].source = 9;
    sets.setC[12].enable = 2;
    // SetDefaults fills the default source and enable entries of all three sets, but leaves setC
    // entry 12 as it was.
    sets.SetDefaults();
    EXPECT_EQ(sets.setA[5].source, 5);
    EXPECT_EQ(sets.setB[7].enable, 6);
    EXPECT_EQ(sets.setC[7].source, 7);
    EXPECT_EQ(sets.setC[12].source, 9);
    EXPECT_EQ(sets.setC[12].enable, 2);
}

// A header whose every field differs from its default.
CR7CPresetHeader MarkedHeader()
{
    CR7CPresetHeader h;
    h.SetName("Main Hall");
    h.SetChannelName(0, "Vox");
    h.SetChannelName(15, "Sub H");
    h.sampleRate = 48000;
    h.reserved260 = 0x11223344;
    h.recallFlags = 0x1A;
    h.firConfiguration = 77;
    h.reserved272 = 9;
    h.routingMode = 3;
    h.firMode = 1;
    h.firChannelMask = 0x0F;
    h.firValues = {1, -2, 3, -4, 5, -6, 7, -8};
    h.routingMap = {7, 6, 255, 4, 3, 2, 1, 0};
    return h;
}

std::vector<std::uint8_t> MarkedWire()
{
    // The layout is the name at 0 (64 bytes) and sixteen 12-byte channel names from 64 to 256.
    // Then come four little-endian words at 256–271, four single bytes at 272–275, eight int16 FIR
    // values at 276–291 and an 8-byte routing map at 292–299.
    std::vector<std::uint8_t> b(300, 0);
    auto put = [&b](std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + std::size_t(i)] = std::uint8_t(std::uint32_t(v) >> (8 * i));
    };
    std::memcpy(b.data(), "Main Hall", 9);
    std::memcpy(b.data() + 64, "Vox", 3);
    // Channel name i starts at 64 + 12 i, so channel 15 sits at 244.
    std::memcpy(b.data() + 64 + 15 * 12, "Sub H", 5);
    put(256, 48000);
    put(260, 0x11223344);
    put(264, 0x1A);
    put(268, 77);
    b[272] = 9;
    b[273] = 3;
    b[274] = 1;
    b[275] = 0x0F;
    const std::int16_t fir[8] = {1, -2, 3, -4, 5, -6, 7, -8};
    for (int i = 0; i < 8; ++i) {
        // Each int16 is split low byte first, so -2 becomes FE FF.
        b[276 + 2 * std::size_t(i)] = std::uint8_t(std::uint16_t(fir[i]));
        b[277 + 2 * std::size_t(i)] = std::uint8_t(std::uint16_t(fir[i]) >> 8);
    }
    const std::uint8_t map[8] = {7, 6, 255, 4, 3, 2, 1, 0};
    std::memcpy(b.data() + 292, map, 8);
    return b;
}

GoldenBytes HeaderArchive(int version)
{
    const std::vector<std::uint8_t> w = MarkedWire();
    GoldenBytes g;
    // The archive copies the 256 text bytes raw, then the same words and bytes as the wire image,
    // with the FIR values and routing map added only from versions 2 and 4 on.
    g.Header().Int(version);
    for (int i = 0; i < 256; ++i)
        g.Byte(w[std::size_t(i)]);
    g.Int(48000).Int(0x11223344).Int(0x1A).Int(77).Raw({9, 3, 1, 0x0F});
    if (version >= 2)
        for (int i = 276; i < 292; ++i)
            g.Byte(w[std::size_t(i)]);
    if (version >= 4)
        for (int i = 292; i < 300; ++i)
            g.Byte(w[std::size_t(i)]);
    return g;
}

TEST(R7CPresetHeaderTest, WireImageHasTheDocumentedOffsets)
{
    // Filling with 0xEE makes the check fail unless WriteTo writes all 300 bytes, the zero padding
    // of the text fields included.
    std::vector<std::uint8_t> written(300, 0xEE);
    MarkedHeader().WriteTo(written.data());
    EXPECT_EQ(written, MarkedWire());
    CR7CPresetHeader read;
    read.ReadFrom(written.data());
    EXPECT_EQ(read, MarkedHeader());
}

TEST(R7CPresetHeaderTest, StoresVersionFourAndReadsEachVersionAsDocumented)
{
    CR7CPresetHeader marked = MarkedHeader();
    // Storing always uses the newest layout, version 4.
    EXPECT_EQ(StoredBytes(marked), HeaderArchive(4).Get());

    // Loaded over a record with FIR fields set: older versions drop the FIR fields and never carry the routing
    // map, so the loaded-over record's map stays.
    CR7CPresetHeader start;
    start.firMode = 1;
    start.firChannelMask = 0x0F;
    start.routingMap = {1, 0, 3, 2, 5, 4, 7, 6};
    CR7CPresetHeader older = MarkedHeader();
    // The expected result for versions 1 to 3 is the marked header with its FIR fields reset and
    // start's routing map.
    older.ResetFirFields();
    older.routingMap = start.routingMap;
    CR7CPresetHeader cut = start;
    cut.SetName("Main Hall");
    GoldenBytes future;
    // A version above 4 followed by filler must leave the record exactly as it was before loading.
    future.Header().Int(5).Text(std::string(300, 'x'));
    struct Case {
        const char* name;
        std::vector<char> bytes;
        CR7CPresetHeader expected;
    };
    const Case cases[] = {
        {"version 4", HeaderArchive(4).Get(), MarkedHeader()},
        {"version 3", HeaderArchive(3).Get(), older},
        {"version 2", HeaderArchive(2).Get(), older},
        {"version 1", HeaderArchive(1).Get(), older},
        {"version 5 changes nothing", future.Get(), start},
        {"cut in the names keeps what was read", HeaderArchive(4).Truncated(4 + 4 + 64), cut},
    };
    for (const Case& c : cases) {
        // Each case loads over a copy of start, so any field a version does not carry shows
        // start's value.
        CR7CPresetHeader read = start;
        LoadFrom(c.bytes, read);
        EXPECT_EQ(read, c.expected) << c.name;
    }
}

TEST(R7CPresetHeaderTest, CopyMaskedKeepsTheMaskedNames)
{
    CR7CPresetHeader dest;
    dest.SetChannelName(1, "Keep In");
    dest.SetChannelName(9, "Old Out");
    CR7CPresetHeader from = MarkedHeader();
    from.SetChannelName(1, "New In");
    from.SetChannelName(9, "New Out");
    // kKeepInputs keeps the destination's input channel names (channel 1 here) and copies the
    // output names (channel 9), the main name and the routing map from the source.
    dest.CopyMasked(from, CR7CPresetHeader::kKeepInputs);
    EXPECT_EQ(dest.GetChannelName(1), "Keep In");
    EXPECT_EQ(dest.GetChannelName(9), "New Out");
    EXPECT_EQ(dest.GetName(), "Main Hall");
    EXPECT_EQ(dest.routingMap, from.routingMap);
    EXPECT_FALSE(dest.RecallsOutputs()); // 0x1A has 0x8
    EXPECT_FALSE(dest.RecallsInputs());
    EXPECT_TRUE(dest.MutesOnRecall());
}

TEST(R7CPresetHeaderTest, TextFieldsEndAtTheirNulOrLength)
{
    std::vector<std::uint8_t> wire(300, 'A');
    CR7CPresetHeader h;
    // With no NUL bytes, each text field is as long as its whole slot: 64 for the name and 12 for
    // a channel name.
    h.ReadFrom(wire.data());
    EXPECT_EQ(h.GetName(), std::string(64, 'A'));
    EXPECT_EQ(h.GetChannelName(15), std::string(12, 'A'));
    // Channel 16 is past the sixteen channel slots and reads as empty.
    EXPECT_EQ(h.GetChannelName(16), "");
    h.SetName(std::string(80, 'b'));
    // An 80-character name is cut to 63 characters, one less than its 64-byte field.
    EXPECT_EQ(h.GetName(), std::string(63, 'b'));
}

} // namespace
