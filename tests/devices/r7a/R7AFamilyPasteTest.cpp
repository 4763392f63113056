// Pastes into an R7A device from the clipboards of the three families: what each source gives each channel paste
// command (copied, reset to the block's defaults, left as it was), the device paste of a Q5M device, the menu
// items the other families' clipboards offer, and the FIR configuration that follows a device paste.

#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/support/ScopedModalScript.h"

#include "devices/r7a/R7AFir.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/CR7BSettings.h"

#include <functional>

namespace {

using D = CR7ADevice;

// The three device families whose clipboards can feed a paste into an R7A device.
enum class Family { R7A, Q5M, R7B };

// Gives the family's short name, used in trace messages and in the "From <family>" channel name
// that FillClipboard plants.
const char* Name(Family f)
{
    return f == Family::R7A ? "R7A" : f == Family::Q5M ? "Q5M" : "R7B";
}

// One value of a channel: where it sits in the target and, by the conversion tables, in each family's source
// channel s (R7A and Q5M channels 0-11, R7B channels 0-15). A family without it has no function.
struct Probe {
    // Short label shown by SCOPED_TRACE when an expectation for this probe fails.
    const char* name;
    // Reaches the value in the target device's settings at channel t, in the R7A device's own
    // numbering. Output probes subtract 4 to index the output arrays.
    std::function<std::int32_t&(CR7ASettings&, int t)> target;
    // Source accessor for an R7A clipboard. The output probes also subtract 4 here, while the R7B
    // ones subtract 8, so R7B source channel 13 reaches output array index 5.
    std::function<std::int32_t&(CR7ASettings&, int s)> r7a;
    // An empty function marks a value the Q5M family does not carry. FillClipboard then plants
    // nothing for it but still uses up one planted value.
    std::function<std::int32_t&(CQ5MSettings&, int s)> q5m;
    std::function<std::int32_t&(CR7BSettings&, int s)> r7b;
    // Expected value when a paste resets the target to the block's defaults, which is the 'D'
    // letter in the expectation strings.
    std::int32_t classDefault; // what the block's own defaults hold
};

// Input probes; the last column of the expectations is the channel name.
const std::vector<Probe>& InputProbes()
{
    // Built once and kept, so every row and test reuses the same accessors. The order here must
    // match the letter columns of the expectation strings.
    static const std::vector<Probe> probes = {
        {"gain",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.gains[std::size_t(t)].gain; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.gains[std::size_t(s)].gain; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.gains[std::size_t(s)].gain; },
         {},
         0},
        {"delay",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.delays[std::size_t(t)].delay; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.delays[std::size_t(s)].delay; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.delays[std::size_t(s)].delay; },
         {},
         0},
        {"compressor",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.compressors[std::size_t(t)].ratio; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.compressors[std::size_t(s)].ratio; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.compressors[std::size_t(s)].ratio; },
         {},
         1},
        {"PEQ 0",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.InputPeq(t, 0).frequency; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.InputPeq(s, 0).frequency; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.InputBand(s, 0).frequency; },
         {},
         100000},
        {"PEQ 5",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.InputPeq(t, 5).gain; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.InputPeq(s, 5).gain; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.InputBand(s, 5).gain; },
         {},
         0},
        {"PEQ 6",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.InputPeq(t, 6).frequency; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.InputPeq(s, 6).frequency; },
         {},
         {},
         100000},
        {"PEQ 7",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.InputPeq(t, 7).gain; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.InputPeq(s, 7).gain; },
         {},
         {},
         0},
        {"high-pass",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.inputHighPass[std::size_t(t)].frequency; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.inputHighPass[std::size_t(s)].frequency; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.inputHighPass[std::size_t(s)].frequency; },
         {},
         100000},
        {"DEQ 1",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.InputDeq(t, 1).frequency; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.InputDeq(s, 1).frequency; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.InputDynamicBand(s, 1).frequency; },
         {},
         100000},
        {"DEQ 2",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.InputDeq(t, 2).gain; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.InputDeq(s, 2).gain; },
         {},
         {},
         1200},
        {"GEQ",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.inputGeq[std::size_t(t)].band[5]; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.inputGeq[std::size_t(s)].band[5]; },
         {},
         {},
         0},
    };
    // Eleven input probes, so each input expectation string has twelve letters, the last one being
    // for the channel name.
    return probes;
}

// Output probes, with the same layout as the input ones. It has nine entries, so each output
// expectation string has ten letters.
const std::vector<Probe>& OutputProbes()
{
    // The limiter, filter and PEQ accessors index per-output arrays. This is why they subtract the
    // family's input count from the channel (4 for R7A and Q5M, 8 for R7B).
    static const std::vector<Probe> probes = {
        {"gain", [](CR7ASettings& x, int t) -> std::int32_t& { return x.gains[std::size_t(t)].gain; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.gains[std::size_t(s)].gain; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.gains[std::size_t(s)].gain; },
         [](CR7BSettings& x, int s) -> std::int32_t& { return x.gains[std::size_t(s)].gain; }, 0},
        {"delay", [](CR7ASettings& x, int t) -> std::int32_t& { return x.delays[std::size_t(t)].delay; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.delays[std::size_t(s)].delay; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.delays[std::size_t(s)].delay; },
         [](CR7BSettings& x, int s) -> std::int32_t& { return x.delays[std::size_t(s)].delay; }, 0},
        {"limiter",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.limiters[std::size_t(t - 4)].releaseFactor; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.limiters[std::size_t(s - 4)].releaseFactor; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.limiters[std::size_t(s - 4)].releaseFactor; },
         [](CR7BSettings& x, int s) -> std::int32_t& { return x.limiters[std::size_t(s - 8)].releaseFactor; }, 16},
        {"PEQ 0", [](CR7ASettings& x, int t) -> std::int32_t& { return x.OutputPeq(t - 4, 0).frequency; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.OutputPeq(s - 4, 0).frequency; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.OutputBand(s - 4, 0).frequency; },
         [](CR7BSettings& x, int s) -> std::int32_t& { return x.OutputPeq(s - 8, 0).frequency; }, 100000},
        {"PEQ 7", [](CR7ASettings& x, int t) -> std::int32_t& { return x.OutputPeq(t - 4, 7).gain; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.OutputPeq(s - 4, 7).gain; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.OutputBand(s - 4, 7).gain; },
         [](CR7BSettings& x, int s) -> std::int32_t& { return x.OutputPeq(s - 8, 7).gain; }, 0},
        {"PEQ 8",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.OutputPeq(t - 4, 8).frequency; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.OutputPeq(s - 4, 8).frequency; },
         {},
         [](CR7BSettings& x, int s) -> std::int32_t& { return x.OutputPeq(s - 8, 8).frequency; },
         100000},
        {"PEQ 15",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.OutputPeq(t - 4, 15).gain; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.OutputPeq(s - 4, 15).gain; },
         {},
         [](CR7BSettings& x, int s) -> std::int32_t& { return x.OutputPeq(s - 8, 15).gain; },
         0},
        {"high-pass",
         [](CR7ASettings& x, int t) -> std::int32_t& { return x.outputHighPass[std::size_t(t - 4)].frequency; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.outputHighPass[std::size_t(s - 4)].frequency; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.outputHighPass[std::size_t(s - 4)].frequency; },
         [](CR7BSettings& x, int s) -> std::int32_t& { return x.outputHighPass[std::size_t(s - 8)].frequency; },
         100000},
        {"low-pass", [](CR7ASettings& x, int t) -> std::int32_t& { return x.outputLowPass[std::size_t(t - 4)].q; },
         [](CR7ASettings& x, int s) -> std::int32_t& { return x.outputLowPass[std::size_t(s - 4)].q; },
         [](CQ5MSettings& x, int s) -> std::int32_t& { return x.outputLowPass[std::size_t(s - 4)].q; },
         [](CR7BSettings& x, int s) -> std::int32_t& { return x.outputLowPass[std::size_t(s - 8)].q; }, CFilterObj().q},
    };
    return probes;
}

// Adds a second R7A device to the same core, so an R7A clipboard can be filled by a real copy
// command from another device.
class R7AFamilyPasteTest : public R7ADeviceTest {
public:
    R7AFamilyPasteTest()
    {
        // Hardware address for the second device. It only needs to be a well-formed address.
        const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x41, 0x00, 0x02};
        // Uses key kKey + 1 and the name "Side". The unique_ptr is handed to the core, and the raw
        // pointer kept in `other` is used to set up and trigger the copy.
        other = CCoreTestAccess::AddDevice(
            core, std::make_unique<CR7ADevice>(&core, kModel, kKey + 1, "Side", CMACAddress(mac), nullptr));
    }

    // Plants a value of its own in the source block of every probe the family has, and a name, then fills the
    // family's clipboard with channel s of kind `kind` (the R7A one through the device's own copy command).
    void FillClipboard(Family family, int kind, int s, const std::vector<Probe>& probes)
    {
        // Probe k always gets 5001 + k, whether or not the family has it. This lets the test
        // compute the planted value from the probe's index alone.
        std::int32_t value = 5001;
        switch (family) {
        case Family::R7A:
            for (const Probe& p : probes)
                p.r7a(other->m_settings, s) = value++;
            other->m_header.SetChannelName(s, "From R7A");
            // The kind chooses between the device's input-copy and output-copy commands. Any
            // non-input kind is treated as output here.
            other->OnContextCommand(kind == D::kClipInput ? D::kCmdCopyInput : D::kCmdCopyOutput, s);
            break;
        case Family::Q5M: {
            auto content = std::make_unique<CQ5MClipboardContent>();
            for (const Probe& p : probes)
                if (p.q5m)
                    p.q5m(content->settings, s) = value++;
                else
                    ++value;
            content->header.SetChannelName(s, "From Q5M");
            // Q5M content is placed straight into that family's clipboard through Hold. No Q5M
            // device exists in the core.
            Hold(CQ5MClipboardContent::kFamilyId, kind, s, std::move(content));
            break;
        }
        case Family::R7B: {
            auto content = std::make_unique<CR7BClipboardContent>();
            for (const Probe& p : probes)
                if (p.r7b)
                    p.r7b(content->settings, s) = value++;
                else
                    ++value;
            content->header.SetChannelName(s, "From R7B");
            Hold(CR7BClipboardContent::kFamilyId, kind, s, std::move(content));
            break;
        }
        }
    }

    // A family's clipboard as that family's copy leaves it: every other clipboard emptied first.
    void Hold(FamilyId familyId, int kind, int channel, std::unique_ptr<CClipboardContent> content)
    {
        // Empties every family's clipboard first. Otherwise content left over from an earlier row
        // of another family could still be offered or pasted.
        core.ClearClipboards();
        CFamilyClipboard& clipboard = core.GetClipboard(familyId);
        clipboard.kind = kind;
        // A fixed model code for content that no device in the core produced.
        clipboard.modelCode = 999;
        (kind == D::kClipInput ? clipboard.channel : clipboard.secondChannel) = channel;
        // The clipboard takes ownership of the content.
        clipboard.content = std::move(content);
    }

    // Non-owning pointer to the second device added by the constructor. It is valid as long as the
    // core holds that device.
    CR7ADevice* other = nullptr;
};

} // namespace

// Each row fills one family's clipboard from source channel `source`, then pastes into `target`
// with one command. It then checks each probe and the channel name against a letter string.
TEST_F(R7AFamilyPasteTest, EachChannelPasteTakesWhatItsSourceFamilyHasAndResetsWhatItLacks)
{
    // Expectations per probe in order, then the channel name: C copied from the source, D back at the block's
    // defaults, K kept as it was.
    struct Row {
        Family family;
        int command;
        // For outputs this counts from the start of all channels. For example, R7B channel 13 is
        // R7B output 5.
        int source; // source channel in the source family's numbering
        int target;
        const char* expected;
    };
    const Row rows[] = {
        // inputs: gain delay compressor PEQ0 PEQ5 PEQ6 PEQ7 high-pass DEQ1 DEQ2 GEQ | name
        {Family::R7A, D::kCmdPasteInput, 1, 2, "CCCCCCCCCCCC"},
        {Family::Q5M, D::kCmdPasteInput, 1, 2, "CCCCCDDCCDKK"},
        {Family::R7B, D::kCmdPasteInput, 1, 2, "KKKKKKKKKKKK"}, // no input paste from the eight-input family
        {Family::R7A, D::kCmdPasteInputEQ, 3, 0, "KKKCCCCCKKKK"},
        {Family::Q5M, D::kCmdPasteInputEQ, 3, 0, "KKKCCDDCKKKK"},
        {Family::R7A, D::kCmdPasteInputDEQ, 0, 3, "KKKKKKKKCCKK"},
        {Family::Q5M, D::kCmdPasteInputDEQ, 0, 3, "KKKKKKKKCDKK"},
        {Family::R7A, D::kCmdPasteInputGEQ, 2, 1, "KKKKKKKKKKCK"},
        {Family::Q5M, D::kCmdPasteInputGEQ, 2, 1, "KKKKKKKKKKKK"}, // the GEQ comes from this family only
        // outputs: gain delay limiter PEQ0 PEQ7 PEQ8 PEQ15 high-pass low-pass | name
        {Family::R7A, D::kCmdPasteOutput, 6, 9, "CCCCCCCCCC"},
        {Family::Q5M, D::kCmdPasteOutput, 6, 9, "CCCCCDDCCK"},
        {Family::R7B, D::kCmdPasteOutput, 13, 9, "CCCCCCCCCC"},
        {Family::R7A, D::kCmdPasteOutputEQ, 11, 4, "KKKCCCCCCK"},
        {Family::Q5M, D::kCmdPasteOutputEQ, 11, 4, "KKKCCDDCCK"},
        {Family::R7B, D::kCmdPasteOutputEQ, 8, 11, "KKKCCCCCCK"},
    };
    // Rows run in sequence on the same device, so each row must first undo what the previous paste
    // left behind.
    for (const Row& row : rows) {
        // Channels below kInputs are inputs. That decides which probe list, and which clipboard
        // kind, the row uses.
        const bool input = row.target < D::kInputs;
        const std::vector<Probe>& probes = input ? InputProbes() : OutputProbes();
        SCOPED_TRACE(std::string(Name(row.family)) + " command " + std::to_string(row.command) + " into " +
                     std::to_string(row.target));
        // Guards against a letter string whose length does not match the probe count plus one
        // letter for the name.
        ASSERT_EQ(std::string(row.expected).size(), probes.size() + 1);
        // Resets the target's settings and header, so a value copied in an earlier row cannot pass
        // for this row's result.
        device->SetDefaultSettings(Settings(), Header(), "Mine");
        // Targets start away from both the source values and the class defaults.
        std::int32_t before = 9001;
        // Target probe k starts at 9001 + k, away from both the planted values (5001 + k) and
        // every class default. This way each of C, D and K can be told apart.
        for (const Probe& p : probes)
            p.target(Settings(), row.target) = before++;
        Header().SetChannelName(row.target, "Mine");
        FillClipboard(row.family, input ? D::kClipInput : D::kClipOutput, row.source, probes);

        // The paste under test. It runs through the same entry point a context-menu choice uses.
        device->OnContextCommand(row.command, row.target);

        std::int32_t planted = 5001;
        before = 9001;
        // The two counters advance with k, rebuilding the planted and initial values that
        // FillClipboard and the loop above assigned. For example, k = 5 expects 5006 for C and
        // 9006 for K.
        for (std::size_t k = 0; k < probes.size(); ++k, ++planted, ++before) {
            SCOPED_TRACE(probes[k].name);
            const char e = row.expected[k];
            // For example, the Q5M input paste row has 'D' at index 5 (PEQ 6). It expects 100000,
            // the default for a band the Q5M source lacks.
            const std::int32_t expected = e == 'C' ? planted : e == 'D' ? probes[k].classDefault : before;
            EXPECT_EQ(probes[k].target(Settings(), row.target), expected);
        }
        // The name letter can only be 'K' or something else. Any other letter expects the "From
        // <family>" name planted by FillClipboard.
        const char e = row.expected[probes.size()];
        EXPECT_EQ(Header().GetChannelName(row.target),
                  e == 'K' ? std::string("Mine") : std::string("From ") + Name(row.family));
    }
}

// Each row leaves only one other family's clipboard filled. It checks the exact list of commands
// the device's menu shows for one channel.
TEST_F(R7AFamilyPasteTest, TheMenuOffersThePastesTheOtherFamiliesClipboardsCanServe)
{
    using Items = std::vector<int>;
    struct Row {
        const char* what;
        FamilyId familyId;
        int kind;
        int source;
        int channel; // the menu's channel
        Items items;
    };
    // The items an output channel lists before any paste is offered. Rows extend it with `with`.
    const Items output = {D::kCmdLoadOutput, D::kCmdSaveOutput, 0, D::kCmdCopyOutput};
    // Takes the list by value, so each row gets its own copy with the extra commands appended.
    const auto with = [](Items items, std::initializer_list<int> more) {
        items.insert(items.end(), more);
        return items;
    };
    const Row rows[] = {
        {"Q5M input on an input",
         CQ5MClipboardContent::kFamilyId,
         D::kClipInput,
         2,
         0,
         {D::kCmdCopyInput, D::kCmdPasteInput, D::kCmdPasteInputEQ, D::kCmdPasteInputDEQ, D::kCmdCopyDevice}},
        {"Q5M output on an output", CQ5MClipboardContent::kFamilyId, D::kClipOutput, 5, 7,
         with(output, {D::kCmdPasteOutput, D::kCmdPasteOutputEQ, D::kCmdCopyDevice})},
        {"R7B output on an output", CR7BClipboardContent::kFamilyId, D::kClipOutput, 12, 7,
         with(output, {D::kCmdPasteOutput, D::kCmdPasteOutputEQ, D::kCmdCopyDevice})},
        {"R7B input on an input",
         CR7BClipboardContent::kFamilyId,
         D::kClipInput,
         1,
         0,
         {D::kCmdCopyInput, D::kCmdCopyDevice}},
        {"R7B output channel out of range", CR7BClipboardContent::kFamilyId, D::kClipOutput, 3, 7,
         with(output, {D::kCmdCopyDevice})},
        {"Q5M device on an input",
         CQ5MClipboardContent::kFamilyId,
         D::kClipDevice,
         0,
         1,
         {D::kCmdCopyInput, D::kCmdCopyDevice, D::kCmdPasteDevice}},
        {"Q5M device on an output", CQ5MClipboardContent::kFamilyId, D::kClipDevice, 0, 11,
         with(output, {D::kCmdCopyDevice, D::kCmdPasteDevice})},
        {"R7B device", CR7BClipboardContent::kFamilyId, D::kClipDevice, 0, 11, with(output, {D::kCmdCopyDevice})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Default-built content of the matching family is enough here. Only the family, kind and
        // channel recorded by Hold vary between rows.
        if (row.familyId == CQ5MClipboardContent::kFamilyId)
            Hold(row.familyId, row.kind, row.source, std::make_unique<CQ5MClipboardContent>());
        else
            Hold(row.familyId, row.kind, row.source, std::make_unique<CR7BClipboardContent>());
        // Compares whole lists, so order matters and so does any extra or missing item.
        EXPECT_EQ(device->ChannelMenuCommands(row.channel), row.items);
    }
}

// Pastes a Q5M device clipboard over a device whose header, FIR settings and graphic EQ were set
// beforehand. It then checks what is copied, what is kept and what is cleared, plus the frames
// sent.
TEST_F(R7AFamilyPasteTest, PasteDeviceFromAQ5MDeviceTakesItsBlocksAndHeaderAndSwitchesTheFirOff)
{
    auto content = std::make_unique<CQ5MClipboardContent>();
    CQ5MSettings& q = content->settings;
    q.gains[5].gain = -600;
    q.delays[0].delay = 1500;
    q.InputBand(1, 5).frequency = 333300;
    q.InputDynamicBand(3, 1).frequency = 444400;
    q.OutputBand(2, 7).gain = -450;
    q.outputLowPass[7].frequency = 1500000;
    q.MatrixGain(3, 2).gain = -1200;
    content->header.SetName("Q5M Device");
    content->header.SetChannelName(4, "Sub");
    content->header.linkMasks[4] = 0x3;
    content->header.recallFlags = 0x4;
    content->header.sampleRate = 48000;
    content->header.routingMode = 1;
    // The device clipboard records channel 0 in `secondChannel`, because Hold only uses `channel`
    // for inputs.
    Hold(CQ5MClipboardContent::kFamilyId, D::kClipDevice, 0, std::move(content));

    // Sample rate and routing mode differ from the Q5M header's 48000 and 1. The later checks show
    // the paste keeps the target's values.
    Header().sampleRate = 96000;
    Header().routingMode = 2;
    // Turns a FIR mode on, with a channel mask and a value. The paste must then clear the mode and
    // mask but keep firValues.
    Header().firMode = r7a::FIR_MODE_2X1024;
    Header().firChannelMask = 0x1;
    Header().firValues[0] = 5;
    Settings().firCoefficients[0] = 77;
    // A PEQ band the Q5M content does not carry. After the paste it must hold the filter defaults,
    // not 999900.
    Settings().InputPeq(1, 6).frequency = 999900;
    Settings().inputGeq[2].band[3] = -300;
    Info().firmwareVersion = 100170;
    // The paste sets the current preset back to 0. The last FIR frame's payload expects preset 0
    // as well.
    Info().currentPreset = 4;
    // Drops the frames queued during setup, so the queue read after the paste holds only what the
    // paste sent.
    TakeQueue();

    // The channel argument is 0, because a device paste targets the whole device.
    device->OnContextCommand(D::kCmdPasteDevice, 0);

    EXPECT_EQ(Settings().gains[5].gain, -600);
    EXPECT_EQ(Settings().delays[0].delay, 1500);
    EXPECT_EQ(Settings().InputPeq(1, 5).frequency, 333300);
    EXPECT_EQ(Settings().InputPeq(1, 6).frequency, CFilterObj().frequency) << "a band the sibling lacks: defaults";
    EXPECT_EQ(Settings().InputDeq(3, 1).frequency, 444400);
    EXPECT_EQ(Settings().OutputPeq(2, 7).gain, -450);
    EXPECT_EQ(Settings().outputLowPass[7].frequency, 1500000);
    EXPECT_EQ(Settings().Matrix(3, 2).gain, -1200);
    EXPECT_EQ(Settings().inputGeq[2].band[3], -300) << "the graphic EQs stay";
    EXPECT_EQ(Settings().firCoefficients[0], 77) << "the FIR coefficients stay";
    EXPECT_EQ(Header().GetName(), "Q5M Device");
    EXPECT_EQ(Header().GetChannelName(4), "Sub");
    EXPECT_EQ(Header().linkMasks[4], 0x3);
    EXPECT_EQ(Header().recallFlags, 0x4);
    EXPECT_EQ(Header().sampleRate, 96000);
    EXPECT_EQ(Header().routingMode, 2);
    EXPECT_EQ(Header().firMode, 0);
    EXPECT_EQ(Header().firChannelMask, 0);
    EXPECT_EQ(Header().firValues[0], 5);
    EXPECT_EQ(Info().currentPreset, 0);

    const std::vector<QueuedFrame> queue = TakeQueue();
    // Seven frames in order: the preset header, five settings blocks, then the FIR configuration.
    ASSERT_EQ(queue.size(), 7u) << "header, blocks 0, 1, 3, 4, 2, then FIR not used";
    EXPECT_EQ(queue[0].command, DEVCMD_SET_PRESET_HEADER);
    EXPECT_EQ(queue[6].command, r7a::kSetFirConfigCommand);
    // The FIR frame carries 26 zero bytes, recording preset 0 with no FIR in use.
    EXPECT_EQ(queue[6].payload, std::vector<std::uint8_t>(26, 0)) << "preset 0, FIR not used";
}
