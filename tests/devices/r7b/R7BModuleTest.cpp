// Loudspeaker modules loaded into an R7B device: the link test and confirmation, the conversion into output
// blocks with the level top of each output, the lock bytes the module's lock flags give, names, the blocks sent,
// refused modules, and the module library's entry through the assignment dialog.

#include "R7BDeviceFixture.h"

#include "app/CChannelAssignmentDlg.h"
#include "app/CPasswordDlg.h"
#include "devices/shared/LoudspeakerModules.h"
#include "tests/devices/shared/ModuleData.h"
#include "tests/support/ScopedModalScript.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace module_data;

// What a frame queued by a load carries: the block number of a set-block message, else the command.
std::vector<int> ModuleBlocksSent(const std::vector<QueuedDeviceFrame>& frames)
{
    // Each queued frame becomes one number: the byte at payload offset 4 for a set-block frame,
    // else the command. A load's sequence then reads as, for example, {header, 2, 5, 6}.
    std::vector<int> sent;
    for (const QueuedDeviceFrame& f : frames)
        sent.push_back(f.command == DEVCMD_SET_BLOCK ? int(f.payload[4]) : f.command);
    return sent;
}

class R7BModuleTest : public R7BDeviceTest {
public:
    CR7BSettings& Settings() { return device->m_settings; }
    CR7BPresetHeader& Header() { return device->m_header; }
};

TEST_F(R7BModuleTest, LinkedOutputsAreRefusedAndTheConfirmationListsEveryOutputOverwritten)
{
    // These are R7B channels 10 and 11. The Assign lists are zero-based output indices, so they
    // are indices 2 and 3.
    Link({10, 11}); // outputs 3 and 4
    struct Case {
        const char* what;
        ModuleChannels channels;
        int count;
        int answer;
        std::vector<std::string> texts; // what was shown, in order
        bool result;
    } cases[] = {
        {"outputs 3 and 7, 3 linked with 4",
         Assign({2, 6}),
         2,
         IDOK,
         {"Loading this module will overwrite any changes made to the following output channels:\n"
          "Channel 3\nChannel 4\nChannel 7\n"},
         true},
        {"declined",
         Assign({6}),
         1,
         IDCANCEL,
         {"Loading this module will overwrite any changes made to the following output channels:\nChannel 7\n"},
         false},
        {"two chosen outputs linked with each other",
         Assign({2, 3}),
         2,
         IDOK,
         {"Cannot load module as 2 or more of the selected channels are linked together.\n"},
         false},
        {"seven channels", Assign({0, 1, 4, 5, 6, 7}), 7, IDOK, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedModalScript script;
        // One scripted box per expected text, all with the same answer. The size check below then
        // fails if the device asks more or fewer questions.
        for (std::size_t k = 0; k < c.texts.size(); ++k)
            script->ExpectMessageBox(c.answer);
        EXPECT_EQ(device->CanLoadModule(c.count, c.channels), c.result);
        ASSERT_EQ(script->Asked().size(), c.texts.size());
        for (std::size_t k = 0; k < c.texts.size(); ++k)
            EXPECT_EQ(script->Asked()[k].text, c.texts[k]);
    }
    // Outputs 3 and 2 are linked with each other, so the order of the list does not matter. An
    // empty list counts as unlinked.
    EXPECT_FALSE(device->AreChannelsUnlinked(Assign({3, 2})));
    EXPECT_TRUE(device->AreChannelsUnlinked(Assign({2, 6})));
    EXPECT_TRUE(device->AreChannelsUnlinked(Assign({})));
}

TEST_F(R7BModuleTest, EachModuleChannelBecomesTheBlocksAndNameOfItsOutput)
{
    ModuleChannel low = Channel(1, "Low frequency driver");
    // "Mittelton-" is ten bytes and "Ü" takes two more in UTF-8. With an eleven-byte cap the whole
    // character goes, not just its second byte.
    ModuleChannel high = Channel(2, "Mittelton-Ü"); // "Ü" takes bytes 11 and 12: the cut falls before it
    // Output 7's EQ band 2 starts locked, and the module channel has no lock flags, so the load
    // must clear it.
    Settings().OutputPeq(6, 2).lockBits = 0x80;     // an earlier lock a module without one clears
    // The load has to set the layout back to the full one.
    Settings().gains[14].layout = CGainObj::kShortLayout;
    TakeQueue();
    device->LoadModule(ModuleData({low, high}), Assign({2, 6}), false);

    struct Row {
        int output;
        int seed;
    };
    // Channel(seed) scales every value by its seed. Output 3 (index 2) takes seed 1 and output 7
    // (index 6) takes seed 2, so their limiter thresholds are 2200 - 300 = 1900 and 2200 - 600 =
    // 1600.
    for (const Row& row : {Row{2, 1}, Row{6, 2}}) {
        SCOPED_TRACE(row.output);
        // Output o sits at R7B channel 8 + o in the gains and delays arrays; the output-only
        // arrays use o itself.
        const auto c = std::size_t(8 + row.output);
        const auto o = std::size_t(row.output);
        EXPECT_EQ(Settings().gains[c].gain, -100 * row.seed);
        EXPECT_EQ(Settings().gains[c].layout, CGainObj::kFullLayout);
        EXPECT_EQ(Settings().delays[c].delay, 1000 * row.seed);
        EXPECT_EQ(Settings().outputHighPass[o].frequency, 4000 * row.seed);
        EXPECT_EQ(Settings().outputLowPass[o].frequency, 100000 * row.seed);
        EXPECT_EQ(Settings().OutputPeq(row.output, 3).gain, 50 * row.seed);
        EXPECT_EQ(Settings().limiters[o].threshold, 2200 - 300 * row.seed);
        EXPECT_EQ(Settings().limiters[o].attack, 20000 + row.seed);
        EXPECT_EQ(Settings().OutputPeq(row.output, 2).lockBits, 0) << "no lock flags clear an earlier lock";
    }
    EXPECT_EQ(Header().GetChannelName(10), "Low frequen") << "eleven bytes at most";
    EXPECT_EQ(Header().GetChannelName(14), "Mittelton-") << "never half a character";
    EXPECT_EQ(Settings().gains[8].gain, 0) << "outputs without a module channel stay";
    // One header frame comes first, then the set-block frames for blocks 2, 5 and 6 only.
    EXPECT_EQ(ModuleBlocksSent(TakeQueue()), (std::vector<int>{DEVCMD_SET_PRESET_HEADER, 2, 5, 6}));
}

TEST_F(R7BModuleTest, TheOutputsLinkedWithAnAssignedOneBecomeItsCopiesWithItsName)
{
    Link({10, 11}); // outputs 3 and 4
    ModuleChannel low = Channel(1, "Low");
    // This lock flag is set only to check that the copy into the linked output still carries the
    // module's values.
    low.locks.bands[2].flags = 0x8;
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        // The confirmation has to be given before LoadModule with the same assignment.
        ASSERT_TRUE(device->CanLoadModule(2, Assign({2, 6})));
    }
    device->LoadModule(ModuleData({low, Channel(2, "High")}), Assign({2, 6}), true);
    // Channel 11 is output 4, linked with output 3, and gets output 3's seed-1 values and its
    // name.
    EXPECT_EQ(Settings().gains[11].gain, -100);
    EXPECT_EQ(Settings().delays[11].delay, 1000);
    EXPECT_EQ(Settings().outputHighPass[3].frequency, 4000);
    EXPECT_EQ(Settings().OutputPeq(3, 3).gain, 50);
    // The linked output's limiter threshold equals the assigned one's, whatever top the model
    // applies.
    EXPECT_EQ(Settings().limiters[3].threshold, Settings().limiters[2].threshold);
    EXPECT_EQ(Header().GetChannelName(11), "Low");
    EXPECT_EQ(Settings().gains[15].gain, 0) << "output 8 is linked with nothing";
    // Output 8 is left with its default name.
    EXPECT_EQ(Header().GetChannelName(15), "Output 8");
}

TEST_F(R7BModuleTest, TheLockFlagWordsGiveTheLockBytes)
{
    struct Case {
        const char* what;
        std::function<void(CR7COutputLocks&)> lock;
        std::function<std::uint8_t(const CR7BSettings&)> byte;
        std::uint8_t expected;
    } cases[] = {
        {"gain level", [](CR7COutputLocks& l) { l.gain.flags = 0x10; },
         [](const CR7BSettings& s) { return s.gains[11].lockBits; }, 0x1},
        {"gain mute", [](CR7COutputLocks& l) { l.gain.flags = 0x4; },
         [](const CR7BSettings& s) { return s.gains[11].lockBits; }, 0x2},
        {"gain polarity", [](CR7COutputLocks& l) { l.gain.flags = 0x40; },
         [](const CR7BSettings& s) { return s.gains[11].lockBits; }, 0x4},
        {"gain all", [](CR7COutputLocks& l) { l.gain.flags = 0x80000000u; },
         [](const CR7BSettings& s) { return s.gains[11].lockBits; }, 0x7},
        {"delay", [](CR7COutputLocks& l) { l.delay.flags = 0x2; },
         [](const CR7BSettings& s) { return s.delays[11].lockBits; }, 0x80},
        {"delay limits only", [](CR7COutputLocks& l) { l.delay.flags = 0x1; },
         [](const CR7BSettings& s) { return s.delays[11].lockBits; }, 0},
        {"high-pass", [](CR7COutputLocks& l) { l.highPass.flags = 0x40; },
         [](const CR7BSettings& s) { return s.outputHighPass[3].lockBits; }, 0x80},
        {"low-pass", [](CR7COutputLocks& l) { l.lowPass.flags = 0x2; },
         [](const CR7BSettings& s) { return s.outputLowPass[3].lockBits; }, 0x80},
        {"limiter parameter 7", [](CR7COutputLocks& l) { l.limiter.flags = 0x4000; },
         [](const CR7BSettings& s) { return s.limiters[3].lockBits; }, 0x80},
        {"limiter parameter it does not take", [](CR7COutputLocks& l) { l.limiter.flags = 0x1; },
         [](const CR7BSettings& s) { return s.limiters[3].lockBits; }, 0},
        {"EQ band", [](CR7COutputLocks& l) { l.bands[15].flags = 0x1000; },
         [](const CR7BSettings& s) { return s.OutputPeq(3, 15).lockBits; }, 0x80},
    };
    // Each case loads one locked channel into output 4 (channel 11, output index 3) and reads a
    // single lock byte. Cases build on the same device, so each load has to overwrite the byte
    // left by the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleChannel m = Channel(1, "Locked");
        c.lock(m.locks);
        device->LoadModule(ModuleData({m}), Assign({3}), true);
        EXPECT_EQ(c.byte(Settings()), c.expected);
    }
}

TEST_F(R7BModuleTest, AnAmplifierOutputOneToFourTakesTheLowerLevelTop)
{
    // Model 511 is the amplifier model here. Its outputs still begin at channel 8, but outputs 1
    // to 4 have a lower limiter top.
    CR7BDevice* amplifier = AddDevice(511, 9);
    ModuleChannel loud = Channel(1, "Loud");
    // 2000 is above the 14 dB top of output 1, so output 1 is held at 1400 while output 5 keeps
    // 2000.
    loud.channel.limiter.threshold1 = 2000;
    amplifier->LoadModule(ModuleData({loud, loud}), Assign({0, 4}), true);
    EXPECT_EQ(amplifier->m_settings.limiters[0].threshold, 1400) << "output 1: held at its top of 14 dB";
    EXPECT_EQ(amplifier->m_settings.limiters[4].threshold, 2000) << "output 5: the usual top of 22 dB";
    EXPECT_EQ(amplifier->m_settings.gains[8].gain, -100) << "a four-input model's outputs are channels 8-15 too";
    EXPECT_EQ(amplifier->m_header.GetChannelName(12), "Loud");
    EXPECT_EQ(amplifier->m_settings.gains[0].gain, 0) << "input 1 stays";
}

TEST_F(R7BModuleTest, AModuleThatDoesNotReadWholeIsRefusedAndChangesNothing)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
    } cases[] = {
        {"cut inside the last channel record", ModuleData({Channel(1, "A"), Channel(2, "B")}, -1, "", 40)},
        {"seven channels", ModuleData(std::vector<ModuleChannel>(7, Channel(1, "C")), 7)},
        {"no channel", ModuleData({}, 0)},
        {"nothing behind the loader's words", std::vector<std::uint8_t>(8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker value set before each load. It must survive together with the header copy and
        // an empty queue.
        Settings().gains[8].gain = -700;
        const CR7BPresetHeader header = Header();
        TakeQueue();
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        // All six outputs are assigned, so a partial write would show in channel 9 as well as
        // channel 8.
        device->LoadModule(c.data, Assign({0, 1, 2, 3, 4, 5}), true);
        // Exactly one message box is shown, and the only one scripted is the corrupt-data box.
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text, "Load Failed - Module data corrupt");
        EXPECT_EQ(Settings().gains[8].gain, -700);
        EXPECT_EQ(Settings().gains[9].gain, 0);
        EXPECT_TRUE(Header() == header);
        EXPECT_TRUE(TakeQueue().empty());
    }
}

TEST_F(R7BModuleTest, ALibraryEntryGoesThroughItsPasswordAndTheAssignmentDialogAndClosesTheLibrary)
{
    ASSERT_NE(device->GetControlPanel(), nullptr);
    struct Case {
        const char* what;
        bool shift;
        const char* typed; // null: no password dialog
        bool loads;
    } cases[] = {
        {"without Shift, no password asked", false, nullptr, true},
        {"with Shift, the right password", true, "s3cret", true},
        {"with Shift, a wrong password", true, "guess", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Channel 12 is output 5. It is reset before every case so that a failed load shows the
        // default values.
        Settings().gains[12].gain = 0;
        Header().SetChannelName(12, "Output 5");
        // The library is opened before each case and must be closed afterwards whether the load
        // succeeds or fails.
        device->GetPanel()->SetModuleLibraryShown(true);
        ScopedModalScript script;
        // The password dialog is scripted only for the Shift cases.
        if (c.typed != nullptr)
            script->ExpectDialog({CDialogAction::SetText(CPasswordDlg::IDC_PASSWORD, c.typed)});
        // Only a load that gets past the password reaches the assignment dialog; row 5 of its
        // first list is output 5.
        if (c.loads)
            script->ExpectDialog({CDialogAction::Select(CChannelAssignmentDlg::IDC_FIRST_LIST, 5)}); // output 5
        script->ExpectMessageBox(IDOK);
        // Channel(3) gives gain -300, and "s3cret" is the module's password. The Shift argument
        // decides whether that password is asked for.
        device->LoadModuleFromLibrary(ModuleFile(ModuleData({Channel(3, "Horn")}, -1, "s3cret")), c.shift);
        EXPECT_EQ(Settings().gains[12].gain, c.loads ? -300 : 0);
        EXPECT_EQ(Header().GetChannelName(12), c.loads ? "Horn" : "Output 5");
        if (!c.loads) {
            EXPECT_EQ(script->Asked().back().text, "Load Failed - Password incorrect");
        }
        EXPECT_FALSE(device->GetPanel()->IsModuleLibraryShown());
    }
}

} // namespace
