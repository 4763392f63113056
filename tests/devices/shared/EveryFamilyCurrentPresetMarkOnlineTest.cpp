// The device keeps the number of its current preset and marks it changed for every write of its current settings,
// whoever makes it: a reset to defaults, a paste, a link's copy of a channel, a preset file opened; the library
// command, which writes the stored slots only, leaves it alone, its dialog cancelled too. For a device of each DSP
// family whose current-preset byte the tests read, the program recalls a stored slot and then does one of those,
// some behind a store that still waits when the write is queued (so the store's answer comes while the write waits,
// and the program must apply the write's mark again over it). The model's byte must end as the device's.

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

struct MarkStep {
    const char* name;
    // False when the step cannot be played on the family; it is then skipped.
    bool (*run)(Context& c);
};

void PrintTo(const MarkStep& step, std::ostream* out)
{
    *out << step.name;
}

const MarkStep kSteps[] = {
    {"Reset",
     [](Context& c) {
         c.device.ResetCurrentSettings();
         return true;
     }},
    {"DevicePasted",
     [](Context& c) {
         const MenuCommands menu = CommandsOf(c.held.family.name);
         c.device.OnContextCommand(menu.copyDevice, c.Output(0));
         Recall(c.held.core, c.list, c.device, c.otherSlot);
         if (!c.held.online.Settle())
             return false;
         c.device.OnContextCommand(menu.pasteDevice, c.Output(0));
         return true;
     }},
    {"OutputJoinsChannelLink",
     [](Context& c) {
         OutputJoinsChannelLink(c);
         return true;
     }},
    {"LibraryCommandCancelled",
     [](Context& c) {
         OpenLibraryCommand(c.held.core, c.device, std::nullopt);
         return true;
     }},
    {"StoreThenPresetFile",
     [](Context& c) {
         const std::filesystem::path file = c.folder / (std::string("held.") + c.list.presetFileExtension);
         if (!c.list.savePresetFile(c.device, file))
             return false;
         StoreOther(c);
         return c.list.openPresetFile(c.device, file);
     }},
    {"StoreThenOutputJoinsChannelLink",
     [](Context& c) {
         StoreOther(c);
         OutputJoinsChannelLink(c);
         return true;
     }},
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
    if (!std::get<1>(GetParam()).run(context))
        GTEST_SKIP() << "the family cannot play the step";
    ASSERT_TRUE(held.online.Settle());

    EXPECT_EQ(int(held.family.currentPresetInModel(*device)), inDevice());
    ExpectModelHoldsDevice(held.family, *device, held.online.emulator, *held.emulated, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyCurrentPresetMarkOnlineTest,
                         ::testing::Combine(::testing::ValuesIn(FamiliesWithTheByte()), ::testing::ValuesIn(kSteps)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, MarkStep>>& info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

} // namespace every_family_current_preset_mark
