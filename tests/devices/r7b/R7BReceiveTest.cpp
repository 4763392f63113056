// What an R7B device sends and what a session asks for first: session start in both modes, the settings report,
// the read of stored presets, level reports, preset confirmations, names and wall-controller actions.

#include "R7BDeviceFixture.h"

#include "core/ISystemPanels.h"
#include "devices/r7b/R7BCommands.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/shared/OwnAnswer.h"
#include "tests/support/ScopedModalScript.h"

#include <boost/endian/conversion.hpp>

#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Adds a way to feed raw device frames to the device fixture, and a byte snapshot of the device's
// state. Tests take the snapshot before and after a frame to show that the frame changed nothing.
class R7BReceiveTest : public R7BDeviceTest {
public:
    // Hands the device a device-level frame in an exact-size buffer, so the sanitizer sees any read past it.
    void Receive(std::int32_t command, const std::vector<std::uint8_t>& payload)
    {
        // The extra byte keeps the allocation from being empty. An empty payload is still passed
        // as a null pointer with a length of 0.
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[payload.size() + 1]);
        std::copy(payload.begin(), payload.end(), exact.get());
        device->OnDeviceMessage(command, std::int32_t(payload.size()), payload.empty() ? nullptr : exact.get());
    }
    // Showing the monitor panel is what makes level reports post values to the window in the tests
    // that call this.
    void ShowMonitor() { core.SetRightPanel(core.GetSystemPanels()->Get(SystemPanel::Monitor)); }

    // Everything a frame could change, as bytes: the records, every preset and the queue.
    std::vector<char> State()
    {
        std::vector<char> state;
        auto add = [&](std::vector<char> bytes) { state.insert(state.end(), bytes.begin(), bytes.end()); };
        // The order of the parts is fixed, so two snapshots compare byte for byte only when every
        // part matches.
        add(StoredBytes(device->m_settings));
        add(StoredBytes(device->m_header));
        add(StoredBytes(device->m_info));
        for (int slot = 0; slot < CR7BDevice::kPresetSlots; ++slot) {
            // One buffer of block capacity is reused. WriteParameterBlock returns the number of
            // bytes it wrote, and only that prefix is appended for each of the blocks.
            std::vector<std::uint8_t> image(r7b::kBlockPayloadCapacity);
            for (int block = 0; block < r7b::kParameterBlocks; ++block)
                state.insert(state.end(), image.begin(),
                             image.begin() +
                                 r7b::WriteParameterBlock(device->m_presets[std::size_t(slot)], block, image.data()));
            add(StoredBytes(device->m_presetHeaders[std::size_t(slot)]));
            // The stored mark is appended as a raw byte, so a value such as 2 (see the session
            // test) is told apart from 1.
            state.push_back(char(device->m_presetStored[std::size_t(slot)]));
        }
        for (const std::string& name : device->m_networkNames.inputs)
            state.insert(state.end(), name.begin(), name.end());
        // Taking the queue drains it, so a snapshot also uses up any pending frames. Only the
        // command numbers of those frames are recorded.
        for (const QueuedDeviceFrame& f : TakeQueue())
            state.push_back(char(f.command));
        return state;
    }
};

// A payload of little-endian words and bytes.
class Payload {
public:
    // Bytes go low byte first: Int(-1) gives FF FF FF FF, and Int(1 << 23) gives 00 00 80 00.
    Payload& Int(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    Payload& Bytes(std::size_t n, std::uint8_t value = 0)
    {
        m_bytes.insert(m_bytes.end(), n, value);
        return *this;
    }
    // The text is cut or zero-padded to the field size, with no terminator when it fills the
    // field. Text("Name", 4) gives exactly four letters.
    Payload& Text(const std::string& text, std::size_t field)
    {
        std::vector<std::uint8_t> bytes(field, 0);
        std::memcpy(bytes.data(), text.data(), std::min(text.size(), field));
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    void PutInt(std::size_t at, std::int32_t v) { boost::endian::store_little_s32(m_bytes.data() + at, v); }
    const std::vector<std::uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Turns each frame into its command number. Preset-writing frames get "/p" and their first payload
// word added, and header and section requests get ":" and their first word, as in "119:2" or
// "126/p3".
std::vector<std::string> CommandTexts(const std::vector<QueuedDeviceFrame>& frames)
{
    std::vector<std::string> out;
    for (const QueuedDeviceFrame& f : frames) {
        std::string text = std::to_string(f.command);
        if ((f.command == DEVCMD_SET_BLOCK || f.command == DEVCMD_SET_PRESET_HEADER) && f.payload.size() >= 4)
            text += "/p" + std::to_string(boost::endian::load_little_s32(f.payload.data()));
        if (f.command == DEVCMD_GET_SETTINGS_SECTION || f.command == DEVCMD_GET_PRESET_HEADER)
            text += ":" + std::to_string(boost::endian::load_little_s32(f.payload.data()));
        out.push_back(text);
    }
    return out;
}

// The header and the seven blocks of one preset number, as a session sends them.
std::vector<std::string> PresetParts(int preset)
{
    const std::string p = "/p" + std::to_string(preset);
    std::vector<std::string> parts{"125" + p};
    for (int block = 0; block < 7; ++block)
        parts.push_back("126" + p);
    return parts;
}

// Concatenates the lists in the order given, which is the order the queue is expected to hold
// them.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST_F(R7BReceiveTest, SessionStartAsksForWhatTheFirmwareKnows)
{
    // One request for each of settings sections 0 to 6.
    const std::vector<std::string> sections = {"140:0", "140:1", "140:2", "140:3", "140:4", "140:5", "140:6"};
    struct Case {
        int mode;
        std::int32_t firmware;
        std::vector<std::string> frames;
    };
    // In mode 0, firmware 0 asks for the least. Firmware 200108 adds 141, 153 and 154, and 200148
    // also adds 161 before 119:0. Mode 1 writes preset 0, then the stored presets: slots 2 and 5
    // appear as /p3 and /p6, one above the slot number, and slot 7, marked 2, is not sent.
    const Case cases[] = {
        {0, 0, Join({{"104", "119:0"}, sections, {"118"}})},
        {0, 200108, Join({{"104", "119:0"}, sections, {"141", "118", "153", "154"}})},
        {0, 200148, Join({{"104", "161", "119:0"}, sections, {"141", "118", "153", "154"}})},
        {1, 0, Join({{"113"}, PresetParts(0), {"104", "124"}, PresetParts(3), PresetParts(6)})},
        {1, 200108, Join({{"113"}, PresetParts(0), {"104", "124"}, PresetParts(3), PresetParts(6), {"153", "154"}})},
    };
    device->SetPresetStored(2, true);
    device->SetPresetStored(5, true);
    device->m_presetStored[7] = 2; // not a stored preset the device knows
    for (const Case& c : cases) {
        device->m_info.firmwareVersion = c.firmware;
        device->OnSessionStart(c.mode);
        // The cases run on one device in turn. Draining the queue each time keeps the frames of
        // one case out of the next.
        const auto frames = TakeQueue();
        EXPECT_EQ(CommandTexts(frames), c.frames) << c.mode << " " << c.firmware;
        for (const QueuedDeviceFrame& f : frames) {
            // Any settings-section request that is not flagged keepUnmerged fails here.
            EXPECT_TRUE(f.command != DEVCMD_GET_SETTINGS_SECTION || f.keepUnmerged);
        }
    }
}

TEST_F(R7BReceiveTest, FramesShorterThanTheirHandlerReadsChangeNothing)
{
    struct Row {
        std::int32_t command;
        std::size_t needed;
    };
    // Each row gives the fewest payload bytes the handler for that command reads. The loop below
    // sends shorter payloads than this.
    const Row rows[] = {
        {DEVCMD_GET_INFO, 140},
        {DEVCMD_POLL, 192},
        {DEVCMD_STORE_PRESET, 12},
        {DEVCMD_RECALL_PRESET, 4},
        {DEVCMD_DELETE_PRESET, 4},
        {DEVCMD_RENAME_PRESET, 8},
        {DEVCMD_GET_PRESET_LIST, 4},
        {DEVCMD_GET_PRESET_HEADER, 520},
        {DEVCMD_GET_PRESET_DATA, 12},
        {DEVCMD_STATUS_REPORT, 76},
        {DEVCMD_SET_LOCK, 4},
        {DEVCMD_REMOTE_ACTION, 8},
        {DEVCMD_GET_SETTINGS_SECTION, 4},
        {DEVCMD_GET_GPIO, 4},
        {DEVCMD_GET_NETWORK_INPUT_NAMES, 520},
    };
    device->SetPresetStored(3, true);
    // Preset 3 is stored and given a gain that is not the default, so a short frame that cleared
    // or rewrote it would show in the snapshot.
    device->m_presets.Edit(3).gains[0].gain = -900;
    ShowMonitor();
    // Clearing the window's messages first means the empty check below sees only what the short
    // frames posted.
    window.Take();
    const std::vector<char> before = State();
    for (const Row& row : rows) {
        // For DEVCMD_GET_INFO, with 140 bytes needed, the lengths tried are 0, 70 and 139.
        for (std::size_t length : {std::size_t(0), row.needed / 2, row.needed - 1}) {
            SCOPED_TRACE(::testing::Message() << "command " << row.command << ", " << length << " bytes");
            Receive(row.command, std::vector<std::uint8_t>(length, 0x03)); // slot 3 wherever a slot is read
            EXPECT_EQ(State(), before);
            EXPECT_TRUE(window.Take().empty());
        }
    }
}

TEST_F(R7BReceiveTest, IndexesOutsideTheTablesAreIgnored)
{
    device->SetPresetStored(3, true);
    const std::vector<char> before = State();
    // Each frame names something outside what its handler takes, or claims more than it carries.
    // Examples are slot 100, slot -1, a name length of 65, a length of 8 with four name bytes, a
    // count of 101, block 7 when blocks run 0 to 6, section 7 and a count of 1000.
    const std::pair<std::int32_t, std::vector<std::uint8_t>> frames[] = {
        {DEVCMD_STORE_PRESET, Payload().Int(100).Int(0).Int(4).Text("Name", 4).Get()},
        {DEVCMD_STORE_PRESET, Payload().Int(3).Int(0).Int(65).Bytes(65, 'x').Get()},
        {DEVCMD_STORE_PRESET, Payload().Int(3).Int(0).Int(8).Text("Name", 4).Get()},
        {DEVCMD_DELETE_PRESET, Payload().Int(-1).Get()},
        {DEVCMD_RENAME_PRESET, Payload().Int(3).Int(-2).Get()},
        {DEVCMD_GET_PRESET_LIST, Payload().Int(101).Bytes(101, 1).Get()},
        {DEVCMD_GET_PRESET_LIST, Payload().Int(10).Bytes(9, 1).Get()},
        {DEVCMD_GET_PRESET_HEADER, Payload().Int(101).Int(0).Bytes(512, 1).Get()},
        {DEVCMD_GET_PRESET_DATA, Payload().Int(3).Int(7).Int(0).Bytes(1328, 1).Get()},
        {DEVCMD_GET_PRESET_DATA, Payload().Int(3).Int(5).Int(0).Bytes(1327, 1).Get()},
        {DEVCMD_GET_PRESET_DATA, Payload().Int(100).Int(0).Int(0).Bytes(1056, 1).Get()},
        {DEVCMD_GET_NETWORK_INPUT_NAMES, Payload().Int(0).Int(2).Bytes(512, 'a').Get()},
        {DEVCMD_GET_SETTINGS_SECTION, Payload().Int(5).Int(0).Bytes(1327, 1).Get()},
        {DEVCMD_GET_SETTINGS_SECTION, Payload().Int(7).Int(0).Bytes(1400, 1).Get()},
        {DEVCMD_REMOTE_ACTION, Payload().Int(0).Int(2).Bytes(72).Int(1000).Get()},
    };
    // The snapshot is compared after every frame, so one frame that slips through is reported with
    // its command number.
    for (const auto& [command, payload] : frames) {
        Receive(command, payload);
        EXPECT_EQ(State(), before) << command;
    }
}

TEST_F(R7BReceiveTest, LevelReportConvertsTheWordsOfShownMetersAndReadsTheTrailingWordsWhenPresent)
{
    ShowMonitor();
    window.Take();
    // The report is 48 words, 192 bytes. The input levels sit four words apart (words 0 and 4),
    // output 0's limiter reduction is word 32, and output 0's level is word 36.
    Payload report;
    report.Int(-1); // input 0 level: 0xFFFFFFFF counts as 0
    report.Int(1 << 23).Int(0).Int(0);
    report.Int(1 << 23); // input 1 level: 0 dB + 76
    report.Bytes(4 * 27);
    report.Int(1 << 24); // output 0 limiter reduction: 0 dB
    report.Bytes(12);
    report.Int(1 << 22); // output 0 level: -6.02 dB - 0.76
    report.Bytes(4 * 11);
    ASSERT_EQ(report.Get().size(), 192u);
    Receive(DEVCMD_POLL, report.Get());
    const auto posted = window.Take();
    ASSERT_EQ(posted.size(), 1u);
    // Values are keyed by channel and object type. The outputs start at channel 8, type 7 is a
    // level and type 8 is a limiter reduction.
    std::map<std::pair<int, int>, std::int32_t> values;
    for (const CParamValue& v : posted[0].values)
        values[{v.GetAddress().GetChannel(), v.GetAddress().GetObjectType()}] = v.GetHundredths();
    // Monitor without panel: the 8 input levels and the 16 output values.
    EXPECT_EQ(posted[0].values.size(), 24u);
    // The all-ones word counts as 0, which gives the lowest int plus the input offset of 76. Input
    // 1's word 1 << 23 is 0 dB, so it gives just 76.
    EXPECT_EQ((values[{0, 7}]), std::numeric_limits<std::int32_t>::min() + 76);
    EXPECT_EQ((values[{1, 7}]), 76);
    EXPECT_EQ((values[{8, 8}]), 0);
    // 1 << 22 is half of 1 << 23: -6.02 dB gives -602, and the output offset of 76 is taken off,
    // giving -678.
    EXPECT_EQ((values[{8, 7}]), -602 - 76);
    // Output 1's zero word gives the lowest int with no offset applied.
    EXPECT_EQ((values[{9, 7}]), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(device->m_messageErrorCount, 0);

    // A 49th word is read as the message error count. The warning word stays 0 until a 50th word
    // is sent.
    report.Int(17);
    Receive(DEVCMD_POLL, report.Get());
    EXPECT_EQ(device->m_messageErrorCount, 17);
    EXPECT_EQ(device->m_warningWord, 0);
    report.Int(3);
    Receive(DEVCMD_POLL, report.Get());
    EXPECT_EQ(device->m_warningWord, 3);
}

TEST_F(R7BReceiveTest, AStatusReportIsKeptAndToldToTheMainWindow)
{
    Payload status;
    status.Bytes(72, 0x11).Int(4711); // the last word is the serial number
    window.Take();
    Receive(DEVCMD_STATUS_REPORT, status.Get());
    const auto posted = window.Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, WM_DEVICE_STATUS_REPORTED);
    EXPECT_EQ(posted[0].wParam, DeviceKeyParam(device->GetKey()));
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // the serial line.
    EXPECT_EQ(device->GetInformationText().rfind("Serial Number : 4711\n", 0), 0u);
}

TEST_F(R7BReceiveTest, ThresholdWordsAtEitherEndOfAWordAreLimitedToTheNearestThreshold)
{
    // Thresholds arrive relative to the top level (22 dB; 14 dB for the amplifier's first four outputs): a word near
    // either end of what a word holds is the nearest threshold the block takes, not a sum wrapped round into range.
    struct Case {
        std::int32_t word;
        std::int32_t compressor;
        std::int32_t lowLimiter;
        std::int32_t limiter;
    };
    // A threshold is the top level plus the word. With max - 1399, adding the 1400 top would pass
    // the int maximum by one, yet the result must still be 1400. The minimum word ends at the
    // floor of -3000.
    const Case cases[] = {{std::numeric_limits<std::int32_t>::max(), 2200, 1400, 2200},
                          {std::numeric_limits<std::int32_t>::max() - 1399, 2200, 1400, 2200},
                          {std::numeric_limits<std::int32_t>::min(), -3000, -3000, -3000}};
    CR7BDevice* amp = AddDevice(511, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Payload input;
        // One input is 264 bytes: gain 16, bands 128, filter 8, compressor 24 and two dynamic
        // bands of 44. The compressor threshold sits 160 bytes after the 8-byte section header.
        input.Int(0).Int(0).Bytes(16 + 128 + 8).Int(c.word).Bytes(20); // the compressor
        input.Int(c.word).Bytes(40).Bytes(44).Bytes(3 * 264);          // dynamic-EQ band 0 starts with its threshold
        // Sections 5 and 6 each hold four outputs of 332 bytes, with the threshold at offset 304.
        // On this amplifier, section 5's outputs 0 to 3 use the 14 dB top and section 6's outputs
        // use 22 dB.
        amp->OnDeviceMessage(DEVCMD_GET_SETTINGS_SECTION, std::int32_t(input.Get().size()), input.Get().data());
        EXPECT_EQ(amp->m_settings.compressors[0].threshold, c.compressor);
        EXPECT_EQ(amp->m_settings.InputDeq(0, 0).threshold, c.compressor);
        for (int section : {5, 6}) {
            Payload outputs;
            outputs.Int(section).Int(0);
            for (int o = 0; o < 4; ++o)
                outputs.Bytes(304).Int(c.word).Bytes(24);
            amp->OnDeviceMessage(DEVCMD_GET_SETTINGS_SECTION, std::int32_t(outputs.Get().size()), outputs.Get().data());
        }
        EXPECT_EQ(amp->m_settings.limiters[0].threshold, c.lowLimiter);
        EXPECT_EQ(amp->m_settings.limiters[4].threshold, c.limiter);
    }
}

TEST_F(R7BReceiveTest, SettingsReportSetsEveryFieldThroughTheModelWithoutSendingOrMarking)
{
    device->m_info.currentPreset = 4;
    Payload input;
    input.Int(0).Int(0);
    input.Int(-300).Bytes(8).Bytes(1, 0x3).Bytes(3); // gain, mute and polarity
    input.Bytes(128);                                // eight bands
    input.Int(8000).Bytes(1, 108).Bytes(1, 1).Bytes(2);
    input.Int(-1000).Bytes(20);                    // compressor threshold
    // The low bits of the mode word give 4 at address (0, 6, 10, 0). Its top four bits, 0x2, give
    // 2. The whole-channel test reads 0x80000003 the same way, as 3 and 8.
    input.Bytes(40).Int(std::int32_t(0x20000004)); // dynamic-EQ band 0: the mode word
    input.Bytes(44);
    input.Bytes(3 * 264);
    Receive(DEVCMD_GET_SETTINGS_SECTION, input.Get());
    EXPECT_EQ(device->m_settings.gains[0].gain, -300);
    EXPECT_EQ(device->m_settings.gains[0].flags & 3, 3);
    EXPECT_EQ(device->m_settings.inputHighPass[0].frequency, 8000);
    // A word of -1000 against the 22 dB top gives 2200 - 1000 = 1200.
    EXPECT_EQ(device->m_settings.compressors[0].threshold, 1200);
    EXPECT_EQ(device->GetValue(Address(0, 6, 10, 0)).GetInt(), 4);
    EXPECT_EQ(device->GetValue(Address(0, 6, 12, 0)).GetInt(), 2); // bit 29 of the word

    // The amplifier's first four outputs take their limiter thresholds from their lower top.
    CR7BDevice* amp = AddDevice(511, 60);
    for (int section : {5, 6}) {
        Payload outputs;
        outputs.Int(section).Int(0);
        for (int o = 0; o < 4; ++o)
            outputs.Bytes(304).Int(-100).Bytes(24);
        amp->OnDeviceMessage(DEVCMD_GET_SETTINGS_SECTION, std::int32_t(outputs.Get().size()), outputs.Get().data());
    }
    // A word of -100 gives 1400 - 100 = 1300 on an output with the lower top, and 2200 - 100 =
    // 2100 on the others.
    EXPECT_EQ(amp->m_settings.limiters[0].threshold, 1300);
    EXPECT_EQ(amp->m_settings.limiters[4].threshold, 2100);

    // A report must queue nothing on either device and must leave the current preset at 4, so it
    // does not count as an edit.
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_TRUE(TakeQueue(*amp).empty());
    EXPECT_EQ(device->m_info.currentPreset, 4);
}

// A band is taken as the device reports it whatever type the model held before: the type goes first, so neither
// the old type's ranges nor the new type's starting Q change the reported values. A value out of range is limited,
// and the block's other values are still taken.
TEST_F(R7BReceiveTest, ASettingsReportEndsInTheModelAsReported)
{
    // Band 1 starts as a high shelf with a frequency and Q taken from outside the report. This
    // shows that neither the old type nor these old values shape what is taken.
    device->m_settings.InputPeq(0, 1).type = FT_HIGH_SHELF;
    device->m_settings.InputPeq(0, 1).frequency = 500000;
    device->m_settings.InputPeq(0, 1).q = 70;
    Payload input;
    input.Int(0).Int(0);
    input.Int(-300).Bytes(8).Bytes(1, 0).Bytes(3);
    // Band 0 over a parametric band: a 50 Hz low shelf at Q 0.50. Band 1 over a high shelf: a 30 Hz parametric
    // band at -25 dB and Q 3.00.
    input.Int(5000).Int(-600).Int(50).Bytes(1, FT_LOW_SHELF).Bytes(3);
    input.Int(3000).Int(-2500).Int(300).Bytes(1, FT_PARAMETRIC).Bytes(3);
    input.Bytes(6 * 16);
    input.Int(8000).Bytes(1, 108).Bytes(1, 1).Bytes(2);
    // The compressor holds what its attack rule makes of a long attack at the longest release.
    input.Int(-1000).Int(360000).Int(720000).Int(4).Int(600).Bytes(4);
    // Dynamic band 0: a low shelf at Q 0.30.
    input.Int(-1000).Int(20000).Int(500000).Int(6).Int(0).Bytes(4);
    input.Int(8000).Int(900).Int(30).Bytes(1, FT_LOW_SHELF).Bytes(3).Int(2);
    input.Bytes(44);
    input.Bytes(3 * 264);
    Receive(DEVCMD_GET_SETTINGS_SECTION, input.Get());

    const CFilterObj& shelf = device->m_settings.InputPeq(0, 0);
    EXPECT_EQ((std::array{shelf.type, shelf.frequency, shelf.gain, shelf.q}),
              (std::array<std::int32_t, 4>{FT_LOW_SHELF, 5000, -600, 50}));
    const CFilterObj& parametric = device->m_settings.InputPeq(0, 1);
    EXPECT_EQ((std::array{parametric.type, parametric.frequency, parametric.gain, parametric.q}),
              (std::array<std::int32_t, 4>{FT_PARAMETRIC, 3000, -2500, 300}));
    const CCompressorObj& compressor = device->m_settings.compressors[0];
    // The attack of 360000 comes back as 100000, while the release, ratio and knee are taken as
    // sent.
    EXPECT_EQ(
        (std::array{compressor.threshold, compressor.attack, compressor.release, compressor.ratio, compressor.knee}),
        (std::array<std::int32_t, 5>{1200, 100000, 720000, 4, 600}));
    const CDEQObj& dynamic = device->m_settings.InputDeq(0, 0);
    EXPECT_EQ((std::array{dynamic.type, dynamic.frequency, dynamic.gain, dynamic.q, dynamic.ratio}),
              (std::array<std::int32_t, 5>{FT_LOW_SHELF, 8000, 900, 30, 6}));
    EXPECT_TRUE(device->m_settings.IsValid());
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7BReceiveTest, ReadingTheMatrixKeepsACrossoverRouting)
{
    device->m_header.SetRoutingMode(3);
    Payload matrix;
    matrix.Int(3).Int(0);
    // Each crosspoint is 16 bytes, eight to an output, so point 9 is 1 * 8 + 1. A flag byte of 2
    // in a crosspoint ends as bit 0 of the flags.
    for (int point = 0; point < 64; ++point)
        matrix.Int(point == 9 ? -700 : 0).Bytes(8).Bytes(1, point == 9 ? 2 : 0).Bytes(3);
    Receive(DEVCMD_GET_SETTINGS_SECTION, matrix.Get());
    // Crosspoint 9: output 1 (channel 9), source 1.
    EXPECT_EQ(device->m_settings.Matrix(1, 1).gain, -700);
    EXPECT_EQ(device->m_settings.Matrix(1, 1).flags & 1, 1);
    // The routing mode set before the read is kept, and the read sets no hold on it.
    EXPECT_EQ(device->m_header.GetRoutingMode(), 3);
    EXPECT_FALSE(device->m_keepRoutingMode);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7BReceiveTest, PresetListAsksForTheStoredHeadersAndEachHeaderForItsBlocks)
{
    Payload list;
    list.Int(100).Bytes(100);
    list.Get();
    std::vector<std::uint8_t> bytes = list.Get();
    // Stored marks at indexes 1, 4 and 99 ask for headers 2, 5 and 100, one above the index. Index
    // 50, marked 2, is kept as 2 but asks for nothing.
    bytes[4 + 1] = 1;
    bytes[4 + 4] = 1;
    bytes[4 + 99] = 1;
    bytes[4 + 50] = 2;
    Receive(DEVCMD_GET_PRESET_LIST, bytes);
    EXPECT_EQ(CommandTexts(TakeQueue()), (std::vector<std::string>{"119:2", "119:5", "119:100"}));
    EXPECT_EQ(device->m_presetStored[50], 2);
    EXPECT_TRUE(device->IsBulkReadBusy());

    CR7BPresetHeader header;
    header.SetName("Five");
    // The header reply names preset 5 and lands in slot 4. The seven data requests that follow
    // give slot 4, not 5, as their first word.
    std::vector<std::uint8_t> reply = Payload().Int(5).Int(0).Bytes(512).Get();
    header.WriteTo(reply.data() + 8);
    Receive(DEVCMD_GET_PRESET_HEADER, reply);
    EXPECT_EQ(device->m_presetHeaders[4].GetName(), "Five");
    const auto requests = TakeQueue();
    ASSERT_EQ(requests.size(), 7u);
    for (int block = 0; block < 7; ++block) {
        EXPECT_EQ(requests[std::size_t(block)].command, DEVCMD_GET_PRESET_DATA);
        EXPECT_EQ(boost::endian::load_little_s32(requests[std::size_t(block)].payload.data()), 4);
        EXPECT_EQ(boost::endian::load_little_s32(requests[std::size_t(block)].payload.data() + 4), block);
    }

    CR7BSettings source;
    source.delays[11].delay = 2500;
    // A data reply is slot, block and a zero word, then the block bytes at offset 12. Delay 11
    // travels in block 2.
    std::vector<std::uint8_t> data = Payload().Int(4).Int(2).Int(0).Bytes(192).Get();
    r7b::WriteParameterBlock(source, 2, data.data() + 12);
    Receive(DEVCMD_GET_PRESET_DATA, data);
    EXPECT_EQ(device->m_presets[4].delays[11].delay, 2500);
    // Three presets of seven blocks make 21 blocks, so one finished block reads as 100 / 21 = 4
    // percent.
    EXPECT_EQ(device->GetBulkReadPercent(), 100 / 21);
}

TEST_F(R7BReceiveTest, PresetConfirmationsStoreRenameAndDelete)
{
    device->m_settings.gains[3].gain = -450;
    // The frame is slot 6, recall flags 0x4, name length 5 and then the name. The store copies the
    // current settings into the slot and makes slot 6 current.
    Receive(DEVCMD_STORE_PRESET, Payload().Int(6).Int(0x4).Int(5).Text("Night", 5).Get());
    EXPECT_TRUE(device->IsPresetStored(6));
    EXPECT_EQ(device->m_presets[6].gains[3].gain, -450);
    // Only the five given bytes of the old name are replaced, and the rest of it stays.
    EXPECT_EQ(device->m_presetHeaders[6].GetName(), "Nightnt Settings"); // the first n bytes replaced
    EXPECT_EQ(device->m_presetHeaders[6].GetRecallFlags(), 0x4);
    EXPECT_EQ(device->GetCurrentPreset(), 6);

    Receive(DEVCMD_RENAME_PRESET, Payload().Int(6).Int(6).Text("Dinner", 6).Bytes(1).Get());
    EXPECT_EQ(device->m_presetHeaders[6].GetName(), "Dinnert Settings");

    Receive(DEVCMD_DELETE_PRESET, Payload().Int(6).Get());
    EXPECT_FALSE(device->IsPresetStored(6));
    // A deleted slot's name goes back to the default, one above the slot, and no preset is current
    // any more.
    EXPECT_EQ(device->m_presetHeaders[6].GetName(), "Preset 7");
    EXPECT_EQ(device->GetCurrentPreset(), -1);
}

TEST_F(R7BReceiveTest, NetworkNamesFillTheirPage)
{
    Payload names;
    names.Int(0).Int(1);
    for (int n = 0; n < 8; ++n)
        names.Text("Mic " + std::to_string(n), 64);
    // Page 1 holds output names 8 to 15. Output 7 keeps its default, one above its index, and the
    // input names are not touched.
    Receive(DEVCMD_GET_NETWORK_OUTPUT_NAMES, names.Get());
    EXPECT_EQ(device->m_networkNames.outputs[8], "Mic 0");
    EXPECT_EQ(device->m_networkNames.outputs[15], "Mic 7");
    EXPECT_EQ(device->m_networkNames.outputs[7], "Dante Out 8");
    EXPECT_EQ(device->m_networkNames.inputs[8], "Dante In 9");
}

TEST_F(R7BReceiveTest, RemoteActionsChangeOnlyThisDevicesTargets)
{
    const CMACAddress mine = device->GetMACAddress();
    // Each entry is 26 bytes: six MAC bytes, a zero word, then kind, channel, source and a last
    // word.
    auto entry = [&](Payload& p, const CMACAddress& mac, std::int32_t kind, std::int32_t channel, std::int32_t source,
                     std::int32_t last) {
        for (int i = 0; i < 6; ++i)
            p.Bytes(1, mac[i]);
        p.Int(0).Int(kind).Int(channel).Int(source).Int(last);
    };
    // Kind 3, mute: one entry for another device, one for the network crosspoint of this one.
    Payload mute;
    mute.Int(0).Int(3).Bytes(60).Int(2);
    entry(mute, CMACAddress(9, 9, 9, 9, 9, 9), 0, 2, 0, 1);
    // Channel 10 is output 2 and source 4, so this entry mutes NetworkMatrix(4, 2). The other
    // device's entry on input 2 changes nothing here.
    entry(mute, mine, 12, 10, 4, 1);
    Receive(DEVCMD_REMOTE_ACTION, mute.Get());
    EXPECT_EQ(device->m_settings.gains[2].flags & 1, 0);
    EXPECT_EQ(device->m_settings.NetworkMatrix(4, 2).flags & 1, 1);

    // Kind 2, gain: the new gain is the word 8 bytes before the end.
    Payload gain;
    gain.Int(0).Int(2).Bytes(72).Int(1);
    entry(gain, mine, 0, 5, 0, 0);
    gain.Int(-1800).Int(0);
    Receive(DEVCMD_REMOTE_ACTION, gain.Get());
    EXPECT_EQ(device->m_settings.gains[5].gain, -1800);
    // Applying actions taken at a wall controller queues nothing back to the device.
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7BReceiveTest, StoreRecallDeleteAndResetAtTheDevice)
{
    device->m_settings.gains[0].gain = -100;
    device->m_settings.gains[9].gain = -200;
    device->m_presetHeaders[2].SetName("Keep");
    device->StorePreset(2);
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, DEVCMD_STORE_PRESET);
    ASSERT_EQ(frames[0].payload.size(), 313u);
    // The payload is 313 = 8 + 305 bytes. The word at offset 4 counts the 305 bytes after the
    // first two words, and the name starts at offset 8.
    EXPECT_EQ(boost::endian::load_little_s32(frames[0].payload.data() + 4), 305);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frames[0].payload.data()) + 8), "Keep");
    EXPECT_EQ(device->m_presetHeaders[2].GetName(), "Keep");
    EXPECT_EQ(device->GetCurrentPreset(), 2);

    // A recall leaving the inputs out keeps them and mutes the outputs.
    device->m_presetHeaders[2].RecallFlags() = CR7BPresetHeader::kKeepInputs;
    device->m_settings.gains[0].gain = 0;
    device->m_settings.gains[9].gain = 0;
    device->RecallPreset(2);
    // kKeepInputs leaves input 0 at its zeroed gain. Output channel 9 gets its stored -200 back
    // and is muted, and the only frame is the recall, 115.
    EXPECT_EQ(device->m_settings.gains[0].gain, 0);
    EXPECT_EQ(device->m_settings.gains[9].gain, -200);
    EXPECT_EQ(device->m_settings.gains[9].flags & 1, 1);
    EXPECT_EQ(CommandTexts(TakeQueue()), (std::vector<std::string>{"115"}));
    // The answer to our recall and a recall made at the device each say the device recalled the slot: both are
    // taken.
    device->m_settings.gains[9].gain = -50;
    // Output 9 is changed before each recall, so a recall that was ignored would leave -50.
    DeliverOwnAnswer(*device, DEVCMD_RECALL_PRESET, Payload().Int(2).Get());
    EXPECT_EQ(device->m_settings.gains[9].gain, -200);
    device->m_settings.gains[9].gain = -50;
    Receive(DEVCMD_RECALL_PRESET, Payload().Int(2).Get());
    EXPECT_EQ(device->m_settings.gains[9].gain, -200);

    device->m_selectedPreset = 2;
    device->DeleteSelectedPreset();
    EXPECT_EQ(CommandTexts(TakeQueue()), (std::vector<std::string>{"116"}));
    EXPECT_FALSE(device->IsPresetStored(2));

    // Reset sends preset 0's header and seven blocks, 7612 bytes in all. It leaves output 9 at 0
    // and muted, with no preset current.
    device->ResetCurrentSettings();
    frames = TakeQueue();
    std::size_t bytes = 0;
    for (const QueuedDeviceFrame& f : frames)
        bytes += f.payload.size();
    EXPECT_EQ(CommandTexts(frames), PresetParts(0));
    EXPECT_EQ(bytes, 7612u);
    EXPECT_EQ(device->m_settings.gains[9].gain, 0);
    EXPECT_EQ(device->m_settings.gains[9].flags & 1, 1);
    EXPECT_EQ(device->GetCurrentPreset(), -1);
}

TEST_F(R7BReceiveTest, StoreWithBypassAllEQKeepsBandsOutsideItsMask)
{
    // Channel 9 is output 1. Band 2's bypass was set by the user, and band 5 carries lockBits
    // 0x80.
    device->m_settings.OutputPeq(1, 2).flags = 1; // bypassed by the user
    device->m_settings.OutputPeq(1, 5).lockBits = 0x80;
    device->m_settings.OutputPeq(1, 5).flags = 1;
    Set(CParamValue(Address(9, -1, CR7BDevice::kBypassAllEQ), 1, PVT_BOOL));
    TakeQueue();
    device->StorePreset(0);
    const CR7BSettings& stored = device->m_presets[0];
    // The stored copy drops the bypass-all flag from band 0, but keeps band 2's own bypass and
    // band 5's bypass under its lock bits. The live band 0 stays bypassed.
    EXPECT_EQ(stored.OutputPeq(1, 0).flags & 1, 0);
    EXPECT_EQ(stored.OutputPeq(1, 2).flags & 1, 1);
    EXPECT_EQ(stored.OutputPeq(1, 5).flags & 1, 1);
    EXPECT_EQ(device->m_settings.OutputPeq(1, 0).flags & 1, 1);
}

TEST_F(R7BReceiveTest, SingleBlockRepliesSetTheirBlockAndAreNoSignOfLife)
{
    CR7BDevice* amp = AddDevice(511, 70);
    auto reply = [](CR7BDevice& d, int channel, int kind, const std::vector<std::uint8_t>& payload) {
        CDeviceMessage frame(channel, kind, 0, std::int32_t(payload.size()), payload.data());
        return d.OnObjectMessage(&frame);
    };
    // A single-block reply returns false. Channel 10's flag byte 0x02 ends as flags 2.
    EXPECT_FALSE(reply(*device, 10, 0, Payload().Int(-600).Bytes(8).Bytes(1, 0x02).Bytes(3).Get()));
    EXPECT_EQ(device->m_settings.gains[10].gain, -600);
    EXPECT_EQ(device->m_settings.gains[10].flags & 3, 2);

    const std::vector<std::uint8_t> limiter = Payload().Int(-300).Int(1000).Int(2).Int(0).Int(2).Int(1).Get();
    reply(*amp, 8, 4, limiter);
    reply(*amp, 12, 4, limiter);
    // The same limiter word of -300 gives 1400 - 300 = 1100 on channel 8 and 2200 - 300 = 1900 on
    // channel 12.
    EXPECT_EQ(amp->m_settings.limiters[0].threshold, 1100);
    EXPECT_EQ(amp->m_settings.limiters[4].threshold, 1900);

    const std::vector<char> before = State();
    // None of the five replies below may change the snapshot: band 9, a band reply cut short, a
    // limiter on an input, channel 16, and 519 bytes to channel 9.
    reply(*device, 2, 3, Payload().Int(9).Int(3).Int(5000).Int(100).Int(200).Bytes(4).Get()); // input band 9
    reply(*device, 2, 3, Payload().Int(2).Int(3).Int(5000).Int(100).Bytes(3).Get());          // cut short
    reply(*device, 2, 4, limiter);                                                            // no limiter on inputs
    EXPECT_FALSE(reply(*device, 16, -1, Payload().Bytes(520).Get()));
    EXPECT_FALSE(reply(*device, 9, -1, Payload().Bytes(519).Get()));
    EXPECT_EQ(State(), before);
}

// Outputs 1 and 2 are linked on the device. The device answers the program's own set of a filter band of output 1
// with the band as it took it, and its link carried to output 2 every field the set altered there, as it carries a
// change made at its panel: the model takes the answer on output 2 too, but not a field the set left as it was,
// which each output keeps its own. The answer to the program's read of the band names output 1 alone.
TEST_F(R7BReceiveTest, TheAnswerToAFilterSetReachesTheLinkedOutputAsTheDevicesLinkCarriedIt)
{
    struct Case {
        const char* what;
        std::int32_t command; // the set's 0, a read's -1
        bool carried;
    };
    const Case cases[] = {{"the answer to a set", 0, true}, {"the answer to a read", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The link words and both bands are set again in each case, since the cases share one
        // device.
        device->m_header.arrays[0][8] = device->m_header.arrays[0][9] = 0x3;
        CFilterObj& own = device->m_settings.OutputPeq(0, 2);
        CFilterObj& partner = device->m_settings.OutputPeq(1, 2);
        own.frequency = 100000, own.q = 300;
        partner.frequency = 200000, partner.q = 500;
        // {band, type, frequency, gain, Q, bypass}: the set moved the frequency; its Q is output 1's own.
        const std::vector<std::uint8_t> band =
            Payload().Int(2).Int(own.type).Int(150000).Int(own.gain).Int(own.q).Bytes(1, own.flags).Get();
        CDeviceMessage answer(8, 3, c.command, std::int32_t(band.size()), band.data());
        answer.SetAnswers(1);
        device->TakeFrame(answer);
        // Output 1 always takes the answer's frequency. Output 2 takes it only from a set's
        // answer, and its Q of 500 stays in both cases.
        EXPECT_EQ(own.frequency, 150000);
        EXPECT_EQ(partner.frequency, c.carried ? 150000 : 200000);
        EXPECT_EQ(partner.q, 500);
    }
}

TEST_F(R7BReceiveTest, WholeChannelRepliesSetTheChannelKeepingTheRoutingAndNeverMarking)
{
    device->m_info.currentPreset = 2;
    device->m_header.SetRoutingMode(4);
    Payload input;
    input.Int(-250).Bytes(8).Bytes(1, 1).Bytes(3);            // gain, muted
    input.Int(-1000).Bytes(20);                               // compressor
    // Bit 31 of the mode word gives 8 at address (3, 6, 12, 0), as bit 29 gave 2 in the section
    // report.
    input.Bytes(40).Int(std::int32_t(0x80000003u)).Bytes(44); // dynamic-EQ bands
    input.Bytes(160).Bytes(12).Int(4321);                     // bands, filter, delay
    CDeviceMessage in(3, -1, DEVCMD_GET_INFO, std::int32_t(input.Get().size()), input.Get().data());
    EXPECT_TRUE(device->OnObjectMessage(&in));
    EXPECT_EQ(device->m_settings.gains[3].gain, -250);
    EXPECT_EQ(device->m_settings.compressors[3].threshold, 1200);
    EXPECT_EQ(device->GetValue(Address(3, 6, 10, 0)).GetInt(), 3);
    EXPECT_EQ(device->GetValue(Address(3, 6, 12, 0)).GetInt(), 8);
    EXPECT_EQ(device->m_settings.delays[3].delay, 4321);

    Payload output;
    // Channel 11 is output 3. Its crosspoints start after 388 bytes, and the delay word follows
    // the eight of them.
    output.Bytes(320 + 24 + 16 + 28);
    for (int source = 0; source < 8; ++source)
        output.Int(source == 5 ? -900 : 0).Bytes(8).Bytes(1, source == 5 ? 2 : 0).Bytes(3);
    output.Int(77);
    CDeviceMessage out(11, -1, DEVCMD_GET_INFO, std::int32_t(output.Get().size()), output.Get().data());
    EXPECT_TRUE(device->OnObjectMessage(&out));
    // Matrix takes the source first: source 5 of output 3.
    EXPECT_EQ(device->m_settings.Matrix(5, 3).gain, -900);
    EXPECT_EQ(device->m_settings.Matrix(5, 3).flags & 1, 1);
    EXPECT_EQ(device->m_settings.delays[11].delay, 77);
    EXPECT_EQ(device->m_header.GetRoutingMode(), 4);
    EXPECT_FALSE(device->m_keepRoutingMode);
    // Read while the routing wizard is open, the reply leaves the wizard's hold on the routing as it was.
    device->BeginRoutingEdit();
    device->m_settings.Matrix(5, 3).gain = 0;
    EXPECT_TRUE(device->OnObjectMessage(&out));
    EXPECT_EQ(device->m_settings.Matrix(5, 3).gain, -900);
    EXPECT_TRUE(device->m_keepRoutingMode);
    EXPECT_EQ(device->m_info.currentPreset, 2);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7BReceiveTest, NameIdentifyAndDisconnect)
{
    device->SetName(std::string(60, 'n'));
    device->SendName();
    device->FlashID();
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].command, DEVCMD_SET_NAME);
    // A 60-character name is cut to 49 characters and a zero. The first word gives the field size,
    // 50, which makes the payload 54 bytes.
    ASSERT_EQ(frames[0].payload.size(), 54u);
    EXPECT_EQ(boost::endian::load_little_s32(frames[0].payload.data()), 50);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frames[0].payload.data()) + 4), std::string(49, 'n'));
    EXPECT_EQ(frames[1].command, DEVCMD_FLASH_ID);
    // The identify frame carries a single zero word.
    EXPECT_EQ(frames[1].payload, std::vector<std::uint8_t>(4, 0));

    device->m_warningWord = 5;
    // Disconnecting clears the warning word.
    device->Disconnect();
    EXPECT_EQ(device->m_warningWord, 0);
}

TEST_F(R7BReceiveTest, FirmwareOfAnotherFamilyIsRefusedBeforeAByteIsSent)
{
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    // The upload returns false after one error box, with nothing queued and no transfer left
    // running.
    EXPECT_FALSE(device->UploadFile("/tmp/R7A_1.0.0.200.bin"));
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].text, "Error : Incompatible firmware file, aborting");
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_FALSE(device->IsTransferBusy());
}
