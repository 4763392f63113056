// Copy and paste between R7A devices and channels: the link class mask, the clipboard commands and the channel
// menu's items.

#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/support/ScopedModalScript.h"

#include "core/CLink.h"
#include "devices/r7a/R7AFir.h"

namespace {

// Reads four bytes at offset at as a little-endian signed 32-bit value; the caller must keep at +
// 4 within the vector, as nothing here checks it. For example, bytes 0x0B 0x00 0x00 0x00 give 11.
std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // Each byte is widened to uint32 before shifting, so a high byte of 0x80 or more shifted by 24
    // stays defined; only the final cast turns the pattern into a signed value.
    return std::int32_t(std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
                        std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24);
}
std::int16_t Int16At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // The two bytes are combined as int, cut to 16 bits, then read as signed, so 0x07 0x00 gives 7
    // and 0xFF 0xFF gives -1.
    return std::int16_t(std::uint16_t(bytes[at] | bytes[at + 1] << 8));
}

// One value per class, so that a test can tell which classes arrived.
struct ClassProbe {
    // The paste-mask class bit the probed field belongs to; several probes share one bit, such as
    // input PEQ and input high-pass, or output PEQ, low-pass and FIR coefficients.
    int bit;
    // Serves as the trace label and as the key the channel-paste test matches its rows against by
    // string comparison.
    const char* name;
    // Returns a reference into whichever settings record it is given, so one probe both writes the
    // source device and reads the pasting device.
    std::function<std::int32_t&(CR7ASettings&)> field;
};

// Built once, on the first call, as a function-local static. Its order matters because the fixture
// numbers the probes in this order. Every probe sits on input 1 (channel 1) or on output index 2
// (channel 6), so a channel paste of either channel reaches it.
const std::vector<ClassProbe>& Probes()
{
    static const std::vector<ClassProbe> probes = {
        {CR7ADevice::kClassInputGains, "input gain", [](CR7ASettings& s) -> std::int32_t& { return s.gains[1].gain; }},
        {CR7ADevice::kClassInputCompressors, "input compressor",
         [](CR7ASettings& s) -> std::int32_t& { return s.compressors[1].ratio; }},
        {CR7ADevice::kClassInputEQ, "input EQ", [](CR7ASettings& s) -> std::int32_t& { return s.InputPeq(1, 7).gain; }},
        {CR7ADevice::kClassInputEQ, "input high-pass",
         [](CR7ASettings& s) -> std::int32_t& { return s.inputHighPass[1].frequency; }},
        {CR7ADevice::kClassInputDelays, "input delay",
         [](CR7ASettings& s) -> std::int32_t& { return s.delays[1].delay; }},
        {CR7ADevice::kClassInputDEQ, "input DEQ",
         [](CR7ASettings& s) -> std::int32_t& { return s.InputDeq(1, 2).threshold; }},
        {CR7ADevice::kClassMatrix, "matrix", [](CR7ASettings& s) -> std::int32_t& { return s.Matrix(3, 2).gain; }},
        {CR7ADevice::kClassOutputGains, "output gain",
         [](CR7ASettings& s) -> std::int32_t& { return s.gains[6].gain; }},
        {CR7ADevice::kClassOutputLimiters, "output limiter",
         [](CR7ASettings& s) -> std::int32_t& { return s.limiters[2].threshold; }},
        {CR7ADevice::kClassOutputEQ, "output EQ",
         [](CR7ASettings& s) -> std::int32_t& { return s.OutputPeq(2, 15).q; }},
        {CR7ADevice::kClassOutputEQ, "output low-pass",
         [](CR7ASettings& s) -> std::int32_t& { return s.outputLowPass[2].frequency; }},
        {CR7ADevice::kClassOutputEQ, "FIR coefficients",
         [](CR7ASettings& s) -> std::int32_t& { return s.firCoefficients[2 * 1024 + 9]; }},
        {CR7ADevice::kClassOutputDelays, "output delay",
         [](CR7ASettings& s) -> std::int32_t& { return s.delays[6].delay; }},
        {CR7ADevice::kClassInputGEQ, "input GEQ",
         [](CR7ASettings& s) -> std::int32_t& { return s.inputGeq[1].band[5]; }},
    };
    return probes;
}

// Adds a second device, "Side", beside the fixture's "Stage" device, to act as the source of every
// copy and paste in this file.
class R7ACopyPasteTest : public R7ADeviceTest {
public:
    R7ACopyPasteTest()
    {
        // Differs from the fixture device's address only in the last byte, so both devices can be
        // registered together.
        const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x41, 0x00, 0x02};
        // The core takes ownership of the new device; other is a borrowed pointer that stays valid
        // while the fixture lives.
        other = CCoreTestAccess::AddDevice(
            core, std::make_unique<CR7ADevice>(&core, kModel, kKey + 1, "Side", CMACAddress(mac), nullptr));
        // Starting at 1 gives the fourteen probes the values 101 to 114 in table order, so no two
        // probes on the source hold the same value.
        int n = 1;
        for (const ClassProbe& probe : Probes())
            probe.field(other->m_settings) = 100 + n++;
    }

    CR7ADevice* other = nullptr;
};

} // namespace

// Pastes the whole source device with a range of class masks and checks each probed field, plus
// the exact order of the frames the paste queues.
TEST_F(R7ACopyPasteTest, ADevicePasteCopiesEveryClassButThoseLeftOutByLinkAllExcept)
{
    // Shortened so that the rows of the case table fit on one line.
    constexpr int H = DEVCMD_SET_PRESET_HEADER;
    struct Case {
        // Bit 0x2 switches on "Link All Except"; with it set, the other class bits name the
        // classes to keep out of the paste.
        int mask;
        int leftOut;                    // the class bits that must stay
        std::vector<std::int32_t> sent; // the blocks the copy changed; the probes' outputs are all in block 3
    };
    // The seventh and eighth rows show that leaving out every class of one block removes that
    // block's frame: block 0 in the first of them, block 3 in the second.
    const Case cases[] = {
        {0x1, 0, {H, 0, 1, 3, 2}},
        {0x400, 0, {H, 0, 1, 3, 2}}, // without "Link All Except" a class bit leaves nothing out
        {0x2 | 0x400, 0x400, {H, 0, 1, 3, 2}},
        {0x2 | 0x4 | 0x80 | 0x2000, 0x4 | 0x80 | 0x2000, {H, 0, 1, 3, 2}},
        {0x2 | 0x8 | 0x10 | 0x20 | 0x40, 0x8 | 0x10 | 0x20 | 0x40, {H, 0, 1, 3, 2}},
        {0x2 | 0x100 | 0x200 | 0x800, 0x100 | 0x200 | 0x800, {H, 0, 1, 3, 2}},
        // Every class of a block left out: the block is not sent.
        {0x2 | 0x4 | 0x8 | 0x40, 0x4 | 0x8 | 0x40, {H, 1, 3, 2}},
        {0x2 | 0x100 | 0x200 | 0x400, 0x100 | 0x200 | 0x400, {H, 0, 1, 2}},
    };
    // The cases run one after another on the same device, so each starts by resetting it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // Resetting to the defaults clears what the last case pasted, so this case's expectations
        // do not depend on the cases before it.
        device->SetDefaultSettings(Settings(), Header(), "Mine");
        const CR7ASettings before = Settings();
        // Drops whatever the reset queued, so the later check sees only the paste's frames.
        TakeQueue();
        device->PasteDevice(other, c.mask);
        for (const ClassProbe& probe : Probes()) {
            SCOPED_TRACE(probe.name);
            // The probe's accessor needs a non-const record, so the constant snapshot is copied
            // before it can be read.
            CR7ASettings copy = before;
            const std::int32_t expected =
                (c.leftOut & probe.bit) != 0 ? probe.field(copy) : probe.field(other->m_settings);
            EXPECT_EQ(probe.field(Settings()), expected);
        }
        // The list is compared in order: the header frame first, then the blocks in the order 0,
        // 1, 3, 2.
        EXPECT_EQ(BlocksQueued(TakeQueue()), c.sent);
    }
}

// Pastes a single channel from the source onto the same channel number and checks one probe per
// row, plus the blocks sent.
TEST_F(R7ACopyPasteTest, AChannelPasteCopiesOneChannelsClassesWithoutMatrixOrFir)
{
    struct Case {
        // Serves as both the source and the destination channel of the paste.
        int source;
        int mask;
        const char* probe;
        bool copied;
        std::vector<std::int32_t> sent; // the blocks the copy changed
    };
    // The rows show that a channel paste never carries the matrix or the FIR coefficients, even
    // with mask 0x1. They also show that block 2 is left unsent only when the delay class is left
    // out, both for input 1 and for channel 6.
    const Case cases[] = {
        {1, 0x1, "input delay", true, {0, 1, 2}},
        {1, 0x1, "input GEQ", true, {0, 1, 2}},
        {1, 0x2 | 0x20, "input delay", false, {0, 1}},
        {1, 0x2 | 0x20, "input EQ", true, {0, 1}},
        {6, 0x1, "output EQ", true, {3, 2}},
        {6, 0x1, "FIR coefficients", false, {3, 2}},
        {6, 0x1, "matrix", false, {3, 2}},
        {6, 0x2 | 0x200, "output limiter", false, {3, 2}},
        {6, 0x2 | 0x200, "output delay", true, {3, 2}},
        {6, 0x2 | 0x800, "output delay", false, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.probe) + " " + std::to_string(c.mask));
        device->SetDefaultSettings(Settings(), Header(), "Mine");
        // A live reference, so after the paste it shows the pasted values rather than the reset
        // ones.
        CR7ASettings& mine = Settings();
        // Looks the probe up by name; the names in the table are distinct, so at most one probe
        // matches.
        const ClassProbe* probe = nullptr;
        for (const ClassProbe& p : Probes())
            if (std::string(p.name) == c.probe)
                probe = &p;
        // Stops the row if its probe name is missing from the table, rather than dereferencing a
        // null pointer.
        ASSERT_NE(probe, nullptr);
        const CR7ASettings before = mine;
        TakeQueue();
        // The probes sit on input 1 and output 2 (channel 6) of the other device.
        device->PasteChannel(other, c.source, c.source, c.mask);
        // Copied for the same reason as in the device test: the accessor needs a non-const record.
        CR7ASettings copy = before;
        EXPECT_EQ(probe->field(mine), c.copied ? probe->field(other->m_settings) : probe->field(copy));
        EXPECT_EQ(BlocksQueued(TakeQueue()), c.sent);
    }
}

// Copies output channel 6 on the source, then pastes it onto channel 9 of the device, which is
// linked to channel 8. The test checks that both channels receive it, with the source's name, and
// that the device's own FIR is kept.
TEST_F(R7ACopyPasteTest, CopyOutputChannelThenPasteReachesTheLinkedOutputsWithTheName)
{
    // The copied channel's name; it should reach both destination channels.
    other->m_header.SetChannelName(6, "Fill");
    // Puts a FIR coefficient on the source's output index 2, which is channel 6, so a copy of FIR
    // data would be visible.
    other->m_settings.firCoefficients[2 * 1024] = 1;
    other->OnContextCommand(CR7ADevice::kCmdCopyOutput, 6);
    // Channel 9's default mask is 0x20 and channel 8's is 0x10; setting 0x30 gives channel 9 a bit
    // in common with channel 8, so the paste also reaches channel 8.
    Header().linkMasks[9] = 0x30;
    // Marks the destination's FIR on output index 4 (channel 8), to check below that the paste
    // left it alone.
    Settings().firCoefficients[4 * 1024] = 42;
    TakeQueue();
    // Answers the paste's one message box with OK, and records what was asked.
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    device->OnContextCommand(CR7ADevice::kCmdPasteOutput, 9);
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "FIR coefficients not copied from source channel");
    // Gains are indexed by channel and PEQ by output, so channel 8 maps to output index 4 and
    // channel 9 to output index 5.
    for (int channel : {8, 9}) {
        EXPECT_EQ(Settings().gains[std::size_t(channel)].gain, other->m_settings.gains[6].gain);
        EXPECT_EQ(Settings().OutputPeq(channel - 4, 15).q, other->m_settings.OutputPeq(2, 15).q);
        EXPECT_EQ(Header().GetChannelName(channel), "Fill");
    }
    EXPECT_EQ(Settings().firCoefficients[4 * 1024], 42);
    // Two channels are pasted, yet the header and blocks 4 and 2 appear only once each.
    EXPECT_EQ(BlocksQueued(TakeQueue()), (std::vector<std::int32_t>{DEVCMD_SET_PRESET_HEADER, 4, 2}))
        << "the name, outputs 5 and 6 and their delays, once each";
}

// Checks how the channel context menu is built, depending on the kind of channel, the clipboard
// contents and the lock permissions.
TEST_F(R7ACopyPasteTest, TheChannelMenuFollowsTheClipboardAndThePermissions)
{
    using D = CR7ADevice;
    // With nothing copied yet, an input channel offers only the two copy commands.
    EXPECT_EQ(device->ChannelMenuCommands(0), (std::vector<int>{D::kCmdCopyInput, D::kCmdCopyDevice}));
    // An output channel also offers load and save; the zero entry sits between them and the copy
    // commands.
    EXPECT_EQ(device->ChannelMenuCommands(5),
              (std::vector<int>{D::kCmdLoadOutput, D::kCmdSaveOutput, 0, D::kCmdCopyOutput, D::kCmdCopyDevice}));

    // The copy is made on the other device, yet it changes this device's menu, so the clipboard is
    // shared between devices.
    other->OnContextCommand(D::kCmdCopyInput, 2);
    // With an input on the clipboard, an input channel gains the full paste and the EQ, DEQ and
    // GEQ paste entries, each after its copy entry.
    EXPECT_EQ(device->ChannelMenuCommands(0),
              (std::vector<int>{D::kCmdCopyInput, D::kCmdPasteInput, D::kCmdPasteInputEQ, D::kCmdPasteInputDEQ,
                                D::kCmdPasteInputGEQ, D::kCmdCopyDevice}));
    EXPECT_EQ(device->ChannelMenuCommands(5).size(), 5u) << "an input on the clipboard serves no output";

    // Once a device has been copied, both kinds of channel offer Paste Device as their last entry.
    other->OnContextCommand(D::kCmdCopyDevice, 0);
    EXPECT_EQ(device->ChannelMenuCommands(0).back(), D::kCmdPasteDevice);
    EXPECT_EQ(device->ChannelMenuCommands(5).back(), D::kCmdPasteDevice);

    other->OnContextCommand(D::kCmdCopyOutput, 6);
    LockWithPermissions(0x4000); // output EQ edit disabled
    // Under this lock the output menu loses Load and offers no paste at all, even though an output
    // was just copied.
    EXPECT_EQ(device->ChannelMenuCommands(5),
              (std::vector<int>{D::kCmdSaveOutput, 0, D::kCmdCopyOutput, D::kCmdCopyDevice}));
}

// Runs the load command for output channel 5 with a scripted open-file dialog, and checks that
// only that dialog was shown.
TEST_F(R7ACopyPasteTest, TheLoadCommandReadsOnlyTheExactExtension)
{
    ScopedModalScript script;
    // The scripted dialog returns this path as the user's choice.
    script->ExpectOpenFile(std::string("/nonexistent/x.R7AOPC"));
    device->OnContextCommand(CR7ADevice::kCmdLoadOutput, 5);
    EXPECT_EQ(script->Asked()[0].file.title, "Load R7A Output Channel Settings");
    EXPECT_EQ(script->Asked().size(), 1u) << "no warning: the file is not read at all";
}

// Gives the source a FIR setup with two 512-tap outputs, then pastes it onto the device in two
// ways. Both must queue the changed blocks first, then the coefficient chunks, the names and the
// configuration.
TEST_F(R7ACopyPasteTest, DevicePastesSendTheBlocksAndThenTheSourcesFirConfiguration)
{
    // Outputs 1 and 3 run 512-tap filters on the source: two chunks each, then the names, then the configuration.
    other->m_header.firMode = r7a::FIR_MODE_4X512;
    // Mask bits 0 and 2 select outputs 1 and 3.
    other->m_header.firChannelMask = 0x5;
    other->m_header.firParameter = r7a::FIR_FLAG_AUTO_DELAY;
    // Written as 16-bit values at payload offsets 10, 12, and so on, so the 7 and the 3 are
    // checked at offsets 10 and 14.
    other->m_header.firValues = {7, 0, 3, 0, 0, 0, 0, 0};
    // Index 256 is the first coefficient of output 1's second 256-coefficient chunk, which is sent
    // as chunk 1.
    other->m_settings.firCoefficients[0 * 1024 + 256] = 11; // output 1, second chunk
    other->m_settings.firCoefficients[2 * 1024 + 0] = 22;   // output 3, first chunk
    // Name slots are 64 bytes wide after a 4-byte word, so this name starts at payload byte 4 + 2
    // × 64 = 132.
    other->m_settings.firNames[2] = CUTF8String("horn.txt");
    // A firmware version this high has FIR configurations sent to it, as the session-start test
    // also shows.
    Info().firmwareVersion = 100170;

    // Two routes to a whole-device paste: the clipboard commands, and the link paste with mask
    // 0x1.
    const std::vector<std::pair<const char*, std::function<void()>>> pastes = {
        {"Paste Device",
         [&] {
             other->OnContextCommand(CR7ADevice::kCmdCopyDevice, 0);
             device->OnContextCommand(CR7ADevice::kCmdPasteDevice, 0);
         }},
        {"link paste", [&] { device->PasteDevice(other, 0x1); }},
    };
    for (const auto& [what, paste] : pastes) {
        SCOPED_TRACE(what);
        device->SetDefaultSettings(Settings(), Header(), "Mine");
        // A current preset is set so the paste can be seen to clear it.
        Info().currentPreset = 7;
        TakeQueue();
        paste();
        const std::vector<QueuedFrame> queue = TakeQueue();
        // The blocks the paste changed (the source's probes are all on outputs 1-4), then the FIR frames.
        const std::vector<std::int32_t> blocks = {DEVCMD_SET_PRESET_HEADER, 0, 1, 3, 2};
        // The FIR frames start at queue index 5, right after the five block frames.
        const std::size_t fir = blocks.size();
        // Two outputs with two chunks each give four chunk frames, plus one names frame and one
        // configuration frame.
        ASSERT_EQ(queue.size(), fir + 4u + 2u);
        EXPECT_EQ(BlocksQueued({queue.begin(), queue.begin() + std::ptrdiff_t(fir)}), blocks);
        // The chunks go out in order 0 to 3, output 1's two chunks before output 3's, so chunk 1
        // carries the 11 and chunk 2 carries the 22.
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(queue[fir + k].command, r7a::kFirCoefficientsCommand);
            EXPECT_EQ(Int32At(queue[fir + k].payload, 0), 0) << "preset 0";
            EXPECT_EQ(Int32At(queue[fir + k].payload, 4), std::int32_t(k)) << "chunk number";
        }
        EXPECT_EQ(Int32At(queue[fir + 1].payload, 8), 11);
        EXPECT_EQ(Int32At(queue[fir + 2].payload, 8), 22);
        EXPECT_EQ(queue[fir + 4].command, r7a::kFirNamesCommand);
        EXPECT_EQ(queue[fir + 4].payload[4 + 2 * 64], 'h');
        // The 26 bytes hold the preset number (4 bytes), the mode and the mask (1 byte each), the
        // flags (4 bytes) and eight 16-bit values (16 bytes).
        const std::vector<std::uint8_t>& config = queue[fir + 5].payload;
        EXPECT_EQ(queue[fir + 5].command, r7a::kSetFirConfigCommand);
        ASSERT_EQ(config.size(), 26u);
        EXPECT_EQ(Int32At(config, 0), 0);
        EXPECT_EQ(config[4], r7a::FIR_MODE_4X512);
        EXPECT_EQ(config[5], 0x5);
        EXPECT_EQ(Int32At(config, 6), r7a::FIR_FLAG_AUTO_DELAY);
        EXPECT_EQ(Int16At(config, 10), 7);
        EXPECT_EQ(Int16At(config, 14), 3);
        EXPECT_EQ(Header().firChannelMask, 0x5);
        EXPECT_EQ(Settings().firCoefficients[2 * 1024], 22);
        EXPECT_EQ(Info().currentPreset, 0) << "no preset is current after a device paste";
    }
}

// Puts the device into a device link, then pastes a device onto it. The test checks that the paste
// only shows a warning and changes nothing.
TEST_F(R7ACopyPasteTest, PasteDeviceOntoALinkedDeviceOnlyWarns)
{
    // The member address carries the device's key and zeros, which puts the whole device in the
    // link.
    core.AddLink(std::make_unique<CLink>(CLink::DeviceLink))->AddMember(CParamAddress(kKey, 0, 0, 0, 0, 0));
    other->OnContextCommand(CR7ADevice::kCmdCopyDevice, 0);
    Info().currentPreset = 7;
    const CR7ASettings before = Settings();
    TakeQueue();
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    device->OnContextCommand(CR7ADevice::kCmdPasteDevice, 0);
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "This paste operation will not paste to channels and devices in link objects");
    EXPECT_EQ(Settings().gains[1].gain, before.gains[1].gain);
    EXPECT_EQ(Info().currentPreset, 7);
    // Neither the current preset nor the settings change, and nothing is queued for the device.
    EXPECT_TRUE(TakeQueue().empty());
}
