// The emulated R7A device is what the online tests hold the program against, so its own wire behaviour is
// checked here with a plain socket: requests built by hand, answers read at the offsets of the device's layouts.

#include "tests/emulator/CEmuFrameReader.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"
#include "tests/emulator/CEmulator.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace asio = boost::asio;
using asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// The same MAC goes into both the emulator's info record and the R7A model, and it is found again
// at offset 8 + 52 of the information answer.
const std::array<uint8_t, 6> kMac = {0x02, 0x53, 0x4E, 0x44, 0x00, 0x07};

// Appends the words to the payload in the given order, each encoded by EmuPutInt32, after the
// three header fields.
CEmuFrame Request(int32_t index, int32_t subIndex, int32_t command, std::initializer_list<int32_t> words)
{
    CEmuFrame frame{index, subIndex, command, {}};
    for (int32_t word : words)
        EmuPutInt32(frame.payload, word);
    return frame;
}

// Decodes four bytes at the offset with EmuGetInt32. Callers assert the payload's size first, so
// the offset plus four stays inside the bytes.
int32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    return EmuGetInt32(bytes.data() + offset);
}

std::string TextAt(const std::vector<uint8_t>& bytes, size_t offset, size_t size)
{
    const char* start = reinterpret_cast<const char*>(bytes.data() + offset);
    // strnlen stops at the first NUL or at the field width. A name that fills its whole field
    // without a terminator is still cut at the width, and bytes after a NUL are dropped.
    return std::string(start, strnlen(start, size));
}

// A program's side of one connection, reduced to sending a request and reading frames.
class Client {
public:
    // Connects synchronously to the emulated device's address and TCP port, so the constructor
    // returns with the connection made or throws.
    explicit Client(const CEmulatedDevice& device) : m_socket(m_io)
    {
        m_socket.connect(tcp::endpoint(asio::ip::make_address_v4(device.Address()), device.TcpPort()));
    }
    void Send(const CEmuFrame& frame) { asio::write(m_socket, asio::buffer(frame.Encode())); }
    CEmuFrame Read()
    {
        // Returns a frame already buffered before reading again. Bytes from one read_some that
        // hold several frames are handed out by successive calls without touching the socket. When
        // no whole frame is buffered, the call blocks in read_some, which throws on a socket
        // error.
        for (;;) {
            if (auto frame = m_reader.Next())
                return *frame;
            uint8_t buffer[8192];
            m_reader.Append(buffer, m_socket.read_some(asio::buffer(buffer)));
        }
    }
    // Sends the request and returns the answer, which must carry the request's header.
    CEmuFrame Ask(const CEmuFrame& request)
    {
        // The header checks use EXPECT, so a mismatch is recorded but the answer is still returned
        // for the caller's own checks.
        Send(request);
        CEmuFrame answer = Read();
        EXPECT_EQ(answer.index, request.index);
        EXPECT_EQ(answer.subIndex, request.subIndex);
        EXPECT_EQ(answer.command, request.command);
        return answer;
    }

private:
    // m_io must be declared before m_socket, because the socket is constructed from it in the
    // initialiser list.
    asio::io_context m_io;
    tcp::socket m_socket;
    // The reader keeps leftover bytes between calls to Read, so a frame split across two reads is
    // reassembled.
    CEmuFrameReader m_reader;
};

class R7AEmulatorTest : public ::testing::Test {
protected:
    // Model 318 answers on device address 0, with an info record built from the same model, MAC
    // and name. The emulator is declared first, so it exists before AddDevice is called in
    // device's initialiser. Attach then connects the R7A behaviour to that emulated device.
    R7AEmulatorTest()
        : r7a(318, kMac, "Stage Left"),
          device(emulator.AddDevice({CEmulator::DeviceAddress(0), EmuInfoRecord(318, kMac, "Stage Left"), true}))
    {
        r7a.Attach(device);
    }

    CEmulator emulator;
    CEmuR7ADevice r7a;
    CEmulatedDevice& device;
};

TEST_F(R7AEmulatorTest, AnswersTheInformationRequestWithItsRecord)
{
    r7a.SetInfoWord(CEmuR7ADevice::kInfoLock, 0x20123);
    r7a.SetInfoWord(CEmuR7ADevice::kInfoPermissions, 0x4004);
    r7a.SetInfoByte(CEmuR7ADevice::kInfoCurrentPreset, 0x83);
    Client client(device);

    // Command 104 at index -1 asks for the information record. The answer is 8 bytes of words (the
    // first is the model code) followed by the 84-byte record.
    const CEmuFrame answer = client.Ask(Request(-1, 0, 104, {0}));
    ASSERT_EQ(answer.payload.size(), 8u + 84u);
    EXPECT_EQ(WordAt(answer.payload, 0), 318);
    EXPECT_EQ(TextAt(answer.payload, 8, 50), "Stage Left");
    EXPECT_TRUE(std::equal(kMac.begin(), kMac.end(), answer.payload.begin() + 8 + 52));
    EXPECT_EQ(WordAt(answer.payload, 8 + 60), 10000100);
    EXPECT_EQ(WordAt(answer.payload, 8 + 64), 96000);
    // The words set through SetInfoWord come back at record offsets 72 and 76, and the preset byte
    // at 83.
    EXPECT_EQ(WordAt(answer.payload, 8 + 72), 0x20123);
    EXPECT_EQ(WordAt(answer.payload, 8 + 76), 0x4004);
    EXPECT_EQ(answer.payload[8 + 82], 0x40);
    EXPECT_EQ(answer.payload[8 + 83], 0x83);
}

TEST_F(R7AEmulatorTest, KeepsTheNameSystemFlagLockAndInputModeItIsSent)
{
    Client client(device);
    CEmuFrame name{-1, 0, 113, {}};
    // The name frame is a length word of 50 followed by a 50-byte zero-padded buffer, 54 bytes in
    // all.
    EmuPutInt32(name.payload, 50);
    name.payload.resize(54, 0);
    std::memcpy(name.payload.data() + 4, "Balcony", 7);
    client.Ask(name);

    struct Case {
        int32_t command;
        int32_t value;
        int32_t answered; // what the answer carries back
    } cases[] = {{123, 1, 0}, {131, 0x21234, 0x21234}, {133, 0x1001, 0x1001}, {130, 0x05, 0x05}};
    for (const auto& c : cases)
        EXPECT_EQ(client.Ask(Request(-1, 0, c.command, {c.value})).ValueAt(0), c.answered) << c.command;

    const auto info = r7a.Info();
    EXPECT_EQ(TextAt(info, 0, 50), "Balcony");
    EXPECT_EQ(WordAt(info, 68), 1);
    EXPECT_EQ(WordAt(info, 72), 0x21234);
    EXPECT_EQ(WordAt(info, 76), 0x1001);
    // The input mode sent by command 130 is a single byte at offset 81, not a word.
    EXPECT_EQ(info[81], 0x05);
}

TEST_F(R7AEmulatorTest, TheCurrentHeaderAndPresetListShowTheFactoryStateAndTheStoredSlots)
{
    // Slots 0, 41 and 99 are marked stored, to be found again in the preset list.
    r7a.SetStored(0, true);
    r7a.SetStored(41, true);
    r7a.SetStored(99, true);
    Client client(device);

    // Number 0 asks for the current header, answered as 8 bytes of words followed by the 256-byte
    // header.
    const CEmuFrame header = client.Ask(Request(-1, 0, 119, {0}));
    ASSERT_EQ(header.payload.size(), 8u + 256u);
    EXPECT_EQ(WordAt(header.payload, 0), 0);
    const std::vector<uint8_t> h(header.payload.begin() + 8, header.payload.end());
    EXPECT_EQ(TextAt(h, 0, 64), "Current Settings");
    // Channel names are 12 bytes each from offset 64, the four inputs first. Output 8 is therefore
    // entry 11, and the names end at 64 + 12 * 12 = 208.
    EXPECT_EQ(TextAt(h, 64, 12), "Input A");
    EXPECT_EQ(TextAt(h, 64 + 3 * 12, 12), "Input D");
    EXPECT_EQ(TextAt(h, 64 + 4 * 12, 12), "Output 1");
    EXPECT_EQ(TextAt(h, 64 + 11 * 12, 12), "Output 8");
    EXPECT_EQ(WordAt(h, 208), 96000);
    const uint8_t links[12] = {1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128};
    // In the factory links, each channel's mask holds only its own bit: 1 to 8 for the four
    // inputs, 1 to 128 for the eight outputs.
    EXPECT_TRUE(std::equal(std::begin(links), std::end(links), h.begin() + 228));
    EXPECT_EQ(h[226], 0); // FIR not used

    EXPECT_EQ(TextAt(client.Ask(Request(-1, 0, 119, {42})).payload, 8, 64), "Preset 42");

    const CEmuFrame list = client.Ask(Request(-1, 0, 118, {0}));
    // The list is a count word of 100 followed by one byte per slot, 1 where stored.
    ASSERT_EQ(list.payload.size(), 4u + 100u);
    EXPECT_EQ(WordAt(list.payload, 0), 100);
    for (int slot = 0; slot < 100; ++slot)
        EXPECT_EQ(list.payload[4 + size_t(slot)], slot == 0 || slot == 41 || slot == 99 ? 1 : 0) << slot;
}

// Fields of the channel answers at the offsets the device sends them, against the state they were built from.
TEST_F(R7AEmulatorTest, ChannelAnswersCarryEveryBlockOfTheChannelAtItsOffset)
{
    const CEmuR7ASettings s = CEmuR7ASettings::Distinct(3);
    r7a.SetSettings(0, s);
    Client client(device);

    // Index 1 with sub-index -1 asks for the second input's whole channel, which is why every
    // field reads index 1 of the settings. 464 bytes fit the input layout exactly: the last field,
    // the delay, sits at 460.
    const auto input = client.Ask(Request(1, -1, 104, {0})).payload;
    ASSERT_EQ(input.size(), 464u);
    struct Field {
        size_t offset;
        int32_t expected;
    };
    // Input layout: gain 16 bytes (flags byte at 12), compressor 24, then three dynamic-EQ bands
    // of 44 up to 172. Eight EQ bands of 20 follow up to 332, then the high-pass of 12 and
    // graphic-EQ words from 344 (bypass at 456), with the delay at 460. Band 5 is input 1's third
    // band (1 * 3 + 2), and EQ 15 is its eighth.
    const Field inputFields[] = {
        {0, s.gains[1].gain},
        {16, s.compressors[1].threshold},
        {20, s.compressors[1].attack},
        {24, s.compressors[1].release},
        {28, s.compressors[1].knee},
        {32, s.compressors[1].ratio},
        {40 + 44 * 2 + 0, s.dynamicEqs[5].type},
        {40 + 44 * 2 + 4, s.dynamicEqs[5].frequency},
        {40 + 44 * 2 + 8, s.dynamicEqs[5].gain},
        {40 + 44 * 2 + 12, s.dynamicEqs[5].q},
        {40 + 44 * 2 + 20, s.dynamicEqs[5].threshold},
        {40 + 44 * 2 + 24, s.dynamicEqs[5].attack},
        {40 + 44 * 2 + 28, s.dynamicEqs[5].release},
        {40 + 44 * 2 + 32, s.dynamicEqs[5].auxLevel},
        {40 + 44 * 2 + 36, s.dynamicEqs[5].ratio},
        {40 + 44 * 2 + 40, int32_t(s.dynamicEqs[5].mode)},
        {172 + 20 * 7 + 0, s.inputEqs[15].type},
        {172 + 20 * 7 + 4, s.inputEqs[15].frequency},
        {172 + 20 * 7 + 8, s.inputEqs[15].gain},
        {172 + 20 * 7 + 12, s.inputEqs[15].q},
        {332, s.inputHighPass[1].type},
        {336, s.inputHighPass[1].frequency},
        {344 + 4 * 27, s.graphicEqs[1].bands[27]},
        {460, s.delays[1].delay},
    };
    for (const auto& f : inputFields)
        EXPECT_EQ(WordAt(input, f.offset), f.expected) << "input offset " << f.offset;
    EXPECT_EQ(input[12], s.gains[1].flags);
    EXPECT_EQ(input[40 + 44 * 2 + 16], s.dynamicEqs[5].bypass);
    EXPECT_EQ(input[172 + 20 * 7 + 16], s.inputEqs[15].bypass);
    EXPECT_EQ(input[340], s.inputHighPass[1].bypass);
    EXPECT_EQ(input[456], s.graphicEqs[1].bypass);

    // The four inputs take indices 0 to 3, so channel 10 is output index 6: its gain and delay use
    // index 10, its filters and limiter index 6.
    const auto output = client.Ask(Request(10, -1, 104, {0})).payload; // output 6
    ASSERT_EQ(output.size(), 464u);
    // Output layout: sixteen EQ bands of 20 up to 320, high-pass at 320, low-pass at 332, gain at
    // 344, limiter words from 360, then four matrix entries of 16 from 388 (one per input), with
    // the delay at 452.
    const Field outputFields[] = {
        {20 * 15 + 0, s.outputEqs[6 * 16 + 15].type},
        {20 * 15 + 4, s.outputEqs[6 * 16 + 15].frequency},
        {20 * 15 + 8, s.outputEqs[6 * 16 + 15].gain},
        {20 * 15 + 12, s.outputEqs[6 * 16 + 15].q},
        {320, s.outputHighPass[6].type},
        {324, s.outputHighPass[6].frequency},
        {332, s.outputLowPass[6].type},
        {336, s.outputLowPass[6].frequency},
        {344, s.gains[10].gain},
        {360, s.limiters[6].threshold},
        {364, s.limiters[6].attack},
        {368, s.limiters[6].releaseFactor},
        {372, s.limiters[6].clipThreshold},
        {376, s.limiters[6].clipReleaseFactor},
        {380, s.limiters[6].autoMode},
        {388 + 16 * 0, s.matrix[0 * 8 + 6].gain},
        {388 + 16 * 3, s.matrix[3 * 8 + 6].gain},
        {452, s.delays[10].delay},
    };
    for (const auto& f : outputFields)
        EXPECT_EQ(WordAt(output, f.offset), f.expected) << "output offset " << f.offset;
    EXPECT_EQ(output[20 * 15 + 16], s.outputEqs[6 * 16 + 15].bypass);
    EXPECT_EQ(output[328], s.outputHighPass[6].bypass);
    EXPECT_EQ(output[340], s.outputLowPass[6].bypass);
    EXPECT_EQ(output[356], s.gains[10].flags);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(output[388 + 16 * size_t(i) + 12], s.matrix[size_t(i) * 8 + 6].flags & 1) << "matrix input " << i;
}

// The block data of a stored preset, read at the offsets of the block layouts.
TEST_F(R7AEmulatorTest, PresetDataAnswersCarryTheBlocksOfTheSlot)
{
    const CEmuR7ASettings s = CEmuR7ASettings::Distinct(5);
    // Settings index 0 is the current state and slot n is held at index n + 1, so slot 7 uses
    // index 8.
    r7a.SetSettings(8, s); // slot 7
    r7a.SetStored(7, true);
    Client client(device);

    struct Field {
        int block;
        size_t offset;
        int32_t expected;
    } fields[] = {
        // block 0: per input gain (16), compressor (24), three dynamic-EQ bands (44 each): 172 bytes an input
        {0, 172 * 2 + 0, s.gains[2].gain},
        {0, 172 * 2 + 16, s.compressors[2].threshold},
        {0, 172 * 2 + 16 + 12, s.compressors[2].ratio},
        {0, 172 * 2 + 40 + 44 * 1 + 0, s.dynamicEqs[7].threshold},
        {0, 172 * 2 + 40 + 44 * 1 + 24, s.dynamicEqs[7].frequency},
        {0, 172 * 2 + 40 + 44 * 1 + 40, int32_t(s.dynamicEqs[7].mode)},
        // block 1: per input eight bands (16 each), the short high-pass (8), the graphic EQ (116): 252 bytes
        {1, 252 * 3 + 16 * 5 + 0, s.inputEqs[29].frequency},
        {1, 252 * 3 + 16 * 5 + 4, s.inputEqs[29].gain},
        {1, 252 * 3 + 16 * 5 + 8, s.inputEqs[29].q},
        {1, 252 * 3 + 128, s.inputHighPass[3].frequency},
        {1, 252 * 3 + 136 + 4 * 13, s.graphicEqs[3].bands[13]},
        // block 2: the matrix gains output-major, then the twelve delays
        {2, (5 * 4 + 2) * 16, s.matrix[2 * 8 + 5].gain},
        {2, 512 + 11 * 12, s.delays[11].delay},
        // blocks 3 and 4: per output sixteen bands, short high- and low-pass, gain, limiter: 316 bytes
        {3, 316 * 1 + 16 * 9, s.outputEqs[16 + 9].frequency},
        {3, 316 * 1 + 256, s.outputHighPass[1].frequency},
        {3, 316 * 1 + 264, s.outputLowPass[1].frequency},
        {3, 316 * 1 + 272, s.gains[5].gain},
        {3, 316 * 1 + 288, s.limiters[1].threshold},
        {4, 316 * 3 + 288 + 20, s.limiters[7].autoMode},
        {4, 316 * 3 + 272, s.gains[11].gain},
    };
    // The sizes follow the layouts: 172 * 4 = 688 and 252 * 4 = 1008. 512 matrix bytes plus twelve
    // 12-byte delays gives 656, and 316 * 4 = 1264, so block 3 holds outputs 1 to 4 and block 4
    // outputs 5 to 8.
    const size_t sizes[] = {688, 1008, 656, 1264, 1264};
    std::vector<uint8_t> blocks[5];
    for (int b = 0; b < 5; ++b) {
        // Command 120 asks for slot 7's block b. The answer's first two words echo the slot and
        // the block, and the block's bytes start after 12 bytes.
        const CEmuFrame answer = client.Ask(Request(-1, 0, 120, {7, b}));
        ASSERT_EQ(answer.payload.size(), 12 + sizes[b]) << "block " << b;
        EXPECT_EQ(WordAt(answer.payload, 0), 7);
        EXPECT_EQ(WordAt(answer.payload, 4), b);
        blocks[b].assign(answer.payload.begin() + 12, answer.payload.end());
    }
    for (const auto& f : fields)
        EXPECT_EQ(WordAt(blocks[f.block], f.offset), f.expected) << "block " << f.block << " offset " << f.offset;
    EXPECT_EQ(blocks[1][252 * 3 + 128 + 4], s.inputHighPass[3].type);
    EXPECT_EQ(blocks[3][316 * 1 + 264 + 4], s.outputLowPass[1].type);
    EXPECT_EQ(blocks[0][172 * 2 + 12], s.gains[2].flags);
}

// What the program sends when it writes the file's settings: a header and five blocks per preset number. The
// emulator ends holding exactly those bytes, and answers them back unchanged.
TEST_F(R7AEmulatorTest, HeadersAndBlocksSentAreHeldAndReadBackByteForByte)
{
    const CEmuR7ASettings current = CEmuR7ASettings::Distinct(1, r7a.ModelCode());
    const CEmuR7ASettings preset = CEmuR7ASettings::Distinct(2, r7a.ModelCode());
    std::vector<uint8_t> header = CEmuR7ADevice::FactoryHeader("Front Fill");
    // Offset 228 + 5 is channel 5's link mask, the second output; 3 sets bits 0 and 1.
    header[225] = 3;     // routing mode
    header[228 + 5] = 3; // output 2 linked with output 1
    Client client(device);

    // Number 0 writes the current state and 5 writes a preset. Each number gets a header frame
    // (number, length 256, header), then five block frames (number, block, size, data).
    for (const auto& [number, settings] : {std::pair{0, current}, std::pair{5, preset}}) {
        CEmuFrame head{-1, 0, 125, {}};
        EmuPutInt32(head.payload, number);
        EmuPutInt32(head.payload, 256);
        head.payload.insert(head.payload.end(), header.begin(), header.end());
        client.Ask(head);
        // The blocks are sent out of numeric order, so the byte-for-byte result also shows each
        // block placed by the number it carries.
        for (int b : {0, 1, 3, 4, 2}) {
            CEmuFrame block{-1, 0, 126, {}};
            const auto data = settings.WriteBlock(b);
            for (int32_t word : {number, b, int32_t(data.size())})
                EmuPutInt32(block.payload, word);
            block.payload.insert(block.payload.end(), data.begin(), data.end());
            client.Ask(block);
        }
    }

    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(r7a.Settings(0).WriteBlock(b), current.WriteBlock(b)) << "block " << b;
        EXPECT_EQ(r7a.Settings(5).WriteBlock(b), preset.WriteBlock(b)) << "block " << b;
    }
    EXPECT_EQ(r7a.Settings(5), preset);
    EXPECT_EQ(r7a.Header(0), header);
    EXPECT_EQ(r7a.Header(5), header);
    // Preset number 5 lands in slot 4, held at settings index 5, so slot 5 stays unstored.
    EXPECT_TRUE(r7a.IsStored(4));
    EXPECT_FALSE(r7a.IsStored(5));
    for (int b = 0; b < 5; ++b) {
        // Slot 4 is read back with command 120, and each block after its 12-byte prefix must equal
        // what was sent.
        const auto answer = client.Ask(Request(-1, 0, 120, {4, b})).payload;
        const auto sent = preset.WriteBlock(b);
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), answer.begin() + 12, answer.end())) << "block " << b;
    }
}

TEST_F(R7AEmulatorTest, FirConfigurationPlacesTheChunksAndAnswersThemByNumber)
{
    Client client(device);
    // mode 2 (four channels of 512 taps) on FIR channels 0 and 2: chunks 0-1 channel 0, chunks 2-3 channel 2
    for (int32_t chunk = 0; chunk < 4; ++chunk) {
        // Each chunk is 256 words valued chunk * 1000 + tap, so a coefficient shows where it came
        // from. For example, 1000 + 44 at channel 0 tap 300 is chunk 1's tap 44, since 300 - 256 =
        // 44.
        CEmuFrame frame = Request(-1, 0, 147, {3, chunk});
        for (int t = 0; t < 256; ++t)
            EmuPutInt32(frame.payload, chunk * 1000 + t);
        client.Ask(frame);
    }
    CEmuFrame names = Request(-1, 0, 150, {3});
    // The names payload is the number word followed by eight 64-byte names; the name goes into FIR
    // channel 2's field.
    names.payload.resize(4 + 8 * 64, 0);
    std::memcpy(names.payload.data() + 4 + 2 * 64, "horn.csv", 8);
    client.Ask(names);
    // The configuration is the number word, a mode byte, a channel-mask byte (0x05 selects FIR
    // channels 0 and 2), a word, and eight two-byte delays valued 1 to 8.
    CEmuFrame config = Request(-1, 0, 146, {3});
    config.payload.push_back(2);    // mode
    config.payload.push_back(0x05); // mask
    EmuPutInt32(config.payload, 0x11);
    for (int16_t delay = 0; delay < 8; ++delay)
        config.payload.insert(config.payload.end(), {uint8_t(delay + 1), 0});
    client.Ask(config);

    const auto header = r7a.Header(3);
    EXPECT_EQ(header[226], 2);
    EXPECT_EQ(header[227], 0x05);
    EXPECT_EQ(WordAt(header, 220), 0x11);
    // Each delay sits at 240 + 2 * index, so delay 7 reads back as 8.
    EXPECT_EQ(header[240 + 2 * 7], 8);
    const auto fir = r7a.FirData(3);
    EXPECT_EQ(fir.coefficients[0 * 1024 + 300], 1000 + 44);
    // Each FIR channel holds 1024 coefficients. Channel 2 takes chunks 2 and 3 (2000 to 3255), and
    // channel 1, outside the mask, stays 0.
    EXPECT_EQ(fir.coefficients[2 * 1024 + 0], 2000);
    EXPECT_EQ(fir.coefficients[2 * 1024 + 511], 3255);
    EXPECT_EQ(fir.coefficients[1 * 1024 + 0], 0);
    EXPECT_EQ(fir.names[2], "horn.csv");

    // Chunk 3 is asked for by number. The answer is a 12-byte prefix echoing the number and chunk,
    // followed by 256 words.
    const auto chunk = client.Ask(Request(-1, 0, 149, {3, 3})).payload;
    ASSERT_EQ(chunk.size(), 12u + 1024u);
    EXPECT_EQ(WordAt(chunk, 0), 3);
    EXPECT_EQ(WordAt(chunk, 4), 3);
    EXPECT_EQ(WordAt(chunk, 12), 3000);
    EXPECT_EQ(WordAt(chunk, 12 + 4 * 255), 3255);
    const auto read = client.Ask(Request(-1, 0, 151, {3})).payload;
    ASSERT_EQ(read.size(), 4u + 512u);
    EXPECT_EQ(TextAt(read, 4 + 2 * 64, 64), "horn.csv");
}

// A single-object change is answered with the object's report in the form the device sends on its own, so the
// program reads back what the device now runs.
TEST_F(R7AEmulatorTest, SingleObjectChangesAreAppliedAndAnsweredWithTheObjectsReport)
{
    Client client(device);

    // Channel 5, the second output, takes a gain frame with command 1: gain word, two flag bytes,
    // two zero words. The report puts the flags at offset 12 instead of 4.
    CEmuFrame mute{5, 0, 1, {}}; // output 2 gain, mute switched on
    EmuPutInt32(mute.payload, -450);
    mute.payload.insert(mute.payload.end(), {0x01, 0x00});
    EmuPutInt32(mute.payload, 0), EmuPutInt32(mute.payload, 0);
    auto answer = client.Ask(mute).payload;
    EXPECT_EQ(WordAt(answer, 0), -450);
    EXPECT_EQ(answer[12], 0x01);

    CEmuFrame lowPass{7, 3, 0, {}}; // output 4 low-pass
    for (int32_t word : {0, 800000, 70, 204, 17})
        EmuPutInt32(lowPass.payload, word);
    lowPass.payload.insert(lowPass.payload.end(), {0x01, 0x00});
    // The low-pass report gives the words back in a different order from the request: 17, 204,
    // then the frequency, with the bypass byte at 12.
    answer = client.Ask(lowPass).payload;
    EXPECT_EQ(WordAt(answer, 0), 17);
    EXPECT_EQ(WordAt(answer, 4), 204);
    EXPECT_EQ(WordAt(answer, 8), 800000);
    EXPECT_EQ(answer[12], 0x01);

    CEmuFrame band{2, 3, 0, {}}; // third input, PEQ band 6 at the lowest frequency, which travels as 0
    // The last word, 6, picks the band. The frequency sent as 0 is stored and reported as 1000.
    for (int32_t word : {-250, 0, 140, 1, 6})
        EmuPutInt32(band.payload, word);
    band.payload.insert(band.payload.end(), {0x00, 0x00});
    answer = client.Ask(band).payload;
    EXPECT_EQ(WordAt(answer, 0), 6);
    EXPECT_EQ(WordAt(answer, 4), 1);
    EXPECT_EQ(WordAt(answer, 8), 1000);
    EXPECT_EQ(WordAt(answer, 12), -250);
    EXPECT_EQ(WordAt(answer, 16), 140);

    CEmuFrame limiter{11, 4, 0, {}}; // output 8 limiter
    for (int32_t word : {-700, 2000, 8, 600, 4, 0})
        EmuPutInt32(limiter.payload, word);
    limiter.payload.push_back(0);
    answer = client.Ask(limiter).payload;
    EXPECT_EQ(WordAt(answer, 0), -700);
    // The report's word at 20 carries the limiter's last word, sent as 0.
    EXPECT_EQ(WordAt(answer, 20), 0);

    CEmuFrame matrix{9, 1, 0, {}}; // third input to sixth output, key 77
    // Word 2 picks the input, and channel 9, the sixth output, picks the output; the entry is
    // matrix[2 * 8 + 5].
    for (int32_t word : {77, 2, -1200})
        EmuPutInt32(matrix.payload, word);
    matrix.payload.insert(matrix.payload.end(), {0x01, 0x00});
    EmuPutInt32(matrix.payload, 0), EmuPutInt32(matrix.payload, 0);
    client.Ask(matrix);

    CEmuFrame delay{0, 2, 0, {}};
    // Channel 0 with sub-index 2 sets the first input's delay.
    EmuPutInt32(delay.payload, 12500), EmuPutInt32(delay.payload, 0);
    delay.payload.push_back(0);
    EXPECT_EQ(WordAt(client.Ask(delay).payload, 0), 12500);

    const CEmuR7ASettings s = r7a.Settings(0);
    EXPECT_EQ(s.gains[5].gain, -450);
    EXPECT_EQ(s.gains[5].flags, 0x01);
    // The filter sent as a low-pass stores its bypass byte 0x01 as the fifth field.
    EXPECT_EQ(s.outputLowPass[3], (EmuFilter{800000, 0, 70, 204, 1, 0}));
    EXPECT_EQ(s.inputEqs[2 * 8 + 6], (EmuFilter{1000, -250, 140, 1, 0, 0}));
    EXPECT_EQ(s.limiters[7].threshold, -700);
    EXPECT_EQ(s.limiters[7].autoMode, 0);
    EXPECT_EQ(s.matrix[2 * 8 + 5].gain, -1200);
    EXPECT_EQ(s.matrix[2 * 8 + 5].flags, 0x01);
    EXPECT_EQ(s.delays[0].delay, 12500);
    // and the channel answers follow
    EXPECT_EQ(WordAt(client.Ask(Request(9, -1, 104, {0})).payload, 388 + 2 * 16), -1200);
}

TEST_F(R7AEmulatorTest, PresetStoreRecallDeleteAndRenameAreConfirmedAsTheDeviceDoes)
{
    r7a.SetSettings(0, CEmuR7ASettings::Distinct(4));
    Client client(device);

    // The store frame carries slot 12 and a word, then a 64-byte name, the current header's
    // channel names (64 to 208), its links (228 to 240) and its routing byte (225).
    CEmuFrame store = Request(-1, 0, 114, {12, 221});
    const auto current = r7a.Header(0);
    std::vector<uint8_t> name(64, 0);
    std::memcpy(name.data(), "Matinee", 7);
    store.payload.insert(store.payload.end(), name.begin(), name.end());
    store.payload.insert(store.payload.end(), current.begin() + 64, current.begin() + 208);
    store.payload.insert(store.payload.end(), current.begin() + 228, current.begin() + 240);
    store.payload.push_back(current[225]);
    auto answer = client.Ask(store).payload;
    EXPECT_EQ(WordAt(answer, 0), 12);
    EXPECT_EQ(WordAt(answer, 8), 64);
    EXPECT_EQ(TextAt(answer, 12, 64), "Matinee");
    EXPECT_TRUE(r7a.IsStored(12));
    // Slot 12 is held at index 13 and takes the current settings. The info record's current-preset
    // byte becomes 13, the slot plus one.
    EXPECT_EQ(r7a.Settings(13), CEmuR7ASettings::Distinct(4));
    EXPECT_EQ(r7a.Info()[83], 13);

    CEmuFrame rename = Request(-1, 0, 117, {12, 64});
    std::memcpy(name.data(), "Evening", 7);
    rename.payload.insert(rename.payload.end(), name.begin(), name.end());
    // The rename answer repeats the request's payload exactly.
    EXPECT_EQ(client.Ask(rename).payload, rename.payload);
    EXPECT_EQ(TextAt(r7a.Header(13), 0, 64), "Evening");

    // The current state is reset to defaults first, so whatever the recall restores must have come
    // from slot 12.
    r7a.SetSettings(0, CEmuR7ASettings{});
    EXPECT_EQ(client.Ask(Request(-1, 0, 115, {12})).ValueAt(0), 12);
    CEmuR7ASettings recalled = CEmuR7ASettings::Distinct(4);
    for (int c = CEmuR7ASettings::kInputs; c < CEmuR7ASettings::kChannels; ++c)
        recalled.gains[size_t(c)].flags |= 1; // a new slot's recall flags mute the outputs
    EXPECT_EQ(r7a.Settings(0), recalled);
    EXPECT_EQ(TextAt(r7a.Header(0), 0, 64), "Evening");

    // After the delete, the slot is unstored and the current-preset byte drops back to 0.
    EXPECT_EQ(client.Ask(Request(-1, 0, 116, {12})).ValueAt(0), 12);
    EXPECT_FALSE(r7a.IsStored(12));
    EXPECT_EQ(r7a.Info()[83], 0);
}

TEST_F(R7AEmulatorTest, ARecallTakesTheSectionsAndHeaderPartsItsRecallFlagsNameAndMutesUnlessTold)
{
    constexpr int kInputs = CEmuR7ASettings::kInputs;
    struct Case {
        int32_t flags;
        bool inputs, matrix, outputs, muted;
    } const cases[] = {
        {0x0, true, true, true, true},  {0x1, true, true, true, false}, {0x2, false, true, true, true},
        {0x4, true, false, true, true}, {0x8, true, true, false, true}, {0xF, false, false, false, false},
    };
    Client client(device);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const CEmuR7ASettings before = CEmuR7ASettings::Distinct(1);
        const CEmuR7ASettings stored = CEmuR7ASettings::Distinct(2);
        r7a.SetSettings(0, before);
        r7a.SetSettings(4, stored);
        // Slot 3 is stored, and its settings and header live at index 4.
        r7a.SetStored(3, true);
        std::vector<uint8_t> currentHeader = CEmuR7ADevice::FactoryHeader("Current");
        std::vector<uint8_t> storedHeader = CEmuR7ADevice::FactoryHeader("Stored");
        for (int ch = 0; ch < CEmuR7ASettings::kChannels; ++ch) {
            storedHeader[CEmuR7ADevice::kHeaderChannelNames + 12 * size_t(ch)] = 'S';
            storedHeader[CEmuR7ADevice::kHeaderLinks + size_t(ch)] = 0xFF;
        }
        storedHeader[CEmuR7ADevice::kHeaderRoutingMode] = 3;
        storedHeader[CEmuR7ADevice::kHeaderRecallFlags] = uint8_t(c.flags);
        r7a.SetHeader(0, currentHeader);
        r7a.SetHeader(4, storedHeader);

        EXPECT_EQ(client.Ask(Request(-1, 0, 115, {3})).ValueAt(0), 3);
        const CEmuR7ASettings now = r7a.Settings(0);
        const CEmuR7ASettings& in = c.inputs ? stored : before;
        const CEmuR7ASettings& out = c.outputs ? stored : before;
        EXPECT_EQ(now.inputEqs, in.inputEqs);
        EXPECT_EQ(now.compressors, in.compressors);
        EXPECT_EQ(now.gains[1], in.gains[1]);
        EXPECT_EQ(now.matrix, (c.matrix ? stored : before).matrix);
        EXPECT_EQ(now.outputEqs, out.outputEqs);
        EXPECT_EQ(now.limiters, out.limiters);
        EXPECT_EQ(now.gains[6].gain, out.gains[6].gain);
        for (int ch = kInputs; ch < CEmuR7ASettings::kChannels; ++ch)
            EXPECT_EQ(now.gains[size_t(ch)].flags & 1, c.muted ? 1 : out.gains[size_t(ch)].flags & 1) << ch;

        // The name and routing always follow the slot; channel names and links only for the sections recalled.
        const std::vector<uint8_t> header = r7a.Header(0);
        EXPECT_EQ(TextAt(header, 0, 64), "Stored");
        EXPECT_EQ(header[CEmuR7ADevice::kHeaderRoutingMode], 3);
        // Channel 0 (an input) and channel 11 (the last output) each have their own first name
        // byte and link byte checked against their section's flag.
        EXPECT_EQ(header[CEmuR7ADevice::kHeaderChannelNames] == 'S', c.inputs);
        EXPECT_EQ(header[CEmuR7ADevice::kHeaderLinks] == 0xFF, c.inputs);
        EXPECT_EQ(header[CEmuR7ADevice::kHeaderChannelNames + 12 * 11] == 'S', c.outputs);
        EXPECT_EQ(header[CEmuR7ADevice::kHeaderLinks + 11] == 0xFF, c.outputs);
    }
}

TEST_F(R7AEmulatorTest, ChannelNamesRoutingModeAndLinksSentAreKeptInTheCurrentHeader)
{
    Client client(device);
    // Command 122 carries a word, twelve 12-byte names and then the routing byte 5.
    CEmuFrame routing = Request(-1, 0, 122, {145});
    for (int c = 0; c < 12; ++c) {
        std::vector<uint8_t> name(12, 0);
        const std::string text = "Ch " + std::to_string(c);
        std::copy(text.begin(), text.end(), name.begin());
        routing.payload.insert(routing.payload.end(), name.begin(), name.end());
    }
    routing.payload.push_back(5);
    client.Ask(routing);
    CEmuFrame links{-1, 0, 127, {}};
    for (int c = 0; c < 12; ++c)
        links.payload.push_back(uint8_t(0x3 << (c % 4)));
    client.Ask(links);

    const std::vector<uint8_t> header = r7a.Header(0);
    EXPECT_EQ(TextAt(header, CEmuR7ADevice::kHeaderChannelNames + 12 * 7, 12), "Ch 7");
    EXPECT_EQ(header[CEmuR7ADevice::kHeaderRoutingMode], 5);
    EXPECT_EQ(header[CEmuR7ADevice::kHeaderLinks + 6], 0x3 << 2);
    // and a session that reads the current header gets them back
    const CEmuFrame answer = client.Ask(Request(-1, 0, 119, {0}));
    // The current header answer has an 8-byte prefix, so header offsets shift by 8.
    EXPECT_EQ(TextAt(answer.payload, 8 + CEmuR7ADevice::kHeaderChannelNames + 12 * 7, 12), "Ch 7");
}

TEST_F(R7AEmulatorTest, SendsLevelsStatusNotificationsAndSettingsChangedOfItsOwn)
{
    std::vector<int32_t> levels(37);
    for (int n = 0; n < 37; ++n)
        levels[size_t(n)] = 0x100000 * (n + 1);
    levels[36] = 4; // message error count
    r7a.SetLevelWords(levels);
    std::vector<uint8_t> status(60, 0);
    status[56] = 0x39, status[57] = 0x30; // serial number 12345
    r7a.SetStatus(status);
    Client client(device);

    // a poll is answered with the level report
    const CEmuFrame polled = client.Ask(Request(-1, 0, 111, {0}));
    // The poll answer is the 37 level words, 37 * 4 = 148 bytes, so word 35 is 0x100000 * 36.
    ASSERT_EQ(polled.payload.size(), 148u);
    EXPECT_EQ(WordAt(polled.payload, 4 * 35), 0x100000 * 36);
    EXPECT_EQ(WordAt(polled.payload, 4 * 36), 4);

    // The device sends the reports only after it counts exactly one open connection, this
    // client's.
    ASSERT_TRUE(device.WaitFor([&] { return device.OpenConnections() == 1; }, 10s));
    r7a.SendLevelReport();
    r7a.SendStatusReport();
    r7a.SendNotify(7);
    r7a.SendSettingsChanged();
    // The frames must arrive in sending order. The level report repeats the polled payload, and
    // the notify and settings-changed frames carry the single values 7 and 0.
    const CEmuFrame expected[] = {
        {-1, 0, 111, polled.payload},
        {-1, 0, 128, status},
        CEmuFrame::WithValue(-1, 0, 129, 7),
        CEmuFrame::WithValue(-1, 0, 132, 0),
    };
    for (const auto& frame : expected)
        EXPECT_EQ(client.Read(), frame);
}

// The faults of the emulated device apply to the R7A answers like to any other: a lost answer is given again
// when the request is resent.
TEST_F(R7AEmulatorTest, ALostPresetDataAnswerIsGivenWhenTheRequestIsResent)
{
    r7a.SetSettings(1, CEmuR7ASettings::Distinct(6));
    // The next answer is dropped, so the first request of command 120 goes unanswered.
    device.LoseNextReplies(1);
    Client client(device);

    client.Send(Request(-1, 0, 120, {0, 2}));
    // Waiting until the device has counted the first request means the resent one is the second it
    // receives. The answer read must be the second one, and the count ends at 2.
    ASSERT_TRUE(device.WaitFor([&] { return device.CountCommand(120) == 1; }, 10s));
    const CEmuFrame answer = client.Ask(Request(-1, 0, 120, {0, 2}));
    // Settings index 1 is slot 0, which the requests {0, 2} read as block 2.
    const auto expected = CEmuR7ASettings::Distinct(6).WriteBlock(2);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), answer.payload.begin() + 12, answer.payload.end()));
    EXPECT_EQ(device.CountCommand(120), 2u);
}

} // namespace
