// Loudspeaker modules, built here from the R7C channel and lock records, loaded into the outputs of a ZKN52: the
// confirmation and refusals, the block and limiter mapping, lock bytes, names and link groups, and the flow from
// the module library with and without Shift.

#include "app/CChannelAssignmentDlg.h"
#include "app/CPasswordDlg.h"
#include "tests/devices/shared/ModuleAssignment.h"
#include "tests/devices/shared/ModuleData.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zkn52_test;
using module_data::Assign;
using module_data::AssignTwoChannelModule;
using module_data::ModuleChannel;
using module_data::ModuleData;
using module_data::ModuleFile;

namespace {

// The shared test channel with the ZKN52's own limiter times and an inverted gain.
ModuleChannel ZKN52ModuleChannel(int seed, const std::string& name)
{
    // Auto mode is off, so the limiter times are loaded as given, and the release factor becomes
    // 20 + seed, which the tests look for on the outputs.
    ModuleChannel m = module_data::Channel(seed, name);
    m.channel.gain.flags = 2; // inverted
    m.channel.limiter.autoMode = 0;
    m.channel.limiter.releaseFactor1 = 20 + seed;
    return m;
}

class ZKN52ModuleTest : public ZKN52Test {
protected:
    // Every test here starts from a model 502 device whose control panel is already made, with
    // WithPanel called before the device is added.
    ZKN52ModuleTest()
    {
        WithPanel();
        device = AddWithPanel(502);
    }
    CZKN52Settings& Settings() { return device->GetCurrentSettings(); }
    CZKN52PresetHeader& Header() { return device->GetCurrentHeader(); }
    // Each output whose bit is in group gets the whole group as its mask, as all members of a
    // linked group hold the same mask; the other outputs keep theirs.
    void Link(std::uint32_t group)
    {
        for (int o = 0; o < 16; ++o)
            if (group >> o & 1)
                Header().linkMasks[std::size_t(o)] = std::int32_t(group);
    }

    CZKN52Device* device = nullptr;
};

TEST_F(ZKN52ModuleTest, AModuleLandsInItsOutputsAndTheirLinkGroupsWithLocksAndNames)
{
    ModuleChannel low = ZKN52ModuleChannel(1, "Low frequency!"); // 14 characters
    ModuleChannel high = ZKN52ModuleChannel(2, "High");
    low.locks.limiter.flags = 0x80000000u;
    low.locks.gain.flags = 0x2;
    high.locks.bands[5].flags = 0x1000; // a hide bit only
    high.locks.delay.flags = 0x4;
    // Output indexes 9 and 10 share a group, so the channel loaded into 9 also reaches 10.
    Link(1u << 9 | 1u << 10);
    Settings().Band(3, 2).lockBits = 0x80; // an earlier lock that a module without one clears
    // The offset is moved by 123 from its value, so an untouched offset can be told apart after
    // the load.
    const std::int32_t offset = Settings().offsetGains[3].gain - 123;
    Settings().offsetGains[3].gain = offset;
    Settings().Crosspoint(4, 3).gain = -777;
    Settings().inputGains[3].gain = -55;
    // Preset 2 is current, so the check at the end can show that the load does not mark the preset
    // modified.
    device->GetInfo().currentPreset = 2;

    // Rows list "None" first, then outputs 1-16.
    EXPECT_EQ(AssignTwoChannelModule(device, low, high, 4, 10),
              "Loading this module will overwrite any changes made to the following output channels:\nChannel 4\n"
              "Channel 10\nChannel 11\n");

    struct Row {
        int output;
        int seed;
        const char* name;
    };
    // Index 3 takes the low channel, seed 1, with its name cut to 11 characters. Index 9 takes the
    // high channel, seed 2, and index 10 gets it through the link.
    for (const Row& row : {Row{3, 1, "Low frequen"}, Row{9, 2, "High"}, Row{10, 2, "High"}}) {
        SCOPED_TRACE(row.output);
        const auto o = std::size_t(row.output);
        // Worked numbers: seed 1 expects gain -100, delay 1000 and limiter threshold 1900, while
        // seed 2 expects -200, 2000 and 1600.
        EXPECT_EQ(Settings().outputGains[o].gain, -100 * row.seed);
        EXPECT_EQ(Settings().outputGains[o].flags, 2);
        EXPECT_EQ(Settings().outputGains[o].layout, CGainObj::kFullLayout);
        EXPECT_EQ(Settings().delays[o].delay, 1000 * row.seed);
        EXPECT_EQ(Settings().highPass[o].frequency, 4000 * row.seed);
        EXPECT_EQ(Settings().lowPass[o].frequency, 100000 * row.seed);
        EXPECT_EQ(Settings().Band(row.output, 3).gain, 50 * row.seed);
        EXPECT_EQ(Settings().Band(row.output, 3).frequency, 50000 + row.seed);
        EXPECT_EQ(Settings().limiters[o].threshold, 2200 - 300 * row.seed) << "raised by the level offset";
        EXPECT_EQ(Settings().limiters[o].attack, 20000 + row.seed);
        EXPECT_EQ(Settings().limiters[o].releaseFactor, 20 + row.seed);
        EXPECT_EQ(Settings().limiters[o].autoMode, 0);
        EXPECT_EQ(Header().GetChannelName(row.output), row.name);
    }
    // As observed, a set limiter lock flag gives limiter lockBits 0x80, gain flag 0x2 gives gain
    // lockBits 0x1, and a channel without a limiter lock leaves 0.
    EXPECT_EQ(Settings().limiters[3].lockBits, 0x80);
    EXPECT_EQ(Settings().outputGains[3].lockBits, 0x1);
    EXPECT_EQ(Settings().limiters[9].lockBits, 0);
    EXPECT_EQ(Settings().delays[9].lockBits, 0x80);
    EXPECT_EQ(Settings().Band(9, 5).lockBits, 0x80) << "hidden counts as locked";
    EXPECT_EQ(Settings().Band(10, 5).lockBits, 0x80) << "the link group takes the locks too";
    // Band 3,2's earlier 0x80 is cleared because the low channel carries no lock for that band.
    EXPECT_EQ(Settings().Band(3, 2).lockBits, 0);
    EXPECT_EQ(Settings().offsetGains[3].gain, offset) << "the offset gain stays";
    EXPECT_EQ(Settings().Crosspoint(4, 3).gain, -777) << "the matrix stays";
    EXPECT_EQ(Settings().inputGains[3].gain, -55);
    EXPECT_EQ(Settings().outputGains[4].gain, 0) << "outputs without a module channel stay";
    EXPECT_EQ(device->GetInfo().currentPreset, 2) << "not marked modified";

    std::vector<std::int32_t> sent;
    for (const Sent& s : Queue(*device))
        sent.push_back(s.command == DEVCMD_SET_BLOCK ? s.Word(4) : s.command);
    // The preset header goes first, then blocks 0, 6, 7, 8 and 9, the same blocks the linking test
    // sees.
    EXPECT_EQ(sent, (std::vector<std::int32_t>{DEVCMD_SET_PRESET_HEADER, 0, 6, 7, 8, 9}));
}

TEST_F(ZKN52ModuleTest, TheAutomaticLimiterModeIsWrittenLastAndResetsItsTimes)
{
    ModuleChannel automatic = ZKN52ModuleChannel(1, "Auto");
    automatic.channel.limiter.autoMode = 1;
    // A single auto-mode channel is loaded straight into output index 6.
    device->LoadModule(ModuleData({automatic}), Assign({6}), false);
    const CLimiterObj& limiter = Settings().limiters[6];
    EXPECT_EQ(limiter.autoMode, 1);
    EXPECT_EQ(limiter.attack, 20001) << "the attack is not one of the times reset";
    // With auto mode on, the release factor, clip threshold and clip release factor end at 16, 400
    // and 16 instead of the module's values.
    EXPECT_EQ(limiter.releaseFactor, 16);
    EXPECT_EQ(limiter.clipThreshold, 400);
    EXPECT_EQ(limiter.clipReleaseFactor, 16);
}

TEST_F(ZKN52ModuleTest, LinkedChoicesAndModulesOfSevenChannelsAreRefused)
{
    Link(0x6); // outputs 1 and 2
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        // The linked choice is refused with a single message box, before any confirmation is
        // asked.
        EXPECT_FALSE(device->CanLoadModule(2, Assign({1, 2})));
        ASSERT_EQ(script->Asked().size(), 1u) << "refused before any confirmation";
        EXPECT_EQ(script->Asked()[0].text,
                  "Cannot load module as 2 or more of the selected channels are linked together.\n");
    }
    // Indexes 1 and 2 share a group; 1 and 3 do not.
    EXPECT_FALSE(device->AreChannelsUnlinked(Assign({1, 2})));
    EXPECT_TRUE(device->AreChannelsUnlinked(Assign({1, 3})));

    std::vector<ModuleChannel> seven;
    for (int k = 0; k < 7; ++k)
        seven.push_back(ZKN52ModuleChannel(k + 1, "C"));
    // A snapshot of all sixteen output gains, to show that the refused loads change none of them.
    const std::vector<std::int32_t> gains = [&] {
        std::vector<std::int32_t> g;
        for (const CGainObj& gain : Settings().outputGains)
            g.push_back(gain.gain);
        return g;
    }();
    // The queue is emptied first, so the empty-queue checks below show that these loads sent
    // nothing.
    ClearQueue(*device);
    // A module of seven channels is refused; six outputs are assigned here.
    device->LoadModule(ModuleData(seven, 7), Assign({0, 3, 4, 5, 6, 7}), true);
    for (int o = 0; o < 16; ++o)
        EXPECT_EQ(Settings().outputGains[std::size_t(o)].gain, gains[std::size_t(o)]) << o;
    EXPECT_TRUE(device->GetQueue().empty());

    // Data too short for its own head is refused as well, and so is a module whose last record is cut short.
    device->LoadModule(std::vector<std::uint8_t>(8, 0), Assign({0}), true);
    EXPECT_TRUE(device->GetQueue().empty());
    // A two-channel module whose data is cut short leaves output 0's gain as it was and queues
    // nothing.
    device->LoadModule(ModuleData({ZKN52ModuleChannel(1, "A"), ZKN52ModuleChannel(2, "B")}, -1, "", 40), Assign({0, 3}),
                       true);
    EXPECT_EQ(Settings().outputGains[0].gain, gains[0]);
    EXPECT_TRUE(device->GetQueue().empty());
}

TEST_F(ZKN52ModuleTest, ALibraryEntryAsksItsPasswordOnlyWithShiftAndClosesTheListWhenAssigned)
{
    ProgramUiHome home;
    struct Case {
        const char* what;
        bool shift;
        const char* typed; // null: no password dialog
        bool loads;
    };
    // Only Shift brings up the password dialog; without it, the protected module loads with no
    // password asked.
    const Case cases[] = {
        {"without Shift, protected", false, nullptr, true},
        {"with Shift, right password", true, "s3cret", true},
        {"with Shift, wrong password", true, "guess", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Output 2's gain and the shown library are reset for each case, since a load in one case
        // changes both.
        Settings().outputGains[1].gain = 0;
        m_lastPanel->SetModuleLibraryShown(true);
        ScopedModalScript script;
        if (c.typed != nullptr)
            script->ExpectDialog({CDialogAction::SetText(CPasswordDlg::IDC_PASSWORD, c.typed)});
        if (c.loads) {
            script->ExpectDialog({CDialogAction::Select(CChannelAssignmentDlg::IDC_FIRST_LIST, 2)}); // output 2
            // The overwrite confirmation is answered OK.
            script->ExpectMessageBox(IDOK);
        } else {
            // Here the only box is the failed-password message.
            script->ExpectMessageBox(IDOK);
        }
        // The module is stored with the same password that the right-password case types.
        const std::string stored = ModuleFile(ModuleData({ZKN52ModuleChannel(3, "Sub")}, -1, "s3cret"));
        // The module list's pick; Shift is read from the keyboard there, so the held key goes in directly.
        if (c.shift)
            device->LoadLibraryModule(stored, true);
        else
            Set(CParamValue(CParamAddress(device->GetKey(), -1, 0, 40, 0, 0), stored));
        // Seed 3 gives -300 when the module loads, and a refusal leaves the 0 set above.
        EXPECT_EQ(Settings().outputGains[1].gain, c.loads ? -300 : 0);
        EXPECT_EQ(m_lastPanel->IsModuleLibraryShown(), !c.loads) << "a refused password leaves the list open";
        if (!c.loads) {
            EXPECT_EQ(script->Asked().back().text, "Load Failed - Password incorrect");
        }
    }
}

} // namespace
