// The R7B channel menu: the items it offers by the panel permissions and the clipboards, its commands' copies and
// the blocks they send, the output-channel files it opens and saves, and the small operations beside it (the
// preset-modified mark, the overload test). With SONDERA_SCREENSHOT_DIR naming a folder, pictures of the menu are
// written there.

#include "R7BDeviceFixture.h"

#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/ChannelMenu.h"
#include "platform/CMenu.h"
#include "platform/WindowImage.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"
#include "tests/support/ScreenshotFolder.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Menu = ChannelMenu::Command;

// What a frame carries: the block number of a set-block message, else the command.
std::vector<int> MenuBlocksOf(const std::vector<QueuedDeviceFrame>& frames)
{
    // Putting block numbers and commands in one list lets a test compare the order, e.g.
    // {DEVCMD_SET_PRESET_HEADER, 0, 2}.
    std::vector<int> sent;
    for (const QueuedDeviceFrame& f : frames)
        sent.push_back(f.command == DEVCMD_SET_BLOCK ? int(f.payload[4]) : f.command);
    return sent;
}

// An R7A output channel in the R7A family's clipboard, as an R7A device's copy leaves it: its output 3 (channel 6)
// with a gain of -450 and the name "R7A Out".
void HoldR7AOutput(CCore& core)
{
    // Every family's clipboard is cleared first, so only the R7A family holds anything. gains[6]
    // and OutputPeq(2, 5) are both output index 2, because R7A outputs start at channel 4.
    core.ClearClipboards();
    CFamilyClipboard& clipboard = core.GetClipboard(CR7AClipboardContent::kFamilyId);
    clipboard.kind = CFamilyClipboard::kOutputChannel;
    clipboard.secondChannel = 6;
    auto content = std::make_unique<CR7AClipboardContent>();
    content->settings.gains[6].gain = -450;
    content->settings.OutputPeq(2, 5).gain = 333;
    content->header.SetChannelName(6, "R7A Out");
    clipboard.content = std::move(content);
}

TEST(R7BChannelMenuTest, TheItemsFollowThePermissionsAndTheClipboards)
{
    // In the expected item lists, 0 stands for a separator.
    constexpr int sep = 0;
    struct Case {
        const char* what;
        std::int32_t model;
        // Channels 0 to 7 are inputs and 8 to 15 are outputs, so 16 is no channel and gets an
        // empty menu.
        std::uint32_t permissions; // 0: unlocked
        std::function<void(CR7BDevice&, CCore&)> clipboard;
        int channel;
        std::vector<int> items;
    } cases[] = {
        {"unlocked input, empty clipboard", 501, 0, nullptr, 2, {Menu::kCopyInput, Menu::kCopyDevice}},
        {"unlocked output, empty clipboard",
         501,
         0,
         nullptr,
         9,
         {Menu::kLoadOutput, Menu::kSaveOutput, sep, Menu::kCopyOutput, Menu::kCopyDevice}},
        {"an input held",
         501,
         0,
         [](CR7BDevice& d, CCore&) { d.OnContextCommand(Menu::kCopyInput, 1); },
         2,
         {Menu::kCopyInput, Menu::kPasteInput, Menu::kPasteInputEQ, Menu::kPasteInputDEQ, Menu::kCopyDevice}},
        {"an input held, offered on no output",
         501,
         0,
         [](CR7BDevice& d, CCore&) { d.OnContextCommand(Menu::kCopyInput, 1); },
         9,
         {Menu::kLoadOutput, Menu::kSaveOutput, sep, Menu::kCopyOutput, Menu::kCopyDevice}},
        {"an output held",
         501,
         0,
         [](CR7BDevice& d, CCore&) { d.OnContextCommand(Menu::kCopyOutput, 12); },
         9,
         {Menu::kLoadOutput, Menu::kSaveOutput, sep, Menu::kCopyOutput, Menu::kPasteOutput, Menu::kPasteOutputEQ,
          Menu::kCopyDevice}},
        {"an R7A output held",
         501,
         0,
         [](CR7BDevice&, CCore& core) { HoldR7AOutput(core); },
         9,
         {Menu::kLoadOutput, Menu::kSaveOutput, sep, Menu::kCopyOutput, Menu::kPasteOutput, Menu::kPasteOutputEQ,
          Menu::kCopyDevice}},
        {"a device held",
         501,
         0,
         [](CR7BDevice& d, CCore&) { d.OnContextCommand(Menu::kCopyDevice, 0); },
         2,
         {Menu::kCopyInput, Menu::kCopyDevice, Menu::kPasteDevice}},
        {"input EQ view withheld",
         501,
         0x8,
         [](CR7BDevice& d, CCore&) { d.OnContextCommand(Menu::kCopyInput, 1); },
         2,
         {Menu::kPasteInputDEQ}},
        {"output gains edit withheld",
         501,
         0x1000,
         [](CR7BDevice& d, CCore&) { d.OnContextCommand(Menu::kCopyOutput, 12); },
         9,
         {Menu::kSaveOutput, sep, Menu::kCopyOutput, Menu::kPasteOutputEQ, Menu::kCopyDevice}},
        {"matrix edit withheld keeps the copy but not the paste of a device",
         501,
         0x400,
         [](CR7BDevice& d, CCore&) { d.OnContextCommand(Menu::kCopyDevice, 0); },
         2,
         {Menu::kCopyInput, Menu::kCopyDevice}},
        {"network matrix view withheld on a 501",
         501,
         0x20000,
         [](CR7BDevice& d, CCore&) { d.OnContextCommand(Menu::kCopyDevice, 0); },
         2,
         {Menu::kCopyInput}},
        {"network matrix view withheld on a 508, which has none",
         508,
         0x20000,
         [](CR7BDevice& d, CCore&) { d.OnContextCommand(Menu::kCopyDevice, 0); },
         2,
         {Menu::kCopyInput, Menu::kCopyDevice, Menu::kPasteDevice}},
        {"no channel", 501, 0, nullptr, 16, {}},
    };
    // Each case starts from a fresh system, so clipboards and locks do not carry over between
    // cases. The lock is applied only for a non-zero mask.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R7BSystem s;
        CR7BDevice* d = s.AddDevice(c.model, 9);
        if (c.clipboard)
            c.clipboard(*d, s.core);
        if (c.permissions != 0)
            R7BDeviceTest::LockWithPermissions(*d, c.permissions);
        EXPECT_EQ(d->ChannelMenuCommands(c.channel), c.items);
    }
}

TEST(R7BChannelMenuTest, ChoosingAnItemRunsItsCommandOnTheChannel)
{
    R7BSystem s;
    s.device->m_settings.gains[3].gain = -800;
    ScopedModalScript script;
    script->ExpectPopupMenu(ChannelMenu::kIdBase + Menu::kCopyInput);
    // Input 3 with an empty clipboard shows two items. The script picks the item whose id is
    // kIdBase + kCopyInput, and that copy goes to the R7B family's clipboard as an input channel,
    // together with the channel number and the settings.
    s.device->ShowChannelMenu(3, 0, 0);
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].menuItems, (std::vector<std::string>{"Copy Input Channel", "Copy Device"}));
    const CFamilyClipboard& clipboard = s.core.GetClipboard(CR7BDevice::FAMILY_ID);
    EXPECT_EQ(clipboard.kind, CFamilyClipboard::kInputChannel);
    EXPECT_EQ(clipboard.channel, 3);
    EXPECT_EQ(dynamic_cast<const CR7BClipboardContent&>(*clipboard.content).settings.gains[3].gain, -800);
}

TEST(R7BChannelMenuTest, EachPasteFillsTheLinkGroupAndSendsItsBlocks)
{
    struct Case {
        const char* what;
        int copy;
        int copyChannel;
        int paste;
        int channel;
        std::function<void(R7BDeviceTest&)> check;
        std::vector<int> blocks;
    } cases[] = {
        {"input channel onto input 1 linked with input 2",
         Menu::kCopyInput,
         5,
         Menu::kPasteInput,
         0,
         [](R7BDeviceTest& t) {
             for (int i : {0, 1}) {
                 EXPECT_EQ(t.device->m_settings.gains[std::size_t(i)].gain, -600) << i;
                 EXPECT_EQ(t.device->m_settings.InputPeq(i, 4).gain, 250) << i;
                 EXPECT_EQ(t.device->m_settings.InputDeq(i, 0).ratio, 4) << i;
                 EXPECT_EQ(t.device->m_header.GetChannelName(i), "Horns") << i;
                 EXPECT_EQ(t.device->m_settings.delays[std::size_t(i)].delay, 480) << i;
             }
             EXPECT_EQ(t.device->m_settings.gains[2].gain, 0) << "outside the group";
         },
         {DEVCMD_SET_PRESET_HEADER, 0, 2}},
        {"input EQ only",
         Menu::kCopyInput,
         5,
         Menu::kPasteInputEQ,
         0,
         [](R7BDeviceTest& t) {
             EXPECT_EQ(t.device->m_settings.InputPeq(1, 4).gain, 250);
             EXPECT_EQ(t.device->m_settings.gains[1].gain, 0);
             // An EQ-only paste leaves the dynamic EQ ratio at 8, the gain, the name and the delay
             // untouched.
             EXPECT_EQ(t.device->m_settings.InputDeq(1, 0).ratio, 8);
             EXPECT_EQ(t.device->m_header.GetChannelName(1), "Input 2");
             EXPECT_EQ(t.device->m_settings.delays[1].delay, 0);
         },
         {0}},
        {"input DEQ only",
         Menu::kCopyInput,
         5,
         Menu::kPasteInputDEQ,
         1,
         [](R7BDeviceTest& t) {
             EXPECT_EQ(t.device->m_settings.InputDeq(0, 0).ratio, 4);
             EXPECT_EQ(t.device->m_settings.InputPeq(0, 4).gain, 0);
         },
         {0}},
        {"output channel with its offset gain",
         Menu::kCopyOutput,
         13,
         Menu::kPasteOutput,
         8,
         [](R7BDeviceTest& t) {
             for (int o : {0, 1}) {
                 EXPECT_EQ(t.device->m_settings.gains[std::size_t(8 + o)].gain, -700) << o;
                 // Offset gains are indexed by output, so source channel 13 gives offsetGains[5],
                 // and that value lands in offsetGains[0] and [1] for channels 8 and 9.
                 EXPECT_EQ(t.device->m_settings.offsetGains[std::size_t(o)].gain, -150) << o;
                 EXPECT_EQ(t.device->m_settings.limiters[std::size_t(o)].attack, 31000) << o;
                 EXPECT_EQ(t.device->m_settings.outputLowPass[std::size_t(o)].frequency, 1200000) << o;
                 EXPECT_EQ(t.device->m_header.GetChannelName(8 + o), "Subs") << o;
                 EXPECT_EQ(t.device->m_settings.delays[std::size_t(8 + o)].delay, 960) << o;
             }
         },
         {DEVCMD_SET_PRESET_HEADER, 2, 5}},
        {"output EQ and crossover only",
         Menu::kCopyOutput,
         13,
         Menu::kPasteOutputEQ,
         9,
         [](R7BDeviceTest& t) {
             EXPECT_EQ(t.device->m_settings.outputLowPass[0].frequency, 1200000);
             EXPECT_EQ(t.device->m_settings.gains[8].gain, 0);
             EXPECT_EQ(t.device->m_settings.offsetGains[0].gain, 0);
             EXPECT_EQ(t.device->m_settings.delays[8].delay, 0);
         },
         {5}},
        {"a paste whose kind is not held changes and sends nothing",
         Menu::kCopyDevice,
         0,
         Menu::kPasteInput,
         0,
         [](R7BDeviceTest& t) { EXPECT_EQ(t.device->m_settings.gains[0].gain, 0); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R7BSystem s;
        CR7BDevice* source = s.AddDevice(501, 9);
        source->m_settings.gains[5].gain = -600;
        source->m_settings.InputPeq(5, 4).gain = 250;
        source->m_settings.InputDeq(5, 0).ratio = 4;
        source->m_settings.delays[5].delay = 480;
        source->m_header.SetChannelName(5, "Horns");
        source->m_settings.gains[13].gain = -700;
        source->m_settings.offsetGains[5].gain = -150;
        source->m_settings.limiters[5].attack = 31000;
        source->m_settings.outputLowPass[5].frequency = 1200000;
        source->m_settings.delays[13].delay = 960;
        source->m_header.SetChannelName(13, "Subs");
        source->OnContextCommand(c.copy, c.copyChannel);
        s.Link({0, 1});
        s.Link({8, 9});
        // Frames from the setup and the links are dropped, so only the paste's frames are
        // compared.
        s.TakeQueue();
        s.device->OnContextCommand(c.paste, c.channel);
        c.check(s);
        EXPECT_EQ(MenuBlocksOf(s.TakeQueue()), c.blocks);
    }
}

TEST_F(R7BDeviceTest, AnR7AOutputPastesIntoAnR7BOutputWhichKeepsItsOffsetGain)
{
    HoldR7AOutput(core);
    // The delay is put straight into the held R7A content at channel 6, the channel it was copied
    // from.
    static_cast<CR7AClipboardContent&>(*core.GetClipboard(CR7AClipboardContent::kFamilyId).content)
        .settings.delays[6]
        .delay = 720;
    device->m_settings.offsetGains[1].gain = -250;
    TakeQueue();
    device->OnContextCommand(Menu::kPasteOutput, 9);
    EXPECT_EQ(device->m_settings.gains[9].gain, -450);
    EXPECT_EQ(device->m_settings.delays[9].delay, 720);
    // R7A output index 2 (channel 6) becomes R7B output index 1 here, because R7B outputs start at
    // channel 8 and the paste targets channel 9.
    EXPECT_EQ(device->m_settings.OutputPeq(1, 5).gain, 333);
    EXPECT_EQ(device->m_header.GetChannelName(9), "R7A Out");
    // The R7A content carries no offsetGains field, and the target keeps its own -250.
    EXPECT_EQ(device->m_settings.offsetGains[1].gain, -250);
    EXPECT_EQ(MenuBlocksOf(TakeQueue()), (std::vector<int>{DEVCMD_SET_PRESET_HEADER, 2, 5}))
        << "the name, the delays and output 2's block";
}

TEST(R7BChannelMenuTest, APasteLandsOnTheChannelClickedAlsoWhenItsLinkByteLacksItsOwnBit)
{
    // A header read from a device or file may hold no link bits at all: the channel clicked still takes the
    // paste, and no other channel does.
    struct Case {
        const char* what;
        int paste;
        int channel;
        std::function<void(R7BSystem&)> hold;
        std::function<std::int32_t(const CR7BSettings&, int channel)> value;
        std::int32_t pasted;
    } cases[] = {
        {"an R7A output", Menu::kPasteOutput, 9, [](R7BSystem& s) { HoldR7AOutput(s.core); },
         [](const CR7BSettings& st, int ch) { return st.gains[std::size_t(ch)].gain; }, -450},
        {"an R7A output's EQ", Menu::kPasteOutputEQ, 9, [](R7BSystem& s) { HoldR7AOutput(s.core); },
         [](const CR7BSettings& st, int ch) { return st.OutputPeq(ch - 8, 5).gain; }, 333},
        {"an R7B output", Menu::kPasteOutput, 12,
         [](R7BSystem& s) {
             CR7BDevice* source = s.AddDevice(501, 9);
             source->m_settings.gains[13].gain = -700;
             source->OnContextCommand(Menu::kCopyOutput, 13);
         },
         [](const CR7BSettings& st, int ch) { return st.gains[std::size_t(ch)].gain; }, -700},
        {"an R7B input", Menu::kPasteInput, 2,
         [](R7BSystem& s) {
             CR7BDevice* source = s.AddDevice(501, 9);
             source->m_settings.gains[5].gain = -600;
             source->OnContextCommand(Menu::kCopyInput, 5);
         },
         [](const CR7BSettings& st, int ch) { return st.gains[std::size_t(ch)].gain; }, -600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R7BSystem s;
        // arrays[0] is cleared to produce the link byte the comment above describes. Each case
        // then holds content, pastes it and compares all eight channels on the clicked side.
        s.device->m_header.arrays[0].fill(0);
        c.hold(s);
        const CR7BSettings before = s.device->m_settings;
        s.device->OnContextCommand(c.paste, c.channel);
        // Inputs are channels 0 to 7 and outputs 8 to 15. Only the clicked channel may change, and
        // every other channel must match the copy taken before the paste.
        const int first = c.channel < 8 ? 0 : 8;
        for (int ch = first; ch < first + 8; ++ch)
            EXPECT_EQ(c.value(s.device->m_settings, ch), ch == c.channel ? c.pasted : c.value(before, ch))
                << "channel " << ch;
    }
}

TEST_F(R7BDeviceTest, PastingADeviceTakesItsSettingsAndHeadAndSendsWhatChanged)
{
    CR7BDevice* source = AddDevice(501, 9);
    source->m_settings.Matrix(3, 4).gain = -1100;
    source->m_header.SetName("Copied");
    source->m_header.SetRoutingMode(2);
    // rest[10] lies in the header's last 188 bytes, which a device paste does not copy.
    source->m_header.rest[10] = 0x77;
    source->OnContextCommand(Menu::kCopyDevice, 4);
    // After a paste, currentPreset must go from 0x85 to 0.
    device->m_info.currentPreset = 0x85;
    TakeQueue();
    device->OnContextCommand(Menu::kPasteDevice, 9);
    EXPECT_EQ(device->m_settings.Matrix(3, 4).gain, -1100);
    EXPECT_EQ(device->m_header.GetName(), "Copied");
    EXPECT_EQ(device->m_header.GetRoutingMode(), 2);
    EXPECT_NE(device->m_header.rest[10], 0x77) << "the header's last 188 bytes stay";
    EXPECT_EQ(device->m_info.currentPreset, 0);
    EXPECT_EQ(MenuBlocksOf(TakeQueue()), (std::vector<int>{DEVCMD_SET_PRESET_HEADER, 3}))
        << "the copy differs in its header and matrix only";

    // Once the clipboards are cleared, a device paste finds nothing held and sends no frame.
    core.ClearClipboards();
    device->OnContextCommand(Menu::kPasteDevice, 9);
    EXPECT_TRUE(TakeQueue().empty()) << "nothing at all without a device in the clipboard";
}

TEST_F(R7BDeviceTest, TheOutputChannelFilesGoByTheirExactExtension)
{
    CScratchFolder scratch;
    // The output settings are saved from channel 10 and loaded into channel 12, so a successful
    // load shows up as -900 on channel 12.
    const std::string saved = (scratch.Path() / "out.zkm61opc").string();
    device->m_settings.gains[10].gain = -900;
    {
        ScopedModalScript script;
        script->ExpectSaveFile(saved);
        device->OnContextCommand(Menu::kSaveOutput, 10);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].file.title, "Save ZKM61 Output Channel Settings");
    }
    struct Case {
        const char* what;
        std::string path;
        bool loads;
        std::size_t boxes; // message boxes after the file dialog
    } cases[] = {
        {"zkm61opc", saved, true, 0},
        {"upper case is no kind", (scratch.Path() / "OUT.ZKM61OPC").string(), false, 0},
        {"an R7A file goes to the R7A reader", (scratch.Path() / "missing.r7aopc").string(), false, 1},
    };
    // Before each case, gains[12] is reset to 0, so the -900 can only come from a load.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->m_settings.gains[12].gain = 0;
        ScopedModalScript script;
        script->ExpectOpenFile(c.path);
        // Each expected message box is answered with IDOK. The .r7aopc case expects one box.
        for (std::size_t k = 0; k < c.boxes; ++k)
            script->ExpectMessageBox(IDOK);
        device->OnContextCommand(Menu::kLoadOutput, 12);
        ASSERT_EQ(script->Asked().size(), 1 + c.boxes);
        EXPECT_EQ(script->Asked()[0].file.title, "Load ZKM61 Output Channel Settings");
        EXPECT_EQ(device->m_settings.gains[12].gain, c.loads ? -900 : 0);
    }
}

// A device whose online state a test sets.
class OnlineR7BDevice : public CR7BDevice {
public:
    using CR7BDevice::CR7BDevice;
    // The test sets m_online directly, so the online and offline cases can run without a
    // connection.
    void SetOnlineState(bool online) { m_online = online; }
};

TEST(R7BChannelMenuTest, OverloadIsALevelAboveMinusOneDecibelOnline)
{
    OnlineR7BDevice d(nullptr, 501, 1, "", CMACAddress());
    struct Case {
        const char* what;
        bool online;
        int channel;
        std::int32_t level;
        bool overload;
    } cases[] = {
        {"-1.00 dB", true, 3, -100, false}, {"-0.99 dB", true, 3, -99, true},     {"+3 dB", true, 15, 300, true},
        {"offline", false, 3, 300, false},  {"channel 16", true, 16, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.SetOnlineState(c.online);
        // Levels are written only for channels below 16, so channel 16 is asked about without any
        // level set.
        if (c.channel < 16)
            d.m_settings.levelMeters[std::size_t(c.channel)].level = c.level;
        EXPECT_EQ(d.IsChannelOverload(c.channel), c.overload);
    }
}

TEST_F(R7BDeviceTest, ThePresetModifiedMarkIsSetOnceOnARecalledPresetAndCleared)
{
    struct Case {
        const char* what;
        std::uint8_t before;
        bool applying;
        bool modified;
        std::uint8_t after;
    } cases[] = {
        {"a recalled preset", 0x03, false, true, 0x83},
        {"no preset current", 0x00, false, true, 0x00},
        {"while the program applies values", 0x03, true, true, 0x03},
        {"already marked", 0x83, false, true, 0x83},
        {"cleared", 0x83, false, false, 0x03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->m_info.currentPreset = c.before;
        device->m_applying = c.applying;
        device->SetPresetModified(c.modified);
        EXPECT_EQ(device->m_info.currentPreset, c.after);
    }
    // m_applying is reset so that the fixture goes on with its normal state.
    device->m_applying = false;
}

TEST(R7BChannelMenuTest, Pictures)
{
    R7BSystem s;
    CR7BDevice* source = s.AddDevice(501, 9);
    // An output held in the clipboard adds paste items to the output channel's menu, while input
    // 3's menu shows none.
    source->OnContextCommand(Menu::kCopyOutput, 12);
    CScratchFolder scratch;
    const std::filesystem::path folder = ScreenshotFolder();
    // The pictures go to the folder named by SONDERA_SCREENSHOT_DIR when it is set, and otherwise
    // to a scratch folder. Each saved file must be non-empty.
    const std::filesystem::path dir = folder.empty() ? scratch.Path() : folder;
    struct Picture {
        int channel;
        const char* file;
    };
    for (const Picture& p : {Picture{12, "r7b-channel-menu-output.png"}, Picture{3, "r7b-channel-menu-input.png"}}) {
        CMenu menu;
        ChannelMenu::Build(menu, s.device->ChannelMenuCommands(p.channel), ChannelMenu::CommandText);
        ASSERT_TRUE(SaveMenuImage(menu, dir / p.file));
        EXPECT_GT(std::filesystem::file_size(dir / p.file), 0u);
    }
}

} // namespace
