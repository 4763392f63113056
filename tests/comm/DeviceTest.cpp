/*
 * Tests CDevice's base behaviour without a device family behind it. Most tests use a device built
 * with a null core. The exception is the last test, which gives the device a CCore with a main
 * window so that the end of a bulk read can post a refresh. The record-head tests write through
 * one CXPArchive, copy its bytes into a second and load them into a differently named device,
 * reading a marker word afterwards to check how much Serialize consumed. The queue tests lock the
 * device's mutex and read the queue back as a list of commands to show where each new message
 * lands and which waiting ones it replaces.
 */
#include "comm/CDevice.h"

#include "core/CCore.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"
#include "devices/r7a/CR7ADevice.h"
#include "platform/Bitmap.h"
#include "platform/CWindow.h"
#include "platform/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A non-zero MAC used by devices that must have one. A default-constructed CMACAddress counts as
// none, as the last check of the first test shows.
const CMACAddress kMac(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F);

// Arguments are core, model code, key, name and MAC. A null core is enough for tests that post
// nothing.
std::unique_ptr<CDevice> MakeDevice(std::int32_t type = 301, const std::string& name = "Stage Left")
{
    return std::make_unique<CDevice>(nullptr, type, 7, name, kMac);
}

// A device whose family reports a newer firmware.
class CUpdatableDevice : public CDevice {
public:
    using CDevice::CDevice;
    // Overriding only this answer makes the base class report an update in its status text.
    bool IsFirmwareUpdateAvailable() override { return true; }
};

// Commands in queue order, head first, so an ordering can be compared in one expectation.
std::vector<std::int32_t> QueuedCommands(const CDevice& device)
{
    std::vector<std::int32_t> commands;
    for (const auto& m : device.GetQueue())
        commands.push_back(m->GetCommand());
    return commands;
}

} // namespace

TEST(DeviceTest, ConstructionStoresIdentityAndStartsOffline)
{
    CR7ADevice device(nullptr, 301, 12, "Delay Tower", kMac, nullptr);
    EXPECT_EQ(device.GetType(), 301);
    EXPECT_EQ(device.GetKey(), 12);
    EXPECT_EQ(device.GetName(), "Delay Tower");
    EXPECT_EQ(device.GetMACAddress(), kMac);
    EXPECT_TRUE(device.HasMACAddress());
    EXPECT_FALSE(device.IsOnline());
    EXPECT_TRUE(device.GetIPAddress().empty());
    EXPECT_TRUE(device.GetQueue().empty());
    EXPECT_EQ(device.GetInFlight(), nullptr);

    device.SetAddresses("127.0.0.5", "127.0.0.1");
    EXPECT_EQ(device.GetIPAddress(), "127.0.0.5");
    EXPECT_EQ(device.GetLocalAddress(), "127.0.0.1");

    EXPECT_FALSE(CDevice(nullptr, 301, 1, "", CMACAddress()).HasMACAddress());
}

TEST(DeviceTest, RecordHeadRoundTripsNameAndModelCode)
{
    CXPArchive store;
    // The head is written first, and the marker word stands for whatever a family would write
    // after it.
    MakeDevice(319, "Front Fill")->Serialize(store);
    store.WriteInt(0x5A5A5A5A); // what a family writes after the head

    // Version 1, then the name as byte count and bytes, then the model code.
    const std::vector<char> bytes = store.GetData(store.GetPosition() - 4, 4);
    // Version word 1, name length 10 and the ten name bytes, then the model code 319 = 0x013F as a
    // little-endian word, then the marker.
    const std::vector<char> expected = {1,   0,   0,   0,   10,  0,    0,    0, 'F', 'r',  'o',  'n',  't',
                                        ' ', 'F', 'i', 'l', 'l', 0x3F, 0x01, 0, 0,   0x5A, 0x5A, 0x5A, 0x5A};
    EXPECT_EQ(bytes, expected);

    std::vector<char> all = store.ReadAll();
    CXPArchive load(all.data(), static_cast<std::int32_t>(all.size()));
    // The loading device starts with another name and type, so both must come from the stream.
    auto loaded = MakeDevice(301, "Device 1");
    loaded->Serialize(load);
    EXPECT_EQ(loaded->GetName(), "Front Fill");
    EXPECT_EQ(loaded->GetType(), 319);
    std::int32_t next = 0;
    // Reading the marker next shows that Serialize consumed exactly the head.
    load.ReadInt(&next);
    EXPECT_EQ(next, 0x5A5A5A5A);
}

TEST(DeviceTest, RecordOfUnknownVersionLeavesNameAndTypeAndReadsOnlyTheVersion)
{
    CXPArchive store;
    // Version 2 is not understood, so only this word is consumed and 77 is what is read next.
    store.WriteInt(2);
    store.WriteInt(77); // the following field of the file
    std::vector<char> all = store.ReadAll();

    CXPArchive load(all.data(), static_cast<std::int32_t>(all.size()));
    auto device = MakeDevice(301, "Keep Me");
    device->Serialize(load);
    EXPECT_EQ(device->GetName(), "Keep Me");
    EXPECT_EQ(device->GetType(), 301);
    std::int32_t next = 0;
    load.ReadInt(&next);
    EXPECT_EQ(next, 77);
}

TEST(DeviceTest, TruncatedRecordKeepsWhatWasReadAndDoesNotThrow)
{
    CXPArchive store;
    store.WriteInt(1);
    // No name bytes follow a length of 1000. Loading must not throw and must leave the name and
    // type as they were.
    store.WriteInt(1000); // a name length far beyond the stream
    std::vector<char> all = store.ReadAll();

    CXPArchive load(all.data(), static_cast<std::int32_t>(all.size()));
    auto device = MakeDevice(301, "Untouched");
    EXPECT_NO_THROW(device->Serialize(load));
    EXPECT_EQ(device->GetName(), "Untouched");
    EXPECT_EQ(device->GetType(), 301);
}

TEST(DeviceTest, ABulkReadCutShortByGoingOfflineShowsNoProgressAnyMore)
{
    const auto device = MakeDevice();
    // Four replies expected; two arrive, so the progress is 2 of 4 = 50 percent.
    device->BeginBulkRead(4);
    device->OnBulkReply();
    device->OnBulkReply();
    ASSERT_EQ(device->GetBulkReadPercent(), 50);
    ASSERT_TRUE(device->IsBulkReadBusy());
    // Disconnect resets both the percentage and the busy flag, not only the connection.
    device->Disconnect();
    EXPECT_EQ(device->GetBulkReadPercent(), 0);
    EXPECT_FALSE(device->IsBulkReadBusy());
}

TEST(DeviceTest, FirmwareStatusTextFollowsTheFamilysAnswer)
{
    EXPECT_EQ(MakeDevice()->GetFirmwareStatusText(), "");
    CUpdatableDevice newer(nullptr, 301, 1, "", kMac);
    EXPECT_EQ(newer.GetFirmwareStatusText(), "Firmware update available");
}

// The groups come from the families' registrations, which the test program makes; a model no family makes is in
// no group.
TEST(DeviceTest, ModelGroupsMatchTheirCodeLists)
{
    using Predicate = bool (CDevice::*)() const;
    // Each group is a const member predicate. Every member code must answer true and every
    // outsider false. Groups overlap, for example 206 is in both B and C.
    struct Case {
        const char* group;
        Predicate predicate;
        std::vector<std::int32_t> members;
        std::vector<std::int32_t> outsiders;
    };
    const Case cases[] = {
        {"A",
         &CDevice::IsModelGroupA,
         {201, 208, 209, 219, 223, 226, 301, 302, 311, 312, 319, 401, 405, 501, 502, 508},
         {202, 210, 303, 402, 503, 504, 505, 509}},
        {"B",
         &CDevice::IsModelGroupB,
         {202, 203, 206, 207, 217, 225, 228, 305, 306, 313, 314, 407, 511, 514, 521, 524},
         {204, 510, 515, 520, 525}},
        {"C",
         &CDevice::IsModelGroupC,
         {206, 207, 210, 211, 213, 214, 221, 222, 225, 228, 230, 233, 236, 237, 242, 243, 511, 514, 521, 526},
         {205, 212, 215, 234, 241, 510, 527}},
        {"D", &CDevice::IsModelGroupD, {204, 205, 210, 211, 227, 230, 231, 315, 316}, {206, 232, 317}},
        {"E", &CDevice::IsModelGroupE, {213, 214, 215, 218, 232, 233, 234, 303, 304}, {216, 235, 305}},
        {"F", &CDevice::IsModelGroupF, {241, 242, 243, 505, 506, 507, 525, 526}, {240, 244, 504, 508}},
        {"G", &CDevice::IsModelGroupG, {220, 221, 222, 236, 237, 238, 318}, {219, 223, 239, 317}},
        {"H", &CDevice::IsModelGroupH, {239, 240, 317}, {238, 241, 318}},
    };
    for (const Case& c : cases) {
        for (std::int32_t code : c.members)
            EXPECT_TRUE((*MakeDevice(code).*c.predicate)()) << c.group << " " << code;
        for (std::int32_t code : c.outsiders)
            EXPECT_FALSE((*MakeDevice(code).*c.predicate)()) << c.group << " " << code;
    }
    // The single-model checks; 322 must not pass as 321.
    EXPECT_TRUE(MakeDevice(235)->IsModel235());
    EXPECT_FALSE(MakeDevice(236)->IsModel235());
    EXPECT_TRUE(MakeDevice(320)->IsModel320());
    EXPECT_TRUE(MakeDevice(321)->IsModel321());
    EXPECT_TRUE(MakeDevice(322)->IsModel322());
    EXPECT_FALSE(MakeDevice(322)->IsModel321());
}

TEST(DeviceTest, BaseQueuePutsNewMessagesBehindTheHeadAndDropsReplacedOnes)
{
    auto device = MakeDevice();
    // The test holds the device's mutex while it queues and reads the queue.
    std::lock_guard lock(device->GetMutex());
    device->QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 118, 0, true));
    device->QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 121, 0, true));
    device->QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 122, 0, true));
    // The first message stays at the head and each new one goes to position 1, so 122 overtakes
    // 121.
    EXPECT_EQ(QueuedCommands(*device), (std::vector<std::int32_t>{118, 122, 121}));

    // A set of the same header and length: the waiting one goes, the new one takes position 1.
    device->QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 121, 5, true));
    EXPECT_EQ(QueuedCommands(*device), (std::vector<std::int32_t>{118, 121, 122}));
    EXPECT_EQ(device->GetQueue()[1]->GetPayloadInt(), 5);
    EXPECT_EQ(device->GetQueue().size(), 3u);

    // A keep-unmerged message stays; another payload length is another message.
    device->GetQueue()[2]->SetKeepUnmerged(true);
    device->QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 122, 9, true));
    // The pointer constructor with length 0 differs in length from the head's four-byte 118, so
    // both stay, giving 118, 118, 122, 121, 122.
    device->QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 118, 0, nullptr));
    EXPECT_EQ(QueuedCommands(*device), (std::vector<std::int32_t>{118, 118, 122, 121, 122}));

    device->ClearQueue();
    EXPECT_TRUE(device->GetQueue().empty());
}

TEST(DeviceTest, SystemFlagIsQueuedAsAwaitedDeviceCommand)
{
    auto device = MakeDevice();
    // Called without holding the mutex. One message is queued: device level (-1, 0), a four-byte
    // payload of the flag value, awaiting a reply.
    device->SendSystemFlag(1);
    ASSERT_EQ(device->GetQueue().size(), 1u);
    const CDeviceMessage& m = *device->GetQueue().front();
    EXPECT_EQ(m.GetIndex(), -1);
    EXPECT_EQ(m.GetSubIndex(), 0);
    EXPECT_EQ(m.GetCommand(), DEVCMD_SET_SYSTEM_FLAG);
    EXPECT_EQ(m.GetLength(), 4);
    EXPECT_EQ(m.GetPayloadInt(), 1);
    EXPECT_TRUE(m.AwaitsReply());
}

TEST(DeviceTest, BaseOperationsAnswerTheirDefaults)
{
    auto device = MakeDevice();
    const CParamAddress address(7, 0, 1, 2, 0, 0);
    // The base class answers an empty value (type 0), not editable, link behaviour 1, no current
    // preset (-1), no family, valid remote targets, and neither a control panel nor a settings
    // image.
    EXPECT_EQ(device->GetValue(address).GetType(), 0);
    EXPECT_FALSE(device->IsParamEditable(address));
    EXPECT_EQ(device->GetLinkBehaviour(address), 1);
    EXPECT_EQ(device->GetCurrentPreset(), -1);
    EXPECT_EQ(device->GetFamilyId(), FamilyId::None);
    EXPECT_TRUE(device->AreRemoteTargetsValid());
    EXPECT_EQ(device->GetControlPanel(), nullptr);
    EXPECT_EQ(device->CreateSettingsImage(), nullptr);
}

namespace {

// Records every message that reaches WindowProc. CountOf drains posted messages first, so messages
// posted to the window are counted as well as those sent.
class CountingWindow : public CWindow {
public:
    int CountOf(UINT id)
    {
        DrainPostedMessages();
        return static_cast<int>(std::count(m_ids.begin(), m_ids.end(), id));
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        m_ids.push_back(message);
        return 0;
    }

private:
    std::vector<UINT> m_ids;
};

} // namespace

TEST(DeviceTest, BulkReadEndsOnTheLastExpectedReplyAndPostsOnce)
{
    // The core needs a main window so that the end of the bulk read has somewhere to post.
    CCore core;
    CountingWindow window;
    core.SetMainWindow(&window);
    CDevice device(&core, 301, 1, "Main L", kMac);

    // Three replies expected. The third ends the read and posts WM_REFRESH_REMOTE_EDITORS once; a
    // fourth, after the end, posts nothing.
    device.BeginBulkRead(3);
    EXPECT_TRUE(device.IsBulkReadBusy());
    device.OnBulkReply();
    device.OnBulkReply();
    EXPECT_TRUE(device.IsBulkReadBusy());
    EXPECT_EQ(window.CountOf(WM_REFRESH_REMOTE_EDITORS), 0);
    device.OnBulkReply();
    EXPECT_FALSE(device.IsBulkReadBusy());
    EXPECT_EQ(window.CountOf(WM_REFRESH_REMOTE_EDITORS), 1);
    device.OnBulkReply();
    EXPECT_EQ(window.CountOf(WM_REFRESH_REMOTE_EDITORS), 1);
    // The window is destroyed before the core, so the core's pointer to it is cleared first.
    core.SetMainWindow(nullptr);
}
