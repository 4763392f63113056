// A crosspoint the user edits while a recall of the program's waits behind a set the device takes late and a read of
// the device's settings, which a change at its panel asked for: the recalled slot leaves the matrices alone, and the
// edit turns the crossover routing into free routing, so the routing and link messages go with the crosspoint's. The
// device ends with the crosspoint as edited, and so must the model: the routing's messages do what they do, not
// what the crosspoint's frame does, and the read's answers, which tell the crosspoint from before the edit, do not
// stand over it.

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "foundation/ObjectType.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"
#include "tests/emulator/r7b/CEmuR7BSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace crosspoint_over_waiting_recall {

using namespace held_settings;

constexpr std::size_t kRecallFlags = 264;
constexpr std::size_t kRoutingMode = 273;
constexpr std::int32_t kKeepMatrices = 0x4;
constexpr std::uint8_t kCrossoverRouting = 3;
constexpr int kInputs = 8;

class CrosspointOverWaitingRecallOnlineTest : public ::testing::Test, protected HeldOnline {
protected:
    CrosspointOverWaitingRecallOnlineTest() : HeldOnline("R7B") {}
    ~CrosspointOverWaitingRecallOnlineTest() override { CConnectionTimings::Set(m_before); }

    CEmuR7BDevice& Played() { return *online.emulator.PlayedAs<CEmuR7BDevice>(*emulated); }

    // The current settings and `slot` in a crossover routing, the slot's recall leaving both matrices alone.
    void HoldCrossoverRouting(int slot)
    {
        std::vector<std::uint8_t> current = Played().Header(0);
        current[kRoutingMode] = kCrossoverRouting;
        Played().SetHeader(0, current);
        std::vector<std::uint8_t> stored = Played().Header(slot + 1);
        stored[kRoutingMode] = kCrossoverRouting;
        std::vector<std::uint8_t> flags;
        EmuPutInt32(flags, EmuGetInt32(stored.data() + kRecallFlags) | kKeepMatrices);
        std::copy(flags.begin(), flags.end(), stored.begin() + std::ptrdiff_t(kRecallFlags));
        Played().SetHeader(slot + 1, stored);
    }

    const CConnectionTimings m_before =
        CConnectionTimings::Set(FamilyOnline::WritingAgainSoon(CConnectionTimings::Get()));
};

TEST_F(CrosspointOverWaitingRecallOnlineTest, TheEditedCrosspointStandsOverTheRecallAndTheRoutingItSwitched)
{
    const int slot = family.stored.front() - 1;
    HoldCrossoverRouting(slot);
    CDevice* device = GoOnlineAndRead();
    ASSERT_NE(device, nullptr);
    const std::int32_t key = device->GetKey();
    const int output = 12;
    const int input = 3;
    const CParamAddress crosspoint(key, output, ObjectType::kMatrix, 0, key, input);
    ASSERT_NE(device->GetValue(crosspoint).GetHundredths(), -3500);

    // A set the device takes only once it was written again, and a read of the device; the recall and the edit wait
    // behind them.
    emulated->DelayNextReply(std::chrono::milliseconds(400));
    core.SetParamValue(CParamValue(CParamAddress(key, 1, ObjectType::kGain, 0, 0, 0), -700), CParamChange{});
    const std::size_t reads = emulated->CountCommand(DEVCMD_GET_INFO);
    Played().SendSettingsChanged();
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_GET_INFO) > reads; }));
    preset_list_steps::Recall(core, preset_list_steps::PresetListOf("R7B"), *device, slot);
    core.SetParamValue(CParamValue(crosspoint, -3500), CParamChange{});
    ASSERT_TRUE(online.Settle());

    const std::size_t at = std::size_t(input) * 8 + std::size_t(output - kInputs);
    EXPECT_EQ(Played().Settings(0).matrix[at].gain, -3500) << "the device never took the edit";
    EXPECT_EQ(device->GetValue(crosspoint).GetHundredths(), -3500);
    EXPECT_NE(Played().Header(0)[kRoutingMode], kCrossoverRouting) << "the edit left the crossover routing";
}

} // namespace crosspoint_over_waiting_recall
