// Frames an R7A device sends: the bulk read of its presets, channel answers and single-object frames applied
// through the model, level reports to the meters, wall-controller actions, and frames too short for what their
// handler reads, which are ignored without touching anything.

#include "core/ISystemPanels.h"
#include "foundation/types/CUTF8String.h"
#include "devices/r7a/R7AParameterBlocks.h"
#include "tests/devices/r7a/R7ADeviceFixture.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>

namespace {

// A payload built word by word.
class Bytes {
public:
    Bytes& Int(std::int32_t v)
    {
        std::uint8_t b[4];
        boost::endian::store_little_s32(b, v);
        m_bytes.insert(m_bytes.end(), b, b + 4);
        return *this;
    }
    Bytes& Byte(std::uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    Bytes& Raw(const std::uint8_t* p, std::size_t n)
    {
        m_bytes.insert(m_bytes.end(), p, p + n);
        return *this;
    }
    Bytes& Zeros(std::size_t n)
    {
        m_bytes.resize(m_bytes.size() + n, 0);
        return *this;
    }
    Bytes& Text(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A word already written, changed in place.
    Bytes& PutInt(std::size_t at, std::int32_t v)
    {
        boost::endian::store_little_s32(m_bytes.data() + at, v);
        return *this;
    }
    const std::vector<std::uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

class R7AReceiveTest : public R7ADeviceTest {
public:
    // Hands the device a device-level frame in an exact-size buffer, so the sanitizer sees any read past it.
    void Receive(std::int32_t command, const std::vector<std::uint8_t>& payload)
    {
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[payload.size() + 1]);
        std::copy(payload.begin(), payload.end(), exact.get());
        device->OnDeviceMessage(command, std::int32_t(payload.size()), payload.empty() ? nullptr : exact.get());
    }
    bool ReceiveObject(int channel, int objectType, std::int32_t command, const std::vector<std::uint8_t>& payload)
    {
        CDeviceMessage frame(channel, objectType, command, std::int32_t(payload.size()), payload.data());
        return device->OnObjectMessage(&frame);
    }
    void ShowMonitor() { core.SetRightPanel(core.GetSystemPanels()->Get(SystemPanel::Monitor)); }

    // Everything a frame could change, as bytes: the records, every preset and the queue. Written into one buffer
    // kept from call to call (some megabytes: grown afresh each time, its copying and fresh pages cost more than the
    // frames under test); the reference holds until the next call.
    const std::vector<char>& State()
    {
        std::vector<char>& state = m_state;
        state.clear();
        auto add = [&](const std::vector<char>& bytes) { state.insert(state.end(), bytes.begin(), bytes.end()); };
        add(StoredBytes(Settings()));
        add(StoredBytes(Header()));
        add(StoredBytes(Info()));
        std::vector<std::uint8_t>& image = m_blockImage;
        for (int slot = 0; slot < CR7ADevice::kPresetSlots; ++slot) {
            // The presets' block images and FIR areas: cheaper than their archive form, and as complete. A block
            // leaves gaps it does not write, which must read alike from call to call.
            image.assign(r7a::kBlockPayloadCapacity, 0);
            for (int block = 0; block < r7a::kParameterBlocks; ++block)
                state.insert(state.end(), image.begin(),
                             image.begin() + r7a::WriteParameterBlock(Preset(slot), block, image.data()));
            const auto& fir = Preset(slot).firCoefficients;
            const auto* firBytes = reinterpret_cast<const char*>(fir.data());
            state.insert(state.end(), firBytes, firBytes + fir.size() * sizeof(fir[0]));
            for (const CUTF8String& name : Preset(slot).firNames)
                add(StoredBytes(const_cast<CUTF8String&>(name)));
            add(StoredBytes(PresetHeader(slot)));
            state.push_back(char(PresetStored(slot)));
        }
        for (const QueuedFrame& f : TakeQueue())
            state.push_back(char(f.command));
        return state;
    }

private:
    std::vector<char> m_state;
    std::vector<std::uint8_t> m_blockImage;
};

std::vector<std::uint8_t> Filled(std::size_t n, std::uint8_t value = 0x41)
{
    return std::vector<std::uint8_t>(n, value);
}

// ---- short and damaged frames ----

TEST_F(R7AReceiveTest, FramesShorterThanTheirHandlerReadsChangeNothing)
{
    struct Row {
        std::int32_t command;
        std::size_t needed;
    };
    // Every handled device frame and the bytes its handler reads.
    const std::vector<Row> rows = {
        {DEVCMD_GET_INFO, 92},
        {DEVCMD_POLL, 144},
        {DEVCMD_STORE_PRESET, 12},
        {DEVCMD_RECALL_PRESET, 4},
        {DEVCMD_DELETE_PRESET, 4},
        {DEVCMD_RENAME_PRESET, 8},
        {DEVCMD_GET_PRESET_LIST, 4},
        {DEVCMD_GET_PRESET_HEADER, 264},
        {DEVCMD_GET_PRESET_DATA, 12},
        {DEVCMD_STATUS_REPORT, 60},
        {DEVCMD_NOTIFY, 4},
        {130, 1},
        {DEVCMD_SET_LOCK, 4},
        {DEVCMD_REMOTE_ACTION, 8},
        {149, 1036},
        {151, 516},
        {155, 4},
        {157, 4},
    };
    // A stored preset that a recall or delete would change.
    PresetStored(3) = 1;
    Preset(3).gains[0].gain = -900;
    ShowMonitor();
    window.Take();
    const std::vector<char> before = State();
    for (const Row& row : rows) {
        for (std::size_t length : {std::size_t(0), row.needed / 2, row.needed - 1}) {
            SCOPED_TRACE(::testing::Message() << "command " << row.command << ", " << length << " bytes");
            // Slot 3 in the first word wherever a slot is read.
            std::vector<std::uint8_t> payload = Filled(length, 0x03);
            Receive(row.command, payload);
            EXPECT_EQ(State(), before);
            EXPECT_TRUE(window.Take().empty());
        }
    }
}

TEST_F(R7AReceiveTest, AShortFrameLeavesOneLineInTheLog)
{
    // The log reads its file, with what earlier tests of this process left there, on its first line; one line
    // before the frame makes `before` hold all of that.
    core.GetLog().WriteLine("Before the short frame");
    const std::string before = core.GetLog().GetContent();
    Receive(DEVCMD_GET_PRESET_HEADER, Filled(3));
    const std::string added = core.GetLog().GetContent().substr(before.size());
    EXPECT_NE(added.find("R7A Stage: frame 119 ignored, 3 of 264 bytes"), std::string::npos) << added;
    // Lines an earlier test of the process left for the shared log file may arrive with it; this frame's own
    // are counted.
    std::size_t lines = 0;
    for (std::size_t at = added.find("frame 119"); at != std::string::npos; at = added.find("frame 119", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << added;
}

TEST_F(R7AReceiveTest, ShortChannelAndObjectFramesAreIgnored)
{
    struct Row {
        int channel;
        int objectType;
        std::int32_t command;
        std::size_t length;
    };
    const std::vector<Row> rows = {
        {0, -1, DEVCMD_GET_INFO, 463},
        {4, -1, DEVCMD_GET_INFO, 463},
        {11, -1, DEVCMD_GET_INFO, 0},
        {2, 0, 0, 12},
        {9, 2, 0, 3},
        {1, 3, 0, 20},
        {1, 3, 0, 3},
        {5, 3, 0, 12},
        {6, 4, 0, 23},
    };
    const std::vector<char> before = State();
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "channel " << row.channel << " type " << row.objectType << ", " << row.length << " bytes");
        // Band 1 of a filter, else bytes that would change every value they reach.
        std::vector<std::uint8_t> payload = Filled(row.length, 0x01);
        EXPECT_FALSE(ReceiveObject(row.channel, row.objectType, row.command, payload));
        EXPECT_EQ(State(), before);
    }
}

TEST_F(R7AReceiveTest, CountsAndNameLengthsStayInsideTheFrameAndTheirFields)
{
    // A directory that claims 1000 slots but holds three flags marks those three only.
    Receive(DEVCMD_GET_PRESET_LIST, Bytes().Int(1000).Byte(1).Byte(0).Byte(1).Get());
    EXPECT_EQ(PresetStored(0), 1);
    EXPECT_EQ(PresetStored(2), 1);
    for (int slot = 3; slot < CR7ADevice::kPresetSlots; ++slot)
        EXPECT_EQ(PresetStored(slot), 0) << "slot " << slot;
    EXPECT_EQ(TakeQueue().size(), 2u);

    // A store confirmation whose name length runs past its field and the frame keeps 63 bytes of the name.
    const std::string longName(80, 'N');
    Receive(DEVCMD_STORE_PRESET, Bytes().Int(7).Int(0x5).Int(100000).Text(longName).Get());
    EXPECT_EQ(PresetHeader(7).GetName(), std::string(63, 'N'));
    EXPECT_EQ(PresetHeader(7).recallFlags, 0x5);
    EXPECT_EQ(Info().currentPreset, 8);

    // A rename whose length is larger than the bytes that follow takes what is there.
    Receive(DEVCMD_RENAME_PRESET, Bytes().Int(7).Int(50).Text("Choir").Get());
    EXPECT_EQ(PresetHeader(7).GetName(), "Choir");

    // Slots outside the arrays change nothing.
    const std::vector<char> before = State();
    for (std::int32_t slot : {-1, 100, 0x7FFFFFFF}) {
        Receive(DEVCMD_DELETE_PRESET, Bytes().Int(slot).Get());
        Receive(DEVCMD_RECALL_PRESET, Bytes().Int(slot).Get());
        Receive(DEVCMD_RENAME_PRESET, Bytes().Int(slot).Int(1).Text("x").Get());
        Receive(DEVCMD_GET_PRESET_DATA, Bytes().Int(slot).Int(0).Int(0).Zeros(800).Get());
    }
    // Preset numbers: 0 is the current settings, 1-100 the slots.
    for (std::int32_t preset : {-1, 101, 0x7FFFFFFF}) {
        Receive(DEVCMD_GET_PRESET_HEADER, Bytes().Int(preset).Int(0).Zeros(256).Get());
        Receive(149, Bytes().Int(preset).Int(0).Zeros(1024).Get());
        Receive(151, Bytes().Int(preset).Zeros(512).Get());
    }
    // A block id beyond the five.
    Receive(DEVCMD_GET_PRESET_DATA, Bytes().Int(3).Int(5).Int(0).Zeros(1300).Get());
    EXPECT_EQ(State(), before);
}

// ---- the bulk read of the presets ----

TEST_F(R7AReceiveTest, DirectoryAndHeadersRequestEveryStoredPresetsBlocksInOrder)
{
    Receive(DEVCMD_GET_PRESET_LIST, Bytes().Int(5).Byte(0).Byte(0).Byte(1).Byte(0).Byte(1).Get());
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(frames[i].command, DEVCMD_GET_PRESET_HEADER);
        EXPECT_TRUE(frames[i].keepUnmerged);
        EXPECT_EQ(boost::endian::load_little_s32(frames[i].payload.data()), i == 0 ? 3 : 5);
    }
    EXPECT_TRUE(device->IsBulkReadBusy());

    // The header of preset number 3 belongs to slot 2 and asks for its blocks 0, 1, 3, 4, 2.
    std::vector<std::uint8_t> header(256);
    CR7APresetHeader sent;
    sent.SetName("Evening");
    sent.WriteTo(header.data());
    Receive(DEVCMD_GET_PRESET_HEADER, Bytes().Int(3).Int(256).Raw(header.data(), header.size()).Get());
    EXPECT_EQ(PresetHeader(2).GetName(), "Evening");
    frames = TakeQueue();
    std::vector<std::int32_t> blocks;
    for (const QueuedFrame& f : frames) {
        EXPECT_EQ(f.command, DEVCMD_GET_PRESET_DATA);
        EXPECT_EQ(boost::endian::load_little_s32(f.payload.data()), 2);
        blocks.push_back(boost::endian::load_little_s32(f.payload.data() + 4));
    }
    EXPECT_EQ(blocks, (std::vector<std::int32_t>{0, 1, 3, 4, 2}));
}

TEST_F(R7AReceiveTest, PresetDataReadsBackWhatTheBlockMessagesCarry)
{
    // A second device's preset, sent as the five block messages, arrives as the five data replies.
    auto other = std::make_unique<CR7ADevice>(&core, kModel, 99, "Other", CMACAddress(), nullptr);
    CR7ASettings& source = other->m_settings;
    source.gains[2].gain = -450;
    source.compressors[1].ratio = 4;
    source.InputPeq(3, 7).frequency = 345600;
    source.inputHighPass[2].frequency = 8000;
    source.inputGeq[0].band[27] = -600;
    source.Matrix(3, 5).gain = -1200;
    source.delays[11].delay = 2500;
    source.OutputPeq(6, 15).gain = 300;
    source.outputLowPass[7].frequency = 1500000;
    source.limiters[5].attack = 3000;

    device->BeginBulkRead(5);
    for (int block : {0, 1, 3, 4, 2}) {
        const auto message = other->NewPresetBlockMessage(0, block);
        Bytes reply;
        reply.Int(9).Int(block).Int(0).Raw(message->GetPayload() + 12, std::size_t(message->GetLength() - 12));
        Receive(DEVCMD_GET_PRESET_DATA, reply.Get());
    }
    const CR7ASettings& got = Preset(9);
    EXPECT_EQ(got.gains[2].gain, -450);
    EXPECT_EQ(got.compressors[1].ratio, 4);
    EXPECT_EQ(got.inputPeq[3 * 8 + 7].frequency, 345600);
    EXPECT_EQ(got.inputHighPass[2].frequency, 8000);
    EXPECT_EQ(got.inputGeq[0].band[27], -600);
    EXPECT_EQ(got.Matrix(3, 5).gain, -1200);
    EXPECT_EQ(got.delays[11].delay, 2500);
    EXPECT_EQ(got.outputPeq[6 * 16 + 15].gain, 300);
    EXPECT_EQ(got.outputLowPass[7].frequency, 1500000);
    EXPECT_EQ(got.limiters[5].attack, 3000);
    EXPECT_FALSE(device->IsBulkReadBusy()); // the fifth reply ended the read
}

TEST_F(R7AReceiveTest, FirChunkFillsItsPartOfTheRightEnabledChannel)
{
    // Mode 2 (four channels of 512 taps, two chunks each) with channels 0 and 2 enabled: chunk 3 is the second
    // half of channel 2.
    Info().firmwareVersion = 100200;
    PresetHeader(0).firMode = 2;
    PresetHeader(0).firChannelMask = 0x05;
    Bytes chunk;
    chunk.Int(1).Int(3).Int(0);
    for (int t = 0; t < 256; ++t)
        chunk.Int(t + 1);
    Receive(149, chunk.Get());
    const auto& fir = Preset(0).firCoefficients;
    EXPECT_EQ(fir[2 * 1024 + 256], 1);
    EXPECT_EQ(fir[2 * 1024 + 511], 256);
    EXPECT_EQ(fir[2 * 1024 + 255], 0);
    EXPECT_EQ(fir[2 * 1024 + 512], 0);

    // Names arrive in their 64-byte fields; one that fills its field stops there.
    Bytes names;
    names.Int(0);
    for (int c = 0; c < 8; ++c) {
        std::string field = c == 1 ? std::string(64, 'L') : "Horn " + std::to_string(c);
        field.resize(64, '\0');
        names.Text(field);
    }
    device->BeginBulkRead(1);
    Receive(151, names.Get());
    EXPECT_EQ(Settings().firNames[0].GetStdString(), "Horn 0");
    EXPECT_EQ(Settings().firNames[1].GetStdString(), std::string(64, 'L'));
    // The current settings' names are no part of the preset read; a stored preset's are.
    EXPECT_TRUE(device->IsBulkReadBusy());
    names.PutInt(0, 1);
    Receive(151, names.Get());
    EXPECT_EQ(Preset(0).firNames[2].GetStdString(), "Horn 2");
    EXPECT_FALSE(device->IsBulkReadBusy());
}

TEST_F(R7AReceiveTest, ADirectoryWithoutStoredPresetsStartsNoRead)
{
    Receive(DEVCMD_GET_PRESET_LIST, Bytes().Int(100).Zeros(100).Get());
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_FALSE(device->IsBulkReadBusy());
}

// ---- small device frames ----

TEST_F(R7AReceiveTest, SmallDeviceFramesUpdateTheirRecordAndTellTheMainWindow)
{
    // The device's panel was made (shown once), so the frames that change what it shows refresh it.
    ASSERT_NE(device->GetControlPanel(), nullptr);
    struct Row {
        std::string name;
        std::int32_t command;
        std::vector<std::uint8_t> payload;
        std::function<void(R7AReceiveTest&)> check;
        std::vector<UINT> posted;
        std::vector<std::int32_t> queued; // commands, head first
    };
    std::vector<std::uint8_t> status(60);
    boost::endian::store_little_s32(status.data() + 56, 123456);
    std::vector<std::uint8_t> info(84);
    std::memcpy(info.data(), "Balcony", 7);
    boost::endian::store_little_s32(info.data() + 64, 96000); // the sample rate the device object starts with
    boost::endian::store_little_s32(info.data() + 68, 1);     // a system flag the system does not have
    const std::vector<Row> rows = {
        {"status report",
         DEVCMD_STATUS_REPORT,
         status,
         [](R7AReceiveTest& t) { EXPECT_EQ(t.device->GetSerialNumber(), 123456); },
         {WM_DEVICE_STATUS_REPORTED},
         {}},
        {"notification", DEVCMD_NOTIFY, Bytes().Int(9).Get(), nullptr, {WM_DEVICE_WORD_REPORTED}, {}},
        {"reply 156", 156, Bytes().Int(9).Get(), nullptr, {WM_DEVICE_WORD_REPORTED}, {}},
        {"input mode", 130, {0x05}, [](R7AReceiveTest& t) { EXPECT_EQ(t.Info().inputMode, 0x05); }, {}, {}},
        {"lock word",
         DEVCMD_SET_LOCK,
         Bytes().Int(0x20000 | 77).Get(),
         [](R7AReceiveTest& t) { EXPECT_TRUE(t.device->IsLocked()); },
         {},
         {}},
        {"settings changed",
         DEVCMD_SETTINGS_CHANGED,
         {},
         nullptr,
         {},
         {DEVCMD_GET_INFO, DEVCMD_GET_PRESET_HEADER, 104, 104, 104, 104, 104, 104, 104, 104, 104, 104, 104, 104}},
        {"information",
         DEVCMD_GET_INFO,
         Bytes().Int(kModel).Int(0).Raw(info.data(), info.size()).Get(),
         [](R7AReceiveTest& t) { EXPECT_EQ(t.device->GetName(), "Balcony"); },
         {WM_REFRESH_LEFT_PANE, WM_REFRESH_RIGHT_PANE},
         {DEVCMD_SET_SYSTEM_FLAG}},
        {"delete of the current preset",
         DEVCMD_DELETE_PRESET,
         Bytes().Int(4).Get(),
         [](R7AReceiveTest& t) {
             EXPECT_EQ(t.Info().currentPreset, 0);
             EXPECT_EQ(t.PresetStored(4), 0);
             EXPECT_EQ(t.PresetHeader(4).GetName(), "Preset 5");
             EXPECT_EQ(t.PresetHeader(4).recallFlags, 0);
         },
         {WM_REFRESH_PANEL_WINDOW, WM_REFRESH_REMOTE_EDITORS},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PresetStored(4) = 1;
        PresetHeader(4).SetName("Loud");
        PresetHeader(4).recallFlags = 0x6;
        Info().currentPreset = 0x85;
        window.Take();
        Receive(row.command, row.payload);
        if (row.check)
            row.check(*this);
        std::vector<UINT> posted;
        for (const auto& p : window.Take())
            posted.push_back(p.id);
        EXPECT_EQ(posted, row.posted);
        std::vector<std::int32_t> queued;
        for (const QueuedFrame& f : TakeQueue())
            queued.push_back(f.command);
        EXPECT_EQ(queued, row.queued);
    }
}

// ---- channel answers and object frames ----

TEST_F(R7AReceiveTest, ChannelAnswersStoreThresholdsAbsoluteAndDoNotMarkThePreset)
{
    Info().currentPreset = 2;
    Bytes input;
    input.Int(-300).Zeros(8).Byte(0x03).Zeros(3).Int(-1000).Zeros(464 - 20);
    EXPECT_TRUE(ReceiveObject(1, -1, DEVCMD_GET_INFO, input.Get()));
    EXPECT_EQ(Settings().gains[1].gain, -300);
    EXPECT_EQ(Settings().gains[1].flags & 3, 3);
    EXPECT_EQ(Settings().compressors[1].threshold, 1200);

    Bytes output;
    output.Zeros(464);
    output.PutInt(344, -250).PutInt(360, 0);
    output.PutInt(388 + 16 * 2, -800);
    EXPECT_TRUE(ReceiveObject(6, -1, DEVCMD_GET_INFO, output.Get()));
    EXPECT_EQ(Settings().gains[6].gain, -250);
    EXPECT_EQ(Settings().limiters[2].threshold, 2200);
    EXPECT_EQ(Settings().Matrix(2, 2).gain, -800);
    EXPECT_EQ(Info().currentPreset, 2);
    EXPECT_TRUE(TakeQueue().empty()); // what the device reported is not sent back
}

TEST_F(R7AReceiveTest, ThresholdWordsAtEitherEndOfAWordAreLimitedToTheNearestThreshold)
{
    // Each threshold arrives relative to the maximum level (22 dB); a word near either end of what a word holds is
    // taken as the nearest threshold the block holds, not as a sum wrapped round into range.
    struct Case {
        std::int32_t word;
        std::int32_t threshold; // of the compressor, the dynamic band and the limiter alike
    };
    const Case cases[] = {{std::numeric_limits<std::int32_t>::max(), 2200},
                          {std::numeric_limits<std::int32_t>::max() - 2199, 2200},
                          {std::numeric_limits<std::int32_t>::min(), -3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Bytes input;
        input.Zeros(464).PutInt(16, c.word).PutInt(40 + 44 + 20, c.word);
        ReceiveObject(1, -1, DEVCMD_GET_INFO, input.Get());
        EXPECT_EQ(Settings().compressors[1].threshold, c.threshold);
        EXPECT_EQ(Settings().InputDeq(1, 1).threshold, c.threshold);

        Bytes output;
        output.Zeros(464).PutInt(360, c.word);
        ReceiveObject(6, -1, DEVCMD_GET_INFO, output.Get());
        EXPECT_EQ(Settings().limiters[2].threshold, c.threshold);

        Settings().limiters[3].threshold = 0;
        ReceiveObject(7, 4, 0, Bytes().Int(c.word).Int(2000).Int(8).Int(600).Int(12).Int(0).Get());
        EXPECT_EQ(Settings().limiters[3].threshold, c.threshold);
    }
}

TEST_F(R7AReceiveTest, MatrixFromTheDeviceKeepsACrossoverRouting)
{
    Header().routingMode = 4;
    Bytes output;
    output.Zeros(464).PutInt(388, -800);
    ReceiveObject(4, -1, DEVCMD_GET_INFO, output.Get());
    EXPECT_EQ(Settings().Matrix(0, 0).gain, -800);
    EXPECT_EQ(Header().routingMode, 4);
}

TEST_F(R7AReceiveTest, SingleObjectFramesSetTheirBlockOnly)
{
    // Gain flags 0x02: polarity on, mute off.
    Settings().gains[3].flags = 1;
    EXPECT_FALSE(ReceiveObject(3, 0, 0, Bytes().Int(-150).Zeros(8).Byte(0x02).Get()));
    EXPECT_EQ(Settings().gains[3].gain, -150);
    EXPECT_EQ(Settings().gains[3].flags & 3, 2);

    // Band 18 of an output is no filter.
    const std::vector<char> before = State();
    EXPECT_FALSE(ReceiveObject(5, 3, 0, Bytes().Int(18).Int(1).Int(50000).Int(0).Int(100).Byte(0).Get()));
    EXPECT_EQ(State(), before);

    // The low-pass filter of an output travels in the short form.
    ReceiveObject(5, 3, 0, Bytes().Int(17).Int(208).Int(1200000).Byte(1).Get());
    EXPECT_EQ(Settings().outputLowPass[1].frequency, 1200000);
    EXPECT_EQ(Settings().outputLowPass[1].flags, 1);

    // A limiter frame on an input, or any frame past the channels, is not for this device.
    EXPECT_FALSE(ReceiveObject(1, 4, 0, Filled(24, 0)));
    EXPECT_FALSE(ReceiveObject(12, 0, 0, Filled(16, 0)));
}

// ---- levels ----

TEST_F(R7AReceiveTest, LevelReportGoesToTheMetersOnlyWhileTheMonitorShows)
{
    Bytes report;
    for (int i = 0; i < 4; ++i)
        report.Int(i == 0 ? 1 << 23 : 0).Int(1 << 23).Int(1 << 24).Int(1 << 24).Int(1 << 24);
    for (int half = 0; half < 2; ++half) {
        for (int o = 0; o < 4; ++o)
            report.Int(1 << 24); // no gain reduction
        for (int o = 0; o < 4; ++o)
            report.Int(o == 0 ? 1 << 22 : (o == 1 ? -1 : 0));
    }
    core.SetRightPanel(nullptr);
    window.Take();
    Receive(DEVCMD_POLL, report.Get());
    for (const auto& p : window.Take())
        ADD_FAILURE() << "posted " << p.id - WM_USER << " with " << p.values.size() << " values";

    ShowMonitor();
    Receive(DEVCMD_POLL, report.Get());
    EXPECT_EQ(window.PendingMessageCount(), 0u) << "the report is handed over at once, not posted";
    const auto posted = window.Take();
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_EQ(posted[0].id, WM_DEVICE_REPORT);
    std::map<std::pair<int, int>, std::int32_t> levels;
    for (const CParamValue& v : posted[0].values)
        levels[{v.GetAddress().GetChannel(), v.GetAddress().GetObjectType()}] = v.GetHundredths();
    const std::int32_t floor = std::int32_t(2000.0 * std::log10(std::ldexp(1.0, -23)));
    EXPECT_EQ(levels.at({0, 7}), 76);         // full scale of an input
    EXPECT_EQ(levels.at({1, 7}), 76 + floor); // silence, not log10(0)
    EXPECT_EQ(levels.at({4, 8}), 0);          // no gain reduction
    EXPECT_EQ(levels.at({4, 7}), -602 - 76);  // half scale of an output, less its offset
    EXPECT_EQ(levels.at({5, 7}), floor);      // -1 is silence, without the offset
    EXPECT_EQ(levels.at({11, 7}), floor);
    EXPECT_EQ(levels.count({0, 10}), 0u); // only the panel's main page shows these
}

TEST_F(R7AReceiveTest, LevelReportWithItsErrorWordKeepsTheCount)
{
    Receive(DEVCMD_POLL, Bytes().Zeros(144).Get());
    EXPECT_EQ(device->m_messageErrorCount, 0);
    Receive(DEVCMD_POLL, Bytes().Zeros(144).Int(17).Get());
    EXPECT_EQ(device->m_messageErrorCount, 17);
}

// ---- wall-controller actions ----

TEST_F(R7AReceiveTest, WallActionsApplyTheEntriesForThisDeviceOnly)
{
    const std::uint8_t mine[6] = {0x02, 0x52, 0x37, 0x41, 0x00, 0x01};
    const std::uint8_t other[6] = {0x02, 0x52, 0x37, 0x41, 0x00, 0x09};
    auto gainAction = [&](std::int32_t count) {
        Bytes b;
        b.Int(0).Int(2).Zeros(72).Int(count);
        b.Raw(mine, 6).Zeros(4).Int(0).Int(5).Int(0).Zeros(4);  // channel gain of channel 5
        b.Raw(other, 6).Zeros(4).Int(0).Int(6).Int(0).Zeros(4); // another device's
        b.Raw(mine, 6).Zeros(4).Int(1).Int(7).Int(2).Zeros(4);  // matrix gain input 2 to channel 7
        b.Int(-1500).Zeros(4);                                  // the gain, 8 bytes before the end
        return b.Get();
    };
    Receive(DEVCMD_REMOTE_ACTION, gainAction(3));
    EXPECT_EQ(Settings().gains[5].gain, -1500);
    EXPECT_EQ(Settings().gains[6].gain, 0);
    EXPECT_EQ(Settings().Matrix(2, 3).gain, -1500);
    EXPECT_TRUE(TakeQueue().empty()); // the controller already told the device

    // A count beyond the entries the frame holds applies those that are there.
    Settings().gains[5].gain = 0;
    Receive(DEVCMD_REMOTE_ACTION, gainAction(1000));
    EXPECT_EQ(Settings().gains[5].gain, -1500);

    // Routing: output channel 4 hears input 1 only.
    Settings().Matrix(0, 0).flags = 0;
    Settings().Matrix(1, 0).flags = 1;
    Bytes routing;
    routing.Int(0).Int(4).Zeros(60).Int(1).Raw(mine, 6).Int(0).Int(0).Int(4).Int(0);
    routing.Int(1).Raw(mine, 6).Int(0).Int(0).Int(4).Int(1);
    Receive(DEVCMD_REMOTE_ACTION, routing.Get());
    EXPECT_EQ(Settings().Matrix(0, 0).flags & 1, 1);
    EXPECT_EQ(Settings().Matrix(1, 0).flags & 1, 0);
    EXPECT_EQ(Settings().Matrix(2, 0).flags & 1, 1);
}

TEST_F(R7AReceiveTest, RecallConfirmationAppliesTheStoredSlotWithItsFlags)
{
    PresetStored(4) = 1;
    Preset(4).gains[0].gain = -111;    // an input
    Preset(4).gains[4].gain = -222;    // an output
    PresetHeader(4).recallFlags = 0x8; // leave the outputs, mute them
    Receive(DEVCMD_RECALL_PRESET, Bytes().Int(4).Get());
    EXPECT_EQ(Settings().gains[0].gain, -111);
    EXPECT_EQ(Settings().gains[4].gain, 0);
    for (int c = 4; c < 12; ++c)
        EXPECT_EQ(Settings().gains[std::size_t(c)].flags & 1, 1) << "channel " << c;
    EXPECT_EQ(Info().currentPreset, 5);

    // A slot that holds nothing recalls nothing.
    const std::vector<char> before = State();
    Receive(DEVCMD_RECALL_PRESET, Bytes().Int(5).Get());
    EXPECT_EQ(State(), before);
}

TEST_F(R7AReceiveTest, ProgressWithNothingExpectedIsZero)
{
    class ProgressWindow : public CWindow {
    public:
        std::vector<std::pair<std::int32_t, int>> reports; // device key, percent

    protected:
        LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
        {
            if (const auto* report = GetPayload<COperationProgressPayload>();
                message == WM_OPERATION_PROGRESS && report)
                reports.emplace_back(report->deviceKey, report->percent);
            return 0;
        }
    } progress;
    device->SetProgressWindow(&progress);
    Receive(DEVCMD_SET_BLOCK, {});
    progress.DrainPostedMessages();
    device->SetProgressWindow(nullptr);
    EXPECT_EQ(progress.reports, (std::vector<std::pair<std::int32_t, int>>{{kKey, 0}}));
}

} // namespace
