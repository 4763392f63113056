// The emulated R7C device is the yardstick of the R7C receive tests, so its own answers are checked here byte by
// byte: what it answers from the state a test sets, what it keeps of each write and answers back, its faults, and
// the reports it sends on request over a real loopback connection.

#include "tests/emulator/CEmuFrameReader.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

namespace {

using R7CBytes = std::vector<uint8_t>;

// `count` bytes counting up from `first`, so that a misplaced byte shows.
R7CBytes R7CEmuPattern(size_t count, uint8_t first)
{
    // std::iota steps a uint8_t, so a run longer than 256 bytes wraps: R7CEmuPattern(300, 1) holds
    // 1 to 255, then 0, then 1 to 44, and equal bytes recur every 256 positions.
    R7CBytes bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Copies bytes [at, at + count); the iterators are not checked, so callers keep at + count within
// bytes.size(). R7CEmuSlice(p, 12, 472) yields bytes 12 to 483.
R7CBytes R7CEmuSlice(const R7CBytes& bytes, size_t at, size_t count)
{
    return R7CBytes(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + count));
}

// Concatenates the parts in the order given; the tests build each expected reply as its leading
// words followed by the stored bytes.
R7CBytes R7CEmuJoin(std::initializer_list<R7CBytes> parts)
{
    R7CBytes all;
    for (const R7CBytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Each test gets a fresh emulated R7C device built from an info record named "Stage", and talks to
// its request handler directly, with no socket in between.
class EmuR7CTest : public ::testing::Test {
protected:
    // device is declared before handler, so it is fully built by the time device.Handler() runs in
    // this initializer list; swapping the two members would call Handler() on an unconstructed
    // device.
    EmuR7CTest()
        : device(EmuInfoRecord(CEmuR7CDevice::kModel, {0x02, 0x52, 0x37, 0x43, 0, 1}, "Stage")),
          handler(device.Handler())
    {}

    // The one reply to a device-level request; fails when there is none or more than one.
    CEmuFrame Ask(int32_t command, const R7CBytes& payload)
    {
        // Index -1 with subIndex 0 addresses the device rather than a channel. A result with no
        // value means the request was left to the plain acknowledgement, which Ask reports as a
        // failure just like an answer of several frames.
        auto replies = handler(CEmuFrame{-1, 0, command, payload});
        if (!replies || replies->size() != 1) {
            ADD_FAILURE() << "no single reply to " << command;
            // An empty frame lets the calling test go on, so its own checks on the payload show
            // what was expected.
            return {};
        }
        // A device-level reply echoes the request's index and command, so a reply to some other
        // request fails here.
        EXPECT_EQ(replies->front().index, -1);
        EXPECT_EQ(replies->front().command, command);
        return replies->front();
    }
    // A write the device keeps; true when it left the answer to the device's plain acknowledgement.
    bool Write(int32_t command, const R7CBytes& payload) { return !handler(CEmuFrame{-1, 0, command, payload}); }

    CEmuR7CDevice device;
    CEmulatedDevice::RequestHandler handler;
};

TEST_F(EmuR7CTest, AnswersItsReadRequestsInTheirLayouts)
{
    // Each stored item below starts its pattern at a different byte, so bytes taken from the wrong
    // store would not match.
    const R7CBytes header = R7CEmuPattern(300, 1);
    // Presets 5 and 100 are marked used; the 118 list below must show exactly these two flags.
    device.SetHeader(5, header);
    device.SetUsed(5, true);
    device.SetUsed(100, true);
    const R7CBytes blocks = R7CEmuPattern(CEmuR7CDevice::ChannelBlocksSize(9), 2);
    device.SetChannelBlocks(5, 9, blocks);
    // A state takes the fields it carries: gain, a band's frequency, the compressor's ratio, a source.
    R7CBytes inputState = device.ChannelState(3);
    EmuPutInt32At(inputState, 12, -700);
    // 32 + 2 * 24 + 4 = 84: with 24-byte bands starting at byte 32, this is the second word of
    // band 2.
    EmuPutInt32At(inputState, 32 + 2 * 24 + 4, 123400);
    EmuPutInt32At(inputState, 252, 4);
    EmuPutInt32At(inputState, 392 + 16 + 8, 5);
    device.SetChannelState(3, inputState);
    const R7CBytes locks = R7CEmuPattern(56, 4);
    const R7CBytes bandLocks = R7CEmuPattern(2 * 24, 5);
    // The same locks go to presets 0 and 3, so the two 181 replies below differ only in their
    // preset word and the padding after the band count.
    device.SetLocks(0, 2, locks, bandLocks);
    device.SetLocks(3, 2, locks, bandLocks);
    const R7CBytes triplet = R7CEmuPattern(24, 6);
    // The setter takes the preset first and the channel second, while the 183 request carries the
    // channel first: {7, 0} reads channel 7 of preset 0.
    device.SetTriplet(0, 7, triplet);
    const R7CBytes sets = R7CEmuPattern(256, 7);
    device.SetSourceSets(4, sets);
    const R7CBytes coefficients = R7CEmuPattern(4 * 1024, 8);
    // Takes the preset, then the output; the 149 request below carries the output first. The 4096
    // bytes are four chunks of 1024.
    device.SetFirCoefficients(2, 6, coefficients);
    device.SetFirName(2, 1, "Horn");
    std::vector<int32_t> meters(57);
    std::iota(meters.begin(), meters.end(), 100);
    // 57 words counting up from 100, so the last of them reads 156.
    device.SetMeterWords(meters);

    // The info reply is the 100-byte record, with the name as a zero-terminated string from byte
    // 8.
    const CEmuFrame info = Ask(104, EmuWords({0}));
    EXPECT_EQ(info.payload.size(), 100u);
    EXPECT_EQ(EmuGetInt32(info.payload.data()), 319);
    EXPECT_STREQ(reinterpret_cast<const char*>(info.payload.data() + 8), "Stage");

    // 228 = 57 * 4 bytes, every word as set by SetMeterWords above.
    const CEmuFrame meter = Ask(111, {});
    ASSERT_EQ(meter.payload.size(), 228u);
    EXPECT_EQ(meter.ValueAt(0), 100);
    EXPECT_EQ(meter.ValueAt(224), 156); // the error count after the 56 meter words

    // The list is the count 100 and then one byte per preset: preset p sits at byte 4 + (p - 1),
    // so preset 5 is byte 8 and preset 100 byte 103; the sum proves no other byte is set.
    const CEmuFrame list = Ask(118, EmuWords({0}));
    ASSERT_EQ(list.payload.size(), 104u);
    EXPECT_EQ(list.ValueAt(0), 100);
    EXPECT_EQ(list.payload[4 + 4], 1);
    EXPECT_EQ(list.payload[4 + 99], 1);
    EXPECT_EQ(std::accumulate(list.payload.begin() + 4, list.payload.end(), 0), 2);

    // A 119 reply is the preset word, a zero word and the 300 header bytes as stored.
    EXPECT_EQ(Ask(119, EmuWords({5})).payload, R7CEmuJoin({EmuWords({5, 0}), header}));
    // A fresh preset information holds the routing map 0-7 and nothing else.
    const CEmuFrame fresh = Ask(119, EmuWords({0}));
    // 308 = 8 + 300; the routing map starts at header byte 292.
    ASSERT_EQ(fresh.payload.size(), 308u);
    EXPECT_EQ(R7CEmuSlice(fresh.payload, 8 + 292, 8), (R7CBytes{0, 1, 2, 3, 4, 5, 6, 7}));

    // 120 names the preset by its index: index 4 is preset 5.
    EXPECT_EQ(Ask(120, EmuWords({4, 9})).payload, R7CEmuJoin({EmuWords({4, 9, 0}), blocks}));

    // The input state set above comes back byte for byte; an output's state is 552 bytes and
    // starts with its channel number.
    EXPECT_EQ(Ask(179, EmuWords({3})).payload, inputState);
    const CEmuFrame outputState = Ask(179, EmuWords({12}));
    EXPECT_EQ(outputState.payload.size(), 552u);
    EXPECT_EQ(outputState.ValueAt(0), 12);

    // The band count is 16 bits wide, followed by 2 bytes for the current settings and 4 for a preset.
    EXPECT_EQ(Ask(181, EmuWords({10, 0})).payload, R7CEmuJoin({EmuWords({10, 0, 0}), locks, {2, 0, 0, 0}, bandLocks}));
    // For preset 3 the 16-bit count is followed by four bytes, so the band locks start two bytes
    // later than for the current settings.
    EXPECT_EQ(Ask(181, EmuWords({10, 3})).payload,
              R7CEmuJoin({EmuWords({10, 3, 0}), locks, {2, 0, 0, 0, 0, 0}, bandLocks}));

    // 183 and 185 put a zero word after the request words and before the stored bytes.
    EXPECT_EQ(Ask(183, EmuWords({7, 0})).payload, R7CEmuJoin({EmuWords({7, 0}), triplet}));
    EXPECT_EQ(Ask(185, EmuWords({4})).payload, R7CEmuJoin({EmuWords({4, 0}), sets}));
    // Preset 0, the current settings, answers the full 256 bytes though no sets were stored for
    // it.
    EXPECT_EQ(Ask(185, EmuWords({0})).payload.size(), 8u + 256u);

    // Chunk 3 is bytes 3072 to 4095 of the 4096 stored, after the three request words and a zero
    // word.
    EXPECT_EQ(Ask(149, EmuWords({6, 2, 3})).payload,
              R7CEmuJoin({EmuWords({6, 2, 3, 0}), R7CEmuSlice(coefficients, 3 * 1024, 1024)}));
    // 151 answers the preset word and then 8 names of 64 bytes, one per output: output 1's name
    // starts at byte 68, output 0's is empty.
    const CEmuFrame names = Ask(151, EmuWords({2}));
    ASSERT_EQ(names.payload.size(), 4u + 8 * 64);
    EXPECT_EQ(names.ValueAt(0), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(names.payload.data() + 4 + 64), "Horn");
    EXPECT_EQ(names.payload[4], 0);
}

TEST_F(EmuR7CTest, ModuleRecordsAreAnsweredInTheSlotFormAndForAPresetInTheLibraryForm)
{
    // Record offsets here are wire offsets minus the 12 bytes of the three header words, so 484 -
    // 12 = 472 is the channel count byte and 476 the file version.
    R7CBytes record = R7CEmuPattern(CEmuR7CDevice::kModuleRecordSize, 9);
    record[484 - 12] = 0xFE;            // channel count -2 as a signed byte
    EmuPutInt32At(record, 488 - 12, 7); // file version
    R7CBytes wire = R7CEmuJoin({EmuWords({2, 6, int32_t(record.size())}), record});
    // 178 carries channel 2, preset 6 and the length before the record; ModuleRecord takes the
    // preset first.
    EXPECT_TRUE(Write(178, wire));
    EXPECT_EQ(device.ModuleRecord(6, 2), record);

    device.SetModuleRecord(0, 2, record);
    // Preset 0 answers the slot form: the stored record unchanged after the three header words.
    EXPECT_EQ(Ask(177, EmuWords({2, 0})).payload, R7CEmuJoin({EmuWords({2, 0, 0}), record}));

    // For a stored preset the fields are rearranged: the count byte 0xFE at record byte 472 is
    // widened to the signed word -2 at 492, and the password moves from record byte 480 to 500.
    const CEmuFrame library = Ask(177, EmuWords({2, 6}));
    const R7CBytes& p = library.payload;
    ASSERT_EQ(p.size(), 12u + record.size());
    EXPECT_EQ(R7CEmuSlice(p, 12, 472), R7CEmuSlice(record, 0, 472));       // id, texts, names, notes
    EXPECT_EQ(R7CEmuSlice(p, 484, 6), R7CEmuSlice(record, 524 - 12, 6));   // channel bytes
    EXPECT_EQ(EmuGetInt32(p.data() + 492), -2);                            // channel count
    EXPECT_EQ(EmuGetInt32(p.data() + 496), 7);                             // file version
    EXPECT_EQ(R7CEmuSlice(p, 500, 32), R7CEmuSlice(record, 492 - 12, 32)); // password
    EXPECT_EQ(R7CEmuSlice(p, 532, 20), R7CEmuSlice(record, 532 - 12, 20)); // gain and delay blocks
}

TEST_F(EmuR7CTest, KeepsWhatItIsWrittenAndAnswersItBack)
{
    const R7CBytes header = R7CEmuPattern(300, 11);
    // 125 takes the preset word and the header length 300 before the header bytes.
    EXPECT_TRUE(Write(125, R7CEmuJoin({EmuWords({8, 300}), header})));
    EXPECT_EQ(Ask(119, EmuWords({8})).payload, R7CEmuJoin({EmuWords({8, 0}), header}));
    EXPECT_TRUE(device.IsUsed(8)); // a preset written is a preset in use

    // Channel blocks and locks are acknowledged with a non-zero first byte.
    const R7CBytes blocks = R7CEmuPattern(CEmuR7CDevice::ChannelBlocksSize(2), 12);
    // 180 carries channel, preset and length; it is read back with 120, whose index 7 is preset 8.
    const CEmuFrame blocksAck = Ask(180, R7CEmuJoin({EmuWords({2, 8, int32_t(blocks.size())}), blocks}));
    EXPECT_NE(blocksAck.payload.at(0), 0);
    EXPECT_EQ(Ask(120, EmuWords({7, 2})).payload, R7CEmuJoin({EmuWords({7, 2, 0}), blocks}));

    const R7CBytes locks = R7CEmuPattern(56, 13);
    const R7CBytes bands = R7CEmuPattern(3 * 24, 14);
    // The lock write is the 56 lock bytes, the band count as a full word and three 24-byte bands;
    // for preset 0 the 16-bit count and its two following bytes take the same four bytes, so the
    // read-back matches the write unchanged.
    const R7CBytes lockWire = R7CEmuJoin({locks, EmuWords({3}), bands});
    const CEmuFrame locksAck = Ask(182, R7CEmuJoin({EmuWords({15, 0, int32_t(lockWire.size())}), lockWire}));
    EXPECT_NE(locksAck.payload.at(0), 0);
    EXPECT_EQ(Ask(181, EmuWords({15, 0})).payload, R7CEmuJoin({EmuWords({15, 0, 0}), lockWire}));

    const R7CBytes triplet = R7CEmuPattern(24, 15);
    EXPECT_TRUE(Write(184, R7CEmuJoin({EmuWords({1, 8, 24}), triplet})));
    // 184 sends channel 1 of preset 8, kept under Triplet(preset, channel).
    EXPECT_EQ(device.Triplet(8, 1), triplet);
    // 186 always carries the current sets, whatever its first word.
    const R7CBytes sets = R7CEmuPattern(256, 16);
    EXPECT_TRUE(Write(186, R7CEmuJoin({EmuWords({0, 256}), sets})));
    EXPECT_EQ(device.SourceSets(0), sets);

    // FIR data: the configuration, four chunks of 255 words per output, and the names.
    const R7CBytes config = R7CEmuJoin({EmuWords({8}), {1, 0x05}, R7CEmuPattern(20, 17)});
    // The first word names the preset; FirConfig(8) returns the whole payload, that word included.
    EXPECT_TRUE(Write(146, config));
    EXPECT_EQ(device.FirConfig(8), config);
    const R7CBytes words = R7CEmuPattern(1020, 18);
    // {output 2, preset 8, chunk 1} with 1020 bytes; the reply pads the chunk to 1024 with four
    // zero bytes.
    EXPECT_TRUE(Write(147, R7CEmuJoin({EmuWords({2, 8, 1}), words})));
    EXPECT_EQ(Ask(149, EmuWords({2, 8, 1})).payload, R7CEmuJoin({EmuWords({2, 8, 1, 0}), words, {0, 0, 0, 0}}));
    R7CBytes namesWire = EmuWords({8});
    namesWire.resize(4 + 8 * 64, 0);
    // Only output 3's 64-byte field gets a name; 151 returns the whole write, preset word
    // included.
    std::copy_n("Sub", 3, namesWire.begin() + 4 + 3 * 64);
    EXPECT_TRUE(Write(150, namesWire));
    EXPECT_EQ(Ask(151, EmuWords({8})).payload, namesWire);

    // Device settings: name, status byte, lock word, network.
    R7CBytes name = EmuWords({50});
    name.resize(54, 0);
    std::copy_n("Foyer", 5, name.begin() + 4);
    // 113 carries a length word of 50 and a 50-byte name field; the name lands at byte 8 of the
    // info answer.
    EXPECT_TRUE(Write(113, name));
    EXPECT_STREQ(reinterpret_cast<const char*>(device.InfoAnswer().data() + 8), "Foyer");
    // 130 sets the status byte, echoed as one byte and read back below at info byte 8 + 81.
    EXPECT_EQ(Ask(130, EmuWords({3})).payload, R7CBytes{3});
    EXPECT_EQ(Ask(131, EmuWords({0x20000 | 1234})).payload, EmuWords({0x20000 | 1234}));
    // The lock word where the record keeps it, the permission word after it untouched.
    EXPECT_EQ(R7CEmuSlice(device.InfoAnswer(), 8 + 72, 8), R7CEmuJoin({EmuWords({0x20000 | 1234}), EmuWords({0})}));
    EXPECT_EQ(Ask(104, EmuWords({0})).payload.at(8 + 81), 3);
    // 188 takes six bytes, kept as they are and placed at info bytes 92 to 97.
    EXPECT_TRUE(Write(188, {1, 10, 0, 0, 7, 24}));
    EXPECT_EQ(device.NetworkSettings(), (R7CBytes{1, 10, 0, 0, 7, 24}));
    EXPECT_EQ(R7CEmuSlice(device.InfoAnswer(), 8 + 84, 6), (R7CBytes{1, 10, 0, 0, 7, 24}));
}

TEST_F(EmuR7CTest, StoresRecallsRenamesAndDeletesPresets)
{
    device.SetChannelBlocks(0, 1, R7CEmuPattern(CEmuR7CDevice::ChannelBlocksSize(1), 20));
    device.SetChannelBlocks(0, 9, R7CEmuPattern(CEmuR7CDevice::ChannelBlocksSize(9), 30));
    // The flags word at header bytes 264 to 267 of slot 4 is what the store keeps and the recall
    // reads.
    R7CBytes slotHeader(300, 0);
    slotHeader[264] = 0x2; // the slot's recall leaves the inputs alone
    device.SetHeader(4, slotHeader);
    // A stored slot keeps its recall flags over a store, and gives them to the current settings.
    device.SetUsed(4, true);

    // The store request is {index 3, length 185}, a 64-byte name and 121 filler bytes: 8 + 185 =
    // 193 in all. Index 3 addresses slot 4.
    R7CBytes store = EmuWords({3, 185});
    R7CBytes name(64, 0);
    std::copy_n("Evening", 7, name.begin());
    store.insert(store.end(), name.begin(), name.end());
    store.resize(193, 'n');
    // The reply carries the index, the slot's kept flags 0x2 and the name length 64, then the
    // name.
    EXPECT_EQ(Ask(114, store).payload, R7CEmuJoin({EmuWords({3, 0x2, 64}), name}));
    EXPECT_TRUE(device.IsUsed(4));
    EXPECT_EQ(device.ChannelBlocks(4, 9), device.ChannelBlocks(0, 9));
    // Header bytes 64 to 184 take the 121 filler bytes, so the 185-byte body is copied to the
    // header's start.
    EXPECT_EQ(R7CEmuSlice(device.Header(4), 64, 121), R7CBytes(121, 'n'));
    EXPECT_EQ(R7CEmuSlice(device.Header(0), 264, 4), EmuWords({0x2}));

    // Change the current settings, then recall: outputs come back whole, muted and with no lock byte set; inputs
    // and their names stay.
    const R7CBytes changedInput = R7CEmuPattern(CEmuR7CDevice::ChannelBlocksSize(1), 40);
    device.SetChannelBlocks(0, 1, changedInput);
    device.SetChannelBlocks(0, 9, R7CBytes(CEmuR7CDevice::ChannelBlocksSize(9), 0));
    // Taken from slot 4 before the recall; the asserts make sure ClearLocks below has locks to
    // clear, so the comparison proves the recall cleared them.
    CEmuR7CChannel recalledOutput = device.Channel(4, 9);
    ASSERT_NE(recalledOutput.delay.lock, 0);
    ASSERT_NE(recalledOutput.highPass.lock, 0);
    EXPECT_EQ(Ask(115, EmuWords({3})).payload, EmuWords({3}));
    EXPECT_EQ(device.ChannelBlocks(0, 1), changedInput);
    recalledOutput.ClearLocks();
    // Bit 0 of the gain flags is set by the recall; the state reply shows it at byte 16.
    recalledOutput.gain.flags |= 1;
    EXPECT_EQ(device.Channel(0, 9), recalledOutput);
    EXPECT_EQ(device.ChannelState(9).at(16) & 1, 1);
    EXPECT_EQ(R7CEmuSlice(device.Header(0), 64, 96), R7CBytes(96, 0)) << "the inputs' names stay";
    EXPECT_EQ(R7CEmuSlice(device.Header(0), 160, 25), R7CBytes(25, 'n')) << "the outputs' names are the slot's";

    // 117 takes the index, the length 64 and the new name.
    R7CBytes rename = EmuWords({3, 64});
    rename.resize(8 + 64, 0);
    std::copy_n("Night", 5, rename.begin() + 8);
    const CEmuFrame renamed = Ask(117, rename);
    EXPECT_EQ(renamed.ValueAt(0), 3);
    EXPECT_EQ(renamed.ValueAt(4), 64);
    EXPECT_STREQ(reinterpret_cast<const char*>(device.Header(4).data()), "Night");

    // 116 deletes: the slot is no longer used and its flags word is cleared.
    EXPECT_EQ(Ask(116, EmuWords({3})).payload, EmuWords({3}));
    EXPECT_FALSE(device.IsUsed(4));
    EXPECT_EQ(R7CEmuSlice(device.Header(4), 264, 4), EmuWords({0})) << "a deleted slot keeps no recall flags";
    // A store into the empty slot gives it and the current settings none.
    EXPECT_EQ(Ask(114, store).payload, R7CEmuJoin({EmuWords({3, 0, 64}), name}));
    EXPECT_EQ(R7CEmuSlice(device.Header(0), 264, 4), EmuWords({0}));
    EXPECT_EQ(Ask(116, EmuWords({3})).payload, EmuWords({3}));
    // A free slot is acknowledged and nothing changes.
    EXPECT_EQ(Ask(115, EmuWords({3})).payload, EmuWords({3}));
    EXPECT_EQ(device.ChannelBlocks(0, 1), changedInput);
}

TEST_F(EmuR7CTest, EveryPresetStartsAtTheFactorySettings)
{
    // Words of the channel state (179) and of preset 5's blocks (120, index 4) of a fresh device.
    const struct {
        const char* field;
        int channel;
        size_t stateAt;
        size_t blocksAt;
        int32_t value;
    } rows[] = {
        {"input high-pass frequency", 0, 228, 8 + 12 + 8 * 16, 1000},
        {"compressor attack", 1, 240, 8 + 12 + 8 * 16 + 8 + 4, 45000},
        {"compressor release", 2, 244, 8 + 12 + 8 * 16 + 8 + 8, 720000},
        {"compressor ratio", 3, 252, 8 + 12 + 8 * 16 + 8 + 12, 1},
        {"compressor knee", 4, 248, 8 + 12 + 8 * 16 + 8 + 16, 400},
        {"dynamic-EQ ratio", 5, 260 + 36, 8 + 12 + 8 * 16 + 8 + 24 + 12, 8},
        {"output low-pass frequency", 8, 432, 8 + 12 + 16 * 16 + 8, 2000000},
        {"limiter release factor", 9, 448, 8 + 12 + 16 * 16 + 16 + 8, 16},
        {"limiter clip threshold", 10, 452, 8 + 12 + 16 * 16 + 16 + 12, 400},
        {"limiter split frequency", 11, 480, 8 + 12 + 16 * 16 + 16 + 40, 200000},
    };
    // Each row checks both the current channel state and stored preset 5, so the factory value
    // must appear in each.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(Ask(179, EmuWords({row.channel})).ValueAt(row.stateAt), row.value);
        EXPECT_EQ(Ask(120, EmuWords({4, row.channel})).ValueAt(12 + row.blocksAt), row.value);
    }
    // Channel(preset, channel): channel 0 of the current settings here, channel 9 of preset 7
    // below.
    const CEmuR7CChannel input = device.Channel(0, 0);
    EXPECT_EQ(input.highPass.type, 108);
    EXPECT_EQ(input.bands[0].state, -1) << "no EQ band in use";
    const CEmuR7CChannel output = device.Channel(7, 9);
    EXPECT_EQ(output.lowPass.type, 208);
    EXPECT_EQ(output.lowPass.bypass, 1);
    EXPECT_EQ(output.limiter.autoMode, 1);
    // Output B takes the odd sources; the even ones start muted.
    EXPECT_EQ(output.slots[0].flags & 1, 1);
    EXPECT_EQ(output.slots[1].flags & 1, 0);
}

TEST_F(EmuR7CTest, ASingleObjectSetShowsInTheStateTheDumpAndTheBlocks)
{
    // Each set frame is {channel, object subIndex, command 0, values}; stateAt is the value's
    // offset in the 179 state and dumpAt its offset in the 104 dump, absent where the dump is not
    // checked.
    const struct {
        const char* object;
        CEmuFrame set;
        size_t stateAt;
        std::optional<size_t> dumpAt;
        int32_t value;
    } rows[] = {
        {"output gain", {10, 0, 0, R7CEmuJoin({EmuWords({-600}), {1}})}, 12, 344, -600},
        {"input delay", {1, 2, 0, R7CEmuJoin({EmuWords({1500, 0}), {0}})}, 20, 336, 1500},
        {"input EQ band slot 1",
         {2, 3, 0, R7CEmuJoin({EmuWords({300, 250000, 140, 0, 1}), {0, 0}, EmuWords({0})})},
         32 + 24 + 4,
         164 + 20 + 4,
         250000},
        {"output high-pass, behind no band in use",
         {12, 3, 0, R7CEmuJoin({EmuWords({0, 8000, 100, 110, 0}), {0, 0}})},
         420,
         324,
         8000},
        {"compressor ratio", {0, 5, 0, R7CEmuJoin({EmuWords({-1000, 4, 2000, 40000, 200}), {0}})}, 252, 24, 4},
        {"dynamic-EQ band 2 threshold",
         {5, 6, 0, R7CEmuJoin({EmuWords({2, 900, 300000, 200, 1, -1500, 6, 3000, 50000, 0, 2}), {0, 0, 0}})},
         260 + 88 + 20,
         32 + 88 + 20,
         -1500},
        {"limiter threshold",
         {15, 16, 0, R7CEmuJoin({EmuWords({-500, 3000, 8, 600, 12, -300, 45000, 16, 400, 16, 200000}), {0, 0}})},
         440,
         352,
         -500},
        {"output source gain slot 2",
         {9, 1, 0, R7CEmuJoin({EmuWords({77, 2, -1200}), {0}})},
         488 + 32,
         380 + 16,
         -1200},
        {"input source select slot 3", {4, 17, 0, R7CEmuJoin({EmuWords({3, 6}), {3}})}, 392 + 48 + 8, {}, 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.object);
        const int channel = row.set.index;
        // Captured before the set, to prove the set also reaches the current blocks.
        const R7CBytes blocksBefore = device.ChannelBlocks(0, channel);
        // The device acknowledges a set with the bare header.
        const auto acknowledgement = handler(row.set);
        ASSERT_TRUE(acknowledgement && acknowledgement->size() == 1);
        EXPECT_EQ(acknowledgement->front().index, row.set.index);
        EXPECT_EQ(acknowledgement->front().subIndex, row.set.subIndex);
        EXPECT_EQ(acknowledgement->front().command, row.set.command);
        EXPECT_TRUE(acknowledgement->front().payload.empty());
        // For the EQ row, state offset 32 + 24 + 4 = 60 and dump offset 164 + 20 + 4 = 188: bands
        // lie 24 bytes apart in the state and 20 in the dump.
        EXPECT_EQ(Ask(179, EmuWords({channel})).ValueAt(row.stateAt), row.value);
        if (row.dumpAt) {
            // Index channel with subIndex -1 asks for the whole channel's dump.
            const auto dump = handler(CEmuFrame{channel, -1, 104, EmuWords({0})});
            ASSERT_TRUE(dump && dump->size() == 1);
            EXPECT_EQ(dump->front().ValueAt(*row.dumpAt), row.value);
        }
        EXPECT_NE(device.ChannelBlocks(0, channel), blocksBefore);
        // Stored, the edit comes back with the preset's blocks.
        R7CBytes store = EmuWords({6, 185});
        store.resize(8 + 185, 0);
        Ask(114, store);
        EXPECT_EQ(Ask(120, EmuWords({6, channel})).payload,
                  R7CEmuJoin({EmuWords({6, channel, 0}), device.ChannelBlocks(0, channel)}));
    }
}

TEST_F(EmuR7CTest, OutOfRangeRequestsAreLeftToThePlainAcknowledgementAndChangeNothing)
{
    const struct {
        int32_t command;
        R7CBytes payload;
    } rows[] = {
        {119, EmuWords({101})},      {119, EmuWords({-1})},       {120, EmuWords({100, 0})},
        {120, EmuWords({0, 16})},    {179, EmuWords({16})},       {181, EmuWords({7, 0})},
        {181, EmuWords({8, 101})},   {177, EmuWords({8, 0})},     {183, EmuWords({8, 0})},
        {185, EmuWords({-1})},       {149, EmuWords({8, 0, 0})},  {149, EmuWords({0, 0, 4})},
        {151, EmuWords({101})},      {125, EmuWords({0, 300})},   {178, EmuWords({0, 0, 540})},
        {184, EmuWords({0, 0, 24})}, {186, EmuWords({0, 256})},   {147, EmuWords({0, 0, 4})},
        {150, EmuWords({0})},        {114, EmuWords({100, 185})}, {117, EmuWords({-1, 64})},
    };
    // A second device built from the same info answer holds the untouched state to compare with.
    const CEmuR7CDevice untouched(device.InfoAnswer());
    // The rows carry indexes outside the ranges accepted elsewhere, such as preset 101 or channel
    // 16, or writes whose announced body is absent; each must be left to the plain
    // acknowledgement.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_TRUE(Write(row.command, row.payload));
    }
    // Presets 0, 1 and 100 cover the current settings and both ends of the stored range.
    for (int preset : {0, 1, 100}) {
        EXPECT_EQ(device.Header(preset), untouched.Header(preset));
        EXPECT_EQ(device.ModuleRecord(preset, 0), untouched.ModuleRecord(preset, 0));
        EXPECT_EQ(device.Triplet(preset, 0), untouched.Triplet(preset, 0));
        EXPECT_EQ(device.SourceSets(preset), untouched.SourceSets(preset));
        EXPECT_EQ(device.FirCoefficients(preset, 0), untouched.FirCoefficients(preset, 0));
    }
    // A short or misaddressed block write still takes the acknowledgement, and keeps nothing.
    EXPECT_NE(Ask(180, EmuWords({16, 0, 0})).payload.at(0), 0);
    EXPECT_NE(Ask(182, EmuWords({7, 0, 60})).payload.at(0), 0);
    EXPECT_EQ(device.ChannelBlocks(0, 0), untouched.ChannelBlocks(0, 0));
    EXPECT_EQ(device.LockRecords(0, 0), untouched.LockRecords(0, 0));
}

TEST_F(EmuR7CTest, InjectsShortRepliesForeignIndexesAndAZeroAcknowledgement)
{
    // CutNextReply truncates only the next 179 reply to 10 bytes; the following one has the full
    // 552.
    device.CutNextReply(179, 10);
    EXPECT_EQ(Ask(179, EmuWords({8})).payload.size(), 10u);
    EXPECT_EQ(Ask(179, EmuWords({8})).payload.size(), 552u); // the next reply only

    device.ReplaceNextFirstWord(181, 3); // an input where an output belongs
    EXPECT_EQ(Ask(181, EmuWords({8, 0})).ValueAt(0), 3);
    EXPECT_EQ(Ask(181, EmuWords({8, 0})).ValueAt(0), 8);

    // Both faults hit the same 177 reply: cut to its 12 header bytes, with the channel word
    // replaced by 200.
    device.ReplaceNextFirstWord(177, 200);
    device.CutNextReply(177, 12);
    EXPECT_EQ(Ask(177, EmuWords({1, 0})).payload, EmuWords({200, 0, 0}));

    // The next 182 acknowledgement is a zero word; the one after is non-zero again.
    device.AcknowledgeNextWithZero();
    EXPECT_EQ(Ask(182, EmuWords({8, 0, 0})).payload, EmuWords({0}));
    EXPECT_NE(Ask(182, EmuWords({8, 0, 0})).payload.at(0), 0);
}

// A plain loopback client, reading frames as the program's connection does.
class R7CEmuClient {
public:
    // m_io is declared before m_socket, so it exists when the socket is built on it. connect
    // blocks, and throws a boost::system::system_error if nothing is listening.
    explicit R7CEmuClient(const CEmulatedDevice& device) : m_socket(m_io)
    {
        m_socket.connect(
            boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address_v4(device.Address()), device.TcpPort()));
    }
    void Request(const CEmuFrame& frame) { boost::asio::write(m_socket, boost::asio::buffer(frame.Encode())); }
    // Frames already buffered are returned first, since one read_some can bring several frames or
    // part of one; read_some blocks until bytes arrive and throws when the connection closes.
    CEmuFrame Next()
    {
        for (;;) {
            if (auto frame = m_reader.Next())
                return *frame;
            uint8_t buffer[8192];
            m_reader.Append(buffer, m_socket.read_some(boost::asio::buffer(buffer)));
        }
    }

private:
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::socket m_socket;
    CEmuFrameReader m_reader;
};

TEST(EmuR7CReportsTest, SendsItsReportsDumpsAndActionsOnRequest)
{
    CEmulator emulator;
    CEmuDeviceConfig config;
    config.address = CEmulator::DeviceAddress(0);
    config.infoRecord = EmuInfoRecord(CEmuR7CDevice::kModel, {0x02, 0x52, 0x37, 0x43, 0, 2}, "Rack");
    CEmulatedDevice& emulated = emulator.AddFamilyDevice(config);
    // PlayedAs returns the R7C device behind the emulated one; the test stops if it is null.
    CEmuR7CDevice* r7c = emulator.PlayedAs<CEmuR7CDevice>(emulated);
    ASSERT_NE(r7c, nullptr);
    R7CEmuClient client(emulated);
    // The first answer also shows the connection is open before anything is sent to it.
    client.Request({-1, 0, 104, EmuWords({0})});
    EXPECT_EQ(client.Next().payload.size(), 100u);

    // The whole-channel request after a settings change is answered with the channel's dump.
    R7CBytes dump = r7c->Dump(2);
    EmuPutInt32At(dump, 0, -450);        // gain
    EmuPutInt32At(dump, 164 + 4, 80000); // band 0 frequency
    EmuPutInt32At(dump, 336, 2500);      // delay
    r7c->SetDump(2, dump);
    // The reply is exactly the dump set above, with index 2 and subIndex -1 echoed; channel 13's
    // dump is 453 bytes, like channel 9's below.
    client.Request({2, -1, 104, EmuWords({0})});
    EXPECT_EQ(client.Next(), (CEmuFrame{2, -1, 104, dump}));
    client.Request({13, -1, 104, EmuWords({0})});
    EXPECT_EQ(client.Next().payload.size(), 453u);

    const std::array<uint8_t, 6> mac = {0x02, 0x52, 0x37, 0x43, 0, 2};
    // Each Send call below puts one frame on the connection, and the frames are read back in the
    // order sent.
    r7c->SetStatusReport(R7CEmuPattern(76, 3));
    r7c->SendMeterReport();
    r7c->SendStatusReport();
    r7c->SendNotify(9);
    r7c->SendSettingsChanged();
    r7c->SendChannelChanged(11);
    // The three values come back as the commands of the three frames after the channel-changed
    // report.
    for (int32_t progress : {126, 147, 150})
        r7c->SendProgress(progress);
    // A block report is 5 bytes, a gain word and one flags byte, under channel index 10 and
    // command 0.
    r7c->SendBlockReport(10, 0, R7CEmuJoin({EmuWords({-600}), {0x03}}));
    r7c->SendDump(9);
    // Every remote action goes out as command 135; their sizes differ with the entries each holds.
    r7c->SendRemoteAction(EmuR7CRecallAction({{mac, 0, 0, 0, 4}}));
    r7c->SendRemoteAction(EmuR7CGainAction({{mac, 1, 10, 3, 0}}, -250));
    r7c->SendRemoteAction(EmuR7CMuteAction({{mac, 0, 9, 0, 1}}));
    r7c->SendRemoteAction(EmuR7CRoutingAction({{mac, 1, 12, 0, 0}}, {{mac, 1, 12, 5, 0}, {mac, 1, 12, 6, 0}}));

    const struct {
        int32_t index, subIndex, command;
        size_t size;
    } expected[] = {{-1, 0, 111, 228}, {-1, 0, 128, 76},  {-1, 0, 129, 4},  {-1, 0, 132, 4},  {-1, 0, 187, 4},
                    {-1, 0, 126, 4},   {-1, 0, 147, 4},   {-1, 0, 150, 4},  {10, 0, 0, 5},    {9, -1, 104, 453},
                    {-1, 0, 135, 82},  {-1, 0, 135, 118}, {-1, 0, 135, 98}, {-1, 0, 135, 142}};
    std::vector<CEmuFrame> frames;
    for (const auto& row : expected) {
        frames.push_back(client.Next());
        SCOPED_TRACE(frames.size());
        EXPECT_EQ(frames.back().index, row.index);
        EXPECT_EQ(frames.back().subIndex, row.subIndex);
        EXPECT_EQ(frames.back().command, row.command);
        EXPECT_EQ(frames.back().payload.size(), row.size);
    }
    // frames[1] is the status report as set; frames[4] is the channel change, naming channel 11.
    EXPECT_EQ(frames[1].payload, R7CEmuPattern(76, 3));
    EXPECT_EQ(frames[4].ValueAt(0), 11);

    // The actions' fields where the receiver reads them.
    const R7CBytes& recall = frames[10].payload;
    EXPECT_EQ(EmuGetInt32(recall.data() + 4), 1);
    EXPECT_EQ(EmuGetInt32(recall.data() + 68), 1);
    EXPECT_EQ(R7CEmuSlice(recall, 72, 6), R7CBytes(mac.begin(), mac.end()));
    EXPECT_EQ(EmuGetInt32(recall.data() + 78), 4);
    // The gain value is the second-to-last word, 8 bytes before the end.
    const R7CBytes& gain = frames[11].payload;
    EXPECT_EQ(EmuGetInt32(gain.data() + 80), 1);
    EXPECT_EQ(R7CEmuSlice(gain, 84, 6), R7CBytes(mac.begin(), mac.end()));
    EXPECT_EQ(EmuGetInt32(gain.data() + 84 + 10), 1);  // source slot
    EXPECT_EQ(EmuGetInt32(gain.data() + 84 + 14), 10); // channel
    EXPECT_EQ(EmuGetInt32(gain.data() + 84 + 18), 3);  // slot
    EXPECT_EQ(EmuGetInt32(gain.data() + gain.size() - 8), -250);
    const R7CBytes& mute = frames[12].payload;
    EXPECT_EQ(EmuGetInt32(mute.data() + 68), 1);
    EXPECT_EQ(EmuGetInt32(mute.data() + 72 + 14), 9);
    EXPECT_EQ(EmuGetInt32(mute.data() + 72 + 22), 1);
    // One A entry starts at 72, the B count follows at 94, and the B entries start at 98 and 120,
    // 22 bytes apart, each with its slot word at offset 18: 98 + 18 = 116 reads 5 and 120 + 18 =
    // 138 reads 6.
    const R7CBytes& routing = frames[13].payload;
    EXPECT_EQ(EmuGetInt32(routing.data() + 68), 1);
    EXPECT_EQ(EmuGetInt32(routing.data() + 72 + 14), 12);
    EXPECT_EQ(EmuGetInt32(routing.data() + 94), 2); // count B after the one A entry
    EXPECT_EQ(EmuGetInt32(routing.data() + 98 + 18), 5);
    EXPECT_EQ(EmuGetInt32(routing.data() + 120 + 18), 6);
}

} // namespace
