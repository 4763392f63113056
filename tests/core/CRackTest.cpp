// Racks: their record.
#include "DeviceSystemFixture.h"
#include "GoldenBytes.h"

#include <vector>

namespace {

class RackTest : public DeviceSystemTest {
protected:
    // Creates a device through the core so it gets a fresh key, takes it out of mainRack and adds
    // it to the given rack, which keeps devices in the order they were added.
    CDevice* AddTo(CRack* rack)
    {
        const int32_t key = core.GetFileProperties().TakeNextDeviceKey();
        auto device = std::make_unique<CValueKeepingDevice>(&core, 301, key, "Row", CMACAddress());
        CDevice* added = core.AddDevice(std::move(device), 0, false);
        mainRack->RemoveDevice(added);
        rack->AddDevice(added);
        return added;
    }
};

} // namespace

TEST_F(RackTest, RecordHoldsNameFlagsAndDeviceKeysInRowOrder)
{
    CRack* rack = AddRack("Flown");
    CDevice* a = AddTo(rack);
    CDevice* b = AddTo(rack);
    // Removing a and adding it again moves it behind b, so the record lists b's key before a's.
    rack->RemoveDevice(a);
    rack->AddDevice(a);
    rack->SetCollapsed(true);

    GoldenBytes expected;
    // After the header and two version words come the name length 5 and its text, a collapsed byte
    // of 1, a reserved byte of 0, the device count 2 and the keys in row order.
    expected.Header().Int(1).Int(1).Int(5).Text("Flown").Byte(1).Byte(0).Int(2).Int(b->GetKey()).Int(a->GetKey());
    EXPECT_EQ(StoredBytes(*rack), expected.Get());

    // Loading looks the keys up; a key that names no device is left out.
    GoldenBytes stored;
    // Key 99 names no device, so three stored keys load as two devices in stored order, and the
    // reserved byte loads as 7.
    stored.Header().Int(1).Int(1).Int(4).Text("Back").Byte(1).Byte(7).Int(3).Int(a->GetKey()).Int(99).Int(b->GetKey());
    CRack loaded(&core);
    LoadFrom(stored.Get(), loaded);
    EXPECT_EQ(loaded.GetName(), "Back");
    EXPECT_TRUE(loaded.IsCollapsed());
    EXPECT_EQ(loaded.GetReserved(), 7);
    EXPECT_EQ(loaded.GetDevices(), (std::vector<CDevice*>{a, b}));
}

TEST_F(RackTest, ARecordOfAnotherVersionReadsNothingMore)
{
    GoldenBytes stored;
    stored.Header().Int(2).Int(1).Int(4).Text("Back");
    CXPArchive ar(stored.Get().data(), int32_t(stored.Get().size()));
    CRack loaded(&core);
    loaded.Serialize(ar);
    // Only the version word is read. The name, the collapsed flag and the device list keep the
    // values of a new rack.
    EXPECT_EQ(ar.GetPosition(), 8u);
    EXPECT_EQ(loaded.GetName(), "Rack");
    EXPECT_FALSE(loaded.IsCollapsed());
    EXPECT_TRUE(loaded.GetDevices().empty());
}
