// Copy and paste of ZKN52 outputs and devices: what each operation covers and sends, the link pastes with their
// class masks, and the context menu's items by permissions and clipboard.

#include "core/CLink.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/x9/CX9Device.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zkn52_test;

namespace {

// Two 505 devices with panels, the source seeded 1 and the target 2, so any part a paste copies
// reads as equal to the source.
class ZKN52ClipboardTest : public ZKN52Test {
protected:
    ZKN52ClipboardTest()
    {
        WithPanel();
        source = AddWithPanel(505, 1);
        target = AddWithPanel(505, 2);
        Mark(source->GetCurrentSettings(), source->GetCurrentHeader(), 1);
        Mark(target->GetCurrentSettings(), target->GetCurrentHeader(), 2);
    }

    // Every block kind of every output differs between seeds.
    static void Mark(CZKN52Settings& s, CZKN52PresetHeader& h, int seed)
    {
        // All 16 outputs get values that depend on both output and seed, e.g. output 5's delay is
        // 501 on the source and 502 on the target, so a part taken from the wrong output or left
        // alone never matches.
        for (int o = 0; o < 16; ++o) {
            const auto at = std::size_t(o);
            s.outputGains[at].gain = -10 * o - seed;
            s.offsetGains[at].gain = -5 * o - seed;
            s.delays[at].delay = 100 * o + seed;
            s.limiters[at].threshold = 2000 - o - 20 * seed;
            s.Band(o, 4).gain = 100 + o + 20 * seed;
            s.highPass[at].frequency = 3000 + o + 20 * seed;
            s.lowPass[at].frequency = 1500000 + o + 20 * seed;
            s.inputGains[at].gain = -20 * o - seed;
            s.Crosspoint(3, o).gain = -40 - o - seed;
            h.SetChannelName(o, "S" + std::to_string(seed) + "-" + std::to_string(o));
        }
        h.SetName("Seed " + std::to_string(seed));
        h.recallFlags = seed;
        h.carried260 = 10 * seed;
        h.channelNamesFlag = std::uint8_t(seed);
        h.sampleRate = 48000 * seed;
    }

    // Which of an output's parts equal the source's (seed 1) output `from`.
    struct Parts {
        bool gains, delay, limiter, eq, name;
        bool operator==(const Parts&) const = default;
    };
    // Gains compare output and offset gain together, and EQ compares band 4 gain, high-pass and
    // low-pass. const_cast is used because the settings and name getters are not const.
    Parts Taken(const CZKN52Device& d, int o, int from) const
    {
        const CZKN52Settings& s = const_cast<CZKN52Device&>(d).GetCurrentSettings();
        const CZKN52Settings& f = const_cast<CZKN52Device*>(source)->GetCurrentSettings();
        const auto a = std::size_t(o);
        const auto b = std::size_t(from);
        return {s.outputGains[a].gain == f.outputGains[b].gain && s.offsetGains[a].gain == f.offsetGains[b].gain,
                s.delays[a].delay == f.delays[b].delay, s.limiters[a].threshold == f.limiters[b].threshold,
                s.Band(o, 4).gain == f.Band(from, 4).gain && s.highPass[a].frequency == f.highPass[b].frequency &&
                    s.lowPass[a].frequency == f.lowPass[b].frequency,
                const_cast<CZKN52Device&>(d).GetChannelName(o) == source->GetChannelName(from)};
    }
    // (block number or the command) of each queued message; the queue is emptied.
    static std::vector<std::int32_t> Sends(CZKN52Device& d)
    {
        std::vector<std::int32_t> out;
        for (const Sent& s : Queue(d))
            out.push_back(s.command == DEVCMD_SET_BLOCK ? s.Word(4) : s.command);
        ClearQueue(d);
        return out;
    }

    // Copies the source's output `from` (the whole device for -1) and runs the menu command on the target's output.
    void Paste(int command, int from, int output)
    {
        // A negative from copies the whole device instead of one output.
        if (from < 0)
            source->CopyDeviceToBuffer();
        else
            source->CopyOutputToBuffer(from);
        target->OnContextCommand(command, output);
    }

    CZKN52Device* source = nullptr;
    CZKN52Device* target = nullptr;
};

TEST_F(ZKN52ClipboardTest, EachPasteCoversWhatItsTableRowSaysAndSendsItsBlocks)
{
    constexpr std::int32_t kHeader = DEVCMD_SET_PRESET_HEADER;
    struct Case {
        const char* what;
        std::function<void()> paste;
        Parts output5;   // output 5 of the target against output 2 (channel ops) or 5 (device ops) of the source
        bool linkedToo;  // outputs 6 and 7, linked with 5, take the same
        bool matrix;     // crosspoint and input gain of output 5
        bool header;     // name, recall flags and carried words
        bool presetKept; // the current preset stays
        // The blocks the paste changed: the header, block 0 with every output's delay, the input gains in 1, the
        // matrix in 2-5, outputs 4-7 (5 and its partners) in block 7.
        std::vector<std::int32_t> sent;
        int from;
    };
    // The full send: the header, then blocks 0 to 9 in order.
    const std::vector<std::int32_t> whole{kHeader, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Parts all{true, true, true, true, true};
    const Parts none{false, false, false, false, false};
    const Parts eqOnly{false, false, false, true, false};
    // Mask 0x82 keeps the matrix and input gains and skips blocks 1 to 5, while 0x80 without the
    // 0x2 bit acts as all classes. Leaving out gains and EQ still sends every block. Channel link
    // pastes take no name, matrix or header and keep the preset, and menu pastes also change the
    // linked outputs 6 and 7.
    const std::vector<Case> cases = {
        {"link paste of the device, all classes", [&] { target->PasteDevice(source, 0); }, all, false, true, true,
         false, whole, 5},
        {"link paste of the device, all except the matrix",
         [&] { target->PasteDevice(source, 0x82); },
         all,
         false,
         false,
         true,
         false,
         {kHeader, 0, 6, 7, 8, 9},
         5},
        {"link paste of the device, matrix ticked without except", [&] { target->PasteDevice(source, 0x80); }, all,
         false, true, true, false, whole, 5},
        {"link paste of the device, all except gains and EQ",
         [&] { target->PasteDevice(source, 0x2 | CLink::kOutputGains | CLink::kOutputEQ); },
         {false, true, true, false, true},
         false,
         true,
         true,
         false,
         whole,
         5},
        {"link paste of output 2 into 5",
         [&] { target->PasteChannel(source, 2, 5, 0); },
         {true, true, true, true, false},
         false,
         false,
         false,
         true,
         {0, 7},
         2},
        {"link paste of output 2 into 5, all except delays",
         [&] { target->PasteChannel(source, 2, 5, 0x2 | CLink::kOutputDelays); },
         {true, false, true, true, false},
         false,
         false,
         false,
         true,
         {7},
         2},
        {"paste output 2 onto 5",
         [&] { Paste(CZKN52Device::kPasteOutputCommand, 2, 5); },
         all,
         true,
         false,
         false,
         true,
         {kHeader, 0, 7},
         2},
        {"paste output EQ + crossover",
         [&] { Paste(CZKN52Device::kPasteOutputEqCommand, 2, 5); },
         eqOnly,
         true,
         false,
         false,
         true,
         {7},
         2},
        {"paste device", [&] { Paste(CZKN52Device::kPasteDeviceCommand, -1, 0); }, all, false, true, true, false, whole,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets the target to seed 2 and links outputs 5, 6 and 7 through mask 0xE0.
        // Preset 3 then shows whether the paste clears the current preset.
        Mark(target->GetCurrentSettings(), target->GetCurrentHeader(), 2);
        target->GetCurrentHeader().SetDefaultLinkMasks();
        for (int o : {5, 6, 7})
            target->GetCurrentHeader().linkMasks[std::size_t(o)] = 0xE0;
        target->GetInfo().currentPreset = 3;
        const std::int32_t sampleRate = target->GetCurrentHeader().sampleRate;
        ClearQueue(*target);
        m_window.Take();
        c.paste();
        EXPECT_EQ(Taken(*target, 5, c.from), c.output5);
        for (int o : {6, 7})
            EXPECT_EQ(Taken(*target, o, c.from) == c.output5, c.linkedToo) << o;
        EXPECT_EQ(Taken(*target, 4, c.from), none) << "output 4 stays";
        const CZKN52Settings& s = target->GetCurrentSettings();
        // Source values for output 5: crosspoint -40 - 5 - 1 = -46 and input gain -20·5 - 1 =
        // -101.
        EXPECT_EQ(s.Crosspoint(3, 5).gain == -40 - 5 - 1 && s.inputGains[5].gain == -20 * 5 - 1, c.matrix);
        EXPECT_EQ(target->GetCurrentHeader().GetName() == "Seed 1" && target->GetCurrentHeader().recallFlags == 1 &&
                      target->GetCurrentHeader().carried260 == 10,
                  c.header);
        // The target's own sample rate and channel-names flag must survive every paste, including
        // a whole-device paste.
        EXPECT_EQ(target->GetCurrentHeader().sampleRate, sampleRate) << "never pasted";
        EXPECT_EQ(target->GetCurrentHeader().channelNamesFlag, 2) << "never pasted";
        EXPECT_EQ(target->GetInfo().currentPreset == 3, c.presetKept);
        EXPECT_EQ(Sends(*target), c.sent);
        // Each paste refreshes the panel exactly once.
        EXPECT_EQ(m_window.Count(m_window.Take(), WM_REFRESH_PANEL_WINDOW), 1);
    }
}

TEST_F(ZKN52ClipboardTest, ALinkPasteTakesTheBypassToggleStateAndRefusesStrangersAndOutputsOutOfRange)
{
    Online();
    // Turns on output 2's bypass toggle on the source, so the toggle state travels with the paste.
    Set(CParamValue(CParamAddress(source->GetKey(), 2, -1, 32, 0, 0), 1, PVT_BOOL));
    ClearQueue(*source);
    target->PasteChannel(source, 2, 9, 0);
    // Output blocks hold four outputs each, starting at block 7 for outputs 4 to 7, so output 9
    // lands in block 8.
    EXPECT_EQ(Sends(*target), (std::vector<std::int32_t>{0, 8})) << "the delays' block and the one of outputs 8-11";
    // The toggle state came along: turning it off on the target restores the bands the source bypassed.
    Set(CParamValue(CParamAddress(target->GetKey(), 9, -1, 32, 0, 0), 0, PVT_BOOL));
    // Switching the target's toggle off clears bit 0 of the bypassed band's flags.
    EXPECT_EQ(target->GetCurrentSettings().Band(9, 4).flags & 1, 0);

    ClearQueue(*target);
    auto x9 = std::make_unique<CX9Device>(nullptr, 226, 99, "X9", CMACAddress());
    const std::vector<std::int32_t> before{target->GetCurrentSettings().delays[5].delay};
    // An X9 is another family, and outputs 16 and -1 fall outside 0 to 15, so none of these five
    // pastes queues anything or changes the target.
    target->PasteDevice(x9.get(), 0);
    target->PasteChannel(x9.get(), 2, 5, 0);
    target->PasteChannel(source, 16, 5, 0);
    target->PasteChannel(source, 2, 16, 0);
    target->PasteChannel(source, -1, 5, 0);
    EXPECT_TRUE(target->GetQueue().empty());
    EXPECT_EQ(target->GetCurrentSettings().delays[5].delay, before[0]);
}

TEST_F(ZKN52ClipboardTest, APasteOfTheWrongKindOrAfterAnotherFamilysCopyDoesNothing)
{
    source->CopyDeviceToBuffer();
    ClearQueue(*target);
    target->OnContextCommand(CZKN52Device::kPasteOutputCommand, 5);
    target->OnContextCommand(CZKN52Device::kPasteOutputEqCommand, 5);
    EXPECT_TRUE(target->GetQueue().empty());
    // The output pastes were refused, and the clipboard still holds the device copy.
    EXPECT_EQ(m_core->GetClipboard(CZKN52ClipboardContent::kFamilyId).kind, CFamilyClipboard::kDevice);
    // Another family's copy empties every clipboard.
    m_core->ClearClipboards();
    target->OnContextCommand(CZKN52Device::kPasteDeviceCommand, 0);
    EXPECT_TRUE(target->GetQueue().empty());
    EXPECT_TRUE(target->ContextMenuCommands(0) ==
                (std::vector<int>{CZKN52Device::kLoadOutputCommand, CZKN52Device::kSaveOutputCommand, 0,
                                  CZKN52Device::kCopyOutputCommand, CZKN52Device::kCopyDeviceCommand}));
}

TEST_F(ZKN52ClipboardTest, TheMenuOffersWhatThePermissionsAndTheClipboardAllow)
{
    using D = CZKN52Device;
    struct Case {
        const char* what;
        std::int32_t lockWord;
        std::int32_t permissions;
        int clipboard; // 0 empty, 1 device, 2 output
        std::vector<int> items;
    };
    // Zero in an item list is the separator, shown as "-". By this table the permission bits limit
    // the menu only when the lock word has 0x20000: 0x8 empties it, 0x10 drops the device paste,
    // 0x40 drops loading and the full output paste, and 0x20 drops the device copy and every
    // paste.
    const std::vector<Case> cases = {
        {"unlocked, empty clipboard",
         0,
         0xFFFF,
         0,
         {D::kLoadOutputCommand, D::kSaveOutputCommand, 0, D::kCopyOutputCommand, D::kCopyDeviceCommand}},
        {"unlocked, an output copied",
         0,
         0,
         2,
         {D::kLoadOutputCommand, D::kSaveOutputCommand, 0, D::kCopyOutputCommand, D::kPasteOutputCommand,
          D::kPasteOutputEqCommand, D::kCopyDeviceCommand}},
        {"unlocked, a device copied",
         0,
         0,
         1,
         {D::kLoadOutputCommand, D::kSaveOutputCommand, 0, D::kCopyOutputCommand, D::kCopyDeviceCommand,
          D::kPasteDeviceCommand}},
        {"locked without restricted access",
         4321,
         0xFFFF,
         1,
         {D::kLoadOutputCommand, D::kSaveOutputCommand, 0, D::kCopyOutputCommand, D::kCopyDeviceCommand,
          D::kPasteDeviceCommand}},
        {"EQ view disabled", 0x20000 | 4321, 0x8, 2, {}},
        {"matrix edit disabled",
         0x20000 | 4321,
         0x10,
         1,
         {D::kLoadOutputCommand, D::kSaveOutputCommand, 0, D::kCopyOutputCommand, D::kCopyDeviceCommand}},
        {"matrix edit disabled, an output copied",
         0x20000 | 4321,
         0x10,
         2,
         {D::kLoadOutputCommand, D::kSaveOutputCommand, 0, D::kCopyOutputCommand, D::kPasteOutputCommand,
          D::kPasteOutputEqCommand, D::kCopyDeviceCommand}},
        {"delay edit disabled: save but no load",
         0x20000 | 4321,
         0x40,
         2,
         {D::kSaveOutputCommand, 0, D::kCopyOutputCommand, D::kPasteOutputEqCommand, D::kCopyDeviceCommand}},
        {"matrix view disabled: no device copy",
         0x20000 | 4321,
         0x20,
         0,
         {D::kLoadOutputCommand, D::kSaveOutputCommand, 0, D::kCopyOutputCommand}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_core->ClearClipboards();
        if (c.clipboard == 1)
            source->CopyDeviceToBuffer();
        if (c.clipboard == 2)
            source->CopyOutputToBuffer(3);
        target->GetInfo().lockWord = c.lockWord;
        target->GetInfo().permissions = c.permissions;
        EXPECT_EQ(target->ContextMenuCommands(4), c.items);
    }
    // Output 16 lies outside the device, so its menu has no items.
    EXPECT_TRUE(target->ContextMenuCommands(16).empty());

    // The menu shows the items' texts at the cursor; the chosen one runs on the output it was opened on.
    target->GetInfo().lockWord = 0;
    m_core->ClearClipboards();
    source->CopyOutputToBuffer(3);
    ScopedModalScript script;
    // The scripted answer is 35000 plus the command id.
    script->ExpectPopupMenu(35000 + D::kPasteOutputCommand);
    target->ShowContextMenu(4);
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].menuItems,
              (std::vector<std::string>{"Load Output Channel Settings", "Save Output Channel Settings", "-",
                                        "Copy Output Channel", "Paste Output Channel",
                                        "Paste Output Channel EQ + Xover Only", "Copy Device"}));
    // Output 4 took output 3's delay, so the chosen command ran on the output the menu was opened
    // for.
    EXPECT_EQ(target->GetCurrentSettings().delays[4].delay, source->GetCurrentSettings().delays[3].delay);
}

} // namespace
