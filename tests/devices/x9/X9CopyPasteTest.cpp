// The X9 channel menu, copy and paste through the family's clipboard, and the pastes between two X9 devices that
// a link makes, restricted by its class mask.

#include "core/CClipboard.h"
#include "core/IFamilyHost.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/ChannelMenu.h"
#include "tests/devices/x9/X9Fixture.h"
#include "tests/devices/x9/X9RecordBytes.h"
#include "tests/support/ScopedModalScript.h"

#include <memory>
#include <string>
#include <vector>

using namespace x9_test;

namespace {

using Items = std::vector<int>;

// Each test starts with a panel and two model-226 devices, added with the arguments 1 and 2; a
// copy on the source and a paste on the target go through the family clipboard, not through one
// device.
class X9CopyPasteTest : public X9Test {
protected:
    X9CopyPasteTest()
    {
        WithPanel();
        source = Add(226, 1);
        target = Add(226, 2);
    }

    // Every block of a record differs from every other record's by the seed.
    static void Mark(CX9Settings& s, int seed)
    {
        // Every field is built from its own index plus the seed, so a test can tell which slot a
        // target field came from; with seed 5, gains[3] is -35 and delays[3] is 305.
        for (int c = 0; c < CX9Settings::kChannelSlots; ++c) {
            s.gains[std::size_t(c)].gain = -10 * c - seed;
            s.delays[std::size_t(c)].delay = 100 * c + seed;
        }
        for (int i = 0; i < CX9Settings::kInputSlots; ++i) {
            for (int b = 0; b < CX9Settings::kInputBands; ++b)
                s.InputBand(i, b).gain = 10 * b + i + seed;
            s.inputFilters[std::size_t(i)].frequency = 5000 + i + seed;
            // Only seed % 3 enters the ratio, so with seed 5, input 1 gets 2 + 1 + 2 = 5.
            s.compressors[std::size_t(i)].ratio = 2 + i + seed % 3;
            for (int b = 0; b < CX9Settings::kDynamicBands; ++b)
                s.InputDynamicBand(i, b).gain = 100 + 10 * i + b + seed;
        }
        for (int k = 0; k < CX9Settings::kOutputSlots; ++k) {
            for (int b = 0; b < CX9Settings::kOutputBands; ++b)
                s.OutputBand(k, b).gain = 20 * b + k + seed;
            s.outputHighPass[std::size_t(k)].frequency = 3000 + k + seed;
            s.outputLowPass[std::size_t(k)].frequency = 900000 + k + seed;
            s.limiters[std::size_t(k)].threshold = -100 * k - seed;
            for (int b = 0; b < CX9Settings::kDynamicBands; ++b)
                s.OutputDynamicBand(k, b).gain = 200 + 10 * k + b + seed;
            // The matrix loop sits inside the output loop, so every input-output pair gets its own
            // gain; input 1 to output 2 with seed 7 gives -1000 - 20 - 1 - 7 = -1028.
            for (int i = 0; i < CX9Settings::kInputSlots; ++i)
                s.MatrixGain(i, k).gain = -1000 - 10 * k - i - seed;
        }
    }

    // Reduces the device's queue to one word per message and then clears the queue, so the next
    // case starts empty. A DEVCMD_SET_BLOCK message gives the payload word that Word(4) reads, and
    // any other message gives its command number. So {125, 0, 1} reads as command 125 followed by
    // two block messages whose words are 0 and 1.
    std::vector<std::int32_t> Sends(CX9Device& device)
    {
        std::vector<std::int32_t> out;
        for (const Sent& s : Queue(device))
            out.push_back(s.command == DEVCMD_SET_BLOCK ? s.Word(4) : s.command);
        ClearQueue(device);
        return out;
    }

    // Both are model 226, so each has channels 0-5: inputs 0-1 and outputs 2-5.
    CX9Device* source = nullptr;
    CX9Device* target = nullptr;
};

TEST_F(X9CopyPasteTest, TheMenuOffersTheSidesItemsAndOnlyThePasteOfTheLastCopy)
{
    using namespace ChannelMenu;
    // With an empty clipboard, input channel 0 shows only the copy items, and output channel 2
    // adds load and save; the 0 entry is drawn as the "-" separator, as the next test shows.
    const Items input{kCopyInput, kCopyDevice};
    const Items output{kLoadOutput, kSaveOutput, 0, kCopyOutput, kCopyDevice};
    EXPECT_EQ(target->ChannelMenuCommands(0), input);
    EXPECT_EQ(target->ChannelMenuCommands(2), output);
    EXPECT_TRUE(target->ChannelMenuCommands(6).empty()) << "a 226 has channels 0-5";

    struct Case {
        const char* name;
        int copy; // the command run on the source, at its channel
        int channel;
        Items input;
        Items output;
    };
    // Command 10 is the "EQ + Xover Only" output paste; it appears by number because the next
    // test's texts and the paste test's case use it that way.
    const Case cases[] = {
        {"input copied", kCopyInput, 1, {kCopyInput, kPasteInput, kPasteInputEQ, kCopyDevice}, output},
        {"output copied",
         kCopyOutput,
         3,
         input,
         {kLoadOutput, kSaveOutput, 0, kCopyOutput, kPasteOutput, 10, kCopyDevice}},
        {"device copied",
         kCopyDevice,
         0,
         {kCopyInput, kCopyDevice, kPasteDevice},
         {kLoadOutput, kSaveOutput, 0, kCopyOutput, kCopyDevice, kPasteDevice}},
    };
    // The cases run in turn without clearing, so each copy replaces the one before. After the
    // output copy, the input paste items from the first case are gone again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy runs on the source but the menus are read from the target, which only works
        // because the clipboard is shared by the family.
        source->OnContextCommand(c.copy, c.channel);
        EXPECT_EQ(target->ChannelMenuCommands(0), c.input);
        EXPECT_EQ(target->ChannelMenuCommands(4), c.output);
    }

    // A copy in another family empties every clipboard first: the X9 paste items go.
    IFamilyHost& host = *m_core;
    // The clear comes first and the other family's clipboard is filled after it, so both X9 menus
    // must match the empty-clipboard lists from the start of the test.
    host.ClearClipboards();
    host.GetClipboard(CQ5MClipboardContent::kFamilyId).kind = CFamilyClipboard::kDevice;
    EXPECT_EQ(target->ChannelMenuCommands(0), input);
    EXPECT_EQ(target->ChannelMenuCommands(4), output);
}

TEST_F(X9CopyPasteTest, TheMenuShowsTheItemsWithTheirTextsAndRunsTheChosenOne)
{
    // The copy is taken before Mark changes the source, so whatever is pasted must be the source's
    // values from before marking.
    source->OnContextCommand(ChannelMenu::kCopyOutput, 2);
    Mark(source->GetCurrentSettings(), 3);
    ScopedModalScript script;
    // The popup is answered with kIdBase + 10, and the check at the end shows that the chosen item
    // rewrites output band 0,0.
    script->ExpectPopupMenu(ChannelMenu::kIdBase + 10);
    // Set after the script is armed and before the menu opens, so only the chosen paste can
    // replace the 777.
    target->GetCurrentSettings().OutputBand(0, 0).gain = 777;
    target->ShowChannelMenu(2);
    // Exactly one popup must be asked, and its texts follow the command list, with the 0 entry
    // drawn as "-".
    ASSERT_EQ(script->Asked().size(), 1u);
    const std::vector<std::string> texts = script->Asked()[0].menuItems;
    EXPECT_EQ(texts, (std::vector<std::string>{"Load Output Channel Settings", "Save Output Channel Settings", "-",
                                               "Copy Output Channel", "Paste Output Channel",
                                               "Paste Output Channel EQ + Xover Only", "Copy Device"}));
    EXPECT_EQ(target->GetCurrentSettings().OutputBand(0, 0).gain, CX9Settings().OutputBand(0, 0).gain)
        << "the copy was taken before the source changed";
}

TEST_F(X9CopyPasteTest, PastesWriteTheChannelAndItsLinkGroupWithTheirBlocks)
{
    Mark(source->GetCurrentSettings(), 5);
    // Header names run over four input slots and then four output slots, so 4 + 1 names output 1,
    // which is device channel 3, the channel the output cases copy from.
    source->GetCurrentHeader().SetChannelName(1, "Vox");
    source->GetCurrentHeader().SetChannelName(4 + 1, "Fill");
    // Target: inputs 0 and 1 linked, outputs 2 and 3 (channels 4 and 5) linked.
    target->GetCurrentHeader().linkMasks = {3, 3, 4, 8, 1, 2, 0xC, 0xC};

    struct Case {
        const char* name;
        int copy;
        int from;
        int paste;
        int to;
        std::vector<std::int32_t> sent;
    };
    using namespace ChannelMenu;
    // Channels are device channels, so "output" copies channel 3 (output 1) onto channel 5 (output
    // 3), whose group also holds output 2. Whole pastes send command 125 before their block words,
    // and the EQ-only pastes send only the block word, 0 for inputs and 1 for outputs. The device
    // paste sends both blocks.
    const Case cases[] = {
        {"input", kCopyInput, 1, kPasteInput, 0, {125, 0}},       {"output", kCopyOutput, 3, kPasteOutput, 5, {125, 1}},
        {"device", kCopyDevice, 0, kPasteDevice, 3, {125, 0, 1}}, {"input EQ", kCopyInput, 1, kPasteInputEQ, 0, {0}},
        {"output EQ and crossover", kCopyOutput, 3, 10, 5, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The masks are set again after ResetSettings, and the preset byte is set to 2 so the
        // device paste can be seen clearing it; no case then depends on the one before.
        target->ResetSettings(target->GetCurrentSettings(), target->GetCurrentHeader(), "T");
        target->GetCurrentHeader().linkMasks = {3, 3, 4, 8, 1, 2, 0xC, 0xC};
        target->SetCurrentPresetByte(2);
        ClearQueue(*target);
        // Snapshots taken before the copy and paste, used for the fields a partial paste must
        // leave alone.
        const auto before = std::make_unique<CX9Settings>(target->GetCurrentSettings());
        const CX9PresetHeader headerBefore = target->GetCurrentHeader();
        // The copy is taken again in each case because the earlier cases copied other sides.
        source->OnContextCommand(c.copy, c.from);
        target->OnContextCommand(c.paste, c.to);
        const CX9Settings& s = source->GetCurrentSettings();
        const CX9Settings& t = target->GetCurrentSettings();
        const CX9Settings& fresh = *before;
        EXPECT_EQ(Sends(*target), c.sent);
        switch (c.paste) {
        case kPasteInput:
        case kPasteInputEQ:
            // Both linked inputs take input 1's values. The EQ-only paste takes the bands and the
            // input filter but keeps each input's own gain, compressor and name.
            for (int i : {0, 1}) {
                EXPECT_EQ(t.InputBand(i, 5).gain, s.InputBand(1, 5).gain);
                EXPECT_EQ(t.inputFilters[std::size_t(i)].frequency, s.inputFilters[1].frequency);
                const bool whole = c.paste == kPasteInput;
                EXPECT_EQ(t.gains[std::size_t(i)].gain, whole ? s.gains[1].gain : fresh.gains[std::size_t(i)].gain);
                EXPECT_EQ(t.compressors[std::size_t(i)].ratio,
                          whole ? s.compressors[1].ratio : fresh.compressors[std::size_t(i)].ratio);
                EXPECT_EQ(target->GetCurrentHeader().GetChannelName(i), whole ? "Vox" : headerBefore.GetChannelName(i));
                EXPECT_EQ(t.InputDynamicBand(i, 0).gain, fresh.InputDynamicBand(i, 0).gain) << "no dynamic EQ";
            }
            // gains[2] is output 0, outside the input group, so no input paste may touch it.
            EXPECT_EQ(t.gains[2].gain, fresh.gains[2].gain);
            break;
        case kPasteOutput:
        case 10:
            // Output 1 (channel 3) onto outputs 2 and 3.
            for (int k : {2, 3}) {
                EXPECT_EQ(t.OutputBand(k, 7).gain, s.OutputBand(1, 7).gain);
                EXPECT_EQ(t.outputLowPass[std::size_t(k)].frequency, s.outputLowPass[1].frequency);
                const bool whole = c.paste == kPasteOutput;
                EXPECT_EQ(t.limiters[std::size_t(k)].threshold,
                          whole ? s.limiters[1].threshold : fresh.limiters[std::size_t(k)].threshold);
                // gains and names are indexed by device channel and header slot, so output k is
                // gains[2 + k] and name 4 + k.
                EXPECT_EQ(t.gains[std::size_t(2 + k)].gain,
                          whole ? s.gains[3].gain : fresh.gains[std::size_t(2 + k)].gain);
                EXPECT_EQ(target->GetCurrentHeader().GetChannelName(4 + k),
                          whole ? "Fill" : headerBefore.GetChannelName(4 + k));
                EXPECT_EQ(t.MatrixGain(0, k).gain, fresh.MatrixGain(0, k).gain) << "no matrix";
            }
            // Output 1 is outside the target's group {2, 3}, so its bands keep their fresh values.
            EXPECT_EQ(t.OutputBand(1, 7).gain, fresh.OutputBand(1, 7).gain);
            break;
        default:
            // A device paste copies every settings byte, puts output 1's name "Fill" in header
            // slot 5, and sets the preset byte to kNoPreset.
            EXPECT_EQ(SettingsBytes(t), SettingsBytes(source->GetCurrentSettings()));
            EXPECT_EQ(target->GetCurrentHeader().GetChannelName(5), "Fill");
            EXPECT_EQ(target->GetCurrentPresetByte(), CX9Device::kNoPreset);
            break;
        }
    }
}

TEST_F(X9CopyPasteTest, PasteDeviceKeepsTheSampleRateTheByteAt165AndTheModelsRanges)
{
    // From a 226 onto a 223, whose compressors and limiters top out lower.
    CX9Device* small = Add(223, 3);
    // The source's header fields are set to values that differ from the target's, so the checks
    // below show which fields cross over and which the target keeps.
    source->GetCurrentHeader().sampleRate = 48000;
    source->GetCurrentHeader().carried164 = {1, 2, 3, 4};
    source->GetCurrentHeader().recallFlags = 0x6;
    source->GetCurrentHeader().SetName("Copied");
    source->GetCurrentSettings().limiters[1].attack = 3000;
    small->GetCurrentHeader().sampleRate = 96000;
    small->GetCurrentHeader().carried164 = {9, 9, 9, 9};
    source->OnContextCommand(ChannelMenu::kCopyDevice, 0);
    small->OnContextCommand(ChannelMenu::kPasteDevice, 0);
    const CX9PresetHeader& h = small->GetCurrentHeader();
    EXPECT_EQ(h.sampleRate, 96000);
    // carried164 takes the source's bytes except index 1, the byte at 165, so {1, 2, 3, 4} pasted
    // over {9, 9, 9, 9} gives {1, 9, 3, 4}.
    EXPECT_EQ(h.carried164, (std::array<std::uint8_t, 4>{1, 9, 3, 4}));
    EXPECT_EQ(h.recallFlags, 0x6);
    EXPECT_EQ(h.GetName(), "Copied");
    // Plain values such as the limiter attack come over, but both maxLevel fields keep the 223's
    // 1200.
    EXPECT_EQ(small->GetCurrentSettings().limiters[1].attack, 3000);
    EXPECT_EQ(small->GetCurrentSettings().limiters[1].maxLevel, 1200);
    EXPECT_EQ(small->GetCurrentSettings().compressors[0].maxLevel, 1200);
}

TEST_F(X9CopyPasteTest, ALinkClassMaskSkipsAClassOnlyTogetherWithLinkAllExcept)
{
    Mark(source->GetCurrentSettings(), 7);
    struct Case {
        int mask;
        bool inputEq;
    };
    // With 0x2 and 0x10 together, the input bands and input filters keep their fresh values. With
    // 0x10 alone they come over. Every other field checked comes over in both cases.
    for (const Case& c : {Case{0x2 | 0x10, false}, Case{0x10, true}}) {
        SCOPED_TRACE(c.mask);
        target->ResetSettings(target->GetCurrentSettings(), target->GetCurrentHeader(), "T");
        ClearQueue(*target);
        const auto before = std::make_unique<CX9Settings>(target->GetCurrentSettings());
        // PasteDevice is called directly with the mask, without going through the menu or the
        // clipboard.
        target->PasteDevice(source, c.mask);
        const CX9Settings& s = source->GetCurrentSettings();
        const CX9Settings& t = target->GetCurrentSettings();
        const CX9Settings& fresh = *before;
        for (int i : {0, 1}) {
            EXPECT_EQ(t.InputBand(i, 3).gain, c.inputEq ? s.InputBand(i, 3).gain : fresh.InputBand(i, 3).gain);
            EXPECT_EQ(t.inputFilters[std::size_t(i)].frequency, c.inputEq
                                                                    ? s.inputFilters[std::size_t(i)].frequency
                                                                    : fresh.inputFilters[std::size_t(i)].frequency);
            EXPECT_EQ(t.gains[std::size_t(i)].gain, s.gains[std::size_t(i)].gain);
            EXPECT_EQ(t.compressors[std::size_t(i)].ratio, s.compressors[std::size_t(i)].ratio);
            EXPECT_EQ(t.InputDynamicBand(i, 1).gain, s.InputDynamicBand(i, 1).gain);
        }
        // k runs over a 226's four outputs; output k's delay sits at device channel 2 + k.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(t.MatrixGain(1, k).gain, s.MatrixGain(1, k).gain);
            EXPECT_EQ(t.OutputBand(k, 6).gain, s.OutputBand(k, 6).gain);
            EXPECT_EQ(t.limiters[std::size_t(k)].threshold, s.limiters[std::size_t(k)].threshold);
            EXPECT_EQ(t.delays[std::size_t(2 + k)].delay, s.delays[std::size_t(2 + k)].delay);
            EXPECT_EQ(t.OutputDynamicBand(k, 0).gain, s.OutputDynamicBand(k, 0).gain);
        }
        // Both blocks are sent and the preset byte is cleared even when a class is skipped.
        EXPECT_EQ(Sends(*target), (std::vector<std::int32_t>{125, 0, 1}));
        EXPECT_EQ(target->GetCurrentPresetByte(), CX9Device::kNoPreset);
    }
}

TEST_F(X9CopyPasteTest, AChannelPasteGoesOnlyToAChannelOfTheSameSideOfAnX9)
{
    Mark(source->GetCurrentSettings(), 9);
    struct Case {
        const char* name;
        int from;
        int to;
        std::vector<std::int32_t> sent; // empty: nothing changes
    };
    // Channel 1 is input 1, 5 is output 3, 2 is output 0 and 3 is output 1, while 6 is past a
    // 226's last channel. Mixed sides and out-of-range channels must send nothing and leave every
    // settings byte as it was.
    const Case cases[] = {
        {"input to input", 1, 0, {0}}, {"output to output", 5, 2, {1}}, {"input to output", 1, 2, {}},
        {"output to input", 3, 0, {}}, {"past the channels", 6, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->ResetSettings(target->GetCurrentSettings(), target->GetCurrentHeader(), "T");
        ClearQueue(*target);
        const std::vector<char> before = SettingsBytes(target->GetCurrentSettings());
        const std::int32_t matrixBefore = target->GetCurrentSettings().MatrixGain(0, 0).gain;
        // Called directly with class mask 0x1.
        target->PasteChannel(source, c.from, c.to, 0x1);
        EXPECT_EQ(Sends(*target), c.sent);
        if (c.sent.empty()) {
            EXPECT_EQ(SettingsBytes(target->GetCurrentSettings()), before);
            continue;
        }
        const CX9Settings& s = source->GetCurrentSettings();
        const CX9Settings& t = target->GetCurrentSettings();
        EXPECT_EQ(t.gains[std::size_t(c.to)].gain, s.gains[std::size_t(c.from)].gain);
        EXPECT_EQ(t.delays[std::size_t(c.to)].delay, s.delays[std::size_t(c.from)].delay);
        // from >= 2 only in the output case, which pastes channel 5 (output 3) onto channel 2
        // (output 0), so limiters[0] must equal limiters[3].
        if (c.from >= 2) {
            EXPECT_EQ(t.limiters[0].threshold, s.limiters[3].threshold);
            EXPECT_EQ(t.OutputBand(0, 2).gain, s.OutputBand(3, 2).gain);
            EXPECT_EQ(t.MatrixGain(0, 0).gain, matrixBefore) << "the matrix is not pasted";
        } else {
            EXPECT_EQ(t.InputBand(0, 2).gain, s.InputBand(1, 2).gain);
        }
    }
    // Nothing from a device of another family.
    CDevice* none = nullptr;
    // PasteChannel takes a base CDevice pointer; given a null one it must queue nothing.
    target->PasteChannel(none, 1, 0, 0x1);
    EXPECT_TRUE(Queue(*target).empty());
}

} // namespace
