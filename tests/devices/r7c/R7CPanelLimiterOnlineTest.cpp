// The output limiter changed at the R7C's own panel while the program is online: the device tells only that its
// settings changed, and the program, reading every channel again, must end holding the limiter the device holds.

#include "comm/CDevice.h"
#include "core/ParamRouting.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/IEmuFamily.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace held_settings;

constexpr int kLimiterKind = 16;
constexpr std::int32_t kMaxLevel = 2200;

class R7CPanelLimiterOnlineTest : public ::testing::Test, protected HeldOnline {
protected:
    R7CPanelLimiterOnlineTest() : HeldOnline("R7C") {}

    IEmuPlayedDevice* Played() const { return online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated); }
};

// Every field of the limiter the device's panel changes (its first section, in manual mode as the held settings
// keep it), each on an output of its own; the panel takes thresholds relative to the device's maximum level.
TEST_F(R7CPanelLimiterOnlineTest, EachLimiterFieldChangedAtTheDevicesPanelEndsInTheModel)
{
    CDevice* device = GoOnlineAndRead();
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    struct Row {
        const char* what;
        int channel;
        int param;
        std::int32_t atPanel;
        std::int32_t inModel;
    };
    const Row rows[] = {
        {"threshold 1", 9, 1, -1500, -1500 + kMaxLevel},
        {"attack 1", 10, 2, 7300, 7300},
        {"release factor 1", 11, 3, 5, 5},
        {"clip threshold 1", 12, 7, 950, 950},
        {"clip release factor 1", 13, 8, 21, 21},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CParamAddress address(device->GetKey(), row.channel, kLimiterKind, row.param, 0, 0);
        const auto inModel = [&] {
            const CParamValue value = ParamRouting::GetParamValue(address);
            return value.GetType() == PVT_HUNDREDTHS ? value.GetHundredths() : value.GetInt();
        };
        ASSERT_NE(inModel(), row.inModel) << "the held settings hold the value already";
        ASSERT_TRUE(Played()->ChangeAtPanel(row.channel, kLimiterKind, row.param, row.atPanel))
            << "the emulated device makes no such change at its panel";
        EXPECT_TRUE(FamilyOnline::RunUntil([&] { return inModel() == row.inModel; }))
            << "the model never took the change: " << inModel();
        ASSERT_TRUE(online.Settle());
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    }
}

} // namespace
