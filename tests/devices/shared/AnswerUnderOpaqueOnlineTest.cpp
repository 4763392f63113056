// The answer to a set tells what the device holds once it took the set; a preset file opened, or channels linked in
// the program, behind it and still waiting, the device takes afterwards. Taking the answer puts the set's value over
// what the model shows of the file or the link, which cannot be applied again over it, so the device is read once
// that is answered: the model ends as the device does. So with the answer to a store, which gives the current
// settings the stored slot's recall flags, under the file's header.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CRoutingWizardData.h"
#include "core/IRoutingWizardTarget.h"
#include "core/ParamRouting.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/IEmuFamily.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <tuple>

namespace answer_under_opaque {

using namespace held_settings;
using namespace preset_list_steps;

// What waits behind the answered message when its answer comes.
enum class Behind {
    File, // a preset file opened
    Link, // the first two inputs linked through the routing wizard's linking page
};

// What the answer answers.
enum class Answered {
    Set,   // a gain set
    Store, // a store into the first slot the device holds stored
    // the same store behind the same file opened: taken again over the answers to the file, the store covers the
    // header of the file opened behind it
    StoreBehindFile,
};

struct Row {
    const char* name;
    Behind behind;
    Answered answered = Answered::Set;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

const Row kRows[] = {
    {"FileOpenedBehindSet", Behind::File},
    {"InputsLinkedBehindSet", Behind::Link},
    {"FileOpenedBehindStore", Behind::File, Answered::Store},
    {"FileOpenedBehindStoreBehindFile", Behind::File, Answered::StoreBehindFile},
};

class AnswerUnderOpaqueOnlineTest : public ::testing::TestWithParam<std::tuple<HeldFamily, Row>> {
protected:
    AnswerUnderOpaqueOnlineTest()
        : held(std::get<0>(GetParam()).name),
          family(held.family),
          list(PresetListOf(family.name)),
          online(held.online),
          core(held.core),
          emulated(held.emulated)
    {
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("answer-under-opaque-" + std::to_string(getpid()) + "-" + family.name + "-" + row().name);
        std::filesystem::create_directories(folder);
    }
    ~AnswerUnderOpaqueOnlineTest() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static const Row& row() { return std::get<1>(GetParam()); }
    static void EditGain(CDevice& device, int channel, std::int32_t hundredths)
    {
        ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, 0, 0, 0, 0), hundredths),
                                    CParamChange::FromPanel(nullptr, nullptr));
    }
    // Inputs 0 and 1 in one link group, as the wizard's linking page makes it, its routing mode kept: input 1
    // takes input 0's settings.
    static void LinkFirstInputs(IRoutingWizardTarget& wizard)
    {
        RoutingLinkBytes links = wizard.GetWizardLinks();
        const auto group = std::uint8_t(links[0] | links[1] | 0x3);
        for (int k = 0; k < kRoutingLinkOutputs; ++k)
            if ((group >> k & 1) != 0)
                links[std::size_t(k)] = group;
        wizard.ApplyWizardResult(wizard.GetRoutingMode(), links, CRoutingWizardData(), false, false);
    }

    HeldOnline held;
    const HeldFamily& family;
    const PresetList& list;
    FamilyOnline& online;
    CCore& core;
    CEmulatedDevice* emulated;
    std::filesystem::path folder;
};

TEST_P(AnswerUnderOpaqueOnlineTest, TheModelEndsAsTheDeviceDoes)
{
    if (row().behind == Behind::File && list.openPresetFile == nullptr)
        GTEST_SKIP() << family.name << " opens no preset file here";
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    auto* wizard = dynamic_cast<IRoutingWizardTarget*>(device);
    if (row().behind == Behind::Link && (wizard == nullptr || device->GetInputCount() < 2))
        GTEST_SKIP() << family.name << " links no inputs through the routing wizard";
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return family.presetsRead(*device); }));
    EditGain(*device, 0, -450);
    ASSERT_TRUE(online.Settle());
    const std::filesystem::path presetFile = folder / (std::string("held.") + list.presetFileExtension);
    if (row().behind == Behind::File) {
        ASSERT_TRUE(list.savePresetFile(*device, presetFile));
    }

    // All queued in one turn of the user interface: the answer is taken with what follows it waiting. The set is of
    // the channel the link copies onto.
    if (row().answered == Answered::StoreBehindFile) {
        ASSERT_TRUE(list.openPresetFile(*device, presetFile));
    }
    if (row().answered != Answered::Set)
        Store(core, list, *device, family.stored.front() - 1);
    else
        EditGain(*device, 1, -1200);
    if (row().behind == Behind::File) {
        ASSERT_TRUE(list.openPresetFile(*device, presetFile));
    } else {
        LinkFirstInputs(*wizard);
    }
    ASSERT_TRUE(online.Settle());
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    EXPECT_EQ(HeaderDifference(family, HeaderInModel(family, *device, 0),
                               HeaderInDevice(family, *online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated), 0)),
              "");
}

INSTANTIATE_TEST_SUITE_P(Families, AnswerUnderOpaqueOnlineTest,
                         ::testing::Combine(::testing::ValuesIn(HeldFamilies()), ::testing::ValuesIn(kRows)),
                         [](const ::testing::TestParamInfo<std::tuple<HeldFamily, Row>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace answer_under_opaque
