// A user's change that a device refuses, on a device linked with another of its family: a gain a locked preset
// keeps, or a value the block cannot hold at all (a filter type no device knows). A refused change changes nothing
// anywhere: neither device's channel moves, nothing is queued for either device, the document is not marked
// modified and the step the control recorded is taken back. A change made on the linked device reaches the locked
// one and leaves the locked gain as it was.

#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/CLink.h"
#include "core/ParamRouting.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyDevices.h"
#include "tests/devices/shared/RecordingWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

namespace locked_linked_channel {

constexpr std::int32_t kLockedKey = 7;
constexpr std::int32_t kPartnerKey = 8;
// A gain block's own lock byte; bit 0 keeps the gain.
constexpr int kLockByte = 6;
constexpr int kFilterType = 4;
constexpr std::int32_t kLowShelf = 1;
constexpr std::int32_t kHighShelf = 2;
constexpr std::int32_t kUnknownType = 50;

struct Family {
    const char* name;
    CDevice* (*add)(CCore& core, std::int32_t key);
    // A channel with a gain and EQ bands whose lock the family's blocks keep.
    int channel;
    // What a locked preset the device reported does to the channel's gain.
    void (*lockGain)(CDevice& device, int channel);
    // Makes band 0 of the channel the band its EQ controls edit, where they edit a chosen band.
    void (*useBand)(CDevice& device, int channel);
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

void LockByte(CDevice& device, int channel)
{
    const CParamAddress lockByte(device.GetKey(), channel, 0, kLockByte, 0, 0);
    device.SetValue(CParamValue(lockByte, 1, PVT_INDEX), false, false);
}

// An R7C output's gain is kept by the output's lock record.
void LockR7COutputGain(CDevice& device, int channel)
{
    auto& r7c = static_cast<CR7CDevice&>(device);
    r7c.GetCurrentSettings().outputs[std::size_t(channel - 8)].gain.lock->flags |= 0x2;
}

void AnyBand(CDevice&, int) {}

void SelectR7CBand(CDevice& device, int channel)
{
    auto& r7c = static_cast<CR7CDevice&>(device);
    CFilterDynObj& band = r7c.GetCurrentSettings().outputs[std::size_t(channel - 8)].bands[0];
    band.bandState = 0;
    band.bandNumber = 0;
    r7c.GetPanelState().selectedEQBand = 0;
}

const Family kFamilies[] = {
    {"R7A", Add<CR7ADevice, 301>, 1, LockByte, AnyBand},
    {"R7B", Add<CR7BDevice, 501>, 1, LockByte, AnyBand},
    {"Q5M", Add<CQ5MDevice, 201>, 1, LockByte, AnyBand},
    {"X9", Add<CX9Device, 203>, 1, LockByte, AnyBand},
    {"ZKN52", Add<CZKN52Device, 502>, 1, LockByte, AnyBand},
    {"R7C", Add<CR7CDevice, CR7CDevice::kModel>, 9, LockR7COutputGain, SelectR7CBand},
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

    static CParamAddress Gain(std::int32_t key) { return CParamAddress(key, GetParam().channel, 0, 0, 0, 0); }
    static CParamAddress BandType(std::int32_t key)
    {
        return CParamAddress(key, GetParam().channel, 3, kFilterType, 0, 0);
    }
    std::int32_t Held(std::int32_t key) { return core.GetParamValue(Gain(key)).GetHundredths(); }
    std::int32_t HeldType(std::int32_t key) { return core.GetParamValue(BandType(key)).GetInt(); }

    // What each device holds, as its device reported it: the locked one -9.00 dB under a lock, its partner -3.00.
    void LockGain()
    {
        locked->SetValue(CParamValue(Gain(kLockedKey), -900), false, false);
        GetParam().lockGain(*locked, GetParam().channel);
        partner->SetValue(CParamValue(Gain(kPartnerKey), -300), false, false);
        ASSERT_TRUE(core.IsParamLocked(Gain(kLockedKey)));
        ASSERT_FALSE(core.IsParamLocked(Gain(kPartnerKey)));
        Settle();
    }
    void Settle()
    {
        core.SetModified(false);
        TakeQueue(*locked);
        TakeQueue(*partner);
    }
    // What a control does: one undo step for the parameter, then the change.
    void Edit(const CParamValue& value)
    {
        ParamRouting::RecordUndoStep(value.GetAddress());
        std::vector<CIntRect> dirty;
        core.SetParamValue(value, CParamChange::FromPanel(nullptr, &dirty));
    }
    void ExpectNothingChanged()
    {
        EXPECT_FALSE(core.IsModified());
        EXPECT_EQ(core.GetUndoCount(), 0u);
        EXPECT_EQ(TakeQueue(*locked), 0u);
        EXPECT_EQ(TakeQueue(*partner), 0u) << "nothing is sent to the linked device";
    }

    CCore core;
    RecordingWindow window;
    CDevice* locked = nullptr;
    CDevice* partner = nullptr;
};

TEST_P(LockedLinkedChannelTest, ARefusedChangeReachesNoLinkedDeviceAndLeavesNoMarkOrStep)
{
    LockGain();

    Edit(CParamValue(Gain(kLockedKey), -100));

    EXPECT_EQ(Held(kLockedKey), -900);
    EXPECT_EQ(Held(kPartnerKey), -300) << "the linked device";
    ExpectNothingChanged();
}

TEST_P(LockedLinkedChannelTest, AChangeOnTheLinkedDeviceLeavesTheLockedGainAsItWas)
{
    LockGain();

    Edit(CParamValue(Gain(kPartnerKey), -600));

    EXPECT_EQ(Held(kPartnerKey), -600);
    EXPECT_EQ(TakeQueue(*partner), 1u);
    EXPECT_EQ(Held(kLockedKey), -900) << "the locked gain keeps its value";
    EXPECT_EQ(TakeQueue(*locked), 0u) << "nothing is sent for the locked gain";
}

TEST_P(LockedLinkedChannelTest, AFilterTypeNoDeviceKnowsIsRefusedOnEveryLinkedDevice)
{
    // One device's band is a low shelf, its partner's a high shelf, as the devices reported them.
    GetParam().useBand(*locked, GetParam().channel);
    GetParam().useBand(*partner, GetParam().channel);
    locked->SetValue(CParamValue(BandType(kLockedKey), kLowShelf, PVT_INDEX), false, false);
    partner->SetValue(CParamValue(BandType(kPartnerKey), kHighShelf, PVT_INDEX), false, false);
    ASSERT_EQ(HeldType(kLockedKey), kLowShelf);
    ASSERT_EQ(HeldType(kPartnerKey), kHighShelf);
    Settle();

    Edit(CParamValue(BandType(kLockedKey), kUnknownType, PVT_INDEX));

    EXPECT_EQ(HeldType(kLockedKey), kLowShelf);
    EXPECT_EQ(HeldType(kPartnerKey), kHighShelf) << "the linked device";
    ExpectNothingChanged();
}

INSTANTIATE_TEST_SUITE_P(Families, LockedLinkedChannelTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return info.param.name; });

} // namespace locked_linked_channel
