// Copy and paste between R7A devices and channels: the link class mask, the clipboard commands and the channel
// menu's items.

#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/support/ScopedModalScript.h"

namespace {

// One value per class, so that a test can tell which classes arrived.
struct ClassProbe {
    int bit;
    const char* name;
    std::function<std::int32_t&(CR7ASettings&)> field;
};

const std::vector<ClassProbe>& Probes()
{
    static const std::vector<ClassProbe> probes = {
        {CR7ADevice::kClassInputGains, "input gain", [](CR7ASettings& s) -> std::int32_t& { return s.gains[1].gain; }},
        {CR7ADevice::kClassInputCompressors, "input compressor",
         [](CR7ASettings& s) -> std::int32_t& { return s.compressors[1].ratio; }},
        {CR7ADevice::kClassInputEQ, "input EQ", [](CR7ASettings& s) -> std::int32_t& { return s.InputPeq(1, 7).gain; }},
        {CR7ADevice::kClassInputEQ, "input high-pass",
         [](CR7ASettings& s) -> std::int32_t& { return s.inputHighPass[1].frequency; }},
        {CR7ADevice::kClassInputDelays, "input delay", [](CR7ASettings& s) -> std::int32_t& { return s.delays[1].delay; }},
        {CR7ADevice::kClassInputDEQ, "input DEQ",
         [](CR7ASettings& s) -> std::int32_t& { return s.InputDeq(1, 2).threshold; }},
        {CR7ADevice::kClassMatrix, "matrix", [](CR7ASettings& s) -> std::int32_t& { return s.Matrix(3, 2).gain; }},
        {CR7ADevice::kClassOutputGains, "output gain", [](CR7ASettings& s) -> std::int32_t& { return s.gains[6].gain; }},
        {CR7ADevice::kClassOutputLimiters, "output limiter",
         [](CR7ASettings& s) -> std::int32_t& { return s.limiters[2].threshold; }},
        {CR7ADevice::kClassOutputEQ, "output EQ", [](CR7ASettings& s) -> std::int32_t& { return s.OutputPeq(2, 15).q; }},
        {CR7ADevice::kClassOutputEQ, "output low-pass",
         [](CR7ASettings& s) -> std::int32_t& { return s.outputLowPass[2].frequency; }},
        {CR7ADevice::kClassOutputEQ, "FIR coefficients",
         [](CR7ASettings& s) -> std::int32_t& { return s.firCoefficients[2 * 1024 + 9]; }},
        {CR7ADevice::kClassOutputDelays, "output delay", [](CR7ASettings& s) -> std::int32_t& { return s.delays[6].delay; }},
        {CR7ADevice::kClassInputGEQ, "input GEQ", [](CR7ASettings& s) -> std::int32_t& { return s.inputGeq[1].band[5]; }},
    };
    return probes;
}

class R7ACopyPasteTest : public R7ADeviceTest
{
public:
    R7ACopyPasteTest()
    {
        const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x41, 0x00, 0x02};
        other = CCoreTestAccess::AddDevice(
            core, std::make_unique<CR7ADevice>(&core, kModel, kKey + 1, "Side", CMACAddress(mac), nullptr));
        int n = 1;
        for (const ClassProbe& probe : Probes())
            probe.field(other->m_settings) = 100 + n++;
    }

    CR7ADevice* other = nullptr;
};

} // namespace

TEST_F(R7ACopyPasteTest, ADevicePasteCopiesEveryClassButThoseLeftOutByLinkAllExcept)
{
    struct Case {
        int mask;
        int leftOut; // the class bits that must stay
    };
    const Case cases[] = {
        {0x1, 0},
        {0x400, 0}, // without "Link All Except" a class bit leaves nothing out
        {0x2 | 0x400, 0x400},
        {0x2 | 0x4 | 0x80 | 0x2000, 0x4 | 0x80 | 0x2000},
        {0x2 | 0x8 | 0x10 | 0x20 | 0x40, 0x8 | 0x10 | 0x20 | 0x40},
        {0x2 | 0x100 | 0x200 | 0x800, 0x100 | 0x200 | 0x800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        device->SetDefaultSettings(Settings(), Header(), "Mine");
        const CR7ASettings before = Settings();
        TakeQueue();
        device->PasteDevice(other, c.mask);
        for (const ClassProbe& probe : Probes()) {
            SCOPED_TRACE(probe.name);
            CR7ASettings copy = before;
            const std::int32_t expected =
                (c.leftOut & probe.bit) != 0 ? probe.field(copy) : probe.field(other->m_settings);
            EXPECT_EQ(probe.field(Settings()), expected);
        }
        EXPECT_EQ(TakeQueue().size(), 6u);
    }
}

TEST_F(R7ACopyPasteTest, AChannelPasteCopiesOneChannelsClassesWithoutMatrixOrFir)
{
    struct Case {
        int source;
        int mask;
        const char* probe;
        bool copied;
    };
    const Case cases[] = {
        {1, 0x1, "input delay", true},
        {1, 0x1, "input GEQ", true},
        {1, 0x2 | 0x20, "input delay", false},
        {1, 0x2 | 0x20, "input EQ", true},
        {6, 0x1, "output EQ", true},
        {6, 0x1, "FIR coefficients", false},
        {6, 0x1, "matrix", false},
        {6, 0x2 | 0x200, "output limiter", false},
        {6, 0x2 | 0x200, "output delay", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.probe) + " " + std::to_string(c.mask));
        device->SetDefaultSettings(Settings(), Header(), "Mine");
        CR7ASettings& mine = Settings();
        const ClassProbe* probe = nullptr;
        for (const ClassProbe& p : Probes())
            if (std::string(p.name) == c.probe)
                probe = &p;
        ASSERT_NE(probe, nullptr);
        const CR7ASettings before = mine;
        TakeQueue();
        // The probes sit on input 1 and output 2 (channel 6) of the other device.
        device->PasteChannel(other, c.source, c.source, c.mask);
        CR7ASettings copy = before;
        EXPECT_EQ(probe->field(mine), c.copied ? probe->field(other->m_settings) : probe->field(copy));
        const std::vector<QueuedFrame> queue = TakeQueue();
        ASSERT_EQ(queue.size(), 3u);
        EXPECT_EQ(queue[0].command, DEVCMD_SET_BLOCK);
    }
}

TEST_F(R7ACopyPasteTest, CopyOutputChannelThenPasteReachesTheLinkedOutputsWithTheName)
{
    other->m_header.SetChannelName(6, "Fill");
    other->m_settings.firCoefficients[2 * 1024] = 1;
    other->OnContextCommand(CR7ADevice::kCmdCopyOutput, 6);
    Header().linkMasks[9] = 0x30;
    Settings().firCoefficients[4 * 1024] = 42;
    TakeQueue();
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    device->OnContextCommand(CR7ADevice::kCmdPasteOutput, 9);
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "FIR coefficients not copied from source channel");
    for (int channel : {8, 9}) {
        EXPECT_EQ(Settings().gains[std::size_t(channel)].gain, other->m_settings.gains[6].gain);
        EXPECT_EQ(Settings().OutputPeq(channel - 4, 15).q, other->m_settings.OutputPeq(2, 15).q);
        EXPECT_EQ(Header().GetChannelName(channel), "Fill");
    }
    EXPECT_EQ(Settings().firCoefficients[4 * 1024], 42);
    EXPECT_EQ(TakeQueue().size(), 4u) << "header and blocks 3, 4, 2 once";
}

TEST_F(R7ACopyPasteTest, TheChannelMenuFollowsTheClipboardAndThePermissions)
{
    using D = CR7ADevice;
    EXPECT_EQ(device->ChannelMenuCommands(0), (std::vector<int>{D::kCmdCopyInput, D::kCmdCopyDevice}));
    EXPECT_EQ(device->ChannelMenuCommands(5), (std::vector<int>{D::kCmdLoadOutput, D::kCmdSaveOutput, 0,
                                                                D::kCmdCopyOutput, D::kCmdCopyDevice}));

    other->OnContextCommand(D::kCmdCopyInput, 2);
    EXPECT_EQ(device->ChannelMenuCommands(0),
              (std::vector<int>{D::kCmdCopyInput, D::kCmdPasteInput, D::kCmdPasteInputEQ, D::kCmdPasteInputDEQ,
                                D::kCmdPasteInputGEQ, D::kCmdCopyDevice}));
    EXPECT_EQ(device->ChannelMenuCommands(5).size(), 5u) << "an input on the clipboard serves no output";

    other->OnContextCommand(D::kCmdCopyDevice, 0);
    EXPECT_EQ(device->ChannelMenuCommands(0).back(), D::kCmdPasteDevice);
    EXPECT_EQ(device->ChannelMenuCommands(5).back(), D::kCmdPasteDevice);

    other->OnContextCommand(D::kCmdCopyOutput, 6);
    LockWithPermissions(0x4000); // output EQ edit disabled
    EXPECT_EQ(device->ChannelMenuCommands(5), (std::vector<int>{D::kCmdSaveOutput, 0, D::kCmdCopyOutput, D::kCmdCopyDevice}));
}

TEST_F(R7ACopyPasteTest, TheLoadCommandReadsOnlyTheExactExtension)
{
    ScopedModalScript script;
    script->ExpectOpenFile(std::string("/nonexistent/x.R7AOPC"));
    device->OnContextCommand(CR7ADevice::kCmdLoadOutput, 5);
    EXPECT_EQ(script->Asked()[0].file.title, "Load R7A Output Channel Settings");
    EXPECT_EQ(script->Asked().size(), 1u) << "no warning: the file is not read at all";
}
