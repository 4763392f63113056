/*
 * Tests how the model makes devices from model codes and from device-information replies, gives
 * them keys and names, files them into the device list, rack and sidebar, and finds them again by
 * model and MAC. Each test runs on the DeviceSystemTest fixture, whose fresh CCore starts with one
 * rack and the key counter at 1, and whose recording window collects what the model posts. Local
 * helpers build replies with a chosen payload length, a wall controller that records MAC
 * assignments, and a device that counts its own destruction. Several tests end on
 * PeekNextDeviceKey, so a path that fails must not use up a key.
 */
#include "DeviceSystemFixture.h"

#include "comm/CDeviceMessage.h"
#include "foundation/Messages.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "panels/CSidebarView.h"
#include "panels/CSystemPanels.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

namespace {

using IsFamily = std::function<bool(const CDevice*)>;

// Wraps a class test in a std::function so families of different classes fit one table;
// dynamic_cast also accepts classes derived from T.
template <class T>
IsFamily Is()
{
    return [](const CDevice* d) { return dynamic_cast<const T*>(d) != nullptr; };
}

// Two distinct MACs, so matching by MAC can tell devices apart; a default CMACAddress is used
// wherever a reply should carry no MAC.
const CMACAddress kMacA(0x00, 0x50, 0xC2, 0x11, 0x22, 0x33);
const CMACAddress kMacB(0x00, 0x50, 0xC2, 0x44, 0x55, 0x66);

// A device-information reply: model code at payload offset 0, MAC at 60.
CDeviceMessage InfoReply(std::int32_t modelCode, const CMACAddress& mac, std::int32_t length = 128)
{
    // The payload is zero-filled, so bytes past the MAC stay 0, and a length below 66 cuts the
    // fields short instead of overflowing.
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(length), 0);
    // Writes the code low byte first, e.g. 301 (0x12D) becomes 2D 01 00 00; the length bound lets
    // a 4-byte payload hold the code alone.
    for (int i = 0; i < 4 && i < length; ++i)
        payload[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(modelCode) >> (8 * i));
    // Copies only the MAC bytes that fit, so length 65 keeps five of the six, which is the "MAC
    // cut short" case.
    for (int i = 0; i < 6 && 60 + i < length; ++i)
        payload[60 + i] = mac[i];
    return CDeviceMessage(-1, 0, DEVCMD_GET_INFO, length, payload.data());
}

// A wall controller that records the MAC assignments it is given.
class CRecordingW3LDevice : public CW3LDevice {
public:
    // Uses model code 401, the one W3L code in the family table, with an empty MAC.
    CRecordingW3LDevice(CCore* owner, std::int32_t key) : CW3LDevice(owner, 401, key, "Wall", CMACAddress()) {}
    // Records the key, MAC and model code the model passes in, without calling the base version.
    void AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t modelCode) override
    {
        assigned.push_back({deviceKey, mac, modelCode});
    }
    struct Assignment {
        std::int32_t key;
        CMACAddress mac;
        std::int32_t model;
    };
    std::vector<Assignment> assigned;
};

// Counts destructions, to see which of two devices was deleted.
class CCountedDevice : public CR7ADevice {
public:
    // Built with no owner and key 1; only the MAC differs between instances, which is what the
    // pending list compares.
    CCountedDevice(const CMACAddress& mac, int* deleted)
        : CR7ADevice(nullptr, 301, 1, "Found", mac, nullptr), m_deleted(deleted)
    {}
    // Bumps the caller's counter, so that counter must outlive every instance.
    ~CCountedDevice() override { ++*m_deleted; }

private:
    int* m_deleted;
};

} // namespace

// Each code must make its family's class with that family id, keep the code as its type, and have
// no MAC, since none was given.
TEST_F(DeviceSystemTest, EveryFamilysModelCodesCreateItsClass)
{
    struct Family {
        const char* name;
        FamilyId familyId;
        IsFamily is;
        std::vector<std::int32_t> codes;
    };
    const Family families[] = {
        {"Q5M", FamilyId{1}, Is<CQ5MDevice>(), {201, 202, 204, 206, 207, 209, 210, 211, 213, 214,
                                                215, 216, 217, 218, 220, 221, 222, 224, 225, 228,
                                                230, 231, 232, 233, 236, 237, 239, 242, 243}},
        {"X9", FamilyId{3}, Is<CX9Device>(), {203, 205, 208, 219, 223, 226, 227, 229, 234, 238}},
        {"R7A", FamilyId{2}, Is<CR7ADevice>(), {235, 240, 241, 301, 302, 303, 304, 305, 306, 311,
                                                312, 313, 314, 315, 316, 317, 318, 320, 321, 322}},
        {"R7C", FamilyId{8}, Is<CR7CDevice>(), {319}},
        {"W3L", FamilyId{4}, Is<CW3LDevice>(), {401}},
        {"H8Q", FamilyId{7}, Is<CH8QDevice>(), {405, 406, 407}},
        {"R7B", FamilyId{5}, Is<CR7BDevice>(), {501, 506, 508, 511, 512, 513, 514, 521, 522, 523, 524, 525, 526}},
        {"ZKN52", FamilyId{6}, Is<CZKN52Device>(), {502, 505, 507}},
    };
    for (const Family& f : families) {
        for (std::int32_t code : f.codes) {
            // Key 0 and empty addresses ask for a fresh device keyed from the counter.
            std::unique_ptr<CDevice> device = core.CreateDevice(code, 0, "", "");
            ASSERT_NE(device, nullptr) << f.name << " " << code;
            EXPECT_TRUE(f.is(device.get())) << f.name << " " << code;
            EXPECT_EQ(device->GetFamilyId(), f.familyId) << f.name << " " << code;
            EXPECT_EQ(device->GetType(), code);
            EXPECT_FALSE(device->HasMACAddress());
        }
    }
}

// The codes bracket each family's ranges and fill their gaps, e.g. 212 between 211 and 213, and
// 323 one past 322.
TEST_F(DeviceSystemTest, CodesOutsideTheTableCreateNothingAndTakeNoKey)
{
    for (std::int32_t code : {0, -1, 200, 212, 244, 300, 307, 323, 400, 402, 404, 408, 500, 503, 504, 509, 510, 527}) {
        EXPECT_EQ(core.CreateDevice(code, 0, "", ""), nullptr) << code;
        EXPECT_FALSE(CCore::IsKnownModelCode(code)) << code;
    }
    // A rejected code must not use up a key, so the counter still reads 1.
    EXPECT_EQ(core.GetFileProperties().PeekNextDeviceKey(), 1);
}

// The key counter moves on each creation, but the name follows the device count, which only rises
// once a device is added to the model.
TEST_F(DeviceSystemTest, KeysComeFromTheCounterAndNamesFromTheDeviceCount)
{
    std::unique_ptr<CDevice> first = core.CreateDevice(301, 0, "", "");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetKey(), 1);
    EXPECT_EQ(first->GetName(), "Device 1");
    core.AddDevice(std::move(first), 0, false);

    std::unique_ptr<CDevice> second = core.CreateDevice(301, 0, "", "");
    EXPECT_EQ(second->GetKey(), 2);
    EXPECT_EQ(second->GetName(), "Device 2");

    // A stored key is kept and leaves the counter alone.
    std::unique_ptr<CDevice> stored = core.CreateDevice(502, 40, "", "");
    EXPECT_EQ(stored->GetKey(), 40);
    // Only keys 1 and 2 came from the counter, so it shows 3, not 41.
    EXPECT_EQ(core.GetFileProperties().PeekNextDeviceKey(), 3);
}

// A duplicate is the same model code at the same IP already in the model; another code or another
// IP is allowed, and devices without an IP never clash.
TEST_F(DeviceSystemTest, SameModelAtTheSameAddressIsCreatedOnce)
{
    core.AddDevice(core.CreateDevice(301, 0, "127.0.0.7", "127.0.0.1"), 0, false);
    EXPECT_EQ(core.GetDevices().front()->GetIPAddress(), "127.0.0.7");
    EXPECT_EQ(core.GetDevices().front()->GetLocalAddress(), "127.0.0.1");

    EXPECT_EQ(core.CreateDevice(301, 0, "127.0.0.7", "127.0.0.1"), nullptr);
    EXPECT_NE(core.CreateDevice(302, 0, "127.0.0.7", "127.0.0.1"), nullptr);
    EXPECT_NE(core.CreateDevice(301, 0, "127.0.0.8", "127.0.0.1"), nullptr);

    core.AddDevice(core.CreateDevice(301, 0, "", ""), 0, false);
    EXPECT_NE(core.CreateDevice(301, 0, "", ""), nullptr);
}

TEST_F(DeviceSystemTest, AddDevicePutsItIntoListRackAndSidebarAndTellsTheWindow)
{
    CDevice* a = AddNew(301);
    // Drops the first add's messages so that only b's are compared.
    window.TakeMessages();
    CDevice* b = AddNew(502);

    EXPECT_THAT(core.GetDevices(), testing::ElementsAre(a, b));
    EXPECT_EQ(mainRack->GetDevices(), (std::vector<CDevice*>{a, b}));
    // The sidebar moves to the device just added, index 1.
    EXPECT_EQ(CSystemPanels::Of(core).GetSidebar()->GetCurrentDeviceIndex(), 1);
    EXPECT_TRUE(core.IsModified());
    // AddNew asks for an undo record on each add, so there are two.
    EXPECT_EQ(core.GetUndoCount(), 2u);

    // The list and toolbar notices come first, then the added notice carrying b's key packed by
    // DeviceKeyParam.
    const std::vector<RecordingMainWindow::Message> expected = {
        {WM_DEVICE_LIST_CHANGED, 0},
        {WM_REFRESH_TOOLBAR, 0},
        {WM_DEVICE_ADDED, DeviceKeyParam(b->GetKey())},
    };
    EXPECT_EQ(window.TakeMessages(), expected);
}

// Removing the current last device moves the selection to the new last; once no device is left it
// becomes -1.
TEST_F(DeviceSystemTest, RemovingTheCurrentLastDeviceMovesTheSidebarToTheNewLast)
{
    AddNew(301);
    CDevice* last = AddNew(302);
    ASSERT_EQ(CSystemPanels::Of(core).GetSidebar()->GetCurrentDeviceIndex(), 1);

    // RemoveDevice gives ownership back, so the returned unique_ptr deletes the device at scope
    // end.
    std::unique_ptr<CDevice> removed = core.RemoveDevice(last->GetKey(), false);
    EXPECT_EQ(removed.get(), last);
    EXPECT_EQ(CSystemPanels::Of(core).GetSidebar()->GetCurrentDeviceIndex(), 0);

    std::unique_ptr<CDevice> other = core.RemoveDevice(core.GetDevices().front()->GetKey(), false);
    EXPECT_EQ(CSystemPanels::Of(core).GetSidebar()->GetCurrentDeviceIndex(), -1);
    EXPECT_TRUE(core.GetDevices().empty());
    EXPECT_TRUE(mainRack->GetDevices().empty());
}

TEST_F(DeviceSystemTest, RemovingAnUnknownKeyChangesNothing)
{
    AddNew(301);
    window.TakeMessages();
    // Clears the flag the add set, so any change made by the removal would show.
    core.SetModified(false);
    // An unknown key returns null and posts nothing, even with the second argument true.
    EXPECT_EQ(core.RemoveDevice(99, true), nullptr);
    EXPECT_EQ(core.GetDevices().size(), 1u);
    EXPECT_FALSE(core.IsModified());
    EXPECT_TRUE(window.TakeMessages().empty());
}

TEST_F(DeviceSystemTest, ShortOrMalformedRepliesCreateNothing)
{
    struct Case {
        const char* what;
        CDeviceMessage reply;
    };
    // Length 4 ends before the MAC at offset 60 and 65 holds only five MAC bytes; 212 belongs to
    // no family and -301 is negative.
    const Case cases[] = {
        {"empty payload", CDeviceMessage(-1, 0, DEVCMD_GET_INFO, 0, nullptr)},
        {"model code only", InfoReply(301, kMacA, 4)},
        {"MAC cut short", InfoReply(301, kMacA, 65)},
        {"unknown model", InfoReply(212, kMacA)},
        {"negative model", InfoReply(-301, kMacA)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core.CreateDeviceFromReply(c.reply, "127.0.0.9", "127.0.0.1", nullptr), nullptr) << c.what;
    // None of these failures uses up a key.
    EXPECT_EQ(core.GetFileProperties().PeekNextDeviceKey(), 1);
}

TEST_F(DeviceSystemTest, ReplyOfANewDeviceMakesItWithMacAddressesAndNextKey)
{
    // 66 bytes, the shortest length holding the code and the whole MAC, is enough to make the
    // device.
    std::unique_ptr<CDevice> found =
        core.CreateDeviceFromReply(InfoReply(319, kMacA, 66), "127.0.0.9", "127.0.0.1", nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(dynamic_cast<CR7CDevice*>(found.get()), nullptr);
    EXPECT_EQ(found->GetMACAddress(), kMacA);
    EXPECT_EQ(found->GetKey(), 1);
    EXPECT_EQ(found->GetIPAddress(), "127.0.0.9");
    EXPECT_EQ(found->GetLocalAddress(), "127.0.0.1");
    // The new device took key 1, so the counter moved to 2.
    EXPECT_EQ(core.GetFileProperties().PeekNextDeviceKey(), 2);
}

TEST_F(DeviceSystemTest, ReplyOfAKnownOfflineDeviceUpdatesItsAddressAndCreatesNothing)
{
    CDevice* known =
        core.AddDevice(core.CreateDeviceFromReply(InfoReply(301, kMacA), "127.0.0.9", "127.0.0.1", nullptr), 0, false);
    ASSERT_NE(known, nullptr);

    // The same model and MAC as a device in the list moves that device to the new IP and returns
    // null, so no second device is made.
    EXPECT_EQ(core.CreateDeviceFromReply(InfoReply(301, kMacA), "127.0.0.12", "127.0.0.1", nullptr), nullptr);
    EXPECT_EQ(known->GetIPAddress(), "127.0.0.12");
    EXPECT_EQ(core.GetDevices().size(), 1u);

    // Another model with the same MAC is another device.
    EXPECT_NE(core.CreateDeviceFromReply(InfoReply(302, kMacA), "127.0.0.13", "127.0.0.1", nullptr), nullptr);
}

TEST_F(DeviceSystemTest, ReplyWithAZeroMacNeverMatchesAnOfflinePlaceholder)
{
    // A device added by code has no MAC; a reply with a default MAC must give a new device and
    // leave the placeholder's IP empty.
    CDevice* placeholder = AddNew(301);
    std::unique_ptr<CDevice> found =
        core.CreateDeviceFromReply(InfoReply(301, CMACAddress()), "127.0.0.9", "127.0.0.1", nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found.get(), placeholder);
    EXPECT_TRUE(placeholder->GetIPAddress().empty());
}

TEST_F(DeviceSystemTest, PendingListKeepsOneDevicePerMac)
{
    int deleted = 0;
    core.QueueDiscoveredDevice(std::make_unique<CCountedDevice>(kMacA, &deleted));
    core.QueueDiscoveredDevice(std::make_unique<CCountedDevice>(kMacA, &deleted));
    // Queuing a second device with a MAC that is already pending deletes one of the two, so the
    // count is 1.
    EXPECT_EQ(deleted, 1);
    core.QueueDiscoveredDevice(std::make_unique<CCountedDevice>(kMacB, &deleted));

    // Taking hands over the pending devices in queue order and empties the list, so a second take
    // returns nothing.
    std::vector<std::unique_ptr<CDevice>> taken = core.TakePendingDevices();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0]->GetMACAddress(), kMacA);
    EXPECT_EQ(taken[1]->GetMACAddress(), kMacB);
    EXPECT_TRUE(core.TakePendingDevices().empty());
    // Clearing destroys the two taken devices: 1 + 2 = 3 in all.
    taken.clear();
    EXPECT_EQ(deleted, 3);
}

TEST_F(DeviceSystemTest, PendingListAcceptsDevicesFromAnotherThread)
{
    // The other thread queues 20 devices with distinct MACs while this one takes, so queuing and
    // taking run at the same time.
    std::thread network([this] {
        for (std::uint8_t i = 1; i <= 20; ++i)
            core.QueueDiscoveredDevice(
                std::make_unique<CR7ADevice>(&core, 301, 0, "Found", CMACAddress(0, 0, 0, 0, 0, i), nullptr));
    });
    std::size_t taken = 0;
    // Loops until all 20 have been taken; a lost device would keep it spinning, and a duplicate
    // would push the total past 20.
    while (taken < 20) {
        taken += core.TakePendingDevices().size();
        std::this_thread::yield();
    }
    // Joins before the assert so the thread never outlives the fixture's core.
    network.join();
    EXPECT_EQ(taken, 20u);
}

TEST_F(DeviceSystemTest, DeviceQueriesLookAtModelAndMac)
{
    CDevice* placeholder = AddNew(501);
    CDevice* storage =
        core.AddDevice(core.CreateDeviceFromReply(InfoReply(501, kMacA), "127.0.0.2", "127.0.0.1", nullptr), 0, false);
    CDevice* storage508 =
        core.AddDevice(core.CreateDeviceFromReply(InfoReply(508, kMacB), "127.0.0.3", "127.0.0.1", nullptr), 0, false);
    AddNew(502);

    std::vector<CDevice*> offline;
    // Only the 501 made by code counts as offline; the 501 built from a reply is not listed.
    core.GetOfflineDevicesOfType(offline, 501);
    EXPECT_EQ(offline, (std::vector<CDevice*>{placeholder}));

    std::vector<CDevice*> remote;
    core.GetRemoteFileDevices(remote);
    // The two devices built from replies are listed in list order; the placeholder 501 and the 502
    // are not.
    EXPECT_EQ(remote, (std::vector<CDevice*>{storage, storage508}));

    // Known means the same model code and MAC as a device in the model; a default MAC matches
    // nothing, even though the placeholder has no MAC either.
    CR7BDevice sameModelSameMac(nullptr, 501, 0, "", kMacA);
    CR7BDevice otherModelSameMac(nullptr, 506, 0, "", kMacA);
    CR7BDevice noMac(nullptr, 501, 0, "", CMACAddress());
    EXPECT_TRUE(core.IsDeviceKnown(&sameModelSameMac));
    EXPECT_FALSE(core.IsDeviceKnown(&otherModelSameMac));
    EXPECT_FALSE(core.IsDeviceKnown(&noMac));
}

TEST_F(DeviceSystemTest, MacAssignmentReachesTheWallControllersOnlyWithTwoDevices)
{
    auto wall = std::make_unique<CRecordingW3LDevice>(&core, 50);
    CRecordingW3LDevice* w3l = wall.get();
    core.AddDevice(std::move(wall), 0, false);

    // With only the wall controller present, an assignment for key 7, which no device has, reaches
    // nothing.
    AssignRemoteItemTargetMAC(7, kMacA);
    EXPECT_TRUE(w3l->assigned.empty());

    CDevice* dsp = AddNew(301);
    // Once the key names a real device, the controller gets that key, the MAC and the device's
    // model code 301.
    AssignRemoteItemTargetMAC(dsp->GetKey(), kMacA);
    ASSERT_EQ(w3l->assigned.size(), 1u);
    EXPECT_EQ(w3l->assigned[0].key, dsp->GetKey());
    EXPECT_EQ(w3l->assigned[0].mac, kMacA);
    EXPECT_EQ(w3l->assigned[0].model, 301);
}
