// A paste writes the program's copy of a device's settings, and the device must come to hold the same: every block
// the paste changed is sent, whichever block holds the field it wrote. For each DSP family a device that holds
// settings unlike the factory's is the source, and a fresh device of the same model takes, one after another, what
// the user and the linking panel paste into it: the whole device joining a link whose first member is the source
// and pasted from the channel menu through the family's clipboard, then an output and an input pasted from the menu
// and one of each joining a channel link (channels hold different settings, so each still changes something; the
// ZKN52 has no input channels to paste). After each the model holds what the emulated device holds, block by block,
// and so does the system file saved after the last.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CLink.h"
#include "devices/shared/ChannelMenu.h"
#include "devices/zkn52/CZKN52Device.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmuDeviceChoice.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

namespace every_family_paste {

using namespace held_settings;
using preset_list_steps::CommandsOf;
using preset_list_steps::MenuCommands;

struct Paste {
    const char* name;
    bool input; // pastes an input channel
    // Pastes into `target` what `source` holds; `output(n)` is the channel number of output n.
    std::function<void(CDevice& source, CDevice& target, const MenuCommands& menu,
                       const std::function<int(int)>& output)>
        run;
};

const std::vector<Paste>& Pastes()
{
    static const std::vector<Paste> pastes = {
        {"the device joins a device link", false,
         [](CDevice& source, CDevice& target, const MenuCommands&, const std::function<int(int)>&) {
             target.PasteDevice(&source, CLink::kLinkAll);
         }},
        {"the device pasted from the channel menu", false,
         [](CDevice& source, CDevice& target, const MenuCommands& menu, const std::function<int(int)>& output) {
             source.OnContextCommand(menu.copyDevice, output(0));
             target.OnContextCommand(menu.pasteDevice, output(0));
         }},
        {"an output pasted from the channel menu", false,
         [](CDevice& source, CDevice& target, const MenuCommands& menu, const std::function<int(int)>& output) {
             source.OnContextCommand(menu.copyOutput, output(2));
             target.OnContextCommand(menu.pasteOutput, output(1));
         }},
        {"an output joins a channel link", false,
         [](CDevice& source, CDevice& target, const MenuCommands&, const std::function<int(int)>& output) {
             target.PasteChannel(&source, output(1), output(0), CLink::kLinkAll);
         }},
        {"an input pasted from the channel menu", true,
         [](CDevice& source, CDevice& target, const MenuCommands&, const std::function<int(int)>&) {
             source.OnContextCommand(ChannelMenu::kCopyInput, 2);
             target.OnContextCommand(ChannelMenu::kPasteInput, 1);
         }},
        {"an input joins a channel link", true,
         [](CDevice& source, CDevice& target, const MenuCommands&, const std::function<int(int)>&) {
             target.PasteChannel(&source, 1, 0, CLink::kLinkAll);
         }},
    };
    return pastes;
}

class EveryFamilyPasteOnlineTest : public ::testing::TestWithParam<HeldFamily> {
protected:
    EveryFamilyPasteOnlineTest()
    {
        const HeldFamily& family = GetParam();
        source = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *source);
        target = &online.emulator.AddFamilyDevice(
            CEmulator::FamilyDevice(*EmuParseDeviceChoice(family.name).family, family.modelCode, 1));
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~EveryFamilyPasteOnlineTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
    }

    FamilyOnline online;
    CEmulatedDevice* source = nullptr;
    CEmulatedDevice* target = nullptr;
    CCore core;
    RecordingWindow window;
    CScratchFolder folder;
};

TEST_P(EveryFamilyPasteOnlineTest, EveryPasteReachesTheDeviceAndTheSavedFile)
{
    const HeldFamily& family = GetParam();
    const MenuCommands menu = CommandsOf(family.name);
    CDevice* from = online.GoOnline(core, HeldDeviceMac(*source));
    ASSERT_NE(from, nullptr) << "the source was never found and read";
    const CMACAddress targetMac = HeldDeviceMac(*target);
    CDevice* into = online.GoOnline(core, targetMac);
    ASSERT_NE(into, nullptr) << "the target was never found and read";
    const auto output = [&](int n) { return (menu.outputsFromZero ? 0 : into->GetInputCount()) + n; };

    for (const Paste& paste : Pastes()) {
        if (paste.input && !menu.inputs)
            continue;
        SCOPED_TRACE(paste.name);
        paste.run(*from, *into, menu, output);
        ASSERT_TRUE(online.Settle());
        ExpectModelHoldsDevice(family, *into, online.emulator, *target, Compared::Current);
    }

    CDevice* reopened = SaveAndOpenAgain(core, online, folder / "pasted.vma", targetMac);
    ASSERT_NE(reopened, nullptr);
    SCOPED_TRACE("saved and opened again");
    ExpectModelHoldsDevice(family, *reopened, online.emulator, *target, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyPasteOnlineTest, ::testing::ValuesIn(HeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

} // namespace every_family_paste
