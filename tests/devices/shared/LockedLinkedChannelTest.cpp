// A user's change of a channel whose value a locked preset keeps, on a device linked with another of its family:
// the change is refused, and a refused change changes nothing anywhere. Neither device's channel moves, nothing is
// queued for either device, the document is not marked modified and the step the control recorded is taken back.

#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/CLink.h"
#include "core/ParamRouting.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/x9/CX9Device.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyDevices.h"
#include "tests/devices/shared/RecordingWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace locked_linked_channel {

constexpr std::int32_t kLockedKey = 7;
constexpr std::int32_t kPartnerKey = 8;
// Input 1's gain: every one of the families has it.
constexpr int kChannel = 1;
// The gain block's own lock byte; bit 0 keeps the gain.
constexpr int kLockByte = 6;

struct Family {
    const char* name;
    CDevice* (*add)(CCore& core, std::int32_t key);
};

void PrintTo(const Family& family, std::ostream* out)
{
    *out << family.name;
}

template <class Device, std::int32_t kModel>
CDevice* Add(CCore& core, std::int32_t key)
{
    const std::uint8_t mac[6] = {0x02, 0x4C, 0x4B, 0x00, 0x00, std::uint8_t(key)};
    return CCoreTestAccess::AddDevice(core, MakeFamilyDevice<Device>(core, kModel, key, "Stage", CMACAddress(mac)));
}

const Family kFamilies[] = {
    {"R7A", Add<CR7ADevice, 301>},
    {"R7B", Add<CR7BDevice, 501>},
    {"Q5M", Add<CQ5MDevice, 201>},
    {"X9", Add<CX9Device, 203>},
};

std::size_t TakeQueue(CDevice& device)
{
    std::lock_guard lock(device.GetMutex());
    const std::size_t queued = device.GetQueue().size();
    device.ClearQueue();
    return queued;
}

class LockedLinkedChannelTest : public ::testing::TestWithParam<Family> {
protected:
    LockedLinkedChannelTest()
    {
        core.SetMainWindow(&window);
        locked = GetParam().add(core, kLockedKey);
        partner = GetParam().add(core, kPartnerKey);
        CCoreTestAccess::SetOnline(core, true);
        CLink* link = core.AddLink(std::make_unique<CLink>(CLink::DeviceLink));
        link->AddMember(CParamAddress(kLockedKey, 0, 0, 0, 0, 0));
        link->AddMember(CParamAddress(kPartnerKey, 0, 0, 0, 0, 0));
        link->SetClassMask(CLink::kLinkAll);
    }
    ~LockedLinkedChannelTest() override { core.SetMainWindow(nullptr); }

    static CParamAddress Gain(std::int32_t key) { return CParamAddress(key, kChannel, 0, 0, 0, 0); }
    std::int32_t Held(std::int32_t key) { return core.GetParamValue(Gain(key)).GetHundredths(); }

    CCore core;
    RecordingWindow window;
    CDevice* locked = nullptr;
    CDevice* partner = nullptr;
};

TEST_P(LockedLinkedChannelTest, ARefusedChangeReachesNoLinkedDeviceAndLeavesNoMarkOrStep)
{
    // What each device holds, as its device reported it: the locked one -9.00 dB under a lock, its partner -3.00.
    locked->SetValue(CParamValue(Gain(kLockedKey), -900), false, false);
    locked->SetValue(CParamValue(CParamAddress(kLockedKey, kChannel, 0, kLockByte, 0, 0), 1, PVT_INDEX), false, false);
    partner->SetValue(CParamValue(Gain(kPartnerKey), -300), false, false);
    ASSERT_TRUE(core.IsParamLocked(Gain(kLockedKey)));
    core.SetModified(false);
    TakeQueue(*locked);
    TakeQueue(*partner);

    // What a control does: one undo step for the parameter, then the change.
    ParamRouting::RecordUndoStep(Gain(kLockedKey));
    std::vector<CIntRect> dirty;
    core.SetParamValue(CParamValue(Gain(kLockedKey), -100), CParamChange::FromPanel(nullptr, &dirty));

    EXPECT_EQ(Held(kLockedKey), -900);
    EXPECT_EQ(Held(kPartnerKey), -300) << "the linked device";
    EXPECT_FALSE(core.IsModified());
    EXPECT_EQ(core.GetUndoCount(), 0u);
    EXPECT_EQ(TakeQueue(*locked), 0u);
    EXPECT_EQ(TakeQueue(*partner), 0u) << "nothing is sent to the linked device";
}

INSTANTIATE_TEST_SUITE_P(Families, LockedLinkedChannelTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return info.param.name; });

} // namespace locked_linked_channel
