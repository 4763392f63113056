// A write of whole blocks of the current settings marks no preset changed, on the device or in the program: a
// reset to defaults, a paste, a link's copy of a channel, a preset file opened, the settings sent when the program
// goes online again sending its own. The program shows no current preset after a reset, a paste of a whole device
// and a preset file, and after the library command of a family whose library replaces the slot the preset came
// from (its dialog cancelled too), while the device keeps naming the preset it holds; after the others it shows the
// device's preset. For a device of each DSP family whose current-preset byte the tests read, the program recalls a
// stored slot and then does one of those, some behind a store that still waits when the write is queued (so the
// store's answer comes while the write waits). The model's byte must end as the device's, or as no current preset
// where the program leaves none, and never marked.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CLink.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/IEmuFamily.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace every_family_current_preset_mark {

using namespace held_settings;
using namespace preset_list_steps;

struct Context {
    HeldOnline& held;
    CDevice& device;
    const PresetList& list;
    std::filesystem::path folder;
    // A stored slot other than the one recalled first.
    int otherSlot;
    int Output(int n) const { return (CommandsOf(held.family.name).outputsFromZero ? 0 : device.GetInputCount()) + n; }
};

template <class Device>
void OpenLibraryCommandOf(CDevice& device)
{
    if (auto* family = dynamic_cast<Device*>(&device))
        family->OpenLibraryFileCommand();
}

// "Open Library File" of the device's family, its dialog answered with `path` (none: cancelled).
void OpenLibraryCommand(CCore& core, CDevice& device, std::optional<std::string> path)
{
    ScopedModalScript script;
    script->ExpectOpenFile(std::move(path));
    // The R7B's is its files page's button.
    if (dynamic_cast<CR7BDevice*>(&device) != nullptr) {
        constexpr std::int32_t kOpenLibrary = 29;
        core.SetParamValue(CParamValue(CParamAddress(device.GetKey(), -1, 0, kOpenLibrary, 0, 0), 1, PVT_BOOL),
                           CParamChange::FromPanel(nullptr, nullptr));
    }
    OpenLibraryCommandOf<CR7ADevice>(device);
    OpenLibraryCommandOf<CQ5MDevice>(device);
    OpenLibraryCommandOf<CX9Device>(device);
    OpenLibraryCommandOf<CZKN52Device>(device);
    OpenLibraryCommandOf<CR7CDevice>(device);
}

void OutputJoinsChannelLink(Context& c)
{
    c.device.PasteChannel(&c.device, c.Output(1), c.Output(0), CLink::kLinkAll);
}

void StoreOther(Context& c)
{
    Store(c.held.core, c.list, c.device, c.otherSlot);
}

// What the program's current preset is once the step is played.
enum class Ends {
    AsTheDevices, // the preset the device names, unmarked
    None,         // no current preset
};

// The families whose library command leaves no current preset; the others keep theirs.
bool LibraryClearsCurrentPreset(const std::string& family)
{
    return family == "R7A" || family == "Q5M" || family == "R7B" || family == "ZKN52";
}

struct MarkStep {
    const char* name;
    // False when the step cannot be played on the family; it is then skipped.
    bool (*run)(Context& c);
    Ends (*ends)(const std::string& family);
};

Ends AsTheDevices(const std::string&)
{
    return Ends::AsTheDevices;
}

Ends None(const std::string&)
{
    return Ends::None;
}

void PrintTo(const MarkStep& step, std::ostream* out)
{
    *out << step.name;
}

const MarkStep kSteps[] = {
    {"Reset",
     [](Context& c) {
         c.device.ResetCurrentSettings();
         return true;
     },
     // The X9 has no reset.
     [](const std::string& family) { return family == "X9" ? Ends::AsTheDevices : Ends::None; }},
    {"DevicePasted",
     [](Context& c) {
         const MenuCommands menu = CommandsOf(c.held.family.name);
         c.device.OnContextCommand(menu.copyDevice, c.Output(0));
         Recall(c.held.core, c.list, c.device, c.otherSlot);
         if (!c.held.online.Settle())
             return false;
         c.device.OnContextCommand(menu.pasteDevice, c.Output(0));
         return true;
     },
     None},
    {"OutputJoinsChannelLink",
     [](Context& c) {
         OutputJoinsChannelLink(c);
         return true;
     },
     AsTheDevices},
    {"LibraryCommandCancelled",
     [](Context& c) {
         OpenLibraryCommand(c.held.core, c.device, std::nullopt);
         return true;
     },
     [](const std::string& family) { return LibraryClearsCurrentPreset(family) ? Ends::None : Ends::AsTheDevices; }},
    {"StoreThenPresetFile",
     [](Context& c) {
         const std::filesystem::path file = c.folder / (std::string("held.") + c.list.presetFileExtension);
         if (!c.list.savePresetFile(c.device, file))
             return false;
         StoreOther(c);
         return c.list.openPresetFile(c.device, file);
     },
     // The store's answer, which comes after the file, names the slot stored again where the family takes it; the
     // Q5M and the X9 take nothing from it.
     [](const std::string& family) { return family == "Q5M" || family == "X9" ? Ends::None : Ends::AsTheDevices; }},
    {"StoreThenOutputJoinsChannelLink",
     [](Context& c) {
         StoreOther(c);
         OutputJoinsChannelLink(c);
         return true;
     },
     AsTheDevices},
    {"OfflineThenOnlineSending",
     [](Context& c) {
         c.held.online.Release();
         c.held.online.Use(c.device, *c.held.emulated);
         c.held.online.Connect(c.held.core, 1);
         return FamilyOnline::RunUntil([&] { return c.device.IsOnline(); });
     },
     AsTheDevices},
};

std::vector<std::string> FamiliesWithTheByte()
{
    std::vector<std::string> names;
    for (const HeldFamily& family : HeldFamilies())
        if (family.currentPresetInModel != nullptr && family.currentPresetInDevice != nullptr)
            names.emplace_back(family.name);
    return names;
}

class EveryFamilyCurrentPresetMarkOnlineTest : public ::testing::TestWithParam<std::tuple<std::string, MarkStep>> {
protected:
    HeldOnline held{std::get<0>(GetParam())};
};

TEST_P(EveryFamilyCurrentPresetMarkOnlineTest, TheCurrentPresetEndsAsTheDevicesDoes)
{
    CDevice* device = held.GoOnlineAndRead();
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    const PresetList& list = PresetListOf(held.family.name);
    const int recalled = held.family.stored.front() - 1;
    const auto inDevice = [&] {
        return int(held.family.currentPresetInDevice(*held.online.emulator.PlayedAs<IEmuPlayedDevice>(*held.emulated)));
    };
    Recall(held.core, list, *device, recalled);
    ASSERT_TRUE(held.online.Settle());
    ASSERT_EQ(int(held.family.currentPresetInModel(*device)), inDevice());

    CScratchFolder folder;
    Context context{held, *device, list, folder.Path(), held.family.stored.back() - 1};
    const MarkStep& step = std::get<1>(GetParam());
    if (!step.run(context))
        GTEST_SKIP() << "the family cannot play the step";
    ASSERT_TRUE(held.online.Settle());

    if (step.ends(held.family.name) == Ends::None)
        EXPECT_EQ(device->GetCurrentPreset(), -1) << "the program still names a current preset";
    else
        EXPECT_EQ(int(held.family.currentPresetInModel(*device)), inDevice());
    EXPECT_FALSE(device->IsPresetMarkedModified());
    ExpectModelHoldsDevice(held.family, *device, held.online.emulator, *held.emulated, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyCurrentPresetMarkOnlineTest,
                         ::testing::Combine(::testing::ValuesIn(FamiliesWithTheByte()), ::testing::ValuesIn(kSteps)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, MarkStep>>& info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

} // namespace every_family_current_preset_mark
