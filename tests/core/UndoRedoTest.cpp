/*
 * Checks the core's undo and redo stacks against the rest of the model: device removal and
 * addition with their rack places and keys, value records, link membership, and the selected
 * device. It also covers when a device held only by a stack is deleted or disconnected, and which
 * window messages an undo posts. The fixture's helpers copy what the user interface does.
 * ChangeValue pushes a record of the old value before setting the new one, and DeleteLink selects
 * a link before deleting it. The two local device classes report deletions and disconnects into
 * counters the test reads after the core has acted.
 */
#include "DeviceSystemFixture.h"

#include "core/CLink.h"
#include "core/CUndoRedoObject.h"
#include "foundation/Messages.h"
#include "core/SystemProperties.h"
#include "panels/CSidebarView.h"
#include "panels/CSystemPanels.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

// Every device the helpers and local classes here construct directly gets this address; no test
// compares it.
const CMACAddress kMac(0x00, 0x50, 0xC2, 0x01, 0x02, 0x03);

// Counts its deletions into a counter it shares with the test: a device that is
// still in the system is deleted with the fixture, after the test body is gone.
class CUndoCountedDevice : public CValueKeepingDevice {
public:
    // The counter comes in as a shared_ptr and is moved into the member, so it stays valid when
    // the fixture deletes the device after the test body's locals are gone. Several devices may
    // share one counter, and each deletion adds one.
    CUndoCountedDevice(CCore* owner, std::int32_t key, std::shared_ptr<int> deleted)
        : CValueKeepingDevice(owner, 301, key, "Counted", kMac), m_deleted(std::move(deleted))
    {}
    // A test reads 0 while the core or a stack still holds the device, and 1 once the model has
    // deleted it.
    ~CUndoCountedDevice() override { ++*m_deleted; }

private:
    std::shared_ptr<int> m_deleted;
};

// A device that says it is connected until Disconnect, which it counts.
class CConnectedDevice : public CValueKeepingDevice {
public:
    // Setting m_online in the constructor makes the device count as connected from the moment it
    // is added. The counter is not owned and must outlive the device, which the test loop ensures
    // by dropping the system before the counter leaves scope.
    CConnectedDevice(CCore* owner, std::int32_t key, int* disconnects)
        : CValueKeepingDevice(owner, 301, key, "Connected", kMac), m_disconnects(disconnects)
    {
        m_online = true;
    }
    // Every call adds one, so a device disconnected twice shows 2 and fails a test that expects
    // exactly one.
    void Disconnect() override
    {
        ++*m_disconnects;
        m_online = false;
    }

private:
    int* m_disconnects;
};

} // namespace

// Adds helpers to the device-system fixture that reproduce what controls and the link manager do,
// so the tests drive the core the same way the user interface does.
class UndoRedoTest : public DeviceSystemTest {
protected:
    // A device that keeps values, added without an undo record.
    CDevice* AddValueDevice()
    {
        // The key comes from the file properties, which advance their counter, so later AddNew or
        // CreateDevice calls never reuse it. The core keeps ownership and returns a plain pointer.
        const std::int32_t key = core.GetFileProperties().TakeNextDeviceKey();
        return core.AddDevice(std::make_unique<CValueKeepingDevice>(&core, 301, key, "Amp", kMac), 0, false);
    }

    // What a control does on the first movement of a drag: record the old
    // value, then set the new one.
    void ChangeValue(const CParamAddress& address, std::int32_t hundredths)
    {
        // The order is what makes undo work: the record copies the value as it is before
        // SetParamValue runs. Pushing it after the set would record the new value, and undo would
        // change nothing. AddUndo also empties the redo stack, which the test after a removed
        // device relies on.
        core.AddUndo(std::make_unique<CUndoRedoObject>(std::make_unique<CParamValue>(core.GetParamValue(address))));
        // The dirty rectangles are gathered into a local and thrown away; these tests look only at
        // values.
        std::vector<CIntRect> dirty;
        core.SetParamValue(CParamValue(address, hundredths), {.dirtyRects = &dirty});
    }

    // Reads back the stored integer, so -600 set through ChangeValue reads as -600 here.
    std::int32_t Hundredths(const CParamAddress& address) { return core.GetParamValue(address).GetHundredths(); }

    // The link is handed to the core first, and then its members are added in list order. That
    // order is the one Members returns and the one undo must restore.
    CLink* MakeLink(std::int32_t kind, std::initializer_list<CParamAddress> members)
    {
        CLink* link = core.AddLink(std::make_unique<CLink>(kind));
        for (const CParamAddress& member : members)
            link->AddMember(member);
        link->SetClassMask(CLink::kLinkAll);
        return link;
    }
    // Copies the members by index into a vector, so a whole link can be compared with one
    // EXPECT_EQ, order included.
    static std::vector<CParamAddress> Members(const CLink* link)
    {
        std::vector<CParamAddress> members;
        for (int i = 0; i < link->GetMemberCount(); ++i)
            members.push_back(link->GetMember(std::uint32_t(i)));
        return members;
    }
    // What the user's choice and delete in the link manager do.
    void DeleteLink(std::int32_t index)
    {
        std::vector<CIntRect> dirty;
        const auto system = [](std::int32_t id) { return CParamAddress::System(id); };
        core.SetParamValue(CParamValue(system(SYSPROP_SELECTED_LINK), index, PVT_INDEX), {.dirtyRects = &dirty});
        core.SetParamValue(CParamValue(system(SYSPROP_DELETE_LINK), 0, PVT_INDEX), {.dirtyRects = &dirty});
    }
};

// AddNew gives the three devices the keys 1, 2 and 3 in turn, which is why the fresh device at the
// end must get 4 even though b left and came back twice.
TEST_F(UndoRedoTest, AddRemoveUndoRedoRestoresDeviceRackPlaceAndKey)
{
    CDevice* a = AddNew(301);
    CDevice* b = AddNew(502);
    CDevice* c = AddNew(401);
    const std::int32_t keyB = b->GetKey();

    // The pointer b stays valid after the removal because the undo record owns the object, so the
    // later checks compare the same object rather than a copy.
    EXPECT_EQ(core.RemoveDevice(keyB, true), nullptr); // the undo record keeps it
    EXPECT_THAT(core.GetDevices(), testing::ElementsAre(a, c));
    EXPECT_EQ(mainRack->GetDevices(), (std::vector<CDevice*>{a, c}));
    EXPECT_EQ(core.FindDevice(keyB), nullptr);

    ASSERT_TRUE(core.CanUndo());
    core.Undo();
    EXPECT_THAT(core.GetDevices(), testing::ElementsAre(a, b, c));
    EXPECT_EQ(mainRack->GetDevices(), (std::vector<CDevice*>{a, b, c}));
    // Undo must bring back the very object with its old key, not a rebuilt device.
    EXPECT_EQ(core.FindDevice(keyB), b);
    EXPECT_EQ(b->GetKey(), keyB);

    ASSERT_TRUE(core.CanRedo());
    core.Redo();
    EXPECT_THAT(core.GetDevices(), testing::ElementsAre(a, c));
    EXPECT_EQ(mainRack->GetDevices(), (std::vector<CDevice*>{a, c}));

    // A second undo after the redo shows that the record survives a full round trip.
    core.Undo();
    EXPECT_EQ(mainRack->GetDevices(), (std::vector<CDevice*>{a, b, c}));
    EXPECT_EQ(core.FindDevice(keyB), b);
    // New keys still come after every key handed out.
    EXPECT_EQ(core.CreateDevice(301, 0, "", "")->GetKey(), 4);
}

// Each device in turn is made current, removed, and the current index is moved to 0 before the
// undo. For index 0 the check would pass even without a restore, so indices 1 and 2 carry the
// test.
TEST_F(UndoRedoTest, UndoingARemovalMakesTheRestoredDeviceTheCurrentOne)
{
    const std::vector<CDevice*> devices = {AddNew(301), AddNew(502), AddNew(401)};
    for (std::int32_t index = 0; index < 3; ++index) {
        CSystemPanels::Of(core).GetSidebar()->SetCurrentDeviceIndex(index);
        core.RemoveDevice(devices[std::size_t(index)]->GetKey(), true);
        CSystemPanels::Of(core).GetSidebar()->SetCurrentDeviceIndex(0);
        core.Undo();
        // This is an ASSERT because the next pass indexes devices by position, which would be
        // meaningless if the order had changed.
        ASSERT_EQ(core.GetDevices(), devices);
        EXPECT_EQ(CSystemPanels::Of(core).GetSidebar()->GetCurrentDeviceIndex(), index);
    }
}

// After the moves, other holds a and c and the main rack holds b. Undo must put a back at the
// front of other, ahead of c, while the core's own device order stays a, b, c.
TEST_F(UndoRedoTest, RemovedDeviceReturnsToItsOwnRack)
{
    CDevice* a = AddNew(301);
    CDevice* b = AddNew(302);
    CDevice* c = AddNew(303);
    auto second = std::make_unique<CRack>(&core);
    CRack* other = second.get();
    core.AddRack(std::move(second));
    // These moves go straight through the racks and leave no undo record, so the removal below is
    // the only step on the stack.
    for (CDevice* d : {a, c}) {
        mainRack->RemoveDevice(d);
        other->AddDevice(d);
    }

    core.RemoveDevice(a->GetKey(), true);
    EXPECT_EQ(other->GetDevices(), (std::vector<CDevice*>{c}));
    core.Undo();
    EXPECT_EQ(other->GetDevices(), (std::vector<CDevice*>{a, c}));
    EXPECT_EQ(mainRack->GetDevices(), (std::vector<CDevice*>{b}));
    EXPECT_THAT(core.GetDevices(), testing::ElementsAre(a, b, c));
}

// AddNew leaves exactly one record, since a single Undo empties the undo stack and fills the redo
// stack with one record.
TEST_F(UndoRedoTest, UndoingAnAdditionTakesTheDeviceOutAndRedoBringsItBack)
{
    CDevice* a = AddNew(301);
    const std::int32_t key = a->GetKey();
    core.Undo();
    EXPECT_TRUE(core.GetDevices().empty());
    EXPECT_TRUE(mainRack->GetDevices().empty());
    EXPECT_EQ(core.GetUndoCount(), 0u);
    EXPECT_EQ(core.GetRedoCount(), 1u);

    core.Redo();
    EXPECT_EQ(core.FindDevice(key), a);
    EXPECT_EQ(mainRack->GetDevices(), (std::vector<CDevice*>{a}));
    EXPECT_EQ(core.GetUndoCount(), 1u);
    EXPECT_EQ(core.GetRedoCount(), 0u);
}

// The device starts at 0. Undo, redo and undo again swap the two values each time, so one record
// keeps whichever value is not current.
TEST_F(UndoRedoTest, ValueChangeUndoneAndRedoneRestoresBothValues)
{
    CDevice* device = AddValueDevice();
    const CParamAddress gain(device->GetKey(), 2, 1, 3, 0, 0);
    ChangeValue(gain, -600);
    ASSERT_EQ(Hundredths(gain), -600);

    core.Undo();
    EXPECT_EQ(Hundredths(gain), 0);
    core.Redo();
    EXPECT_EQ(Hundredths(gain), -600);
    core.Undo();
    EXPECT_EQ(Hundredths(gain), 0);
}

// The two values go into one record, so a single Undo restores both and leaves nothing to undo.
// Redo then brings back 300 and -450, which shows that undo stored the current values before
// restoring the old ones.
TEST_F(UndoRedoTest, ARecordRestoresAllItsValuesInOneStep)
{
    CDevice* device = AddValueDevice();
    const CParamAddress band1(device->GetKey(), 4, 2, 1, 0, 0);
    const CParamAddress band2(device->GetKey(), 4, 2, 1, 1, 0);
    auto record = std::make_unique<CUndoRedoObject>();
    record->AddValue(std::make_unique<CParamValue>(core.GetParamValue(band1)));
    record->AddValue(std::make_unique<CParamValue>(core.GetParamValue(band2)));
    core.AddUndo(std::move(record));
    std::vector<CIntRect> dirty;
    core.SetParamValue(CParamValue(band1, 300), {.dirtyRects = &dirty});
    core.SetParamValue(CParamValue(band2, -450), {.dirtyRects = &dirty});

    core.Undo();
    EXPECT_EQ(Hundredths(band1), 0);
    EXPECT_EQ(Hundredths(band2), 0);
    EXPECT_FALSE(core.CanUndo());
    core.Redo();
    EXPECT_EQ(Hundredths(band1), 300);
    EXPECT_EQ(Hundredths(band2), -450);
}

// Trace: 0 to 100 records 0, and 100 to 200 records 100. Two undos go 200 to 100 to 0. One redo
// reapplies the first step, giving 100, and leaves one record on each stack.
TEST_F(UndoRedoTest, TwoChangesUndoneTwiceAndRedoneOnceLeaveOneOnEachStack)
{
    CDevice* device = AddValueDevice();
    const CParamAddress fader(device->GetKey(), 0, 1, 3, 0, 0);
    ChangeValue(fader, 100);
    ChangeValue(fader, 200);
    core.Undo();
    core.Undo();
    EXPECT_EQ(Hundredths(fader), 0);
    core.Redo();
    EXPECT_EQ(Hundredths(fader), 100);
    EXPECT_EQ(core.GetUndoCount(), 1u);
    EXPECT_EQ(core.GetRedoCount(), 1u);
}

// The counted device is added with a record and amp without one, so the only undo entry is the
// addition. Undoing it moves the device into the redo stack undeleted. The new record from
// ChangeValue empties redo, and that deletes it.
TEST_F(UndoRedoTest, ANewChangeAfterUndoEmptiesRedoAndDeletesARemovedDevice)
{
    const auto deleted = std::make_shared<int>(0);
    const std::int32_t key = core.GetFileProperties().TakeNextDeviceKey();
    core.AddDevice(std::make_unique<CUndoCountedDevice>(&core, key, deleted), 0, true);
    CDevice* amp = AddValueDevice();

    core.Undo(); // the addition: the redo stack now owns the device
    EXPECT_EQ(core.FindDevice(key), nullptr);
    ASSERT_EQ(core.GetRedoCount(), 1u);
    EXPECT_EQ(*deleted, 0);

    ChangeValue(CParamAddress(amp->GetKey(), 0, 1, 3, 0, 0), 100);
    EXPECT_EQ(core.GetRedoCount(), 0u);
    EXPECT_EQ(*deleted, 1);
}

// The stacks hold the addition of the in-system device and the removal of the other. Clearing
// deletes only the removed one, so the count is 1. The other stays in the system and is counted
// when the fixture ends.
TEST_F(UndoRedoTest, ClearingTheStacksDeletesOnlyDevicesOutOfTheSystem)
{
    const auto deleted = std::make_shared<int>(0);
    const std::int32_t inKey = core.GetFileProperties().TakeNextDeviceKey();
    core.AddDevice(std::make_unique<CUndoCountedDevice>(&core, inKey, deleted), 0, true);
    const std::int32_t outKey = core.GetFileProperties().TakeNextDeviceKey();
    core.AddDevice(std::make_unique<CUndoCountedDevice>(&core, outKey, deleted), 0, false);
    core.RemoveDevice(outKey, true);

    core.ClearUndoRedo();
    EXPECT_EQ(*deleted, 1);
    EXPECT_NE(core.FindDevice(inKey), nullptr);
    EXPECT_FALSE(core.CanUndo());
    EXPECT_FALSE(core.CanRedo());
}

// Each case adds a connected device with an undo record and then drops it in its own way. The
// expected count shows that a removal alone, an undone addition and a redo never disconnect. Only
// the model finally letting go does: a cleared stack, an emptied redo stack, or a new system.
TEST_F(UndoRedoTest, AConnectedDeviceIsDisconnectedOnceWhenTheModelDropsItAndNotWhenUndoBringsItBack)
{
    struct Case {
        const char* name;
        std::function<void(CCore&, std::int32_t key)> drop;
        int disconnects;
    };
    const Case cases[] = {
        {"the undo stack is cleared",
         [](CCore& c, std::int32_t key) {
             c.RemoveDevice(key, true);
             c.ClearUndoRedo();
         },
         1},
        {"a new step empties the redo stack that holds the undone addition",
         [](CCore& c, std::int32_t) {
             c.Undo();
             // An empty record is enough: adding any record empties the redo stack, which held the
             // undone addition.
             c.AddUndo(std::make_unique<CUndoRedoObject>());
         },
         1},
        {"a removal is undone",
         [](CCore& c, std::int32_t key) {
             c.RemoveDevice(key, true);
             c.Undo();
         },
         0},
        {"an addition is undone and redone",
         [](CCore& c, std::int32_t) {
             c.Undo();
             c.Redo();
         },
         0},
        {"a new system", [](CCore& c, std::int32_t) { c.NewSystem(false); }, 1},
    };
    for (const Case& c : cases) {
        int disconnects = 0;
        const std::int32_t key = core.GetFileProperties().TakeNextDeviceKey();
        core.AddDevice(std::make_unique<CConnectedDevice>(&core, key, &disconnects), 0, true);
        c.drop(core, key);
        EXPECT_EQ(disconnects, c.disconnects) << c.name;
        // A new system at the end of each pass removes the device while disconnects is still in
        // scope. Any disconnect this causes comes after the check, and the next case starts from
        // an empty system.
        core.NewSystem(false);
    }
}

// The value device is added without a record, so the only undo step is AddNew's addition. Setup
// messages are taken first, and only the last four posted by the undo are compared, so earlier
// messages may vary.
TEST_F(UndoRedoTest, UndoPostsPaneTileAndToolbarRefreshesInOrder)
{
    AddValueDevice();
    AddNew(301);
    window.TakeMessages();
    core.Undo();
    const std::vector<RecordingMainWindow::Message> tail = {
        {WM_REFRESH_TOOLBAR, 0},
        {WM_REFRESH_LEFT_PANE, 0},
        {WM_DEVICE_TILE_CHANGED, 0},
        {WM_REFRESH_TOOLBAR, 0},
    };
    std::vector<RecordingMainWindow::Message> got = window.TakeMessages();
    ASSERT_GE(got.size(), tail.size());
    // The slice is the final four messages, the length of tail, checked in order.
    EXPECT_EQ(std::vector<RecordingMainWindow::Message>(got.end() - 4, got.end()), tail);
}

// With both stacks empty, Undo and Redo must post no message at all.
TEST_F(UndoRedoTest, UndoAndRedoWithEmptyStacksDoNothing)
{
    window.TakeMessages();
    EXPECT_FALSE(core.CanUndo());
    EXPECT_FALSE(core.CanRedo());
    core.Undo();
    core.Redo();
    EXPECT_TRUE(window.TakeMessages().empty());
}

// Undo pushes a record of the current value onto redo even when it equals the recorded one, so
// redo still has a step to take and returns it to the undo stack with the value unchanged at 0.
TEST_F(UndoRedoTest, UndoOfAnUnchangedValueStillRecordsTheCurrentOne)
{
    CDevice* device = AddValueDevice();
    const CParamAddress mute(device->GetKey(), 1, 1, 4, 0, 0);
    core.AddUndo(std::make_unique<CUndoRedoObject>(std::make_unique<CParamValue>(core.GetParamValue(mute))));
    core.Undo();
    ASSERT_EQ(core.GetRedoCount(), 1u);
    core.Redo();
    EXPECT_EQ(Hundredths(mute), 0);
    EXPECT_EQ(core.GetUndoCount(), 1u);
}

// b is in the device link and is the channel link's first entry, with b5 third. Undo must put b2
// and b5 back at those places, not at the end. The links stay the same objects throughout, so
// Members compares the same lists before and after.
TEST_F(UndoRedoTest, UndoingARemovalPutsTheDeviceBackIntoItsLinksAtTheirPlaces)
{
    const std::int32_t a = AddValueDevice()->GetKey();
    const std::int32_t b = AddValueDevice()->GetKey();
    const std::int32_t c = AddValueDevice()->GetKey();
    const CParamAddress dA(a, 0, 0, 0, 0, 0), dB(b, 0, 0, 0, 0, 0), dC(c, 0, 0, 0, 0, 0);
    CLink* devices = MakeLink(CLink::DeviceLink, {dA, dB, dC});
    // The removed device is the channel link's reference and holds two of its channels.
    const CParamAddress b2(b, 2, 0, 0, 0, 0), a1(a, 1, 0, 0, 0, 0), b5(b, 5, 0, 0, 0, 0), c3(c, 3, 0, 0, 0, 0);
    CLink* channels = MakeLink(CLink::ChannelLink, {b2, a1, b5, c3});
    const std::vector<CParamAddress> deviceMembers = Members(devices), channelMembers = Members(channels);

    // Sets channel 1 of a and checks that b's channels 1, 2 and 5 follow: channel 1 through the
    // device link, and 2 and 5 through the channel link that holds a1. Each call uses a new value,
    // so a value left over from an earlier call cannot pass.
    const auto fansOutToB = [&](std::int32_t hundredths) {
        std::vector<CIntRect> dirty;
        core.SetParamValue(CParamValue(CParamAddress(a, 1, 1, 3, 0, 0), hundredths), {.dirtyRects = &dirty});
        return core.FindDevice(b) != nullptr && Hundredths(CParamAddress(b, 1, 1, 3, 0, 0)) == hundredths &&
               Hundredths(CParamAddress(b, 2, 1, 3, 0, 0)) == hundredths &&
               Hundredths(CParamAddress(b, 5, 1, 3, 0, 0)) == hundredths;
    };
    ASSERT_TRUE(fansOutToB(-100));

    core.RemoveDevice(b, true);
    EXPECT_EQ(Members(devices), (std::vector<CParamAddress>{dA, dC}));
    EXPECT_EQ(Members(channels), (std::vector<CParamAddress>{a1, c3}));

    core.Undo();
    EXPECT_EQ(Members(devices), deviceMembers);
    EXPECT_EQ(Members(channels), channelMembers);
    EXPECT_TRUE(fansOutToB(-200));

    core.Redo();
    EXPECT_EQ(Members(devices), (std::vector<CParamAddress>{dA, dC}));
    EXPECT_EQ(Members(channels), (std::vector<CParamAddress>{a1, c3}));

    core.Undo();
    EXPECT_EQ(Members(devices), deviceMembers);
    EXPECT_EQ(Members(channels), channelMembers);
    EXPECT_TRUE(fansOutToB(-300));
}

// The channel link is index 0 and is deleted after b's removal, so only the device link remains. A
// later link has a1 like the deleted one, and undo must neither revive the deleted link nor put b1
// into the later one.
TEST_F(UndoRedoTest, ALinkDeletedAfterTheRemovalIsSkippedByUndo)
{
    const std::int32_t a = AddValueDevice()->GetKey();
    const std::int32_t b = AddValueDevice()->GetKey();
    const CParamAddress a1(a, 1, 0, 0, 0, 0), b1(b, 1, 0, 0, 0, 0);
    MakeLink(CLink::ChannelLink, {a1, b1});
    CLink* devices = MakeLink(CLink::DeviceLink, {{a, 0, 0, 0, 0, 0}, {b, 0, 0, 0, 0, 0}});

    core.RemoveDevice(b, true);
    DeleteLink(0);
    ASSERT_THAT(core.GetLinks(), testing::ElementsAre(devices));
    // A link made since never takes the entries of the deleted one.
    CLink* later = MakeLink(CLink::ChannelLink, {a1});

    core.Undo();
    EXPECT_NE(core.FindDevice(b), nullptr);
    EXPECT_EQ(Members(devices), (std::vector<CParamAddress>{{a, 0, 0, 0, 0, 0}, {b, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(Members(later), (std::vector<CParamAddress>{a1}));
    core.Redo();
    EXPECT_EQ(Members(devices), (std::vector<CParamAddress>{{a, 0, 0, 0, 0, 0}}));
}
