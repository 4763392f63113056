// A device name the user types while the program reads the device back (a recall it sent was never answered, so it
// cannot tell what the device holds) is the name the device ends with, since the device takes the name after it
// answered the read's information request with the old one; the model keeps the typed name over that answer, and so
// does the system file saved then. For a device of each DSP family.

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

namespace device_name_read_back {

using namespace held_settings;

struct NamedFamily {
    const char* name;
    std::int32_t nameId; // the device-level parameter the panel's name field sets
};

void PrintTo(const NamedFamily& family, std::ostream* out)
{
    *out << family.name;
}

const NamedFamily kFamilies[] = {
    {"R7A", 8}, {"Q5M", 7}, {"R7B", 10}, {"R7C", 11}, {"ZKN52", 8}, {"X9", 4},
};

class DeviceNameReadBackOnlineTest : public ::testing::TestWithParam<NamedFamily>, protected HeldOnline {
protected:
    DeviceNameReadBackOnlineTest() : HeldOnline(GetParam().name) {}
    ~DeviceNameReadBackOnlineTest() override { CConnectionTimings::Set(m_before); }

    const CConnectionTimings m_before =
        CConnectionTimings::Set(FamilyOnline::WritingAgainSoon(CConnectionTimings::Get()));

    // The name the device last took from the program, empty for none.
    std::string NameTaken() const
    {
        std::string name;
        for (const auto& event : emulated->Events())
            if (!event.sent && event.frame.index == DEVICE_OBJECT_INDEX && event.frame.command == DEVCMD_SET_NAME &&
                event.frame.payload.size() > 4)
                name.assign(reinterpret_cast<const char*>(event.frame.payload.data() + 4),
                            strnlen(reinterpret_cast<const char*>(event.frame.payload.data() + 4),
                                    event.frame.payload.size() - 4));
        return name;
    }
};

TEST_P(DeviceNameReadBackOnlineTest, ANameTypedWhileTheDeviceIsReadBackIsKept)
{
    CDevice* device = GoOnlineAndRead();
    ASSERT_NE(device, nullptr);
    const std::string before = device->GetName();

    // The device, busy, never takes a recall, which the program gives up after its writes again and reads the device
    // back; the device answers the read's information request late, and the user names it meanwhile.
    const std::size_t infos = emulated->CountCommand(DEVCMD_GET_INFO);
    emulated->IgnoreNextRequests(DEVCMD_RECALL_PRESET, CConnectionTimings::Get().maxMissed + 2);
    emulated->DelayNextReply(std::chrono::milliseconds(300));
    preset_list_steps::Recall(core, preset_list_steps::PresetListOf(GetParam().name), *device,
                              family.stored.front() - 1);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_GET_INFO) > infos; }));
    const std::string typed = "Stage Left Rack";
    ASSERT_NE(before, typed);
    core.SetParamValue(CParamValue(CParamAddress(device->GetKey(), -1, 0, GetParam().nameId, 0, 0), typed),
                       CParamChange{});
    ASSERT_TRUE(online.Settle());

    EXPECT_EQ(NameTaken(), typed) << "the device never took the name";
    EXPECT_EQ(device->GetName(), typed);
    CScratchFolder folder;
    CDevice* reopened = SaveAndOpenAgain(core, online, folder / "named.vma", HeldDeviceMac(*emulated));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetName(), typed) << "in the system file";
}

INSTANTIATE_TEST_SUITE_P(Families, DeviceNameReadBackOnlineTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<NamedFamily>& info) { return info.param.name; });

} // namespace device_name_read_back
