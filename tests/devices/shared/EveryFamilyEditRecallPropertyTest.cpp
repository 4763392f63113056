// Edits and recalls in any order end with the model, the device and the saved file holding the same values: for a
// device of each DSP family that holds settings of its own in its current settings and stored presets, a fixed-seed
// random sequence of bursts (edits of gains, mutes and delays as a panel control makes them, and the program's own
// recalls of stored presets, sent back to back within a burst: an edit then a recall, a recall then an edit, edits
// on both sides of a recall, two recalls) is run against the emulated device. Once the device has answered each
// burst, the model holds what the device holds; at the end, so does the system file saved then and opened again.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/RecordingWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace every_family_edit_recall {

using namespace held_settings;

// An edit the sequence can make: one value of a channel's block, in steps inside a range the block admits.
struct EditKind {
    const char* what;
    std::int32_t kind;
    std::int32_t param;
    std::int32_t type;
    std::int32_t lowest, highest, step;
};

const EditKind kEditKinds[] = {
    {"gain", 0, 0, PVT_HUNDREDTHS, -4000, 1000, 10},
    {"mute", 0, 1, PVT_BOOL, 0, 1, 1},
    {"delay", 2, 0, PVT_DELAY, 0, 9990, 10},
};

// The program's own recall of a stored slot, as its preset list and recall button ask for it.
using Recall = void (*)(CCore& core, CDevice& device, int slot);

template <class Device>
void RecallThroughDevice(CCore&, CDevice& device, int slot)
{
    dynamic_cast<Device&>(device).RecallPreset(slot);
}

void RecallX9(CCore& core, CDevice& device, int slot)
{
    const std::int32_t key = device.GetKey();
    core.SetParamValue(CParamValue(CParamAddress(key, -1, 0, CX9Device::kCmdPresetList, CX9Device::kSelectedRow, 0),
                                   slot, PVT_INTEGER),
                       CParamChange::FromPanel(nullptr, nullptr));
    core.SetParamValue(CParamValue(CParamAddress(key, -1, 0, CX9Device::kCmdRecall, 0, 0), 1, PVT_INTEGER),
                       CParamChange::FromPanel(nullptr, nullptr));
}

void RecallZKN52(CCore&, CDevice& device, int slot)
{
    dynamic_cast<CZKN52Device&>(device).RecallPresetFromPanel(slot);
}

struct PropertyFamily {
    const char* name;
    Recall recall;
    int channels; // the channels edited: 0 to channels - 1, or every input and output at 0
    std::uint32_t seed;
};

const PropertyFamily kPropertyFamilies[] = {
    {"R7A", RecallThroughDevice<CR7ADevice>, 0, 701},
    {"Q5M", RecallThroughDevice<CQ5MDevice>, 0, 702},
    {"X9", RecallX9, 0, 703},
    {"R7B", RecallThroughDevice<CR7BDevice>, 0, 704},
    {"ZKN52", RecallZKN52, CZKN52Device::kOutputs, 705}, // its channels are its outputs
    {"R7C", RecallThroughDevice<CR7CDevice>, 0, 706},
};

const HeldFamily& HeldFamilyNamed(const std::string& name)
{
    for (const HeldFamily& family : HeldFamilies())
        if (name == family.name)
            return family;
    throw std::logic_error("no held settings for the family " + name);
}

class EveryFamilyEditRecallPropertyTest : public ::testing::TestWithParam<PropertyFamily> {
protected:
    static constexpr int kBursts = 10;
    static constexpr int kMaxBurst = 4;

    EveryFamilyEditRecallPropertyTest() : family(HeldFamilyNamed(GetParam().name))
    {
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("edit-recall-" + std::to_string(getpid()) + "-" + GetParam().name);
        std::filesystem::create_directories(folder);
    }
    ~EveryFamilyEditRecallPropertyTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // One step of a burst, described for the failure message, and made.
    std::string Step(std::mt19937& random, CDevice& device)
    {
        std::uniform_int_distribution<int> coin(0, 2);
        if (coin(random) == 0) {
            std::uniform_int_distribution<std::size_t> pick(0, family.stored.size() - 1);
            const int slot = family.stored[pick(random)] - 1;
            GetParam().recall(core, device, slot);
            return "recall slot " + std::to_string(slot);
        }
        std::uniform_int_distribution<std::size_t> kindOf(0, std::size(kEditKinds) - 1);
        const EditKind& kind = kEditKinds[kindOf(random)];
        const int channels =
            GetParam().channels > 0 ? GetParam().channels : device.GetInputCount() + device.GetOutputCount();
        std::uniform_int_distribution<int> channelOf(0, channels - 1);
        std::uniform_int_distribution<std::int32_t> stepOf(0, (kind.highest - kind.lowest) / kind.step);
        const int channel = channelOf(random);
        const std::int32_t value = kind.lowest + kind.step * stepOf(random);
        const CParamAddress address(device.GetKey(), channel, kind.kind, kind.param, 0, 0);
        const CParamValue edit =
            kind.type == PVT_HUNDREDTHS ? CParamValue(address, value) : CParamValue(address, value, kind.type);
        ParamRouting::SetParamValue(edit, CParamChange::FromPanel(nullptr, nullptr));
        return std::string(kind.what) + " of channel " + std::to_string(channel) + " to " + std::to_string(value);
    }

    const HeldFamily& family;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
    RecordingWindow window;
    std::filesystem::path folder;
};

TEST_P(EveryFamilyEditRecallPropertyTest, EditsAndRecallsInAnyOrderLeaveTheModelTheDeviceAndTheFileAlike)
{
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return family.presetsRead(*device); }));
    ASSERT_TRUE(online.Settle());

    std::mt19937 random(GetParam().seed);
    std::uniform_int_distribution<int> burstSize(1, kMaxBurst);
    std::ostringstream steps;
    for (int burst = 0; burst < kBursts; ++burst) {
        steps << "burst " << burst << ":";
        for (int n = burstSize(random); n > 0; --n)
            steps << " " << Step(random, *device) << ";";
        steps << "\n";
        ASSERT_TRUE(online.Settle()) << steps.str();
        SCOPED_TRACE(steps.str());
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
        if (HasFailure())
            return;
    }

    const std::filesystem::path path = folder / "edited.vma";
    ASSERT_TRUE(core.SaveSystemFile(path));
    online.GoOffline(core);
    core.NewSystem(false);
    ASSERT_TRUE(core.OpenSystemFile(path));
    CDevice* reopened = core.FindDeviceByMAC(HeldDeviceMac(*emulated));
    ASSERT_NE(reopened, nullptr) << "the saved file holds no such device";
    SCOPED_TRACE("saved and opened again after\n" + steps.str());
    ExpectModelHoldsDevice(family, *reopened, online.emulator, *emulated, Compared::Filed);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyEditRecallPropertyTest, ::testing::ValuesIn(kPropertyFamilies),
                         [](const ::testing::TestParamInfo<PropertyFamily>& info) { return info.param.name; });

} // namespace every_family_edit_recall
