// The routing wizard on an R7B device: the sheet run through the scripted modal service on an eight-input and a
// four-input model, the result written into the current settings and header, the frames that follow, the channel
// names of each mode and the channel copy that link groups and loudspeaker modules use.

#include "app/CProgramUserInterface.h"
#include "app/CRoutingWizardSheet.h"
#include "core/IUserInterface.h"
#include "tests/devices/r7b/R7BDeviceFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <array>
#include <string>
#include <vector>

namespace {

using Sheet = CRoutingWizardSheet;

// Second model, which the tests assert has four inputs, run beside kModel.
constexpr std::int32_t kAmplifierModel = 511;
constexpr std::uint8_t kCrosspointOff = 0x1; // of a matrix gain block's flag byte

// Fills the link array from index 0 with the listed values; unlisted entries stay 0.
RoutingLinkBytes Bytes(std::initializer_list<int> values)
{
    RoutingLinkBytes bytes{};
    std::size_t k = 0;
    for (int v : values)
        bytes[k++] = std::uint8_t(v);
    return bytes;
}

// Every channel linked only to itself: byte k is 1 << (k mod 8), inputs first, then outputs.
const RoutingLinkBytes kAlone = Bytes({1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128});

class R7BWizardTest : public R7BDeviceTest {
public:
    CR7BSettings& Settings() { return device->m_settings; }
    CR7BPresetHeader& Header() { return device->m_header; }
    // A crosspoint passes signal when the off bit of its flag byte is clear.
    static bool CrosspointOpen(const CR7BDevice& d, int input, int output)
    {
        return (d.m_settings.Matrix(input, output).flags & kCrosspointOff) == 0;
    }
    // Names in channel order, inputs 0-7 then outputs 8-15.
    static std::vector<std::string> Names(const CR7BDevice& d)
    {
        std::vector<std::string> names;
        for (int c = 0; c < CR7BDevice::kChannels; ++c)
            names.push_back(d.m_header.GetChannelName(c));
        return names;
    }
    // The commands of the queued frames, and the block ids of the set-block ones.
    static std::vector<QueuedDeviceFrame> Commands(CR7BDevice& d, std::vector<std::int32_t>& commands,
                                                   std::vector<std::int32_t>& blocks)
    {
        std::vector<QueuedDeviceFrame> frames = TakeQueue(d);
        for (const QueuedDeviceFrame& frame : frames) {
            commands.push_back(frame.command);
            if (frame.command == DEVCMD_SET_BLOCK)
                blocks.push_back(frame.payload[4]);
        }
        return frames;
    }
};

// The input (0-based) feeding each output 1-8 in a crossover mode, -1 where the auxiliary rule decides.
struct ModeRow {
    std::int32_t mode;
    // Control id of the radio that picks this mode on the routing page.
    int radio;
    std::array<int, 8> feeder;
    // Link bytes the header must hold afterwards; in mode 3, a 3 links inputs 1 and 2, and a 17
    // links output 1 with output 5.
    RoutingLinkBytes links;
    // Number of crossover bands; zero means the crossover page is not opened.
    int bands;
};
// Modes 2 to 5, the shown crossover radios; modes 1, 6 and 7 are tested from a stored header.
const ModeRow kOfferedModes[] = {
    {2, 1028, {0, 0, 0, 0, 0, 0, 0, 0}, kAlone, 0},
    {3, 1029, {0, 0, 0, 0, 1, 1, 1, 1}, Bytes({3, 3, 4, 8, 16, 32, 64, 128, 17, 34, 68, 136, 17, 34, 68, 136}), 4},
    {4, 1030, {0, 0, 1, 1, 2, 2, 3, 3}, Bytes({1, 2, 4, 8, 16, 32, 64, 128, 85, 170, 85, 170, 85, 170, 85, 170}), 2},
    {5, 1031, {0, 0, 0, 1, 1, 1, -1, -1}, Bytes({3, 3, 4, 8, 16, 32, 64, 128, 9, 18, 36, 9, 18, 36, 64, 128}), 3},
};

// Whether input i feeds output o by the mode's table; the auxiliary outputs take every input above the second of
// their parity the model has.
bool Feeds(const ModeRow& row, int input, int output)
{
    const int feeder = row.feeder[std::size_t(output)];
    // Example: mode 5 output 7 (o = 6) has feeder -1, so inputs 3, 5 and 7 feed it on an
    // eight-input model, and only input 3 on the four-input one.
    return feeder >= 0 ? input == feeder : input > 1 && input % 2 == output % 2;
}

TEST_F(R7BWizardTest, CopyChannelSettingsCopiesAnInputsBlocksOntoAnotherInputOnly)
{
    CR7BSettings& s = Settings();
    // A lock record on the source, to show that the copy does not carry it over.
    CGainObjLock gainLock;
    s.gains[0].gain = -700;
    s.gains[0].lock = &gainLock;
    s.delays[0].delay = 1500;
    s.levelMeters[0].level = -1200;
    s.InputPeq(0, 7).gain = 300;
    s.InputPeq(0, 7).frequency = 123400;
    s.inputHighPass[0].frequency = 8000;
    s.InputDeq(0, 1).threshold = 1500;
    s.InputDeq(0, 1).ratio = 4;
    s.compressors[0].threshold = 1000;
    s.compressors[0].knee = 200;

    // Input 1 onto input 6; every block set above must arrive there.
    device->CopyChannelSettings(0, 5);
    EXPECT_EQ(s.gains[5].gain, -700);
    EXPECT_EQ(s.gains[5].lock, nullptr) << "the target takes no lock record";
    EXPECT_EQ(s.delays[5].delay, 1500);
    EXPECT_EQ(s.levelMeters[5].level, -1200);
    EXPECT_EQ(s.InputPeq(5, 7).gain, 300);
    EXPECT_EQ(s.InputPeq(5, 7).frequency, 123400);
    EXPECT_EQ(s.inputHighPass[5].frequency, 8000);
    EXPECT_EQ(s.InputDeq(5, 1).threshold, 1500);
    EXPECT_EQ(s.InputDeq(5, 1).ratio, 4);
    EXPECT_EQ(s.compressors[5].threshold, 1000);
    EXPECT_EQ(s.compressors[5].knee, 200);
    EXPECT_NE(s.gains[4].gain, -700) << "only the target changes";

    s.gains[3].gain = 100;
    // Each pair is refused: input onto output, output onto input, a channel onto itself, a
    // negative source, a target past the last channel, and input 1 onto output 4. Gains must stay
    // at -700 on inputs 1 and 6, at 100 on input 4 and at 0 elsewhere.
    for (auto [from, to] : {std::pair{0, 8}, {8, 0}, {3, 3}, {-1, 2}, {2, 16}, {0, 3 + 8}}) {
        device->CopyChannelSettings(from, to);
        for (int c = 0; c < CR7BDevice::kChannels; ++c)
            EXPECT_EQ(s.gains[std::size_t(c)].gain, c == 0 || c == 5 ? -700
                                                    : c == 3         ? 100
                                                                     : 0)
                << from << " -> " << to << ", channel " << c;
    }
}

TEST_F(R7BWizardTest, CopyChannelSettingsCopiesAnOutputsBlocksAndKeepsTheTargetsLevelTop)
{
    // The asserts pin the start: on model 511, limiter 0 has the amplifier top and limiter 4 the
    // general one.
    CR7BDevice* amp = AddDevice(511, 8);
    CR7BSettings& s = amp->m_settings;
    ASSERT_EQ(s.limiters[0].maxLevel, CR7BDevice::kAmplifierOutputMaxLevel);
    ASSERT_EQ(s.limiters[4].maxLevel, CR7BDevice::kMaxLevel);
    // Output 5 (channel 12) is the source; offset gains, PEQ, filters and limiters count by
    // output, 12 - 8 = 4.
    s.gains[12].gain = -300;
    s.offsetGains[4].gain = 250;
    s.OutputPeq(4, 15).gain = -450;
    s.outputHighPass[4].frequency = 8000;
    s.outputLowPass[4].frequency = 1200000;
    s.outputLowPass[4].flags = 0;
    s.limiters[4].threshold = 2000;
    s.limiters[4].attack = 10000;

    // Output 5 onto output 1: everything arrives except the level top, and the copied threshold of
    // 2000 is then held at output 1's lower top.
    amp->CopyChannelSettings(12, 8);
    EXPECT_EQ(s.gains[8].gain, -300);
    EXPECT_EQ(s.offsetGains[0].gain, 250);
    EXPECT_EQ(s.OutputPeq(0, 15).gain, -450);
    EXPECT_EQ(s.outputHighPass[0].frequency, 8000);
    EXPECT_EQ(s.outputLowPass[0].frequency, 1200000);
    EXPECT_EQ(s.outputLowPass[0].flags, 0);
    EXPECT_EQ(s.limiters[0].attack, 10000);
    EXPECT_EQ(s.limiters[0].maxLevel, CR7BDevice::kAmplifierOutputMaxLevel) << "the level top is the output's own";
    EXPECT_EQ(s.limiters[0].threshold, CR7BDevice::kAmplifierOutputMaxLevel) << "held within the lower top";

    // Output 2 onto output 6, whose top is the general one, so 900 arrives unchanged.
    s.limiters[1].threshold = 900;
    amp->CopyChannelSettings(9, 13);
    EXPECT_EQ(s.limiters[5].threshold, 900);
    EXPECT_EQ(s.limiters[5].maxLevel, CR7BDevice::kMaxLevel);
}

TEST_F(R7BWizardTest, CopyChannelSettingsSendsNothing)
{
    // Empty the queue first so that only frames from the copy would count.
    TakeQueue();
    device->m_settings.gains[9].gain = -100;
    device->CopyChannelSettings(9, 10);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7BWizardTest, EachOfferedModeRunsThroughTheSheetOnBothKindsOfModel)
{
    for (std::int32_t model : {kModel, kAmplifierModel}) {
        for (const ModeRow& row : kOfferedModes) {
            SCOPED_TRACE(testing::Message() << "model " << model << " mode " << row.mode);
            // A fresh system for each case, so no settings or queued frames carry over from the
            // last.
            R7BSystem system;
            CR7BDevice& d = model == kModel ? *system.device : *system.AddDevice(model, 8);
            const int inputs = d.GetInputCount();
            ASSERT_EQ(inputs, model == kModel ? 8 : 4);
            // Drop the frames queued while the device was set up.
            system.TakeQueue(d);
            {
                ScopedModalScript script;
                // Pick the mode and ask for automatic names, opening the crossover page only when
                // the mode has bands.
                std::vector<CDialogAction> actions{CDialogAction::Click(row.radio),
                                                   CDialogAction::Check(Sheet::IDC_AUTO_NAMES, BST_CHECKED)};
                if (row.bands > 0)
                    actions.push_back(CDialogAction::Click(Sheet::IDC_PAGE_CROSSOVER));
                script->ExpectDialog(actions);
                EXPECT_EQ(Sheet::Run(d), IDOK);
                // The script saw exactly one modal dialog, the sheet itself.
                ASSERT_EQ(script->Asked().size(), 1u);
                EXPECT_EQ(script->Asked()[0].caption, "Routing Wizard");
            }
            EXPECT_FALSE(d.m_keepRoutingMode) << "the routing mode is kept only while the sheet is shown";
            EXPECT_EQ(d.m_header.GetRoutingMode(), row.mode);
            EXPECT_EQ(d.m_header.arrays[0], row.links);
            for (int o = 0; o < 8; ++o) {
                // Every output is left muted after the wizard.
                EXPECT_NE(d.m_settings.gains[std::size_t(8 + o)].flags & 0x1, 0) << "output " << o + 1 << " muted";
                for (int i = 0; i < inputs; ++i)
                    EXPECT_EQ(CrosspointOpen(d, i, o), Feeds(row, i, o)) << "input " << i + 1 << " output " << o + 1;
            }

            std::vector<std::int32_t> commands;
            std::vector<std::int32_t> blocks;
            const std::vector<QueuedDeviceFrame> frames = Commands(d, commands, blocks);
            // Eight mutes, routing, links, seven parameter blocks and the preset header make 18
            // frames, with nothing sent twice.
            ASSERT_EQ(commands.size(), 8u + 2u + 7u + 1u);
            for (std::size_t k = 0; k < 8; ++k) {
                EXPECT_NE(commands[k], DEVCMD_SET_BLOCK) << "the eight mutes first";
                EXPECT_TRUE(frames[k].keepUnmerged);
            }
            EXPECT_EQ(std::vector<std::int32_t>(commands.begin() + 8, commands.begin() + 10),
                      (std::vector<std::int32_t>{DEVCMD_SET_ROUTING, DEVCMD_SET_LINKS}));
            EXPECT_EQ(blocks, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
            EXPECT_EQ(commands.back(), DEVCMD_SET_PRESET_HEADER) << "the names come last";
        }
    }
}

TEST_F(R7BWizardTest, ModesOneSixAndSevenApplyFromAStoredHeader)
{
    struct Row {
        std::uint8_t mode;
        std::array<int, 8> feeder; // -2: the crosspoints are left as they are
        int bands;
    };
    // Modes 1, 6 and 7 have no shown radio and can come only from the header; mode 1 leaves every
    // crosspoint as it is.
    const Row rows[] = {
        {1, {-2, -2, -2, -2, -2, -2, -2, -2}, 0},
        {6, {0, 0, 0, 1, 1, 1, 1, 1}, 3},
        {7, {0, 0, 1, 1, -1, -1, -1, -1}, 2},
    };
    for (std::int32_t model : {kModel, kAmplifierModel}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "model " << model << " mode " << int(row.mode));
            R7BSystem system;
            CR7BDevice& d = model == kModel ? *system.device : *system.AddDevice(model, 8);
            d.m_header.SetRoutingMode(row.mode);
            // Every matrix gain starts at -1200, so the reset can be seen returning them to 0.
            for (int i = 0; i < 8; ++i)
                for (int o = 0; o < 8; ++o)
                    d.m_settings.Matrix(i, o).gain = -1200;
            // Kept to compare flags in mode 1, whose crosspoints must not move.
            const CR7BSettings before = d.m_settings;
            system.TakeQueue(d);
            {
                // The sheet is built without being run, to check the radios and pages that a
                // stored mode gets.
                Sheet sheet(d);
                ASSERT_TRUE(sheet.Create());
                for (int id = Sheet::IDC_MODE_FIRST; id < Sheet::IDC_MODE_FIRST + 8; ++id)
                    EXPECT_FALSE(sheet.IsDlgItemVisible(id) && sheet.IsDlgButtonChecked(id) == BST_CHECKED)
                        << "no shown radio names a stored mode " << id;
                EXPECT_EQ(sheet.GetPageCount(), row.bands > 0 ? 3 : 2);
                sheet.DestroyWindow();
            }
            {
                ScopedModalScript script;
                // OK with no action must apply nothing.
                script->ExpectDialog({});
                EXPECT_EQ(Sheet::Run(d), IDOK);
            }
            EXPECT_TRUE(system.TakeQueue(d).empty()) << "OK without a change applies nothing";

            {
                ScopedModalScript script;
                // Checking reset counts as a change, so the stored mode is applied again.
                script->ExpectDialog({CDialogAction::Check(Sheet::IDC_RESET, BST_CHECKED)});
                EXPECT_EQ(Sheet::Run(d), IDOK);
            }
            EXPECT_EQ(d.m_header.GetRoutingMode(), row.mode);
            for (int o = 0; o < 8; ++o)
                for (int i = 0; i < d.GetInputCount(); ++i) {
                    SCOPED_TRACE(testing::Message() << "input " << i + 1 << " output " << o + 1);
                    EXPECT_EQ(d.m_settings.Matrix(i, o).gain, 0);
                    // The same rule as Feeds, with -2 meaning flags left untouched.
                    const int feeder = row.feeder[std::size_t(o)];
                    if (feeder == -2)
                        EXPECT_EQ(d.m_settings.Matrix(i, o).flags, before.Matrix(i, o).flags);
                    else
                        EXPECT_EQ(CrosspointOpen(d, i, o), feeder >= 0 ? i == feeder : i > 1 && i % 2 == o % 2);
                }
            std::vector<std::int32_t> commands;
            std::vector<std::int32_t> blocks;
            Commands(d, commands, blocks);
            // After the reset the seven parameter blocks go out in order.
            EXPECT_EQ(blocks, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
        }
    }
}

TEST_F(R7BWizardTest, TwoByFourWayWithDefaultDataSplitsTheBandsAndTheLinksCopyThem)
{
    Settings().OutputPeq(0, 3).gain = 450;
    // Mode 3 with its default links built from kAlone, default wizard data, crossover on and no
    // reset.
    device->ApplyRoutingWizard(3, Sheet::DefaultLinks(3, kAlone), CRoutingWizardData(), true, false);
    // Band edges of the default data. Output o takes band o mod 4, so output 2 high-passes at 5000
    // and low-passes at 20000, and output 5 repeats output 1.
    const std::int32_t points[] = {1000, 5000, 20000, 400000, 2000000};
    for (int o = 0; o < 8; ++o) {
        SCOPED_TRACE(o + 1);
        const int band = o % 4;
        EXPECT_EQ(Settings().outputHighPass[std::size_t(o)].frequency, points[band]);
        EXPECT_EQ(Settings().outputLowPass[std::size_t(o)].frequency, points[band + 1]);
        EXPECT_EQ(Settings().outputHighPass[std::size_t(o)].type, 108);
        EXPECT_EQ(Settings().outputLowPass[std::size_t(o)].type, 208);
        EXPECT_EQ(Settings().outputLowPass[std::size_t(o)].flags & 1, 0) << "the low-pass is switched in";
    }
    EXPECT_EQ(Settings().OutputPeq(4, 3).gain, 450) << "output 5 copies output 1 whole";
    // Link byte 17 ties output 1 (channel 8) to output 5 (channel 12), and byte 3 ties inputs 1
    // and 2.
    EXPECT_TRUE(device->AreChannelsLinked(8, 12));
    EXPECT_TRUE(device->AreChannelsLinked(0, 1));

    R7BSystem plain;
    const CR7BSettings before = plain.device->m_settings;
    // The same mode without the crossover flag, on a fresh device.
    plain.device->ApplyRoutingWizard(3, kAlone, CRoutingWizardData(), false, false);
    for (int o = 0; o < 8; ++o) {
        EXPECT_EQ(plain.device->m_settings.outputHighPass[std::size_t(o)].frequency,
                  before.outputHighPass[std::size_t(o)].frequency);
        EXPECT_EQ(plain.device->m_settings.outputLowPass[std::size_t(o)].flags,
                  before.outputLowPass[std::size_t(o)].flags)
            << "without the crossover flag no filter changes";
    }
}

TEST_F(R7BWizardTest, OnlyTheFirstChannelOfAGroupIsCopied)
{
    RoutingLinkBytes links = kAlone;
    links[0] = 0x05; // input 1 with input 3
    links[2] = 0x05;
    links[3] = 0x09; // input 4 names input 1, which does not name it: input 4 leads no group
    Settings().InputPeq(0, 1).gain = 300;
    Settings().InputPeq(3, 1).gain = -300;
    // Mode 0 with neither crossover nor reset, so any change to the blocks comes from the link
    // groups.
    device->ApplyRoutingWizard(0, links, CRoutingWizardData(), false, false);
    EXPECT_EQ(Settings().InputPeq(2, 1).gain, 300);
    EXPECT_EQ(Settings().InputPeq(3, 1).gain, -300) << "input 4 is not in input 1's byte";
    EXPECT_EQ(Settings().InputPeq(0, 1).gain, 300) << "input 4 is no leader and copies nothing";
}

TEST_F(R7BWizardTest, ResetKeepsBothMatricesAndTheHeader)
{
    // Channel blocks, both matrices and a channel name are given values before the reset.
    Settings().OutputPeq(2, 3).gain = 900;
    Settings().delays[1].delay = 3000;
    Settings().compressors[2].threshold = 1200;
    Settings().Matrix(2, 5).gain = -900;
    Settings().NetworkMatrix(4, 1).gain = -300;
    Header().SetChannelName(6, "Sub");
    // Reset with mode 0 and the header's own links: channel blocks return to defaults, while both
    // matrices and the names stay.
    device->ApplyRoutingWizard(0, Header().arrays[0], CRoutingWizardData(), false, true);
    EXPECT_EQ(Settings().OutputPeq(2, 3).gain, 0);
    EXPECT_EQ(Settings().delays[1].delay, 0);
    EXPECT_EQ(Settings().compressors[2].threshold, CR7BDevice::kMaxLevel) << "the class default, raised by the top";
    EXPECT_EQ(Settings().outputLowPass[0].frequency, 2000000);
    EXPECT_EQ(Settings().Matrix(2, 5).gain, -900);
    EXPECT_EQ(Settings().NetworkMatrix(4, 1).gain, -300);
    EXPECT_EQ(Header().GetChannelName(6), "Sub");
}

TEST_F(R7BWizardTest, NamesFollowTheStoredModeOnBothKindsOfModel)
{
    // U marks an unused channel.
    const std::string U = "Unused";
    // numbered("Input", 1, 3) gives Input 1, Input 2, Input 3.
    auto numbered = [](const char* side, int from, int count) {
        std::vector<std::string> names;
        for (int k = from; k < from + count; ++k)
            names.push_back(std::string(side) + " " + std::to_string(k));
        return names;
    };
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> outputs = numbered("Output", 1, 8);
    struct Row {
        std::uint8_t mode;
        std::vector<std::string> names;
    };
    // Modes 0 and 1 keep numbered names; the crossover modes name the channels they use and mark
    // the rest Unused.
    const Row rows[] = {
        {0, join(numbered("Input", 1, 8), outputs)},
        {1, join(numbered("Input", 1, 8), outputs)},
        {2, join({"Input 1", U, U, U, U, U, U, U}, outputs)},
        {3, join({"In Left", "In Right", U, U, U, U, U, U},
                 {"Left LF", "Left LMF", "Left HMF", "Left HF", "Right LF", "Right LMF", "Right HMF", "Right HF"})},
        {4, join(join(numbered("Input", 1, 4), {U, U, U, U}),
                 {"A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"})},
        {5, join({"In Left", "In Right", "Aux In 1", "Aux In 2", U, U, U, U},
                 {"Left LF", "Left MF", "Left HF", "Right LF", "Right MF", "Right HF", "Aux Out 1", "Aux Out 2"})},
        {6, join({"In Left", "In Right", U, U, U, U, U, U},
                 {"Left LF", "Left MF", "Left HF", "Right LF", "Right MF", "Right HF", U, U})},
        {7, join({"In Left", "In Right", "Aux In 1", "Aux In 2", U, U, U, U},
                 {"Left LF", "Left HF", "Right LF", "Right HF", "Aux Out 1", "Aux Out 2", U, U})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.mode));
        TakeQueue();
        Header().SetRoutingMode(row.mode);
        device->NameChannelsForRoutingMode();
        EXPECT_EQ(Names(*device), row.names);
        // Renaming queues exactly one frame, the preset header.
        const std::vector<QueuedDeviceFrame> frames = TakeQueue();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].command, DEVCMD_SET_PRESET_HEADER);
    }
    // Mode 9 is no known mode, so the names left by mode 7 stay.
    Header().SetRoutingMode(9);
    device->NameChannelsForRoutingMode();
    EXPECT_EQ(Names(*device), rows[7].names) << "an unknown mode keeps the names";

    // The four-input model names its inputs and its outputs by letter.
    CR7BDevice* amp = AddDevice(kAmplifierModel, 8);
    amp->m_header.SetRoutingMode(4);
    amp->NameChannelsForRoutingMode();
    EXPECT_EQ(Names(*amp), join({"Input A", "Input B", "Input C", "Input D", U, U, U, U},
                                {"A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"}));
    amp->m_header.SetRoutingMode(0);
    amp->NameChannelsForRoutingMode();
    // In mode 0 the amplifier's eighth output is named by letter as well.
    EXPECT_EQ(amp->m_header.GetChannelName(15), "Output H");
}

TEST_F(R7BWizardTest, ThePanelsWizardCommandOpensTheWizardAndKeepsTheRoutingModeMeanwhile)
{
    CProgramUserInterface ui;
    // The program's interface is installed so that the parameter handler can open the sheet, and
    // the previous one is put back afterwards.
    IUserInterface* previous = IUserInterface::Get();
    IUserInterface::Install(&ui);
    {
        ScopedModalScript script;
        script->ExpectDialog({CDialogAction::Click(Sheet::IDC_MODE_FIRST + 4)});
        // Setting the bool parameter at address (-1, -1, 22) to 1 is the panel's wizard command.
        Set(CParamValue(Address(-1, -1, 22), 1, PVT_BOOL));
        ASSERT_EQ(script->Asked().size(), 1u);
        // The dialog asked for is the routing page template.
        EXPECT_EQ(script->Asked()[0].dialogTemplate, Sheet::kRoutingPage);
    }
    IUserInterface::Install(previous);
    // The radio clicked, IDC_MODE_FIRST + 4, is mode 4, and the keep flag is cleared once the
    // sheet has closed.
    EXPECT_EQ(Header().GetRoutingMode(), 4);
    EXPECT_FALSE(device->m_keepRoutingMode);
}

} // namespace
