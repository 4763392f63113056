// A user clicking quickly: a store, a recall (or a delete) and a channel's new name wait together behind a gain
// whose answer comes first, and a gain set follows them. The device takes them in order: the current preset ends as
// the last store, recall or delete left it, marked changed by the set that follows, and the channel keeps its name.
// The model must end so too, whatever it applies again over the first answer.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "devices/x9/CX9Device.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/q5m/CEmuQ5M.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"
#include "tests/emulator/x9/CEmuX9.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>

namespace every_family_wait_behind_channel_name {

using namespace held_settings;
using namespace preset_list_steps;

struct NamingFamily {
    const char* name;
    std::int32_t channelNameParam; // the device-level parameter a channel's name is typed into
};

void PrintTo(const NamingFamily& family, std::ostream* out)
{
    *out << family.name;
}

const NamingFamily kFamilies[] = {{"Q5M", 20}, {"R7B", 21}, {"R7A", 21}};

// After the store over the first held slot and the recall of the second: whether the recalled slot is deleted too.
enum class Last { Recall, Delete };

void PrintTo(Last last, std::ostream* out)
{
    *out << (last == Last::Recall ? "Recall" : "Delete");
}

constexpr int kNamedChannel = 2;
const std::string kName = "Kick";

void EditGain(CDevice& device, int channel, std::int32_t hundredths)
{
    ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, 0, 0, 0, 0), hundredths),
                                CParamChange::FromPanel(nullptr, nullptr));
}

class EveryFamilyWaitBehindChannelNameOnlineTest : public ::testing::TestWithParam<std::tuple<NamingFamily, Last>> {
protected:
    static const NamingFamily& Naming() { return std::get<0>(GetParam()); }
    static Last LastStep() { return std::get<1>(GetParam()); }

    HeldOnline held{Naming().name};
};

TEST_P(EveryFamilyWaitBehindChannelNameOnlineTest, TheCurrentPresetEndsAsTheDevicesDoes)
{
    CDevice* device = held.GoOnlineAndRead();
    ASSERT_NE(device, nullptr);
    const PresetList& list = PresetListOf(Naming().name);
    const int stored = held.family.stored[0] - 1;
    const int recalled = held.family.stored[1] - 1;

    // All in one turn of the user interface: the first gain is written, and its answer is taken while the rest wait.
    EditGain(*device, 0, -450);
    Store(held.core, list, *device, stored);
    SelectRow(held.core, list, *device, recalled);
    Recall(held.core, list, *device, recalled);
    if (LastStep() == Last::Delete)
        Delete(held.core, list, *device, recalled);
    held.core.SetParamValue(CParamValue(CParamAddress(device->GetKey(), CParamAddress::kDeviceLevel, kNamedChannel,
                                                      Naming().channelNameParam, 0, 0),
                                        kName),
                            CParamChange{});
    EditGain(*device, 1, -1200);
    ASSERT_TRUE(held.online.Settle());

    if (LastStep() == Last::Recall) {
        EXPECT_EQ(device->GetCurrentPreset(), recalled) << "the device recalled the slot after it stored the other";
        EXPECT_TRUE(device->IsPresetMarkedModified()) << "the device marked the recalled preset for the last set";
    } else {
        EXPECT_EQ(device->GetCurrentPreset(), -1) << "the device deleted the preset it had recalled";
    }
    if (held.family.currentPresetInDevice != nullptr) {
        const std::uint8_t inDevice =
            held.family.currentPresetInDevice(*held.online.emulator.PlayedAs<IEmuPlayedDevice>(*held.emulated));
        EXPECT_EQ(int(held.family.currentPresetInModel(*device)), int(inDevice));
    }
    EXPECT_EQ(device->GetChannelName(kNamedChannel), kName);
    ExpectModelHoldsDevice(held.family, *device, held.online.emulator, *held.emulated, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyWaitBehindChannelNameOnlineTest,
                         ::testing::Combine(::testing::ValuesIn(kFamilies),
                                            ::testing::Values(Last::Recall, Last::Delete)),
                         [](const ::testing::TestParamInfo<std::tuple<NamingFamily, Last>>& info) {
                             return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == Last::Recall
                                                                                     ? "_StoreThenRecall"
                                                                                     : "_StoreRecallThenDelete");
                         });

// The same with a preset file opened in place of the name: what the file does to the current settings the program
// cannot apply again, so the store and the recall waiting before it are not applied again over the first answer.
// What the recall did to the current-preset byte the program then knows only by reading it back from the device.
struct FileFamily {
    const char* name;
    // The current-preset byte the emulated device holds.
    std::uint8_t (*inDevice)(const CEmulator& emulator, const CEmulatedDevice& emulated);
};

void PrintTo(const FileFamily& family, std::ostream* out)
{
    *out << family.name;
}

const FileFamily kFileFamilies[] = {
    {"R7A",
     [](const CEmulator& emulator, const CEmulatedDevice& emulated) {
         return emulator.PlayedAs<CEmuR7ADevice>(emulated)->Info()[CEmuR7ADevice::kInfoCurrentPreset];
     }},
    {"Q5M",
     [](const CEmulator& emulator, const CEmulatedDevice& emulated) {
         constexpr std::size_t kCurrentPresetAt = 83;
         return emulator.PlayedAs<CEmuQ5M>(emulated)->InfoRecord()[kCurrentPresetAt];
     }},
    {"ZKN52",
     [](const CEmulator& emulator, const CEmulatedDevice& emulated) {
         return HeldFamilyNamed("ZKN52").currentPresetInDevice(*emulator.PlayedAs<IEmuPlayedDevice>(emulated));
     }},
};

class EveryFamilyWaitBehindPresetFileOnlineTest : public ::testing::TestWithParam<FileFamily> {
protected:
    HeldOnline held{GetParam().name};
};

TEST_P(EveryFamilyWaitBehindPresetFileOnlineTest, TheCurrentPresetIsReadBackFromTheDevice)
{
    CDevice* device = held.GoOnlineAndRead();
    ASSERT_NE(device, nullptr);
    const PresetList& list = PresetListOf(GetParam().name);
    ASSERT_NE(list.openPresetFile, nullptr);
    const int stored = held.family.stored[0] - 1;
    const int recalled = held.family.stored[1] - 1;
    CScratchFolder folder;
    const std::filesystem::path file = folder / (std::string("held.") + list.presetFileExtension);
    ASSERT_TRUE(list.savePresetFile(*device, file));
    ASSERT_TRUE(held.online.Settle());

    EditGain(*device, 0, -450);
    Store(held.core, list, *device, stored);
    SelectRow(held.core, list, *device, recalled);
    Recall(held.core, list, *device, recalled);
    ASSERT_TRUE(list.openPresetFile(*device, file));
    EditGain(*device, 1, -1200);
    ASSERT_TRUE(held.online.Settle());

    const std::uint8_t inDevice = GetParam().inDevice(held.online.emulator, *held.emulated);
    EXPECT_EQ(device->GetCurrentPreset(), (inDevice & 0x7F) - 1);
    EXPECT_EQ(device->IsPresetMarkedModified(), (inDevice & 0x80) != 0);
    ExpectModelHoldsDevice(held.family, *device, held.online.emulator, *held.emulated, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyWaitBehindPresetFileOnlineTest, ::testing::ValuesIn(kFileFamilies),
                         [](const ::testing::TestParamInfo<FileFamily>& info) { return std::string(info.param.name); });

// Sets of the X9's EQ, matrix, delay and compressor, then a store into an empty slot and new channel names, at once:
// the device stores the settings the sets left, the compressor's release carried to the input its link joins, and
// the stored slot is its current preset, unchanged since.
TEST(X9WaitBehindChannelNameOnlineTest, TheStoredSlotAndTheCurrentPresetEndAsTheDevicesDo)
{
    HeldOnline held("X9");
    auto* x9 = held.online.emulator.PlayedAs<CEmuX9>(*held.emulated);
    ASSERT_NE(x9, nullptr);
    // Inputs 0 and 1 linked at the device: its link carries a set of input 0 to input 1.
    CEmuX9Settings linked = x9->Settings(0);
    linked.header[148] = 0x3;
    linked.header[149] = 0x3;
    x9->SetSettings(0, linked);
    CDevice* device = held.GoOnlineAndRead();
    ASSERT_NE(device, nullptr);
    const PresetList& list = PresetListOf("X9");
    constexpr int kSlot = 24;
    ASSERT_FALSE(x9->IsStored(kSlot));

    const auto edit = [&](int channel, std::int32_t kind, std::int32_t param, std::int32_t sub, std::int32_t extra,
                          std::int32_t value) {
        const CParamAddress address(device->GetKey(), channel, kind, param, sub, extra);
        const CParamValue current = ParamRouting::GetParamValue(address);
        ASSERT_NE(current.GetType(), PVT_NONE);
        ParamRouting::SetParamValue(current.GetType() == PVT_HUNDREDTHS
                                        ? CParamValue(address, value)
                                        : CParamValue(address, value, current.GetType()),
                                    CParamChange::FromPanel(nullptr, nullptr));
    };
    edit(0, 3, 1, 0, 0, -900);                                       // input 0's first EQ band's gain
    edit(device->GetInputCount(), 1, 0, device->GetKey(), 0, -1500); // a crosspoint of output 0
    edit(0, 2, 0, 0, 0, 1300);                                       // input 0's delay
    edit(0, 5, 3, 0, 0, 12000);                                      // input 0's compressor release
    SelectRow(held.core, list, *device, kSlot);
    Recall(held.core, list, *device, kSlot);
    Store(held.core, list, *device, kSlot);
    held.core.SetParamValue(
        CParamValue(CParamAddress(device->GetKey(), CParamAddress::kDeviceLevel, 1, CX9Device::kCmdChannelName, 0, 0),
                    kName),
        CParamChange{});
    ASSERT_TRUE(held.online.Settle());

    ASSERT_TRUE(x9->IsStored(kSlot));
    const CEmuX9Settings stored = x9->Settings(kSlot + 1);
    ASSERT_EQ(stored.inputs[1].compressor.release, stored.inputs[0].compressor.release)
        << "the device's link carried the release to input 1";
    EXPECT_EQ(int(dynamic_cast<CX9Device&>(*device).GetCurrentPresetByte()), int(x9->InfoRecord()[81]));
    EXPECT_EQ(int(dynamic_cast<CX9Device&>(*device).GetCurrentPresetByte()), kSlot)
        << "the device stored its current preset last";
    ExpectStoredFromCurrentHeld(held.family, *device, held.online.emulator, *held.emulated, kSlot + 1);
    ExpectModelHoldsDevice(held.family, *device, held.online.emulator, *held.emulated, Compared::Current);
}

} // namespace every_family_wait_behind_channel_name
