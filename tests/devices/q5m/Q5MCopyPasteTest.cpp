// Copy and paste between Q5M devices and channels: the link class mask, the clipboard commands, the paste of an
// R7A output, the 96 kHz crossover limit and the channel menu's items.

#include "core/CLink.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/ChannelMenu.h"
#include "tests/devices/q5m/Q5MMirror.h"
#include "tests/devices/q5m/Q5MOnlineFixture.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <filesystem>
#include <functional>
#include <string>

namespace {

using q5m_test::QueuedBlocks;
using Blocks = std::vector<std::pair<std::int32_t, std::int32_t>>;
// Header and block write commands. In the lists QueuedBlocks returns, the header is paired with -1
// and each block with its index.
constexpr std::int32_t kHeader = DEVCMD_SET_PRESET_HEADER;
constexpr std::int32_t kBlock = DEVCMD_SET_BLOCK;

// One value per class, on input 1 and output 2 (channel 6), so that a test can tell which classes arrived.
struct ClassProbe {
    // The link-mask class bit the probed value belongs to. 0x10 and 0x400 each cover two probes: a
    // band and a crossover.
    int bit;
    const char* name;
    // Returns a reference, so one probe can both set the other device's value and read either
    // device's.
    std::function<std::int32_t&(CQ5MSettings&)> field;
};

// Built once, on first use. Its order fixes the value the fixture gives each probe.
const std::vector<ClassProbe>& Probes()
{
    using S = CQ5MSettings;
    static const std::vector<ClassProbe> probes = {
        {0x4, "input gain", [](S& s) -> std::int32_t& { return s.gains[1].gain; }},
        {0x8, "input compressor", [](S& s) -> std::int32_t& { return s.compressors[1].ratio; }},
        {0x10, "input EQ", [](S& s) -> std::int32_t& { return s.InputBand(1, 5).gain; }},
        {0x10, "input high-pass", [](S& s) -> std::int32_t& { return s.inputHighPass[1].frequency; }},
        {0x20, "input delay", [](S& s) -> std::int32_t& { return s.delays[1].delay; }},
        {0x40, "input DEQ", [](S& s) -> std::int32_t& { return s.InputDynamicBand(1, 1).threshold; }},
        {0x80, "matrix", [](S& s) -> std::int32_t& { return s.MatrixGain(3, 2).gain; }},
        {0x100, "output gain", [](S& s) -> std::int32_t& { return s.gains[6].gain; }},
        {0x200, "output limiter", [](S& s) -> std::int32_t& { return s.limiters[2].threshold; }},
        {0x400, "output EQ", [](S& s) -> std::int32_t& { return s.OutputBand(2, 7).q; }},
        {0x400, "output low-pass", [](S& s) -> std::int32_t& { return s.outputLowPass[2].frequency; }},
        {0x800, "output delay", [](S& s) -> std::int32_t& { return s.delays[6].delay; }},
        {0x1000, "output DEQ", [](S& s) -> std::int32_t& { return s.OutputDynamicBand(2, 1).threshold; }},
    };
    return probes;
}

// Finds a probe by name and throws logic_error for an unknown name, so a mistyped name fails the
// test instead of probing nothing.
const ClassProbe& Probe(const std::string& name)
{
    for (const ClassProbe& p : Probes())
        if (name == p.name)
            return p;
    throw std::logic_error("no probe " + name);
}

class Q5MCopyPasteTest : public Q5MTest {
protected:
    Q5MCopyPasteTest()
    {
        WithPanel();
        device = Add(201, 1);
        panel = LastPanel();
        other = Add(201, 2);
        int n = 1;
        for (const ClassProbe& probe : Probes())
            probe.field(other->GetCurrentSettings()) = 100 + n++;
        other->GetCurrentHeader().SetChannelName(1, "Vox");
        other->GetCurrentHeader().SetChannelName(6, "Fill");
    }
    CQ5MSettings& Mine() { return device->GetCurrentSettings(); }
    CQ5MSettings& Theirs() { return other->GetCurrentSettings(); }
    void ClearQueue()
    {
        // The queue is cleared under the device's mutex; the rate-limit test clears the partner's
        // queue the same way.
        std::lock_guard lock(device->GetMutex());
        device->ClearQueue();
    }
    CFamilyClipboard& Q5MClipboard() { return m_core->GetClipboard(CQ5MDevice::FAMILY_ID); }
    CFamilyClipboard& R7AClipboard() { return m_core->GetClipboard(CR7AClipboardContent::kFamilyId); }
    // The R7A clipboard as an R7A device's "Copy Output Channel" of the channel leaves it.
    CR7AClipboardContent& CopyR7AOutput(int channel)
    {
        // Empties every clipboard first, so the R7A one is the only one holding content when the
        // test pastes.
        m_core->ClearClipboards();
        R7AClipboard().kind = CFamilyClipboard::kOutputChannel;
        R7AClipboard().secondChannel = channel;
        R7AClipboard().content = std::make_unique<CR7AClipboardContent>();
        return static_cast<CR7AClipboardContent&>(*R7AClipboard().content);
    }
    // Locks the device with restricted panel access and the permission bits set.
    void Restrict(std::uint32_t permissions)
    {
        // Restricted access is what makes the permission word count. The last menu case sets every
        // permission bit without it and still gets the full input menu.
        device->GetInfo().lockWord = 0x1234 | CDSPDevice::kRestrictedAccess;
        device->GetInfo().permissionWord = permissions;
    }

    CQ5MDevice* device = nullptr;
    CQ5MDevice* other = nullptr;
    CQ5MStandInPanel* panel = nullptr;
};

} // namespace

TEST_F(Q5MCopyPasteTest, ADevicePasteCopiesEveryClassButThoseLeftOutByLinkAllExcept)
{
    // The probes' output is in the first output block (1); the second (2) changes with none of them.
    const Blocks all = {{kHeader, -1}, {kBlock, 0}, {kBlock, 1}, {kBlock, 3}};
    struct Case {
        int mask;
        int leftOut; // the class bits that must stay
        Blocks sent; // the blocks the copy changed
    };
    // Without bit 0x2, class bits leave nothing out. With it, each class bit given is left out, as
    // the leftOut column shows. Bit 0x2000 has no probe, so with it every probed value is still
    // copied.
    const Case cases[] = {
        {0x1, 0, all},
        {0x400, 0, all},        // without "Link All Except" a class bit leaves nothing out
        {0x2 | 0x2000, 0, all}, // the input GEQ class has nothing to leave out here
        {0x2 | 0x400, 0x400, all},
        {0x2 | 0x4 | 0x80 | 0x1000, 0x4 | 0x80 | 0x1000, all},
        {0x2 | 0x8 | 0x10 | 0x20 | 0x40, 0x8 | 0x10 | 0x20 | 0x40, all},
        // Output gains, limiters and delays are the whole of block 3.
        {0x2 | 0x100 | 0x200 | 0x800, 0x100 | 0x200 | 0x800, {{kHeader, -1}, {kBlock, 0}, {kBlock, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // Resets this device before each case, so a value left by the previous case cannot pass
        // for a kept one.
        device->SetDefaultSettings(Mine(), device->GetCurrentHeader(), "Mine");
        const CQ5MSettings before = Mine();
        ClearQueue();
        device->PasteDevice(other, c.mask);
        for (const ClassProbe& probe : Probes()) {
            SCOPED_TRACE(probe.name);
            // probe.field takes a non-const record, so the const snapshot is copied first.
            CQ5MSettings copy = before;
            const std::int32_t expected = (c.leftOut & probe.bit) != 0 ? probe.field(copy) : probe.field(Theirs());
            EXPECT_EQ(probe.field(Mine()), expected);
        }
        // Leaving out output gains, limiters and delays together is what drops block 3 from the
        // queue; every other exclusion here still sends all four writes.
        EXPECT_EQ(QueuedBlocks(*device), c.sent);
    }
}

TEST_F(Q5MCopyPasteTest, ADevicePasteTakesTheHeaderButItsRateRoutingAndTail)
{
    CQ5MPresetHeader& theirs = other->GetCurrentHeader();
    theirs.SetName("Stage");
    theirs.linkMasks[4] = 0x3;
    theirs.recallFlags = 0x6;
    theirs.sampleRate = 48000;
    theirs.routingMode = 3;
    theirs.tail.fill(9);
    other->GetInfo().currentPreset = 4;
    device->GetInfo().currentPreset = 0x85;
    device->PasteDevice(other, 0x1);

    const CQ5MPresetHeader& mine = device->GetCurrentHeader();
    EXPECT_EQ(mine.GetName(), "Stage");
    EXPECT_EQ(mine.GetChannelName(6), "Fill");
    EXPECT_EQ(mine.linkMasks[4], 0x3);
    EXPECT_EQ(mine.recallFlags, 0x6);
    // The rate, routing mode and tail are not taken: they read 96000, 0 and 0. The current preset
    // becomes 0, neither the other device's 4 nor this device's old 0x85.
    EXPECT_EQ(mine.sampleRate, 96000);
    EXPECT_EQ(mine.routingMode, 0);
    EXPECT_EQ(mine.tail[0], 0);
    EXPECT_EQ(device->GetInfo().currentPreset, 0);
    EXPECT_EQ(panel->graphsDirty, 1);
}

TEST_F(Q5MCopyPasteTest, AChannelPasteCopiesOneChannelsClassesWithoutTheMatrix)
{
    struct Case {
        int source;
        int mask;
        const char* probe;
        bool copied;
        Blocks sent; // the blocks the copy changed
    };
    // A paste onto output 2 touches block 1 (its EQ) and block 3 (its gain, limiter and delay); an
    // input paste touches only block 0.
    const Blocks output = {{kBlock, 1}, {kBlock, 3}}; // output 2's EQ, then its gain, limiter and delay
    const Case cases[] = {
        {1, 0x1, "input delay", true, {{kBlock, 0}}},
        {1, 0x1, "input DEQ", true, {{kBlock, 0}}},
        {1, 0x2 | 0x20, "input delay", false, {{kBlock, 0}}},
        {1, 0x2 | 0x20, "input EQ", true, {{kBlock, 0}}},
        {6, 0x1, "output EQ", true, output},
        {6, 0x1, "output DEQ", true, output},
        {6, 0x1, "matrix", false, output},
        {6, 0x2 | 0x1000, "output DEQ", false, output},
        {6, 0x2 | 0x200, "output limiter", false, output},
        {6, 0x2 | 0x200, "output delay", true, output},
        {6, 0x2 | 0x100 | 0x200 | 0x800, "output delay", false, {{kBlock, 1}}},
        {6, 0x2 | 0x400 | 0x1000, "output EQ", false, {{kBlock, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.probe) + " " + std::to_string(c.mask));
        device->SetDefaultSettings(Mine(), device->GetCurrentHeader(), "Mine");
        const ClassProbe& probe = Probe(c.probe);
        CQ5MSettings before = Mine();
        ClearQueue();
        // Copies channel c.source of the other device onto the same channel here. With bit 0x2,
        // the class bits given are kept; without it the whole channel is taken, apart from the
        // matrix.
        device->PasteChannel(other, c.source, c.source, c.mask);
        EXPECT_EQ(probe.field(Mine()), c.copied ? probe.field(Theirs()) : probe.field(before));
        EXPECT_EQ(QueuedBlocks(*device), c.sent);
    }
    ClearQueue();
    // Source 1 is an input and target 6 an output, so the paste must not change or queue anything.
    device->PasteChannel(other, 1, 6, 0x1);
    EXPECT_TRUE(device->GetQueue().empty()) << "an input never goes to an output";
}

TEST_F(Q5MCopyPasteTest, CopyThenPasteReachesTheWholeLinkGroupWithTheName)
{
    // Copies output channel 6 of the other device; the paste on channel 9 must then reach every
    // output linked with it.
    other->OnContextCommand(ChannelMenu::kCopyOutput, 6);
    device->GetCurrentHeader().linkMasks[9] = 0x30; // output 5 (channel 9) is linked with output 4 (channel 8)
    ClearQueue();
    device->OnContextCommand(ChannelMenu::kPasteOutput, 9);
    for (int channel : {8, 9}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(Mine().gains[std::size_t(channel)].gain, Theirs().gains[6].gain);
        // Output bands and dynamic bands are indexed by output, which is the channel minus the
        // four inputs.
        EXPECT_EQ(Mine().OutputBand(channel - 4, 7).q, Theirs().OutputBand(2, 7).q);
        EXPECT_EQ(Mine().OutputDynamicBand(channel - 4, 1).threshold, Theirs().OutputDynamicBand(2, 1).threshold);
        EXPECT_EQ(device->GetCurrentHeader().GetChannelName(channel), "Fill");
    }
    EXPECT_NE(Mine().gains[10].gain, Theirs().gains[6].gain) << "output 6 is not in the group";
    EXPECT_EQ(QueuedBlocks(*device), (Blocks{{kHeader, -1}, {kBlock, 2}, {kBlock, 3}}))
        << "the names, outputs 4 and 5 in the second output block, their gains and delays";
    // A paste onto a link group posts exactly one panel refresh, not one per channel.
    EXPECT_EQ(RecordingWindow::Count(m_window.Take(), WM_REFRESH_PANEL_WINDOW), 1);
}

TEST_F(Q5MCopyPasteTest, EachPasteCommandTakesItsPartsAndQueuesItsBlocks)
{
    // Copied from and pasted onto the probes' channels: input 1 and output 2 (channel 6).
    struct Case {
        int paste;
        std::vector<const char*> taken;
        std::vector<const char*> kept;
        bool named;
        Blocks queued;
    };
    const Case cases[] = {
        {ChannelMenu::kPasteInput,
         {"input gain", "input compressor", "input EQ", "input high-pass", "input delay", "input DEQ"},
         {},
         true,
         {{kHeader, -1}, {kBlock, 0}}},
        {ChannelMenu::kPasteInputEQ,
         {"input EQ", "input high-pass"},
         {"input gain", "input DEQ", "input delay"},
         false,
         {{kBlock, 0}}},
        {ChannelMenu::kPasteInputDEQ, {"input DEQ"}, {"input EQ", "input compressor"}, false, {{kBlock, 0}}},
        {ChannelMenu::kPasteOutput,
         {"output gain", "output limiter", "output EQ", "output low-pass", "output delay", "output DEQ"},
         {"matrix"},
         true,
         {{kHeader, -1}, {kBlock, 1}, {kBlock, 3}}},
        {ChannelMenu::kPasteOutputEQ,
         {"output EQ", "output low-pass"},
         {"output gain", "output DEQ", "output limiter"},
         false,
         {{kBlock, 1}}},
        {CQ5MDevice::kCmdPasteOutputDEQ, {"output DEQ"}, {"output EQ", "output delay"}, false, {{kBlock, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paste);
        // Input commands copy from and paste onto channel 1, the output commands channel 6.
        const bool input = c.paste == ChannelMenu::kPasteInput || c.paste == ChannelMenu::kPasteInputEQ ||
                           c.paste == ChannelMenu::kPasteInputDEQ;
        const int channel = input ? 1 : 6;
        device->SetDefaultSettings(Mine(), device->GetCurrentHeader(), "Mine");
        CQ5MSettings before = Mine();
        // Each case copies afresh, so a clipboard left by the previous case is not what gets
        // pasted.
        other->OnContextCommand(input ? ChannelMenu::kCopyInput : ChannelMenu::kCopyOutput, channel);
        ClearQueue();
        device->OnContextCommand(c.paste, channel);
        for (const char* name : c.taken)
            EXPECT_EQ(Probe(name).field(Mine()), Probe(name).field(Theirs())) << name;
        for (const char* name : c.kept)
            EXPECT_EQ(Probe(name).field(Mine()), Probe(name).field(before)) << name;
        // Only the whole-channel pastes take the channel's name; the EQ and DEQ pastes leave it
        // alone.
        EXPECT_EQ(device->GetCurrentHeader().GetChannelName(channel) == (input ? "Vox" : "Fill"), c.named);
        EXPECT_EQ(QueuedBlocks(*device), c.queued);
    }
}

TEST_F(Q5MCopyPasteTest, APasteWithoutAChannelOfItsKindOnTheClipboardChangesNothing)
{
    // Only a whole-device copy is on the clipboard, so neither channel paste finds a channel of
    // its kind to take.
    other->OnContextCommand(ChannelMenu::kCopyDevice, 0);
    const CQ5MSettings before = Mine();
    ClearQueue();
    device->OnContextCommand(ChannelMenu::kPasteOutput, 6);
    device->OnContextCommand(ChannelMenu::kPasteInput, 1);
    EXPECT_EQ(Probe("output gain").field(Mine()), before.gains[6].gain);
    EXPECT_TRUE(device->GetQueue().empty());
}

TEST_F(Q5MCopyPasteTest, PasteDeviceTakesTheClipboardAndShowsThePageAgain)
{
    other->GetCurrentHeader().SetName("Stage");
    other->OnContextCommand(ChannelMenu::kCopyDevice, 4);
    // Changing the source after the copy shows whether the paste takes the clipboard's snapshot or
    // the source's current settings.
    Theirs().gains[0].gain = -777; // after the copy: the clipboard keeps what it took
    panel->page = 3;
    ClearQueue();
    device->OnContextCommand(ChannelMenu::kPasteDevice, 0);
    for (const ClassProbe& probe : Probes())
        EXPECT_EQ(probe.field(Mine()),
                  probe.field(static_cast<CQ5MClipboardContent&>(*Q5MClipboard().content).settings))
            << probe.name;
    EXPECT_NE(Mine().gains[0].gain, -777);
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "Stage");
    EXPECT_EQ(QueuedBlocks(*device), (Blocks{{kHeader, -1}, {kBlock, 0}, {kBlock, 1}, {kBlock, 3}}))
        << "every block the probes are in, not the second output block they leave alone";
    // The panel is shown again on the page it was on, 3, and only once.
    EXPECT_EQ(panel->pagesShown, std::vector<int>{3});
}

TEST_F(Q5MCopyPasteTest, ACopyEmptiesEveryOtherClipboard)
{
    // Copying on a Q5M device empties the R7A clipboard (its kind reads 0) and fills the Q5M one
    // with the input channel.
    CopyR7AOutput(5);
    device->OnContextCommand(ChannelMenu::kCopyInput, 2);
    EXPECT_EQ(R7AClipboard().kind, 0);
    EXPECT_EQ(Q5MClipboard().kind, CFamilyClipboard::kInputChannel);
    EXPECT_EQ(Q5MClipboard().channel, 2);
}

TEST_F(Q5MCopyPasteTest, At96kHzAPastedCrossoverFallsBackToTheSteepestTypeTheRateRuns)
{
    struct Case {
        std::int32_t rate;
        int command;
        std::int32_t highPass, lowPass;         // pasted
        std::int32_t wantHighPass, wantLowPass; // on the target
    };
    // At 96 kHz, high-pass types 109 and 111 become 108, and low-pass types 209 and 211 become
    // 208; 108/208 and 104/203 stay as they are. At 48 kHz every type is pasted unchanged. Both
    // outputs of the linked group must hold the result.
    const Case cases[] = {
        {96000, ChannelMenu::kPasteOutput, 111, 211, 108, 208},
        {96000, ChannelMenu::kPasteOutputEQ, 109, 209, 108, 208},
        {96000, ChannelMenu::kPasteOutput, 108, 208, 108, 208},
        {96000, ChannelMenu::kPasteOutput, 104, 203, 104, 203},
        {48000, ChannelMenu::kPasteOutput, 111, 211, 111, 211},
        {48000, ChannelMenu::kPasteOutputEQ, 110, 210, 110, 210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.command) + " " + std::to_string(c.highPass));
        Theirs().outputHighPass[2].type = c.highPass;
        Theirs().outputLowPass[2].type = c.lowPass;
        other->OnContextCommand(ChannelMenu::kCopyOutput, 6);
        device->GetCurrentHeader().sampleRate = c.rate;
        device->GetCurrentHeader().linkMasks[9] = 0x30;
        device->OnContextCommand(c.command, 9);
        for (int output : {4, 5}) {
            EXPECT_EQ(Mine().outputHighPass[std::size_t(output)].type, c.wantHighPass) << output;
            EXPECT_EQ(Mine().outputLowPass[std::size_t(output)].type, c.wantLowPass) << output;
        }
    }
}

TEST_F(Q5MCopyPasteTest, TheRateLimitOfAPastedOrLoadedCrossoverStaysOnThePastedDevice)
{
    // A system device link joins this device with a partner at the same rate. Neither a paste nor a file load
    // reaches the partner, so the limit that follows them must not either: the partner's device never hears of it.
    CQ5MDevice* partner = Add(201, 3);
    // A device link joining this device and the partner, each by its key with the other address
    // parts zero.
    CLink* link = m_core->AddLink(std::make_unique<CLink>(CLink::DeviceLink));
    link->AddMember(CParamAddress(device->GetKey(), 0, 0, 0, 0, 0));
    link->AddMember(CParamAddress(partner->GetKey(), 0, 0, 0, 0, 0));
    CScratchFolder folder;
    Theirs().outputHighPass[2].type = 111; // 48 dB: not run at 96 kHz
    Theirs().outputLowPass[2].type = 211;
    // Written before the steps, so the load step reads the same steep types the paste step copies.
    ASSERT_TRUE(other->WriteOutputChannelFile(6, folder / "steep.q5mopc"));
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"pasted",
         [&] {
             other->OnContextCommand(ChannelMenu::kCopyOutput, 6);
             device->OnContextCommand(ChannelMenu::kPasteOutput, 9);
         }},
        {"loaded", [&] { ASSERT_TRUE(device->ReadOutputChannelFile(9, folder / "steep.q5mopc")); }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        for (CQ5MDevice* d : {device, partner}) {
            // Both devices start each step at 96 kHz with output 5's crossover at 104/203, so any
            // change on the partner would show.
            d->GetCurrentHeader().sampleRate = 96000;
            d->GetCurrentSettings().outputHighPass[5].type = 104;
            d->GetCurrentSettings().outputLowPass[5].type = 203;
        }
        {
            std::lock_guard lock(partner->GetMutex());
            partner->ClearQueue();
        }
        step();
        // Only this device's output 5 takes the limited types 108/208.
        EXPECT_EQ(Mine().outputHighPass[5].type, 108);
        EXPECT_EQ(Mine().outputLowPass[5].type, 208);
        EXPECT_EQ(partner->GetCurrentSettings().outputHighPass[5].type, 104);
        EXPECT_EQ(partner->GetCurrentSettings().outputLowPass[5].type, 203);
        std::lock_guard lock(partner->GetMutex());
        // The partner's queue, read under its mutex, must stay empty: nothing was sent to the
        // partner's device.
        EXPECT_TRUE(partner->GetQueue().empty());
    }
}

TEST_F(Q5MCopyPasteTest, AnR7AOutputPastesItsStripAndFirstEightBandsAndNothingMore)
{
    // The R7A clipboard holds output 2 (channel 5) with a value in every block a Q5M output could take.
    CR7AClipboardContent& r7a = CopyR7AOutput(5);
    CR7ASettings& from = r7a.settings;
    from.gains[5].gain = -150;
    from.delays[5].delay = 2500;
    from.limiters[1].threshold = 1800;
    from.OutputPeq(1, 0).gain = 300;
    from.OutputPeq(1, 7).q = 450;
    // The R7A output has a band 8, which has no Q5M counterpart; its 999 must not reach any band
    // here.
    from.OutputPeq(1, 8).q = 999;
    from.outputHighPass[1].frequency = 8000;
    from.outputLowPass[1].frequency = 1200000;
    from.Matrix(0, 1).gain = -900;
    r7a.header.SetChannelName(5, "R7A Sub");
    device->GetCurrentHeader().linkMasks[9] = 0x30; // channels 8 and 9 form a group
    const CQ5MSettings before = Mine();
    const CQ5MPresetHeader headerBefore = device->GetCurrentHeader();
    ClearQueue();

    device->OnContextCommand(CQ5MDevice::kCmdPasteR7AOutput, 9);

    struct Row {
        const char* what;
        std::function<std::int32_t(CQ5MSettings&, int output)> field;
        std::int32_t pasted; // what the target holds afterwards; kKept = its own value
    };
    // A sentinel none of the pasted values uses; it marks the rows where the target keeps its own
    // value.
    constexpr std::int32_t kKept = INT32_MIN;
    const Row rows[] = {
        {"channel gain", [](CQ5MSettings& s, int o) { return s.gains[std::size_t(4 + o)].gain; }, -150},
        {"channel delay", [](CQ5MSettings& s, int o) { return s.delays[std::size_t(4 + o)].delay; }, 2500},
        {"limiter", [](CQ5MSettings& s, int o) { return s.limiters[std::size_t(o)].threshold; }, 1800},
        {"PEQ band 0", [](CQ5MSettings& s, int o) { return s.OutputBand(o, 0).gain; }, 300},
        {"PEQ band 7 (not the R7A band 8)", [](CQ5MSettings& s, int o) { return s.OutputBand(o, 7).q; }, 450},
        {"high-pass", [](CQ5MSettings& s, int o) { return s.outputHighPass[std::size_t(o)].frequency; }, 8000},
        {"low-pass", [](CQ5MSettings& s, int o) { return s.outputLowPass[std::size_t(o)].frequency; }, 1200000},
        {"dynamic EQ", [](CQ5MSettings& s, int o) { return s.OutputDynamicBand(o, 0).threshold; }, kKept},
        {"matrix gain", [](CQ5MSettings& s, int o) { return s.MatrixGain(0, o).gain; }, kKept},
    };
    for (const Row& row : rows) {
        for (int output : {4, 5}) {
            CQ5MSettings old = before;
            EXPECT_EQ(row.field(Mine(), output), row.pasted == kKept ? row.field(old, output) : row.pasted)
                << row.what << ", output " << output;
        }
        CQ5MSettings old = before;
        // Output 6 lies outside the group, so every row keeps its old value there.
        EXPECT_EQ(row.field(Mine(), 6), row.field(old, 6)) << row.what << " of output 6, outside the group";
    }
    EXPECT_EQ(device->GetCurrentHeader(), headerBefore) << "the name and the links stay";
    // No header write is queued, since the header stays unchanged; only block 2, with outputs 4
    // and 5, and block 3 are written.
    EXPECT_EQ(QueuedBlocks(*device), (Blocks{{kBlock, 2}, {kBlock, 3}})) << "outputs 4 and 5 are in the second block";

    // An R7A clipboard without an output pastes nothing.
    R7AClipboard().kind = CFamilyClipboard::kInputChannel;
    ClearQueue();
    Mine() = before;
    device->OnContextCommand(CQ5MDevice::kCmdPasteR7AOutput, 9);
    EXPECT_EQ(Mine().gains[9].gain, before.gains[9].gain);
    EXPECT_TRUE(device->GetQueue().empty());
}

TEST_F(Q5MCopyPasteTest, TheChannelMenuFollowsTheClipboardsTheRateAndThePermissions)
{
    using namespace ChannelMenu;
    constexpr int kOutDEQ = CQ5MDevice::kCmdPasteOutputDEQ;
    constexpr int kR7A = CQ5MDevice::kCmdPasteR7AOutput;
    struct Case {
        const char* what;
        std::function<void()> setup;
        int channel;
        std::vector<int> items;
    };
    // copy returns a setup that runs a copy command on the other device; at48k wraps a setup so
    // this device runs at 48 kHz first.
    const auto copy = [this](int command, int channel) {
        return [=, this] { other->OnContextCommand(command, channel); };
    };
    const auto at48k = [this](std::function<void()> then) {
        return [this, then] {
            device->GetInfo().sampleRate = 48000;
            then();
        };
    };
    const auto r7aOutput = [this] { CopyR7AOutput(5); };
    // Every output list has a 0 between the save and copy items. The DEQ pastes appear only at 48
    // kHz, and an R7A output on the clipboard adds only its own paste item, and only on outputs.
    const Case cases[] = {
        {"nothing copied, input", [] {}, 0, {kCopyInput, kCopyDevice}},
        {"nothing copied, output", [] {}, 5, {kLoadOutput, kSaveOutput, 0, kCopyOutput, kCopyDevice}},
        {"an input, at 96 kHz", copy(kCopyInput, 2), 0, {kCopyInput, kPasteInput, kPasteInputEQ, kCopyDevice}},
        {"an input, at 48 kHz",
         at48k(copy(kCopyInput, 2)),
         0,
         {kCopyInput, kPasteInput, kPasteInputEQ, kPasteInputDEQ, kCopyDevice}},
        {"an input serves no output", copy(kCopyInput, 2), 5, {kLoadOutput, kSaveOutput, 0, kCopyOutput, kCopyDevice}},
        {"an output, at 96 kHz",
         copy(kCopyOutput, 6),
         5,
         {kLoadOutput, kSaveOutput, 0, kCopyOutput, kPasteOutput, kPasteOutputEQ, kCopyDevice}},
        {"an output, at 48 kHz",
         at48k(copy(kCopyOutput, 6)),
         5,
         {kLoadOutput, kSaveOutput, 0, kCopyOutput, kPasteOutput, kPasteOutputEQ, kOutDEQ, kCopyDevice}},
        {"an R7A output", r7aOutput, 5, {kLoadOutput, kSaveOutput, 0, kCopyOutput, kR7A, kCopyDevice}},
        {"an R7A output, at 48 kHz: no EQ-only items",
         at48k(r7aOutput),
         5,
         {kLoadOutput, kSaveOutput, 0, kCopyOutput, kR7A, kCopyDevice}},
        {"an R7A output serves no input", r7aOutput, 0, {kCopyInput, kCopyDevice}},
        {"a device, input", copy(kCopyDevice, 0), 0, {kCopyInput, kCopyDevice, kPasteDevice}},
        {"a device, output",
         copy(kCopyDevice, 0),
         11,
         {kLoadOutput, kSaveOutput, 0, kCopyOutput, kCopyDevice, kPasteDevice}},
        {"output EQ edit disabled", [this] { Restrict(0x4000); }, 5, {kSaveOutput, 0, kCopyOutput, kCopyDevice}},
        {"output DEQ edit disabled stops the output pastes",
         [this, copy] {
             copy(kCopyOutput, 6)();
             device->GetInfo().sampleRate = 48000;
             Restrict(0x10000);
         },
         5,
         {kSaveOutput, 0, kCopyOutput, kPasteOutputEQ, kCopyDevice}},
        {"input DEQ view disabled",
         [this, copy] {
             copy(kCopyInput, 1)();
             Restrict(0x20);
         },
         1,
         {kPasteInputEQ}},
        {"restricted bits without restricted access",
         [this] {
             Restrict(0xFFFFFFFF);
             device->GetInfo().lockWord = 0x1234;
         },
         0,
         {kCopyInput, kCopyDevice}},
    };
    // Each case starts from empty clipboards, 96 kHz, no lock and no permissions, so its setup
    // only adds its own changes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_core->ClearClipboards();
        device->GetInfo().sampleRate = 96000;
        device->GetInfo().lockWord = 0;
        device->GetInfo().permissionWord = 0;
        c.setup();
        EXPECT_EQ(device->ChannelMenuCommands(c.channel), c.items);
    }
    // Model 201 has 12 channels, 0 to 11, so channel 12 gets no menu.
    EXPECT_TRUE(device->ChannelMenuCommands(12).empty());
}

TEST_F(Q5MCopyPasteTest, TheMenuOfAnAmplifierModelHasNoSeventhOutput)
{
    CQ5MDevice* amplifier = Add(206, 3);
    EXPECT_FALSE(amplifier->ChannelMenuCommands(9).empty());
    // The model 206 menu stops at channel 9: channel 10, its seventh output, gets none.
    EXPECT_TRUE(amplifier->ChannelMenuCommands(10).empty());
}

TEST_F(Q5MCopyPasteTest, TheChosenMenuItemRunsAsAContextCommand)
{
    {
        ScopedModalScript script;
        // The script answers the popup with kIdBase plus the copy item, and that item then runs as
        // the context command for channel 7.
        script->ExpectPopupMenu(ChannelMenu::kIdBase + ChannelMenu::kCopyOutput);
        device->ShowChannelMenu(7, 0, 0);
    }
    EXPECT_EQ(Q5MClipboard().kind, CFamilyClipboard::kOutputChannel);
    EXPECT_EQ(Q5MClipboard().secondChannel, 7);
    {
        ScopedModalScript script;
        // An answer of 0 runs nothing, so the clipboard still holds the earlier copy.
        script->ExpectPopupMenu(0); // dismissed
        device->ShowChannelMenu(7, 0, 0);
    }
    EXPECT_EQ(Q5MClipboard().kind, CFamilyClipboard::kOutputChannel);
}

TEST_F(Q5MCopyPasteTest, TheFileCommandsAskWithTheFamilysTitlesAndFilter)
{
    ScopedModalScript script;
    script->ExpectOpenFile(std::nullopt);
    script->ExpectSaveFile(std::nullopt);
    device->OnContextCommand(ChannelMenu::kLoadOutput, 5);
    device->OnContextCommand(ChannelMenu::kSaveOutput, 5);
    // Channel 2 is an input, so no dialog opens for it, which leaves two requests in all.
    device->OnContextCommand(ChannelMenu::kLoadOutput, 2); // not on an input
    ASSERT_EQ(script->Asked().size(), 2u);
    EXPECT_EQ(script->Asked()[0].file.title, "Load Q5M Output Channel Settings");
    EXPECT_EQ(script->Asked()[1].file.title, "Save Q5M Output Channel Settings");
    for (const CModalRequest& asked : script->Asked()) {
        EXPECT_EQ(asked.file.filter, "Q5M Output Channel Settings (*.q5mopc)|*.q5mopc||");
        EXPECT_EQ(asked.file.defaultExtension, "q5mopc");
    }
}

TEST_F(Q5MOnlineTest, APastedOutputReachesTheDeviceWithinTheCrossoverTypesOfItsRate)
{
    CQ5MDevice* device = Connectable(201);
    device->Connect(m_core->GetIoService(), 0);
    // Waits until the emulator has answered 12 block requests and the device has settled, before
    // checking its rate.
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 12 && Settled(); }));
    ASSERT_EQ(device->GetCurrentHeader().sampleRate, 96000);

    CQ5MDevice* source = Add(201, 2);
    CQ5MSettings& s = source->GetCurrentSettings();
    s.gains[6].gain = -600;
    s.delays[6].delay = 1250;
    s.OutputBand(2, 7).gain = 450;
    s.outputHighPass[2].type = 111; // 48 dB: not run at 96 kHz
    s.OutputDynamicBand(2, 1).frequency = 250000;
    source->GetCurrentHeader().SetChannelName(6, "Fill");
    source->OnContextCommand(ChannelMenu::kCopyOutput, 6);

    // Counts taken before the paste, so only the paste's own writes are awaited.
    const int blocksBefore = m_emu.BlocksWritten(0);
    const int headersBefore = m_emu.HeadersWritten(0);
    device->OnContextCommand(ChannelMenu::kPasteOutput, 9);
    // The name, output 5's EQ (the second output block) and its gain and delay (the block of every output's).
    ASSERT_TRUE(RunUntil([&] {
        return m_emu.BlocksWritten(0) == blocksBefore + 2 && m_emu.HeadersWritten(0) == headersBefore + 1 && Settled();
    }));

    // The 111 high-pass, too steep for 96 kHz, arrives limited to 108.
    EXPECT_EQ(device->GetCurrentSettings().outputHighPass[5].type, 108);
    q5m_test::MirrorOptions blocks;
    blocks.wholeBlocks = true;
    q5m_test::ExpectMirrors(device->GetCurrentSettings(), m_emu.Settings(0), blocks);
    const auto& header = m_emu.Settings(0).header;
    // Channel names take 12 bytes each from byte 64 of the header, so channel 9's name starts at
    // byte 64 + 108 = 172.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data() + 64 + 12 * 9)), "Fill");
}

TEST_F(Q5MCopyPasteTest, SaveAndLoadCarryAnOutputThroughItsFile)
{
    CScratchFolder folder;
    const std::string path = (folder / "Sub.q5mopc").string();
    Mine().gains[5].gain = -420;
    Mine().OutputBand(1, 6).frequency = 31500;
    {
        ScopedModalScript script;
        script->ExpectSaveFile(path);
        // The script answers the save dialog with the scratch path, so the output is written there
        // without user input.
        device->OnContextCommand(ChannelMenu::kSaveOutput, 5);
    }
    {
        // The family's reader takes the file whatever its name says.
        const std::string renamed = (folder / "Sub.txt").string();
        std::filesystem::rename(path, renamed);
        ScopedModalScript script;
        script->ExpectOpenFile(renamed);
        // Channel 10 is output 6. The file was saved from channel 5 (output 1), so band 6 moves
        // from output 1 to output 6.
        device->OnContextCommand(ChannelMenu::kLoadOutput, 10);
    }
    EXPECT_EQ(Mine().gains[10].gain, -420);
    EXPECT_EQ(Mine().OutputBand(6, 6).frequency, 31500);
}
