// A user's edit on a device of each DSP family survives going offline and online again: the device is found by
// discovery into an empty system, edited as a panel control edits it, and read back from the emulated device the
// next time the system goes online. The device's answer to the edit leaves the model holding it.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "tests/devices/shared/DiscoveredFamilyTest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace every_family_edit_online {

struct FamilyEdit {
    const char* device; // as the emulator is asked for it
    const char* what;
    int32_t channel;
    int32_t kind;
    int32_t param;
    int32_t subIndex;
    int32_t value;
    int32_t type;
};

// Each edit differs from what the emulated device starts with.
const FamilyEdit kEdits[] = {
    {"R7A", "output gain", 5, 0, 0, 0, -650, PVT_HUNDREDTHS},
    {"Q5M", "input gain", 1, 0, 0, 0, -650, PVT_HUNDREDTHS},
    {"R7B", "output gain", 9, 0, 0, 0, -650, PVT_HUNDREDTHS},
    {"R7C", "input gain", 2, 0, 0, 0, -650, PVT_HUNDREDTHS},
    {"R7C", "input compressor ratio", 2, 5, 1, 0, 4, PVT_INTEGER},
    {"R7C", "input delay", 3, 2, 0, 0, 2500, PVT_DELAY},
    {"R7C", "output gain", 10, 0, 0, 0, -650, PVT_HUNDREDTHS},
    {"R7C", "output delay", 13, 2, 0, 0, 2500, PVT_DELAY},
    {"ZKN52", "output gain", 1, 0, 0, 0, -650, PVT_HUNDREDTHS},
    {"ZKN52", "output EQ band frequency", 1, 3, 2, 4, 250000, PVT_FREQUENCY},
    {"ZKN52", "output limiter threshold", 1, 4, 0, 0, 1500, PVT_HUNDREDTHS},
    {"X9", "output gain", 3, 0, 0, 0, -650, PVT_HUNDREDTHS},
};

class EveryFamilyEditOnlineTest : public DiscoveredFamilyTest<FamilyEdit> {
protected:
    CParamAddress Address(const CDevice& device) const
    {
        const FamilyEdit& e = GetParam();
        return CParamAddress(device.GetKey(), e.channel, e.kind, e.param, e.subIndex, 0);
    }

    // The value as the program holds it, in the edit's unit.
    int32_t Held(const CDevice& device)
    {
        const CParamValue value = core.GetParamValue(Address(device));
        return GetParam().type == PVT_HUNDREDTHS ? value.GetHundredths() : value.GetInt();
    }
};

TEST_P(EveryFamilyEditOnlineTest, AnEditSurvivesGoingOfflineAndOnline)
{
    const FamilyEdit& e = GetParam();
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    ASSERT_NE(Held(*device), e.value) << "the edit would change nothing";

    const CParamValue edit = e.type == PVT_HUNDREDTHS ? CParamValue(Address(*device), e.value)
                                                      : CParamValue(Address(*device), e.value, e.type);
    ParamRouting::SetParamValue(edit, CParamChange::FromPanel(nullptr, nullptr));
    ASSERT_EQ(Held(*device), e.value);
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(Held(*device), e.value) << "after the device answered the edit";

    online.GoOffline(core);
    core.NewSystem(false);
    device = GoOnline();
    ASSERT_NE(device, nullptr) << "the device was never found and read again";
    EXPECT_EQ(Held(*device), e.value);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyEditOnlineTest, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<FamilyEdit>& info) {
                             std::string name = std::string(info.param.device) + "_" + info.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace every_family_edit_online
