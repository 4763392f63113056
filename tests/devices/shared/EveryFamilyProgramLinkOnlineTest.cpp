// Channels linked in the program: the program gives each new group its first channel's settings and sends the links
// and every block those copies changed, and the device takes the links without copying anything itself. For each
// family that links channels in the program, a device holding settings unlike the factory's (each channel its own)
// has outputs 1 and 2 linked, then inputs 1 and 2 where the family links inputs; once everything is answered the
// model holds what the emulated device holds, link masks included. The routing wizard mutes the outputs before it
// links them, and those mutes' answers come back after the copies were made: they tell what the device held before
// it takes the blocks queued behind them.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/CRoutingWizardData.h"
#include "core/IRoutingWizardTarget.h"
#include "core/ParamRouting.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/IEmuFamily.h"
#include "tests/emulator/q5m/CEmuQ5M.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"
#include "tests/emulator/x9/CEmuX9.h"
#include "tests/emulator/zkn52/CEmuZKN52.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace every_family_program_link {

using namespace held_settings;
using Bytes = std::vector<std::uint8_t>;

// Channels `first` and `second` of a side (counted from 0 on that side) joined into one group in the masks of
// `count` channels, each mask byte or word holding bit k for channel k of the side.
template <class Mask>
void Join(Mask* masks, int count, int first, int second)
{
    std::uint32_t group = std::uint32_t(masks[first]) | std::uint32_t(masks[second]) | 1u << first | 1u << second;
    for (int k = 0; k < count; ++k)
        if ((group >> k & 1u) != 0)
            masks[k] = Mask(group);
}

// Channel `first` of a side taken out of its group in the same masks: it is linked with itself alone.
template <class Mask>
void Split(Mask* masks, int count, int first)
{
    for (int k = 0; k < count; ++k)
        masks[k] = Mask(std::uint32_t(masks[k]) & ~(1u << first));
    masks[first] = Mask(1u << first);
}

// Channels `first` and `second` of a side joined in `masks`, or `first` taken out of its group where `second` is
// negative.
template <class Mask>
void Relink(Mask* masks, int count, int first, int second)
{
    if (second < 0)
        Split(masks, count, first);
    else
        Join(masks, count, first, second);
}

// A family's links made in the program (channels `first` and `second` of a side, counted from 0 on that side, joined,
// or `first` taken out of its group where `second` is negative), and its current link masks as the model and the emulated device hold them
// in the layout of the device's header.
struct ProgramLinks {
    const char* family;
    bool linksInputs;
    std::function<void(CDevice& device, bool inputs, int first, int second)> link;
    std::function<Bytes(CDevice& device)> inModel;
    std::function<Bytes(const CEmulator& emulator, const CEmulatedDevice& emulated)> inDevice;
};

// Links made through the routing wizard's linking page, its routing mode kept.
void LinkThroughWizard(CDevice& device, bool inputs, int first, int second)
{
    auto& wizard = dynamic_cast<IRoutingWizardTarget&>(device);
    RoutingLinkBytes links = wizard.GetWizardLinks();
    Relink(links.data() + (inputs ? 0 : kRoutingLinkOutputs), inputs ? 4 : 8, first, second);
    wizard.ApplyWizardResult(wizard.GetRoutingMode(), links, CRoutingWizardData(), false, false);
}

Bytes Slice(const std::uint8_t* at, std::size_t size)
{
    return Bytes(at, at + size);
}

const std::vector<ProgramLinks>& Families()
{
    static const std::vector<ProgramLinks> families = {
        {"R7A", true, LinkThroughWizard,
         [](CDevice& d) {
             const RoutingLinkMasks masks = dynamic_cast<IRoutingWizardTarget&>(d).GetLinkMasks();
             return Bytes(masks.begin(), masks.end());
         },
         [](const CEmulator& emulator, const CEmulatedDevice& emulated) {
             return Slice(emulator.PlayedAs<CEmuR7ADevice>(emulated)->Header(0).data() + CEmuR7ADevice::kHeaderLinks,
                          12);
         }},
        {"Q5M", true, LinkThroughWizard,
         [](CDevice& d) {
             const RoutingLinkMasks masks = dynamic_cast<IRoutingWizardTarget&>(d).GetLinkMasks();
             return Bytes(masks.begin(), masks.end());
         },
         [](const CEmulator& emulator, const CEmulatedDevice& emulated) {
             // Twelve mask bytes at 228 of the header.
             return Slice(emulator.PlayedAs<CEmuQ5M>(emulated)->Settings(0).header.data() + 228, 12);
         }},
        {"R7B", true, LinkThroughWizard,
         [](CDevice& d) {
             const RoutingLinkBytes links = dynamic_cast<IRoutingWizardTarget&>(d).GetWizardLinks();
             return Bytes(links.begin(), links.end());
         },
         [](const CEmulator& emulator, const CEmulatedDevice& emulated) {
             // The first of the header's three 16-byte link arrays, at 276.
             return Slice(emulator.PlayedAs<CEmuR7BDevice>(emulated)->Header(0).data() + 276, 16);
         }},
        {"ZKN52", false,
         [](CDevice& d, bool, int first, int second) {
             auto& zkn52 = dynamic_cast<CZKN52Device&>(d);
             std::array<std::int32_t, CZKN52Device::kOutputs> masks = zkn52.GetCurrentHeader().linkMasks;
             Relink(masks.data(), CZKN52Device::kOutputs, first, second);
             zkn52.ApplyLinks(masks);
         },
         [](CDevice& d) {
             Bytes bytes;
             for (const std::int32_t mask : dynamic_cast<CZKN52Device&>(d).GetCurrentHeader().linkMasks)
                 for (int i = 0; i < 4; ++i)
                     bytes.push_back(std::uint8_t(std::uint32_t(mask) >> (8 * i)));
             return bytes;
         },
         [](const CEmulator& emulator, const CEmulatedDevice& emulated) {
             // Sixteen int32 masks at 276 of the header.
             return Slice(emulator.PlayedAs<CEmuZKN52>(emulated)->Preset(0).header.data() + 276,
                          4 * CZKN52Device::kOutputs);
         }},
        {"X9", true,
         [](CDevice& d, bool inputs, int first, int second) {
             auto& x9 = dynamic_cast<CX9Device&>(d);
             std::array<std::uint8_t, 8> masks = x9.GetCurrentHeader().linkMasks;
             Relink(masks.data() + (inputs ? 0 : 4), inputs ? x9.GetInputCount() : x9.GetOutputCount(), first, second);
             x9.SetLinkMasks(masks);
         },
         [](CDevice& d) {
             const std::array<std::uint8_t, 8> masks = dynamic_cast<CX9Device&>(d).GetCurrentHeader().linkMasks;
             return Bytes(masks.begin(), masks.end());
         },
         [](const CEmulator& emulator, const CEmulatedDevice& emulated) {
             // Eight mask bytes at 148 of the header.
             return Slice(emulator.PlayedAs<CEmuX9>(emulated)->Settings(0).header.data() + 148, 8);
         }},
    };
    return families;
}

void PrintTo(const ProgramLinks& links, std::ostream* out)
{
    *out << links.family;
}

class EveryFamilyProgramLinkOnlineTest : public ::testing::TestWithParam<ProgramLinks> {
protected:
    EveryFamilyProgramLinkOnlineTest()
    {
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(Family()));
        Family().hold(online.emulator, *emulated);
        online.FindThroughDiscovery();
    }
    ~EveryFamilyProgramLinkOnlineTest() override { online.GoOffline(core); }

    static const HeldFamily& Family() { return HeldFamilyNamed(GetParam().family); }

    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
};

TEST_P(EveryFamilyProgramLinkOnlineTest, TheDeviceEndsWithTheLinksAndTheCopiesTheModelMade)
{
    const ProgramLinks& links = GetParam();
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    for (const bool inputs : {false, true}) {
        if (inputs && !links.linksInputs)
            continue;
        SCOPED_TRACE(inputs ? "inputs 1 and 2 linked" : "outputs 1 and 2 linked");
        const Bytes before = links.inModel(*device);
        links.link(*device, inputs, 0, 1);
        ASSERT_NE(links.inModel(*device), before) << "the link changed no mask";
        ASSERT_TRUE(online.Settle());
        ExpectModelHoldsDevice(Family(), *device, online.emulator, *emulated, Compared::Current);
        EXPECT_EQ(links.inModel(*device), links.inDevice(online.emulator, *emulated));
    }
}

// The device's linked outputs: a delay set on the second, a gain set on the first, and the first taken out of the
// group, all queued in one turn. The device carries each set onto the other output, as they are linked when it
// takes them, and then takes the blocks the unlink writes, which hold both sets on both outputs; an answer that
// tells the whole of its channel tells the second output's gain from before the gain set, while the unlink, which
// cannot be applied again, covers that set.
TEST_P(EveryFamilyProgramLinkOnlineTest, AnAnswerOfALinkedOutputUnderItsUnlinkLeavesTheModelAsTheDevice)
{
    const ProgramLinks& links = GetParam();
    const HeldFamily& family = Family();
    family.linkDiffering(online.emulator, *emulated);
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    const int firstOutput = preset_list_steps::CommandsOf(family.name).outputsFromZero ? 0 : device->GetInputCount();
    const auto edit = [&](int output, std::int32_t type, std::int32_t value) {
        const CParamAddress address(device->GetKey(), firstOutput + output, type, 0, 0, 0);
        const CParamValue held = ParamRouting::GetParamValue(address);
        ASSERT_NE(held.GetType(), PVT_NONE) << "no value at output " << output;
        ParamRouting::SetParamValue(held.GetType() == PVT_HUNDREDTHS ? CParamValue(address, value)
                                                                     : CParamValue(address, value, held.GetType()),
                                    CParamChange::FromPanel(nullptr, nullptr));
    };
    edit(family.linkedOutputs[1], 2, 300);
    edit(family.linkedOutputs[0], 0, -3000);
    links.link(*device, false, family.linkedOutputs[0], -1);
    ASSERT_TRUE(online.Settle());
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    EXPECT_EQ(links.inModel(*device), links.inDevice(online.emulator, *emulated));
}

// The second output's delay set to the first's, and the two outputs linked, queued in one turn: the link gives the
// second output the first's settings, which leaves the set's own block as it was. The device takes the set before
// the link; an answer that tells the whole of its channel tells every other field of the second output as it was
// before the copy, while the link, which cannot be applied again, still waits: the model must end as the device,
// which takes the copied blocks after.
TEST_P(EveryFamilyProgramLinkOnlineTest, AnAnswerOfTheCopiedOutputUnderItsLinkLeavesTheModelAsTheDevice)
{
    const ProgramLinks& links = GetParam();
    const HeldFamily& family = Family();
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    const int firstOutput = preset_list_steps::CommandsOf(family.name).outputsFromZero ? 0 : device->GetInputCount();
    const CParamAddress source(device->GetKey(), firstOutput, 2, 0, 0, 0);
    const CParamAddress copied(device->GetKey(), firstOutput + 1, 2, 0, 0, 0);
    const CParamValue delay = ParamRouting::GetParamValue(source);
    ASSERT_NE(delay.GetInt(), ParamRouting::GetParamValue(copied).GetInt())
        << "the outputs' delays must differ for the set to be sent";
    ParamRouting::SetParamValue(delay.WithAddress(copied), CParamChange::FromPanel(nullptr, nullptr));
    links.link(*device, false, 0, 1);
    ASSERT_TRUE(online.Settle());
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    EXPECT_EQ(links.inModel(*device), links.inDevice(online.emulator, *emulated));
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyProgramLinkOnlineTest, ::testing::ValuesIn(Families()),
                         [](const ::testing::TestParamInfo<ProgramLinks>& info) {
                             return std::string(info.param.family);
                         });

// A link queued behind a preset command the device has not answered yet: the link cannot be applied again over what
// the device reports meanwhile, so neither can the command or set before it, and the current-preset byte must still
// end as the device's, where the family's device keeps one the model is compared with.
enum class Ahead {
    RecallCrossed, // the program's recall, the device recalling another slot by itself before it takes it
    StoreAndSet,   // a store and a gain set, the device marking its preset for the set after it stored
};

struct LinkBehind {
    const char* name;
    Ahead ahead;
};

void PrintTo(const LinkBehind& row, std::ostream* out)
{
    *out << row.name;
}

const LinkBehind kLinkBehind[] = {
    {"RecallCrossed", Ahead::RecallCrossed},
    {"StoreAndSet", Ahead::StoreAndSet},
};

class EveryFamilyLinkBehindPresetOnlineTest : public ::testing::TestWithParam<std::tuple<ProgramLinks, LinkBehind>> {
protected:
    EveryFamilyLinkBehindPresetOnlineTest()
        : held(Links().family),
          list(preset_list_steps::PresetListOf(Family().name)),
          online(held.online),
          core(held.core),
          emulated(held.emulated)
    {}

    static const ProgramLinks& Links() { return std::get<0>(GetParam()); }
    static const LinkBehind& Row() { return std::get<1>(GetParam()); }
    static const HeldFamily& Family() { return HeldFamilyNamed(Links().family); }
    int Slot(int n) const { return Family().stored[std::size_t(n)] - 1; }
    void EditGain(CDevice& device, int channel, std::int32_t hundredths)
    {
        ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, 0, 0, 0, 0), hundredths),
                                    CParamChange::FromPanel(nullptr, nullptr));
    }

    HeldOnline held;
    const preset_list_steps::PresetList& list;
    FamilyOnline& online;
    CCore& core;
    CEmulatedDevice* emulated;
};

TEST_P(EveryFamilyLinkBehindPresetOnlineTest, TheCurrentPresetEndsAsTheDevicesDoes)
{
    const HeldFamily& family = Family();
    if (family.currentPresetInModel == nullptr)
        GTEST_SKIP() << "the family's current-preset byte is not compared with its device's";
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return family.presetsRead(*device); }));
    ASSERT_TRUE(online.Settle());

    if (Row().ahead == Ahead::RecallCrossed) {
        // A set ahead whose answer is late holds the recall and the link in the queue while the device recalls.
        emulated->DelayNextReply(std::chrono::milliseconds(150));
        EditGain(*device, 0, -1230);
        preset_list_steps::Recall(core, list, *device, Slot(0));
        Links().link(*device, false, 0, 1);
        emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, Slot(1)));
    } else {
        preset_list_steps::Store(core, list, *device, Slot(0));
        EditGain(*device, 0, -1230);
        Links().link(*device, false, 0, 1);
    }
    ASSERT_TRUE(online.Settle());
    const std::uint8_t held = family.currentPresetInDevice(*online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated));
    EXPECT_EQ(int(family.currentPresetInModel(*device)), int(held));
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyLinkBehindPresetOnlineTest,
                         ::testing::Combine(::testing::ValuesIn(Families()), ::testing::ValuesIn(kLinkBehind)),
                         [](const ::testing::TestParamInfo<std::tuple<ProgramLinks, LinkBehind>>& info) {
                             return std::string(std::get<0>(info.param).family) + "_" + std::get<1>(info.param).name;
                         });

} // namespace every_family_program_link
