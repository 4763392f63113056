// Two stores of different slots made while the queue waits (a recall's wait for its answer, say): every family's
// store names its slot in the payload, so the two have the same header and length. Both must stay in the queue;
// one merged into the other would leave the first slot stored in the program only. A store waiting for its answer
// keeps the slot as it leaves it and as it stood before, which must cost the queue no copy of the slot's settings.

#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyDevices.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/support/HeapInUse.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <mutex>
#include <ostream>
#include <vector>

namespace stores_kept_apart {

constexpr std::int32_t kKey = 7;

struct Family {
    const char* name;
    CDevice* (*add)(CCore& core);
    // The user's store into a slot.
    void (*store)(CDevice& device, int slot);
};

void PrintTo(const Family& family, std::ostream* out)
{
    *out << family.name;
}

template <class Device, std::int32_t kModel>
CDevice* Add(CCore& core)
{
    const std::uint8_t mac[6] = {0x02, 0x4C, 0x4B, 0x00, 0x00, 0x07};
    return CCoreTestAccess::AddDevice(core, MakeFamilyDevice<Device>(core, kModel, kKey, "Stage", CMACAddress(mac)));
}

void StoreInto(CDevice& device, int slot)
{
    device.StorePreset(slot);
}

// The X9 stores the slot its preset list selects.
void StoreSelectedX9(CDevice& device, int slot)
{
    const CParamAddress select(device.GetKey(), -1, 0, CX9Device::kCmdPresetList, CX9Device::kSelectedRow, 0);
    device.SetValue(CParamValue(select, slot, PVT_INDEX), true, false);
    device.SetValue(CParamValue(CParamAddress(device.GetKey(), -1, 0, CX9Device::kCmdStore, 0, 0), 1, PVT_BOOL), true,
                    false);
}

const Family kFamilies[] = {
    {"R7A", Add<CR7ADevice, 301>, StoreInto},     {"R7B", Add<CR7BDevice, 501>, StoreInto},
    {"Q5M", Add<CQ5MDevice, 201>, StoreInto},     {"X9", Add<CX9Device, 203>, StoreSelectedX9},
    {"ZKN52", Add<CZKN52Device, 502>, StoreInto}, {"R7C", Add<CR7CDevice, CR7CDevice::kModel>, StoreInto},
};

class StoresKeptApartTest : public ::testing::TestWithParam<Family> {
protected:
    StoresKeptApartTest() { core.SetMainWindow(&window); }
    ~StoresKeptApartTest() override { core.SetMainWindow(nullptr); }

    CCore core;
    RecordingWindow window;
};

TEST_P(StoresKeptApartTest, TwoStoresOfDifferentSlotsBothStayInTheQueue)
{
    CDevice* device = GetParam().add(core);
    CCoreTestAccess::SetOnline(core, true);

    GetParam().store(*device, 1);
    GetParam().store(*device, 2);

    std::vector<std::int32_t> stored;
    std::lock_guard lock(device->GetMutex());
    for (const auto& message : device->GetQueue())
        if (message->GetCommand() == DEVCMD_STORE_PRESET)
            stored.push_back(message->GetPayloadInt());
    EXPECT_EQ(stored, (std::vector<std::int32_t>{1, 2}));
}

TEST_P(StoresKeptApartTest, WaitingStoresHoldNoCopyOfTheirSlotsSettings)
{
    CDevice* device = GetParam().add(core);
    CCoreTestAccess::SetOnline(core, true);
    // Slot 0 written before, so that its next store puts into the queue the one record the model no longer holds
    // and the store must keep; the heap that write kept is what one slot's settings cost. The other slots read as
    // the blank settings.
    const std::size_t blank = HeapInUse();
    GetParam().store(*device, 0);
    {
        std::lock_guard lock(device->GetMutex());
        device->ClearQueue();
    }
    const std::size_t slotSettings = HeapInUse() - blank;
    constexpr int kStores = 16;
    for (int slot = 0; slot < kStores; ++slot)
        GetParam().store(*device, slot);

    // What the queue holds is what emptying it gives back: the messages, their records and whatever the records
    // keep alive that the model does not.
    const std::size_t queued = HeapInUse();
    {
        std::lock_guard lock(device->GetMutex());
        ASSERT_EQ(device->GetQueue().size(), std::size_t(kStores));
        device->ClearQueue();
    }
    const std::size_t held = queued - HeapInUse();
    // Beyond that one record, a store's message, its record and the slot's header as it leaves it and as it stood
    // before: a few hundred bytes each, never a slot's settings.
    EXPECT_LT(held, slotSettings + kStores * 4096)
        << "slot settings " << slotSettings << " bytes; " << held / kStores << " bytes per waiting store";
}

INSTANTIATE_TEST_SUITE_P(Families, StoresKeptApartTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return info.param.name; });

} // namespace stores_kept_apart
