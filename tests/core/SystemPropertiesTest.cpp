// The system properties seen from the system panels' controls: for every id,
// whether its control is enabled, what it reads, what a set does to the model
// and which messages the main window receives, in order.

#include "core/CCore.h"

#include "app/CApplicationPrefsDlg.h"
#include "app/CMainDlg.h"
#include "app/CNewSnapshotDlg.h"
#include "app/CStoreGlobalPresetDlg.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CLink.h"
#include "core/CRack.h"
#include "core/CSnapshot.h"
#include "devices/wall/CW3LDevice.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/Messages.h"
#include "core/SystemProperties.h"
#include "foundation/types/CMACAddress.h"
#include "panels/CLinkingPanel.h"
#include "panels/CRemoteFileConfigPanel.h"
#include "panels/CSidebarView.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemSnapshotPanel.h"
#include "panels/CSystemView.h"
#include "panels/CSystemPanels.h"
#include "tests/core/CoreTestAccess.h"
#include "platform/CNetworkSettings.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedModalScript.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives each system property id through the model's parameter router the way a panel control
// would. For each case it checks whether the id is offered, what a get returns, what a set does to
// devices, links, racks, snapshots and the mute state, and which messages reach the main window,
// in order. A World builds one fresh system per case: loopback network settings, a scripted modal
// layer, a WatchedMainDlg that records its posts and document commands, and ProbeDevice objects
// that log what the model asks of them. RunCase always goes arrange, drain posts and clear the
// modified flag, check the get, queue the modal answers, set, then compare the posts and run the
// case's check. Further tests cover unknown ids in a full system, which link class boxes are
// offered, the linking panel's offer lists and the sidebar's current rack.
constexpr FamilyId kFamilyQ5M{1};
// ProbeDevice's constructor tells only these two family ids apart. Any other family, such as
// FamilyId{3} in the class-box table, gets the same device type as kFamilyQ5M.
constexpr FamilyId kFamilyR7A{2};

// A device whose family, channel counts and lock state a test chooses, and
// which records what the system properties ask of it.
class ProbeDevice : public CDevice {
public:
    // The base gets a device type chosen from the family (313 for kFamilyR7A, 202 otherwise), the
    // key as given and the name "Probe <key>". So the device with key 2 is "Probe 2", the text
    // that the link prompts and the paste log quote.
    ProbeDevice(CCore* owner, int32_t key, FamilyId family, int inputs, int outputs)
        : CDevice(owner, family == kFamilyR7A ? 313 : 202, key, "Probe " + std::to_string(key), CMACAddress()),
          m_family(family),
          m_inputs(inputs),
          m_outputs(outputs)
    {}

    // IsLocked reads this back. A case sets it after the device is added, so the device joins the
    // system unlocked and only the link add sees the lock.
    bool locked = false;
    // Each StorePreset call appends its preset index. The global preset cases expect {29} after
    // the prompt names number 30.
    std::vector<int> storedPresets;
    // Holds only the payloads of DEVCMD_SET_SYSTEM_FLAG messages, in arrival order. A mute turned
    // on logs 1 and a mute turned off logs 0, so on then off gives {1, 0}.
    std::vector<int32_t> systemFlags;
    // One line of text per paste call, so a case can compare source name, channels and option mask
    // with a single string equality.
    std::vector<std::string> pastes;
    // Counts ApplySettingsImage calls; a snapshot recall is expected to make exactly one call per
    // device.
    int appliedImages = 0;

    // CDevice
    FamilyId GetFamilyId() const override { return m_family; }
    // Channel numbers put the inputs first and the outputs after them. With 2 inputs and 4
    // outputs, channels 0-1 are inputs and 2-5 are outputs, as the add-channel and class-box cases
    // assume.
    int GetInputCount() const override { return m_inputs; }
    int GetOutputCount() const override { return m_outputs; }
    // The sum bounds the channel rows. In the class-box table, channel 6 of a 2-in, 4-out device
    // lies past the end.
    int GetChannelCount() const override { return m_inputs + m_outputs; }
    bool IsLocked() override { return locked; }
    void StorePreset(int preset) override { storedPresets.push_back(preset); }
    // Every message other than a system-flag set is dropped without being kept or sent anywhere,
    // so no device traffic leaves the test.
    void QueueMessage(std::unique_ptr<CDeviceMessage> message) override
    {
        if (message->GetCommand() == DEVCMD_SET_SYSTEM_FLAG)
            systemFlags.push_back(message->GetPayloadInt());
    }
    void PasteDevice(const CDevice* source, int option) override
    {
        // For example, a copy from the first device with option 1 logs "device from Probe 1 mask
        // 1".
        pastes.push_back("device from " + source->GetName() + " mask " + std::to_string(option));
    }
    void PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int option) override
    {
        // For example, copying channel 0 of the first device onto channel 1 with option 1 logs
        // "channel 0 of Probe 1 to 1 mask 1".
        pastes.push_back("channel " + std::to_string(sourceChannel) + " of " + source->GetName() + " to " +
                         std::to_string(targetChannel) + " mask " + std::to_string(option));
    }
    // Every call returns an entry keyed by this device's key with the same three-byte payload. So
    // a stored snapshot holds one entry per device, which the snapshot cases count.
    std::unique_ptr<CSnapshotEntry> CreateSettingsImage() override
    {
        return std::make_unique<CSnapshotEntry>(GetKey(), 0, std::vector<std::uint8_t>{1, 2, 3});
    }
    // The image's contents are ignored; the call only bumps the counter.
    bool ApplySettingsImage(const CSnapshotEntry&) override
    {
        ++appliedImages;
        // Always reports success, so a recall never stops partway because of a device.
        return true;
    }

private:
    FamilyId m_family;
    int m_inputs;
    int m_outputs;
};

// The main dialog that hosts the model: it records what it is posted and
// which document commands reach the model.
class WatchedMainDlg : public CMainDlg {
public:
    // One entry per document command that reaches the dialog, in order: "new", "open <path>" or
    // "save <path>".
    std::vector<std::string> calls;

    // The ids of the messages posted since the last call, in order.
    std::vector<UINT> TakePosted()
    {
        // WindowProc records only while this flag is up, so messages sent directly at other times
        // never enter the list.
        m_draining = true;
        // Dispatches the queued posts now; each one passes through WindowProc while the flag is
        // set.
        DrainPostedMessages();
        m_draining = false;
        std::vector<UINT> taken;
        // Swapping leaves m_posted empty, so back-to-back calls never return the same message
        // twice.
        taken.swap(m_posted);
        return taken;
    }

protected:
    // Records the message and then forwards it unchanged, so the base dialog still handles every
    // refresh as it normally would.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Sent messages arrive at once, outside the drain: they are not posts.
        if (m_draining)
            m_posted.push_back(message);
        return CMainDlg::WindowProc(message, wParam, lParam);
    }
    // Only records the command and reports success; no new system is built.
    bool NewSystem(bool) override
    {
        calls.push_back("new");
        return true;
    }
    // Records the path without reading anything, so the scripted path "/tmp/props.vma" need not
    // exist.
    bool OpenSystemFile(const std::filesystem::path& path) override
    {
        calls.push_back("open " + path.string());
        return true;
    }
    // Records the path and writes no file.
    bool SaveSystemFile(const std::filesystem::path& path) override
    {
        calls.push_back("save " + path.string());
        return true;
    }

private:
    // True only for the length of the DrainPostedMessages call inside TakePosted.
    bool m_draining = false;
    // Filled by WindowProc during a drain and emptied by TakePosted.
    std::vector<UINT> m_posted;
};

// Builds a system-property address. The sub part defaults to 0, and the class-mask cases use it to
// name the bit being set.
CParamAddress SystemAddress(int32_t id, int32_t sub = 0)
{
    return CParamAddress::System(id, sub);
}

// Keeps going online on loopback: discovery asks 127.0.0.1 only, from a port
// that no other test uses, and finds nobody.
class LoopbackNetwork {
public:
    // Sets the discovery address, adapter list and both ports in the environment first, then
    // reloads the network settings so that they pick the values up; reloading first would keep the
    // old settings.
    LoopbackNetwork()
    {
        m_env.Set("SONDERA_DISCOVERY_ADDRESS", "127.0.0.1");
        m_env.Set("SONDERA_ADAPTERS", "127.0.0.1");
        // The device port and the local port each get their own free port, so the two never share
        // a number.
        m_env.Set("SONDERA_DEVICE_PORT", std::to_string(FreeUdpPort()));
        m_env.Set("SONDERA_LOCAL_PORT", std::to_string(FreeUdpPort()));
        CNetworkSettings::Reload();
    }
    // Puts the environment back before reloading, so later tests read the settings that were in
    // force before this object existed.
    ~LoopbackNetwork()
    {
        m_env.Restore();
        CNetworkSettings::Reload();
    }

private:
    // Binding to port 0 lets the system pick an unused UDP port, which is then read back. The
    // socket closes on return, so the port is free when asked for but not held afterwards.
    static uint16_t FreeUdpPort()
    {
        boost::asio::io_context io;
        boost::asio::ip::udp::socket socket(
            io, boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
        return socket.local_endpoint().port();
    }

    // Records each variable it sets so that Restore can put back the earlier value.
    ScopedEnvironment m_env;
};

// One system with its main dialog and the modal answers of one case.
struct World {
    // Declared first, so it is built before the dialog and destroyed after it. The core therefore
    // comes up and goes down while the loopback settings are in force.
    LoopbackNetwork network;
    // Built before the dialog, so modal answers scripted by a case are in place before any set
    // runs.
    ScopedModalScript modal;
    WatchedMainDlg dialog;
    // A reference into the dialog, valid only as long as the dialog member.
    CCore& core = dialog.GetCore();
    // Pointers for the checks only; the core owns the devices once Add hands them over.
    std::vector<ProbeDevice*> devices;
    // Keys start at 1 and rise by one per Add, so the n-th device gets key n and the name "Probe
    // n", which Member(1) and the expected texts rely on.
    int32_t nextKey = 1;

    // Ends discovery and the devices' sessions before the network settings go back.
    ~World() { core.SetOnline(false); }

    // By default a kFamilyQ5M device with 2 inputs and 4 outputs. It goes to rack index 0 with
    // false as the last argument, while the undo cases call AddDevice with true to get a step they
    // can undo.
    ProbeDevice* Add(FamilyId family = kFamilyQ5M, int inputs = 2, int outputs = 4)
    {
        // Built with the next key and then moved into the core; raw keeps a pointer for the
        // checks.
        auto device = std::make_unique<ProbeDevice>(&core, nextKey++, family, inputs, outputs);
        ProbeDevice* raw = device.get();
        core.AddDevice(std::move(device), 0, false);
        devices.push_back(raw);
        return raw;
    }
    // Members are added in the given order, then the mask and the name. The defaults are kLinkAll
    // and "Link", so numbered names such as "Device Link 1" come only from the add-link
    // properties.
    CLink* AddLink(int32_t kind, std::vector<CParamAddress> members = {}, int32_t mask = CLink::kLinkAll,
                   const std::string& name = "Link")
    {
        CLink* link = core.AddLink(std::make_unique<CLink>(kind));
        for (const CParamAddress& member : members)
            link->AddMember(member);
        link->SetClassMask(mask);
        link->SetName(name);
        return link;
    }
    // Each snapshot is created empty and appended in order. "Front" in the Overwrite case
    // therefore still has 0 entries afterwards.
    void AddSnapshots(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            core.AddSnapshot(std::make_unique<CSnapshot>(name));
    }
    // What a control does: the value goes through the model's router.
    void Set(int32_t id, int32_t value, int32_t sub = 0)
    {
        // The dirty rects are collected only because the router takes a place for them; they are
        // thrown away here.
        std::vector<CIntRect> dirty;
        core.SetParamValue(CParamValue(SystemAddress(id, sub), value, PVT_INDEX), {.dirtyRects = &dirty});
    }
    // Goes through CCoreTestAccess instead of the online property, so no prompt is answered and
    // nothing is posted for the case to see.
    void SetOnline(bool online) { CCoreTestAccess::SetOnline(core, online); }
    // Link names in model order, for comparing the whole list at once.
    std::vector<std::string> LinkNames() const
    {
        std::vector<std::string> names;
        for (const CLink* link : core.GetLinks())
            names.push_back(link->GetName());
        return names;
    }
    std::vector<std::string> SnapshotNames() const
    {
        std::vector<std::string> names;
        for (const CSnapshot* snapshot : core.GetSnapshots())
            names.push_back(snapshot->GetName());
        return names;
    }
    // Device keys of one rack in order. After TwoDevicesInSecondRack, rack 0 gives {1} and rack 1
    // gives {2, 3}.
    std::vector<int32_t> RackKeys(std::size_t rack) const
    {
        std::vector<int32_t> keys;
        for (const CDevice* device : core.GetRacks()[rack]->GetDevices())
            keys.push_back(device->GetKey());
        return keys;
    }
    // The text of each modal request in the order asked; dialogs without text add an empty entry.
    std::vector<std::string> AskedTexts()
    {
        std::vector<std::string> texts;
        for (const CModalRequest& request : modal->Asked())
            texts.push_back(request.text);
        return texts;
    }
};

// Converts a concrete panel pointer to the base type so that EXPECT_EQ compares the same pointer
// type as GetRightPanel returns.
CBaseControlPanel* AsPanel(CBaseControlPanel* panel)
{
    return panel;
}

// A parameter address that names a device key and a channel, with every other part 0. It is used
// both to build link members and to state the expected ones.
CParamAddress Member(int32_t key, int32_t channel = 0)
{
    return CParamAddress(key, channel, 0, 0, 0, 0);
}

// One case: a state, what the control shows in it, and what setting it does.
struct PropertyCase {
    // Shown through SCOPED_TRACE together with the id, so a failure names its case.
    const char* name;
    int32_t id;
    // Builds the state before any check. Empty means a system with no devices, links or snapshots.
    std::function<void(World&)> arrange = {};
    // The expected IsParamAvailable answer for this id and sub in the arranged state.
    bool available = true;
    // What a get answers: type 4 (boolean) and 0 unless said otherwise.
    int32_t getType = PVT_BOOL;
    // Compared with GetInt of the get. For boolean ids, 1 means the thing the control reports is
    // present or on.
    int32_t getValue = 0;
    // The value set, and its text for a text value.
    int32_t value = 1;
    // When not null the set sends a text value and value is ignored. Otherwise value goes out as a
    // PVT_INDEX integer.
    const char* text = nullptr;
    // Used for both the get and the set address; the class-mask cases put the bit here.
    int32_t sub = 0;
    // The modal answers the set needs, given before it runs.
    std::function<void(World&)> script = {};
    // The exact message ids the set must post, in order and with repeats. Empty means the set
    // posts nothing.
    std::vector<UINT> posted = {};
    // Replaces the default check that the set left the system unmodified, so a case that expects a
    // document change must check IsModified itself.
    std::function<void(World&)> check = {};
};

// Each case gets its own World, so no state, modal answer or posted message carries over from one
// case to the next.
void RunCase(const PropertyCase& c)
{
    SCOPED_TRACE(testing::Message() << "id " << c.id << ": " << c.name);
    World w;
    if (c.arrange)
        c.arrange(w);
    // Drops the messages the arrange steps posted, so only the set under test is compared.
    w.dialog.TakePosted();
    // Cleared so that a modified flag seen after the set comes from the set alone.
    w.core.SetModified(false);

    const CParamAddress address = SystemAddress(c.id, c.sub);
    // Called on the class rather than on w.core, yet the expected answer follows the state
    // arranged in this World.
    EXPECT_EQ(CCore::IsParamAvailable(address), c.available);
    EXPECT_FALSE(CCore::IsParamHidden(address));
    const CParamValue got = w.core.GetParamValue(address);
    // A get of an unknown id must report PVT_NONE and compare equal to a default CParamValue. Any
    // known id must echo the address it was asked for.
    EXPECT_EQ(got.GetType(), c.getType);
    EXPECT_EQ(got.GetInt(), c.getValue);
    if (c.getType == PVT_NONE)
        EXPECT_EQ(got, CParamValue());
    else
        EXPECT_EQ(got.GetAddress(), address);

    // Answers are queued before the set because the set asks its dialogs and message boxes while
    // it runs.
    if (c.script)
        c.script(w);
    // A text case such as the snapshot rename sends a string value; every other case sends its
    // integer as an index.
    const CParamValue value =
        c.text != nullptr ? CParamValue(address, std::string(c.text)) : CParamValue(address, c.value, PVT_INDEX);
    std::vector<CIntRect> dirty;
    w.core.SetParamValue(value, {.dirtyRects = &dirty});
    // Compared as an ordered list, so a case that refreshes the tool bar twice must list kToolbar
    // twice.
    EXPECT_EQ(w.dialog.TakePosted(), c.posted);
    // No system property is expected to report a dirty region.
    EXPECT_TRUE(dirty.empty());
    if (c.check)
        c.check(w);
    else
        EXPECT_FALSE(w.core.IsModified()) << "a set without a document change marked the system";
}

// Short names for the message ids used in the expected posted lists.
const UINT kLeft = WM_REFRESH_LEFT_PANE;
const UINT kRight = WM_REFRESH_RIGHT_PANE;
const UINT kToolbar = WM_REFRESH_TOOLBAR;
const UINT kTiles = WM_DEVICE_TILE_CHANGED;
const UINT kListChanged = WM_DEVICE_LIST_CHANGED;
const UINT kAdded = WM_DEVICE_ADDED;

// Arrange step that marks the system online through the test access, without prompts or posts.
void Online(World& w)
{
    w.SetOnline(true);
}

// A device link holding the first device, selected.
void OneDeviceLink(World& w)
{
    // Two devices: link members are checked by key, and the second device (key 2, "Probe 2") is
    // left for the panel to offer.
    w.Add();
    w.Add();
    w.AddLink(CLink::DeviceLink, {Member(1)}, CLink::kLinkAll, "Device Link 1");
    // The rows are built now because the link add and remove properties act on the rows the panel
    // currently holds.
    CSystemPanels::Of(w.core).GetLinkingPanel()->RefreshLists();
}

void TwoDevicesInSecondRack(World& w)
{
    // All three devices start in the first rack, with keys 1, 2 and 3.
    w.Add();
    w.Add();
    w.Add();
    auto rack = std::make_unique<CRack>(&w.core);
    CRack* second = rack.get();
    // The core takes the new rack, which becomes index 1; second stays usable for the moves below.
    w.core.AddRack(std::move(rack));
    for (ProbeDevice* device : {w.devices[1], w.devices[2]}) {
        // Taken out of the first rack before being added to the second, leaving rack 0 with {1}
        // and rack 1 with {2, 3}.
        w.core.GetRacks().front()->RemoveDevice(device);
        second->AddDevice(device);
    }
}

// Built once on first use and shared by every run. The designated initializers must name the
// fields in PropertyCase's declaration order, or the table does not compile.
const std::vector<PropertyCase>& Cases()
{
    static const std::vector<PropertyCase> cases = {
        // ---- online and files ----
        {.name = "setting 0 while offline only refreshes", .id = SYSPROP_ONLINE, .value = 0, .posted = {kRight}},
        {.name = "going online with an empty system asks nothing",
         .id = SYSPROP_ONLINE,
         .value = 1,
         .posted = {kLeft, kToolbar, kTiles, WM_REDRAW_MODULE_OBJECTS, kRight},
         .check = [](World& w) { EXPECT_TRUE(w.core.IsOnline()); }},
        {.name = "going online with devices asks; Cancel stays offline",
         .id = SYSPROP_ONLINE,
         .arrange = [](World& w) { w.Add(); },
         .value = 1,
         .script = [](World& w) { w.modal->ExpectDialog({}, IDCANCEL); },
         .posted = {kRight},
         .check = [](World& w) { EXPECT_FALSE(w.core.IsOnline()); }},
        {.name = "going offline",
         .id = SYSPROP_ONLINE,
         .arrange = [](World& w) { w.core.SetOnline(true); },
         .getValue = 1,
         .value = 0,
         .posted = {kLeft, kToolbar, kTiles, WM_REDRAW_MODULE_OBJECTS, kRight},
         .check = [](World& w) { EXPECT_FALSE(w.core.IsOnline()); }},
        {.name = "save runs the main window's save command",
         .id = SYSPROP_SAVE_FILE,
         .arrange = Online,
         .script = [](World& w) { w.modal->ExpectSaveFile("/tmp/props.vma"); },
         .check = [](World& w) { EXPECT_EQ(w.dialog.calls, std::vector<std::string>{"save /tmp/props.vma"}); }},
        {.name = "open runs the main window's open command",
         .id = SYSPROP_OPEN_FILE,
         .script = [](World& w) { w.modal->ExpectOpenFile("/tmp/props.vma"); },
         .check = [](World& w) { EXPECT_EQ(w.dialog.calls, (std::vector<std::string>{"open /tmp/props.vma"})); }},
        {.name = "open is not offered online",
         .id = SYSPROP_OPEN_FILE,
         .arrange = Online,
         .available = false,
         .check = [](World& w) { EXPECT_TRUE(w.dialog.calls.empty()); }},

        // ---- devices ----
        {.name = "add device opens the device menu; the choice adds that model",
         .id = SYSPROP_ADD_DEVICE,
         .script = [](World& w) { w.modal->ExpectPopupMenu(CMainDlg::ID_DEVICE_ADD_BASE + 202); },
         .posted = {kListChanged, kToolbar, kAdded},
         .check =
             [](World& w) {
                 // The menu answer is ID_DEVICE_ADD_BASE plus 202, so the device added must be of
                 // type 202 and must leave exactly one undo step.
                 ASSERT_EQ(w.core.GetDevices().size(), 1u);
                 EXPECT_EQ(w.core.GetDevices()[0]->GetType(), 202);
                 EXPECT_EQ(w.core.GetUndoCount(), 1u);
             }},
        {.name = "add device menu dismissed adds nothing",
         .id = SYSPROP_ADD_DEVICE,
         .script = [](World& w) { w.modal->ExpectPopupMenu(0); },
         .check = [](World& w) { EXPECT_TRUE(w.core.GetDevices().empty()); }},
        {.name = "delete device without devices", .id = SYSPROP_DELETE_DEVICE, .available = false},
        {.name = "delete device removes the sidebar's current device with an undo step",
         .id = SYSPROP_DELETE_DEVICE,
         .arrange =
             [](World& w) {
                 // Keys 1, 2 and 3. Sidebar index 1 makes key 2 the current device, so the delete
                 // should leave keys 1 and 3.
                 w.Add();
                 w.Add();
                 w.Add();
                 CSystemPanels::Of(w.core).GetSidebar()->SetCurrentDeviceIndex(1);
             },
         .posted = {kListChanged, kToolbar, kLeft, kTiles},
         .check =
             [](World& w) {
                 // The remaining order is unchanged: key 1 first, then key 3.
                 ASSERT_EQ(w.core.GetDevices().size(), 2u);
                 EXPECT_EQ(w.core.GetDevices()[0]->GetKey(), 1);
                 EXPECT_EQ(w.core.GetDevices()[1]->GetKey(), 3);
                 EXPECT_TRUE(w.core.CanUndo());
                 EXPECT_TRUE(w.core.IsModified());
             }},
        {.name = "delete device while online does nothing",
         .id = SYSPROP_DELETE_DEVICE,
         .arrange =
             [](World& w) {
                 // The device is added before going online, so a device exists and only the online
                 // state makes the property unavailable.
                 w.Add();
                 w.SetOnline(true);
             },
         .available = false,
         .check = [](World& w) { EXPECT_EQ(w.core.GetDevices().size(), 1u); }},
        {.name = "delete device rebuilds the linking panel's lists when it is shown",
         .id = SYSPROP_DELETE_DEVICE,
         .arrange =
             [](World& w) {
                 // With the linking panel as the right panel and its rows built, the delete must
                 // rebuild those rows rather than leave a row for the removed device.
                 w.Add();
                 w.Add();
                 w.core.SetRightPanel(CSystemPanels::Of(w.core).GetLinkingPanel());
                 CSystemPanels::Of(w.core).GetLinkingPanel()->RefreshLists();
             },
         .posted = {kListChanged, kToolbar, kLeft, kTiles},
         .check =
             [](World& w) {
                 // Only key 1 is left in the offered devices, because no link exists and key 2 was
                 // the device deleted.
                 const auto& rows = CSystemPanels::Of(w.core).GetLinkingPanel()->GetAvailableDevices().devices;
                 ASSERT_EQ(rows.size(), 1u);
                 EXPECT_EQ(rows[0]->GetKey(), 1);
             }},

        // ---- global mute ----
        {.name = "global mute set with 0 still turns it on and tells every device",
         .id = SYSPROP_GLOBAL_MUTE,
         .arrange =
             [](World& w) {
                 // Two devices, so the check can see that every device gets the flag message.
                 w.Add();
                 w.Add();
             },
         .value = 0,
         .posted = {kToolbar, kLeft, kRight},
         .check =
             [](World& w) {
                 // This case sets 0 and the next sets 1, and each flips the mute state. The value
                 // sent is ignored and every set toggles.
                 EXPECT_TRUE(w.core.IsGlobalMute());
                 EXPECT_EQ(w.devices[0]->systemFlags, std::vector<int32_t>{1});
                 EXPECT_EQ(w.devices[1]->systemFlags, std::vector<int32_t>{1});
             }},
        {.name = "global mute on reads 1 and turns off",
         .id = SYSPROP_GLOBAL_MUTE,
         .arrange =
             [](World& w) {
                 w.Add();
                 // The arrange turns mute on, so the device has already logged 1 before the case's
                 // set logs 0.
                 w.Set(SYSPROP_GLOBAL_MUTE, 1);
             },
         .getValue = 1,
         .posted = {kToolbar, kLeft, kRight},
         .check =
             [](World& w) {
                 EXPECT_FALSE(w.core.IsGlobalMute());
                 // Logged in order: 1 from the arrange, 0 from the set.
                 EXPECT_EQ(w.devices[0]->systemFlags, (std::vector<int32_t>{1, 0}));
             }},

        // ---- undo and redo ----
        {.name = "undo with nothing to undo", .id = SYSPROP_UNDO, .available = false},
        {.name = "undo takes the added device out again",
         .id = SYSPROP_UNDO,
         .arrange = [](World& w) { w.core.AddDevice(w.core.CreateDevice(202, 0, "", ""), 0, true); },
         .posted = {kListChanged, kToolbar, kLeft, kTiles, kToolbar},
         .check =
             [](World& w) {
                 // The undo of the add posts kToolbar twice, and the device list is empty again
                 // with a redo step left.
                 EXPECT_TRUE(w.core.GetDevices().empty());
                 EXPECT_TRUE(w.core.CanRedo());
             }},
        {.name = "undo of an added device is not offered online",
         .id = SYSPROP_UNDO,
         .arrange =
             [](World& w) {
                 // The undoable add comes first and going online second, so the step exists but
                 // the online state hides it.
                 w.core.AddDevice(w.core.CreateDevice(202, 0, "", ""), 0, true);
                 w.SetOnline(true);
             },
         .available = false,
         .check = [](World& w) { EXPECT_EQ(w.core.GetDevices().size(), 1u); }},
        {.name = "redo with nothing to redo", .id = SYSPROP_REDO, .available = false},
        {.name = "redo puts the device back",
         .id = SYSPROP_REDO,
         .arrange =
             [](World& w) {
                 // Adding and then undoing leaves one redo step. The arrange's posts are discarded
                 // before the redo is measured.
                 w.core.AddDevice(w.core.CreateDevice(202, 0, "", ""), 0, true);
                 w.Set(SYSPROP_UNDO, 1);
             },
         .posted = {kListChanged, kAdded, kToolbar, kLeft, kTiles, kToolbar},
         .check =
             [](World& w) {
                 // After the redo the device is back; the undo step exists again and nothing is
                 // left to redo.
                 EXPECT_EQ(w.core.GetDevices().size(), 1u);
                 EXPECT_TRUE(w.core.CanUndo());
                 EXPECT_FALSE(w.core.CanRedo());
             }},

        // ---- right pane ----
        {.name = "system monitor",
         .id = SYSPROP_SHOW_SYSTEM_MONITOR,
         .arrange = [](World& w) { w.core.SetRightPanel(CSystemPanels::Of(w.core).GetSystemView()); },
         .posted = {kRight},
         .check =
             [](World& w) { EXPECT_EQ(w.core.GetRightPanel(), AsPanel(CSystemPanels::Of(w.core).GetMonitorPanel())); }},
        {.name = "link manager without links reads 0",
         .id = SYSPROP_SHOW_LINK_MANAGER,
         .posted = {kRight},
         .check =
             [](World& w) { EXPECT_EQ(w.core.GetRightPanel(), AsPanel(CSystemPanels::Of(w.core).GetLinkingPanel())); }},
        {.name = "link manager with a link reads 1",
         .id = SYSPROP_SHOW_LINK_MANAGER,
         .arrange = [](World& w) { w.AddLink(CLink::ObjectLink); },
         .getValue = 1,
         .posted = {kRight},
         .check =
             [](World& w) { EXPECT_EQ(w.core.GetRightPanel(), AsPanel(CSystemPanels::Of(w.core).GetLinkingPanel())); }},
        {.name = "snapshot manager without snapshots reads 0",
         .id = SYSPROP_SHOW_SNAPSHOT_MANAGER,
         .posted = {kRight},
         .check =
             [](World& w) {
                 // The get reads whether any snapshot exists, while the set only switches the
                 // right panel.
                 EXPECT_EQ(w.core.GetRightPanel(), AsPanel(CSystemPanels::Of(w.core).GetSnapshotPanel()));
             }},
        {.name = "snapshot manager with a snapshot reads 1",
         .id = SYSPROP_SHOW_SNAPSHOT_MANAGER,
         .arrange = [](World& w) { w.AddSnapshots({"A"}); },
         .getValue = 1,
         .posted = {kRight},
         .check =
             [](World& w) {
                 // One snapshot makes the get read 1; the set still only switches the panel.
                 EXPECT_EQ(w.core.GetRightPanel(), AsPanel(CSystemPanels::Of(w.core).GetSnapshotPanel()));
             }},
        {.name = "remote-file panel",
         .id = SYSPROP_SHOW_REMOTE_FILE_PANEL,
         .posted = {kRight},
         .check =
             [](World& w) {
                 // The set swaps the right panel and posts one right-pane refresh.
                 EXPECT_EQ(w.core.GetRightPanel(), AsPanel(CSystemPanels::Of(w.core).GetRemoteFilePanel()));
             }},
        {.name = "system view",
         .id = SYSPROP_SHOW_SYSTEM_VIEW,
         .posted = {kRight},
         .check =
             [](World& w) { EXPECT_EQ(w.core.GetRightPanel(), AsPanel(CSystemPanels::Of(w.core).GetSystemView())); }},

        // ---- adding links ----
        {.name = "first device link",
         .id = SYSPROP_ADD_DEVICE_LINK,
         .arrange = [](World& w) { w.Add(); },
         .posted = {kRight, kToolbar},
         .check =
             [](World& w) {
                 // The number in the name comes from the link count after the add. The tool bar is
                 // refreshed only for the first link, as the second-link case posts kRight alone.
                 EXPECT_EQ(w.LinkNames(), std::vector<std::string>{"Device Link 1"});
                 EXPECT_EQ(w.core.GetLinks()[0]->GetKind(), CLink::DeviceLink);
                 EXPECT_EQ(w.core.GetLinks()[0]->GetClassMask(), CLink::kLinkAll);
                 EXPECT_EQ(w.core.GetSelectedLink(), 0);
                 // Shown at once: the panel offers the device for it.
                 EXPECT_EQ(CSystemPanels::Of(w.core).GetLinkingPanel()->GetAvailableDevices().devices.size(), 1u);
                 EXPECT_TRUE(w.core.IsModified());
             }},
        {.name = "second device link",
         .id = SYSPROP_ADD_DEVICE_LINK,
         .arrange = [](World& w) { w.AddLink(CLink::ChannelLink, {}, 1, "Channel Link 1"); },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // One link already exists, so the new one is the second and is named "Device Link
                 // 2". It is appended after the existing link while the selection stays at 0.
                 EXPECT_EQ(w.LinkNames(), (std::vector<std::string>{"Channel Link 1", "Device Link 2"}));
                 EXPECT_EQ(w.core.GetSelectedLink(), 0);
             }},
        {.name = "first channel link",
         .id = SYSPROP_ADD_CHANNEL_LINK,
         .posted = {kRight, kToolbar},
         .check =
             [](World& w) {
                 // Channel links start with kLinkAll, like device links.
                 EXPECT_EQ(w.LinkNames(), std::vector<std::string>{"Channel Link 1"});
                 EXPECT_EQ(w.core.GetLinks()[0]->GetKind(), CLink::ChannelLink);
                 EXPECT_EQ(w.core.GetLinks()[0]->GetClassMask(), CLink::kLinkAll);
             }},
        {.name = "first object link keeps mask 0",
         .id = SYSPROP_ADD_OBJECT_LINK,
         .posted = {kRight, kToolbar},
         .check =
             [](World& w) {
                 // Object links, and parameter links below, start with class mask 0, not kLinkAll.
                 EXPECT_EQ(w.LinkNames(), std::vector<std::string>{"Object Link 1"});
                 EXPECT_EQ(w.core.GetLinks()[0]->GetKind(), CLink::ObjectLink);
                 EXPECT_EQ(w.core.GetLinks()[0]->GetClassMask(), 0);
             }},
        {.name = "third link is a parameter link",
         .id = SYSPROP_ADD_PARAMETER_LINK,
         .arrange =
             [](World& w) {
                 // Two links first, so the parameter link is the third and its name carries 3.
                 w.AddLink(CLink::DeviceLink);
                 w.AddLink(CLink::DeviceLink);
             },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // Appended at index 2, with the kind and mask that the parameter-link property
                 // gives.
                 ASSERT_EQ(w.core.GetLinks().size(), 3u);
                 EXPECT_EQ(w.core.GetLinks()[2]->GetName(), "Parameter Link 3");
                 EXPECT_EQ(w.core.GetLinks()[2]->GetKind(), CLink::ParameterLink);
                 EXPECT_EQ(w.core.GetLinks()[2]->GetClassMask(), 0);
             }},

        // ---- selecting and deleting links ----
        {.name = "select the second link; its members fill the in-link list",
         .id = SYSPROP_SELECTED_LINK,
         .arrange =
             [](World& w) {
                 // The first link is empty and the second holds device 1, so selecting index 1
                 // must fill the in-link list with that device.
                 w.Add();
                 w.AddLink(CLink::DeviceLink);
                 w.AddLink(CLink::DeviceLink, {Member(1)});
             },
         .getType = PVT_INDEX,
         .value = 1,
         .posted = {kRight},
         .check =
             [](World& w) {
                 EXPECT_EQ(w.core.GetSelectedLink(), 1);
                 EXPECT_EQ(CSystemPanels::Of(w.core).GetLinkingPanel()->GetInLinkDevices().devices,
                           std::vector<CDevice*>{w.devices[0]});
             }},
        {.name = "select -1 keeps the selection but still rebuilds the lists",
         .id = SYSPROP_SELECTED_LINK,
         .arrange =
             [](World& w) {
                 // One link holding device 1. A set of -1 must leave selection 0 and still rebuild
                 // the in-link list, which then holds one device.
                 w.Add();
                 w.AddLink(CLink::DeviceLink, {Member(1)});
             },
         .getType = PVT_INDEX,
         .value = -1,
         .posted = {kRight},
         .check =
             [](World& w) {
                 EXPECT_EQ(w.core.GetSelectedLink(), 0);
                 EXPECT_EQ(CSystemPanels::Of(w.core).GetLinkingPanel()->GetInLinkDevices().devices.size(), 1u);
             }},
        {.name = "select past the end keeps the selection",
         .id = SYSPROP_SELECTED_LINK,
         .arrange =
             [](World& w) {
                 // Two links with index 1 selected. Setting 2, one past the end, must leave 1.
                 w.AddLink(CLink::DeviceLink);
                 w.AddLink(CLink::DeviceLink);
                 w.Set(SYSPROP_SELECTED_LINK, 1);
             },
         .getType = PVT_INDEX,
         .getValue = 1,
         .value = 2,
         .posted = {kRight},
         .check = [](World& w) { EXPECT_EQ(w.core.GetSelectedLink(), 1); }},
        {.name = "delete link without links", .id = SYSPROP_DELETE_LINK, .available = false},
        {.name = "delete the only link",
         .id = SYSPROP_DELETE_LINK,
         .arrange = [](World& w) { w.AddLink(CLink::DeviceLink); },
         .posted = {kRight, kToolbar},
         .check =
             [](World& w) {
                 // After the only link is deleted the list is empty, the selection reads 0 and the
                 // tool bar is refreshed.
                 EXPECT_TRUE(w.core.GetLinks().empty());
                 EXPECT_EQ(w.core.GetSelectedLink(), 0);
                 EXPECT_TRUE(w.core.IsModified());
             }},
        {.name = "delete the last of two links leaves the selection past the end",
         .id = SYSPROP_DELETE_LINK,
         .arrange =
             [](World& w) {
                 // Names A and B with mask 1, and the second one selected. Deleting it leaves one
                 // link while the selection stays at 1.
                 w.AddLink(CLink::DeviceLink, {}, 1, "A");
                 w.AddLink(CLink::DeviceLink, {}, 1, "B");
                 w.Set(SYSPROP_SELECTED_LINK, 1);
             },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // Because the selection now points past the one link, the delete property is no
                 // longer offered.
                 EXPECT_EQ(w.LinkNames(), std::vector<std::string>{"A"});
                 EXPECT_EQ(w.core.GetSelectedLink(), 1);
                 EXPECT_FALSE(CCore::IsParamAvailable(SystemAddress(SYSPROP_DELETE_LINK)));
             }},

        // ---- link class mask ----
        {.name = "class mask without a link", .id = SYSPROP_LINK_CLASS_MASK, .available = false, .sub = 0x4},
        {.name = "Link All set with value 0 still sets it",
         .id = SYSPROP_LINK_CLASS_MASK,
         .arrange = [](World& w) { w.AddLink(CLink::DeviceLink, {}, CLink::kLinkAllExcept | 0x8); },
         .value = 0,
         .sub = CLink::kLinkAll,
         .posted = {kRight},
         .check =
             [](World& w) {
                 // The class bits survive the switch to "Link All".
                 EXPECT_EQ(w.core.GetLinks()[0]->GetClassMask(), CLink::kLinkAll | 0x8);
                 // The set also marks the document modified.
                 EXPECT_TRUE(w.core.IsModified());
             }},
        {.name = "Link All reads 1 while set and stays set",
         .id = SYSPROP_LINK_CLASS_MASK,
         .arrange = [](World& w) { w.AddLink(CLink::DeviceLink); },
         .getValue = 1,
         .value = 0,
         .sub = CLink::kLinkAll,
         .posted = {kRight},
         .check = [](World& w) { EXPECT_EQ(w.core.GetLinks()[0]->GetClassMask(), CLink::kLinkAll); }},
        {.name = "Link All Except clears Link All",
         .id = SYSPROP_LINK_CLASS_MASK,
         .arrange = [](World& w) { w.AddLink(CLink::DeviceLink); },
         .value = 0,
         .sub = CLink::kLinkAllExcept,
         .posted = {kRight},
         .check =
             [](World& w) {
                 // Setting the kLinkAllExcept sub replaces kLinkAll, so the mask becomes exactly
                 // kLinkAllExcept.
                 EXPECT_EQ(w.core.GetLinks()[0]->GetClassMask(), CLink::kLinkAllExcept);
                 // A mode change counts as a document change.
                 EXPECT_TRUE(w.core.IsModified());
             }},
        {.name = "a class box ticked sets its bit",
         .id = SYSPROP_LINK_CLASS_MASK,
         .arrange = [](World& w) { w.AddLink(CLink::DeviceLink, {}, CLink::kLinkAllExcept); },
         .value = 1,
         .sub = 0x200,
         .posted = {kRight},
         .check = [](World& w) { EXPECT_EQ(w.core.GetLinks()[0]->GetClassMask(), CLink::kLinkAllExcept | 0x200); }},
        {.name = "a class box set with 2 clears its bit",
         .id = SYSPROP_LINK_CLASS_MASK,
         .arrange = [](World& w) { w.AddLink(CLink::DeviceLink, {}, CLink::kLinkAllExcept | 0x200); },
         .getValue = 1,
         .value = 2,
         .sub = 0x200,
         .posted = {kRight},
         .check = [](World& w) { EXPECT_EQ(w.core.GetLinks()[0]->GetClassMask(), CLink::kLinkAllExcept); }},

        // ---- link lists ----
        {.name = "device lists are never sent",
         .id = SYSPROP_LINK_DEVICE_LISTS,
         .arrange = OneDeviceLink,
         .available = false},
        {.name = "channel lists are never sent",
         .id = SYSPROP_LINK_CHANNEL_LISTS,
         .arrange = [](World& w) { w.AddLink(CLink::ChannelLink); },
         .available = false},

        // ---- adding to and removing from links ----
        {.name = "add device without a link",
         .id = SYSPROP_LINK_ADD_DEVICE,
         .arrange = [](World& w) { w.Add(); },
         .available = false,
         .posted = {kRight},
         .check = [](World& w) { EXPECT_TRUE(w.core.GetLinks().empty()); }},
        {.name = "add device to an empty link asks nothing and copies nothing",
         .id = SYSPROP_LINK_ADD_DEVICE,
         .arrange =
             [](World& w) {
                 // One device and an empty device link, with rows built. The device is offered,
                 // and adding it needs no prompt because there is no first member to copy from.
                 w.Add();
                 w.AddLink(CLink::DeviceLink);
                 CSystemPanels::Of(w.core).GetLinkingPanel()->RefreshLists();
             },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // The device joins as Member(1), no paste happens, and the offered list becomes
                 // empty because its only device is now a member.
                 ASSERT_EQ(w.core.GetLinks()[0]->GetMemberCount(), 1);
                 EXPECT_EQ(w.core.GetLinks()[0]->GetMember(0), Member(1));
                 EXPECT_TRUE(w.devices[0]->pastes.empty());
                 EXPECT_TRUE(CSystemPanels::Of(w.core).GetLinkingPanel()->GetAvailableDevices().devices.empty());
                 EXPECT_TRUE(w.core.IsModified());
             }},
        {.name = "add device to a link with members copies the first member's settings",
         .id = SYSPROP_LINK_ADD_DEVICE,
         .arrange = OneDeviceLink,
         .script = [](World& w) { w.modal->ExpectMessageBox(IDOK); },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // The prompt names the first member as source and the joining device as target.
                 // The paste uses option 1, as the logged "mask 1" shows.
                 EXPECT_EQ(w.AskedTexts(), std::vector<std::string>{"This will copy current settings from Probe 1 "
                                                                    "to Probe 2"});
                 // Only the joining device, key 2, receives the paste; the member it copies from
                 // is left alone.
                 EXPECT_EQ(w.devices[1]->pastes, std::vector<std::string>{"device from Probe 1 mask 1"});
                 EXPECT_EQ(w.core.GetLinks()[0]->GetMemberCount(), 2);
             }},
        {.name = "add device cancelled changes nothing",
         .id = SYSPROP_LINK_ADD_DEVICE,
         .arrange = OneDeviceLink,
         .script = [](World& w) { w.modal->ExpectMessageBox(IDCANCEL); },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // Cancel stops both the copy and the join, and the system stays unmodified.
                 EXPECT_TRUE(w.devices[1]->pastes.empty());
                 EXPECT_EQ(w.core.GetLinks()[0]->GetMemberCount(), 1);
                 EXPECT_FALSE(w.core.IsModified());
             }},
        {.name = "a locked device is refused",
         .id = SYSPROP_LINK_ADD_DEVICE,
         .arrange =
             [](World& w) {
                 // The shared link arrange runs first, then the offered device (key 2) is locked.
                 OneDeviceLink(w);
                 w.devices[1]->locked = true;
             },
         .script = [](World& w) { w.modal->ExpectMessageBox(IDOK); },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // The refusal is a message box of type MB_OK. The link still holds only its first
                 // member.
                 EXPECT_EQ(w.AskedTexts(),
                           std::vector<std::string>{"Cannot add a locked device to a link - unlock the device first"});
                 EXPECT_EQ(w.modal->Asked()[0].type & MB_TYPEMASK, MB_OK);
                 EXPECT_EQ(w.core.GetLinks()[0]->GetMemberCount(), 1);
             }},
        {.name = "remove device takes out the member at the selected row",
         .id = SYSPROP_LINK_REMOVE_DEVICE,
         .arrange =
             [](World& w) {
                 // Two members, keys 1 and 2. In-link row 1 is chosen, so the member at that row,
                 // key 2, is removed.
                 w.Add();
                 w.Add();
                 w.AddLink(CLink::DeviceLink, {Member(1), Member(2)});
                 CSystemPanels::Of(w.core).GetLinkingPanel()->RefreshLists();
                 // The row is set on the list the rows were just built into; the remove property
                 // reads this selected index.
                 CSystemPanels::Of(w.core).GetLinkingPanel()->GetInLinkDevices().selected = 1;
             },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // Member(1) is left, and the in-link list is rebuilt to one row.
                 ASSERT_EQ(w.core.GetLinks()[0]->GetMemberCount(), 1);
                 EXPECT_EQ(w.core.GetLinks()[0]->GetMember(0), Member(1));
                 EXPECT_EQ(CSystemPanels::Of(w.core).GetLinkingPanel()->GetInLinkDevices().devices.size(), 1u);
                 EXPECT_TRUE(w.core.IsModified());
             }},
        {.name = "remove device from an empty link only refreshes",
         .id = SYSPROP_LINK_REMOVE_DEVICE,
         .arrange = [](World& w) { w.AddLink(CLink::DeviceLink); },
         .posted = {kRight},
         .check = [](World& w) { EXPECT_FALSE(w.core.IsModified()); }},
        {.name = "remove device is not offered for a channel link",
         .id = SYSPROP_LINK_REMOVE_DEVICE,
         .arrange = [](World& w) { w.AddLink(CLink::ChannelLink); },
         .available = false,
         .posted = {kRight}},
        {.name = "add channel to an empty channel link",
         .id = SYSPROP_LINK_ADD_CHANNEL,
         .arrange =
             [](World& w) {
                 // One 2-input, 4-output device and an empty channel link. Every channel is
                 // offered in order, so row 3 is channel 3, the second output.
                 w.Add(kFamilyQ5M, 2, 4);
                 w.AddLink(CLink::ChannelLink);
                 CSystemPanels::Of(w.core).GetLinkingPanel()->RefreshLists();
                 // Chooses row 3 of the offered channels, the row the add property takes.
                 CSystemPanels::Of(w.core).GetLinkingPanel()->GetAvailableChannels().selected = 3;
             },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // The member is device 1 channel 3. After that only the other outputs (2, 4 and
                 // 5) stay on offer, because the link now holds an output.
                 ASSERT_EQ(w.core.GetLinks()[0]->GetMemberCount(), 1);
                 EXPECT_EQ(w.core.GetLinks()[0]->GetMember(0), Member(1, 3));
                 // Now a link of outputs: only the other outputs are offered.
                 EXPECT_EQ(CSystemPanels::Of(w.core).GetLinkingPanel()->GetAvailableChannels().channels,
                           (std::vector<int32_t>{2, 4, 5}));
             }},
        {.name = "add channel to a link with members copies the first member's channel",
         .id = SYSPROP_LINK_ADD_CHANNEL,
         .arrange =
             [](World& w) {
                 // Two kFamilyR7A devices with 2 inputs and 2 outputs each. The link holds input 0
                 // of device 1, so only inputs are offered.
                 w.Add(kFamilyR7A, 2, 2);
                 w.Add(kFamilyR7A, 2, 2);
                 w.AddLink(CLink::ChannelLink, {Member(1, 0)}, CLink::kLinkAll);
                 CSystemPanels::Of(w.core).GetLinkingPanel()->RefreshLists();
                 // Offered: input 1 of the first device, inputs 0 and 1 of the second.
                 CSystemPanels::Of(w.core).GetLinkingPanel()->GetAvailableChannels().selected = 2;
             },
         .script = [](World& w) { w.modal->ExpectMessageBox(IDOK); },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // Row 2 is input 1 of device 2. Its settings are copied from channel 0 of "Probe
                 // 1" with option 1, and it joins as the second member.
                 EXPECT_EQ(w.devices[1]->pastes, std::vector<std::string>{"channel 0 of Probe 1 to 1 mask 1"});
                 ASSERT_EQ(w.core.GetLinks()[0]->GetMemberCount(), 2);
                 EXPECT_EQ(w.core.GetLinks()[0]->GetMember(1), Member(2, 1));
             }},
        {.name = "add channel is not offered for a device link",
         .id = SYSPROP_LINK_ADD_CHANNEL,
         .arrange = OneDeviceLink,
         .available = false,
         .posted = {kRight},
         .check = [](World& w) { EXPECT_EQ(w.core.GetLinks()[0]->GetMemberCount(), 1); }},
        {.name = "remove channel takes out the member at the selected row",
         .id = SYSPROP_LINK_REMOVE_CHANNEL,
         .arrange =
             [](World& w) {
                 // A channel link holding channels 0 and 1 of device 1. No row is chosen, so the
                 // first row is the one removed.
                 w.Add();
                 w.AddLink(CLink::ChannelLink, {Member(1, 0), Member(1, 1)});
                 CSystemPanels::Of(w.core).GetLinkingPanel()->RefreshLists();
             },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // Channel 0 is gone and channel 1 is left as the only member.
                 ASSERT_EQ(w.core.GetLinks()[0]->GetMemberCount(), 1);
                 EXPECT_EQ(w.core.GetLinks()[0]->GetMember(0), Member(1, 1));
             }},

        // ---- racks ----
        {.name = "add rack",
         .id = SYSPROP_ADD_RACK,
         .posted = {kLeft, kToolbar},
         .check =
             [](World& w) {
                 // The new rack is named by its position and follows the first rack; the add
                 // refreshes the left pane and the tool bar.
                 ASSERT_EQ(w.core.GetRacks().size(), 2u);
                 EXPECT_EQ(w.core.GetRacks()[1]->GetName(), "Rack 2");
                 EXPECT_TRUE(w.core.IsModified());
             }},
        {.name = "delete rack without devices",
         .id = SYSPROP_DELETE_RACK,
         .arrange = [](World& w) { w.Set(SYSPROP_ADD_RACK, 1); },
         .available = false,
         .check = [](World& w) { EXPECT_EQ(w.core.GetRacks().size(), 2u); }},
        {.name = "the first rack is never deleted",
         .id = SYSPROP_DELETE_RACK,
         .arrange =
             [](World& w) {
                 // Sidebar index 0 is key 1, which lives in the first rack, so the delete is not
                 // offered and both racks stay.
                 TwoDevicesInSecondRack(w);
                 CSystemPanels::Of(w.core).GetSidebar()->SetCurrentDeviceIndex(0);
             },
         .available = false,
         .check = [](World& w) { EXPECT_EQ(w.core.GetRacks().size(), 2u); }},
        {.name = "deleting the second rack moves its devices to the end of the first",
         .id = SYSPROP_DELETE_RACK,
         .arrange =
             [](World& w) {
                 // Sidebar index 2 is key 3, in the second rack, which makes that rack the one the
                 // delete acts on.
                 TwoDevicesInSecondRack(w);
                 CSystemPanels::Of(w.core).GetSidebar()->SetCurrentDeviceIndex(2);
             },
         .posted = {kLeft, kToolbar, kTiles},
         .check =
             [](World& w) {
                 // The second rack's devices, keys 2 and 3, are appended after key 1 in the first
                 // rack.
                 ASSERT_EQ(w.core.GetRacks().size(), 1u);
                 EXPECT_EQ(w.RackKeys(0), (std::vector<int32_t>{1, 2, 3}));
                 EXPECT_TRUE(w.core.IsModified());
             }},

        // ---- snapshots ----
        {.name = "store snapshot without devices",
         .id = SYSPROP_STORE_SNAPSHOT,
         .available = false,
         .posted = {kRight, kToolbar},
         .check = [](World& w) { EXPECT_EQ(w.SnapshotNames(), std::vector<std::string>{"Snapshot 1"}); }},
        {.name = "the first snapshot is stored without asking",
         .id = SYSPROP_STORE_SNAPSHOT,
         .arrange = [](World& w) { w.Add(); },
         .posted = {kRight, kToolbar},
         .check =
             [](World& w) {
                 // With no snapshot yet the first one is stored without a dialog; it is named
                 // "Snapshot 1" and holds one entry for the one device.
                 EXPECT_EQ(w.SnapshotNames(), std::vector<std::string>{"Snapshot 1"});
                 EXPECT_EQ(w.core.GetSnapshots()[0]->GetEntryCount(), 1u);
                 EXPECT_TRUE(w.core.IsModified());
             }},
        {.name = "Create New stores another snapshot",
         .id = SYSPROP_STORE_SNAPSHOT,
         .arrange =
             [](World& w) {
                 // One device and an existing empty snapshot "Front", so storing opens the
                 // new-snapshot dialog.
                 w.Add();
                 w.AddSnapshots({"Front"});
             },
         .script = [](World& w) { w.modal->ExpectDialog({}, CNewSnapshotDlg::IDC_CREATE_NEW); },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // Exactly one dialog is shown, the new-snapshot template. Create New appends
                 // "Snapshot 2", named from the count after the add.
                 ASSERT_EQ(w.modal->Asked().size(), 1u);
                 EXPECT_EQ(w.modal->Asked()[0].dialogTemplate, CNewSnapshotDlg::kTemplateId);
                 EXPECT_EQ(w.SnapshotNames(), (std::vector<std::string>{"Front", "Snapshot 2"}));
             }},
        {.name = "Overwrite replaces the selected snapshot's settings",
         .id = SYSPROP_STORE_SNAPSHOT,
         .arrange =
             [](World& w) {
                 // Two empty snapshots with index 1 ("Back") selected. Overwrite must fill only
                 // the selected one.
                 w.Add();
                 w.AddSnapshots({"Front", "Back"});
                 w.core.SetSelectedSnapshot(1);
             },
         .script = [](World& w) { w.modal->ExpectDialog({}, CNewSnapshotDlg::IDC_OVERWRITE); },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // Names and order are kept; "Front" stays at 0 entries and "Back" gets one entry
                 // for the one device.
                 EXPECT_EQ(w.SnapshotNames(), (std::vector<std::string>{"Front", "Back"}));
                 EXPECT_EQ(w.core.GetSnapshots()[0]->GetEntryCount(), 0u);
                 EXPECT_EQ(w.core.GetSnapshots()[1]->GetEntryCount(), 1u);
                 EXPECT_TRUE(w.core.IsModified());
             }},
        {.name = "Cancel stores nothing",
         .id = SYSPROP_STORE_SNAPSHOT,
         .arrange =
             [](World& w) {
                 // Cancel in the dialog: no snapshot is added and "Front" gets no entries.
                 w.Add();
                 w.AddSnapshots({"Front"});
             },
         .script = [](World& w) { w.modal->ExpectDialog({}, IDCANCEL); },
         .check =
             [](World& w) {
                 EXPECT_EQ(w.SnapshotNames(), std::vector<std::string>{"Front"});
                 EXPECT_EQ(w.core.GetSnapshots()[0]->GetEntryCount(), 0u);
             }},
        {.name = "delete snapshot without snapshots asks nothing", .id = SYSPROP_DELETE_SNAPSHOT, .available = false},
        {.name = "delete snapshot with the selection past the end",
         .id = SYSPROP_DELETE_SNAPSHOT,
         .arrange =
             [](World& w) {
                 // One snapshot but selection 1, past the end, so delete is not offered and the
                 // snapshot stays.
                 w.AddSnapshots({"A"});
                 w.core.SetSelectedSnapshot(1);
             },
         .available = false,
         .check = [](World& w) { EXPECT_EQ(w.core.GetSnapshots().size(), 1u); }},
        {.name = "deleting the last of three selects the one before",
         .id = SYSPROP_DELETE_SNAPSHOT,
         .arrange =
             [](World& w) {
                 // Three snapshots with the last (index 2) selected. The delete must move the
                 // selection to index 1.
                 w.AddSnapshots({"A", "B", "C"});
                 w.core.SetSelectedSnapshot(2);
             },
         .script = [](World& w) { w.modal->ExpectMessageBox(IDOK); },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // The confirmation is an OK/Cancel message box with this text.
                 EXPECT_EQ(w.AskedTexts(), std::vector<std::string>{"This will delete the currently selected "
                                                                    "snapshot permanently. Continue?"});
                 EXPECT_EQ(w.modal->Asked()[0].type & MB_TYPEMASK, MB_OKCANCEL);
                 EXPECT_EQ(w.SnapshotNames(), (std::vector<std::string>{"A", "B"}));
                 EXPECT_EQ(w.core.GetSelectedSnapshot(), 1);
                 EXPECT_TRUE(w.core.IsModified());
             }},
        {.name = "deleting the first of three keeps selection 0",
         .id = SYSPROP_DELETE_SNAPSHOT,
         .arrange =
             [](World& w) {
                 // No selection is set, so the delete acts on index 0 and the selection stays 0
                 // for the shifted list.
                 w.AddSnapshots({"A", "B", "C"});
             },
         .script = [](World& w) { w.modal->ExpectMessageBox(IDOK); },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // "A" is removed; "B" now holds index 0.
                 EXPECT_EQ(w.SnapshotNames(), (std::vector<std::string>{"B", "C"}));
                 EXPECT_EQ(w.core.GetSelectedSnapshot(), 0);
             }},
        {.name = "deleting the only snapshot refreshes the tool bar first",
         .id = SYSPROP_DELETE_SNAPSHOT,
         .arrange = [](World& w) { w.AddSnapshots({"A"}); },
         .script = [](World& w) { w.modal->ExpectMessageBox(IDOK); },
         .posted = {kToolbar, kRight},
         .check =
             [](World& w) {
                 // With the list empty the selection reads 0, and the tool bar is refreshed before
                 // the right pane.
                 EXPECT_TRUE(w.core.GetSnapshots().empty());
                 EXPECT_EQ(w.core.GetSelectedSnapshot(), 0);
             }},
        {.name = "delete snapshot cancelled",
         .id = SYSPROP_DELETE_SNAPSHOT,
         .arrange = [](World& w) { w.AddSnapshots({"A"}); },
         .script = [](World& w) { w.modal->ExpectMessageBox(IDCANCEL); },
         .check = [](World& w) { EXPECT_EQ(w.SnapshotNames(), std::vector<std::string>{"A"}); }},
        {.name = "rename the selected snapshot",
         .id = SYSPROP_SNAPSHOT_NAME,
         .arrange = [](World& w) { w.AddSnapshots({"A"}); },
         .text = "Matinee",
         .posted = {kRight},
         .check =
             [](World& w) {
                 // The text value becomes the selected snapshot's name and marks the document
                 // modified.
                 EXPECT_EQ(w.SnapshotNames(), std::vector<std::string>{"Matinee"});
                 EXPECT_TRUE(w.core.IsModified());
             }},
        {.name = "rename without snapshots", .id = SYSPROP_SNAPSHOT_NAME, .text = "Matinee"},
        {.name = "recall writes the snapshot back to the devices",
         .id = SYSPROP_RECALL_SNAPSHOT,
         .arrange =
             [](World& w) {
                 // Two devices and a snapshot stored through the property, so the recall has one
                 // image for each device.
                 w.Add();
                 w.Add();
                 w.Set(SYSPROP_STORE_SNAPSHOT, 1);
             },
         .script = [](World& w) { w.modal->ExpectMessageBox(IDOK); },
         .posted = {kRight},
         .check =
             [](World& w) {
                 // The recall asks before writing. After OK each device applies exactly one image.
                 EXPECT_EQ(w.AskedTexts(), std::vector<std::string>{"This will overwrite current settings in all "
                                                                    "devices. Continue snapshot recall?"});
                 EXPECT_EQ(w.devices[0]->appliedImages, 1);
                 EXPECT_EQ(w.devices[1]->appliedImages, 1);
             }},
        {.name = "recall cancelled posts nothing",
         .id = SYSPROP_RECALL_SNAPSHOT,
         .arrange =
             [](World& w) {
                 // A snapshot holding the device's image. Cancel must leave the device untouched
                 // and post nothing.
                 w.Add();
                 w.Set(SYSPROP_STORE_SNAPSHOT, 1);
             },
         .script = [](World& w) { w.modal->ExpectMessageBox(IDCANCEL); },
         .check = [](World& w) { EXPECT_EQ(w.devices[0]->appliedImages, 0); }},
        {.name = "recall without a selected snapshot", .id = SYSPROP_RECALL_SNAPSHOT, .available = false},
        {.name = "select a snapshot",
         .id = SYSPROP_SELECTED_SNAPSHOT,
         .arrange =
             [](World& w) {
                 // Two snapshots and the default selection; setting 1 moves to "B" without posting
                 // anything.
                 w.AddSnapshots({"A", "B"});
             },
         .getType = PVT_INDEX,
         .value = 1,
         .check = [](World& w) { EXPECT_EQ(w.core.GetSelectedSnapshot(), 1); }},
        {.name = "select past the end keeps the snapshot selection",
         .id = SYSPROP_SELECTED_SNAPSHOT,
         .arrange =
             [](World& w) {
                 // "B" selected. Setting 2, past the end, must leave the selection at 1.
                 w.AddSnapshots({"A", "B"});
                 w.core.SetSelectedSnapshot(1);
             },
         .getType = PVT_INDEX,
         .getValue = 1,
         .value = 2,
         .check = [](World& w) { EXPECT_EQ(w.core.GetSelectedSnapshot(), 1); }},

        // ---- preferences, global preset, the unnamed ids ----
        {.name = "preferences run the main window's preferences command",
         .id = SYSPROP_APP_PREFERENCES,
         .arrange = Online,
         .script = [](World& w) { w.modal->ExpectDialog({}, IDCANCEL); },
         .check =
             [](World& w) {
                 // One dialog is asked, the preferences dialog; Cancel closes it, so the default
                 // unmodified check also holds.
                 ASSERT_EQ(w.modal->Asked().size(), 1u);
                 EXPECT_EQ(w.modal->Asked()[0].dialogTemplate, uint32_t(CApplicationPrefsDlg::IDD));
             }},
        {.name = "store global preset without devices",
         .id = SYSPROP_STORE_GLOBAL_PRESET,
         .available = false,
         .script =
             [](World& w) {
                 w.modal->ExpectDialog({}, IDOK);
                 w.modal->ExpectMessageBox(IDOK);
             }},
        {.name = "every device stores the global preset, in list order",
         .id = SYSPROP_STORE_GLOBAL_PRESET,
         .arrange =
             [](World& w) {
                 // Two devices in list order, so the check can see both store the same preset.
                 w.Add();
                 w.Add();
             },
         .script =
             [](World& w) {
                 // The dialog answer comes first and the erase question second, the order in which
                 // the store asks them.
                 w.modal->ExpectDialog({}, IDOK);
                 w.modal->ExpectMessageBox(IDOK);
             },
         .check =
             [](World& w) {
                 // Asked lists the requests in the order shown: the preset dialog, then the erase
                 // question naming number 30.
                 EXPECT_EQ(w.modal->Asked()[0].dialogTemplate, CStoreGlobalPresetDlg::kTemplateId);
                 EXPECT_EQ(w.modal->Asked()[1].text, "This will erase all presets at number 30, OK?");
                 // The dialog answers the number as a preset index, from 0.
                 EXPECT_EQ(w.devices[0]->storedPresets, std::vector<int>{29});
                 EXPECT_EQ(w.devices[1]->storedPresets, std::vector<int>{29});
             }},
        {.name = "global preset: Cancel to the erase question stores nothing",
         .id = SYSPROP_STORE_GLOBAL_PRESET,
         .arrange = [](World& w) { w.Add(); },
         .script =
             [](World& w) {
                 // OK to the dialog, then Cancel to the erase question: no device stores anything.
                 w.modal->ExpectDialog({}, IDOK);
                 w.modal->ExpectMessageBox(IDCANCEL);
             },
         .check = [](World& w) { EXPECT_TRUE(w.devices[0]->storedPresets.empty()); }},
        {.name = "global preset dialog cancelled",
         .id = SYSPROP_STORE_GLOBAL_PRESET,
         .arrange = [](World& w) { w.Add(); },
         .script = [](World& w) { w.modal->ExpectDialog({}, IDCANCEL); },
         .check = [](World& w) { EXPECT_TRUE(w.devices[0]->storedPresets.empty()); }},
        {.name = "id 27 is never available", .id = 27, .arrange = [](World& w) { w.Add(); }, .available = false},
        {.name = "id 31 offline", .id = 31},
        {.name = "id 31 online", .id = 31, .arrange = Online, .available = false},

        // ---- outside the table ----
        {.name = "id 0", .id = 0, .available = false, .getType = PVT_NONE},
        {.name = "id 103", .id = 103, .available = false, .getType = PVT_NONE},
        {.name = "a negative id", .id = -4, .available = false, .getType = PVT_NONE},
        {.name = "a large id", .id = 1 << 20, .available = false, .getType = PVT_NONE},
    };
    // The same table serves every run of the test.
    return cases;
}

// Each case runs in its own World. A failing EXPECT inside RunCase carries the case's id and name
// through SCOPED_TRACE.
TEST(SystemProperties, EveryIdAnswersAndActsInTheStatesThatMatter)
{
    for (const PropertyCase& c : Cases())
        RunCase(c);
}

TEST(SystemProperties, OutsideIdsChangeNothingInAFullSystem)
{
    // One device, a device link holding it with kLinkAll, and one snapshot, so an unknown id has
    // something it could wrongly change.
    World w;
    w.Add();
    w.AddLink(CLink::DeviceLink, {Member(1)});
    w.AddSnapshots({"A"});
    // Drops the posts from building the system and clears the modified flag, as RunCase does.
    w.dialog.TakePosted();
    w.core.SetModified(false);
    // Each outside id gets a plain set of 1 and a set of 0 at sub kLinkAllExcept. On the
    // class-mask id the second set would switch the link's mode.
    for (int32_t id : {0, 103, -2, 1000}) {
        w.Set(id, 1);
        w.Set(id, 0, CLink::kLinkAllExcept);
    }
    // None of the eight sets posts anything or changes devices, the link mask, the snapshots, mute
    // or the modified flag.
    EXPECT_TRUE(w.dialog.TakePosted().empty());
    EXPECT_EQ(w.core.GetDevices().size(), 1u);
    EXPECT_EQ(w.core.GetLinks()[0]->GetClassMask(), CLink::kLinkAll);
    EXPECT_EQ(w.SnapshotNames(), std::vector<std::string>{"A"});
    EXPECT_FALSE(w.core.IsGlobalMute());
    EXPECT_FALSE(w.core.IsModified());
}

// Which class boxes of the linking panel a link offers.
TEST(SystemProperties, LinkClassBoxesFollowTheLinkAndItsFirstMember)
{
    // Short alias that keeps the table rows on one line.
    const int32_t allExcept = CLink::kLinkAllExcept;
    // Each row names the link kind, the device family, the channel of the link's only member, the
    // link mask and the class box (sub) being asked about.
    const struct {
        const char* name;
        int32_t kind;
        FamilyId family;
        int32_t firstChannel; // -1: the link has no member
        int32_t mask;
        int32_t sub;
        bool available;
    } cases[] = {
        {"device link, Link All Except: a class", CLink::DeviceLink, kFamilyQ5M, 0, allExcept, 0x4, true},
        {"device link, Link All: a class", CLink::DeviceLink, kFamilyQ5M, 0, CLink::kLinkAll, 0x4, false},
        {"device link, Link All: the mode boxes", CLink::DeviceLink, kFamilyQ5M, 0, CLink::kLinkAll, 0x2, true},
        {"object link: a class", CLink::ObjectLink, kFamilyQ5M, 0, allExcept, 0x4, false},
        {"object link: a mode box", CLink::ObjectLink, kFamilyQ5M, 0, 0, 0x1, true},
        {"Q5M input: input gains", CLink::ChannelLink, kFamilyQ5M, 1, allExcept, 0x4, true},
        {"Q5M input: input DEQ", CLink::ChannelLink, kFamilyQ5M, 1, allExcept, 0x40, true},
        {"Q5M input: matrix", CLink::ChannelLink, kFamilyQ5M, 1, allExcept, 0x80, false},
        {"Q5M input: output gains", CLink::ChannelLink, kFamilyQ5M, 1, allExcept, 0x100, false},
        {"Q5M input: input GEQ", CLink::ChannelLink, kFamilyQ5M, 1, allExcept, 0x2000, false},
        {"Q5M output: output DEQ", CLink::ChannelLink, kFamilyQ5M, 2, allExcept, 0x1000, true},
        {"Q5M output: input gains", CLink::ChannelLink, kFamilyQ5M, 2, allExcept, 0x4, false},
        {"Q5M past the channels: output gains", CLink::ChannelLink, kFamilyQ5M, 6, allExcept, 0x100, false},
        {"R7A input: input GEQ", CLink::ChannelLink, kFamilyR7A, 0, allExcept, 0x2000, true},
        {"R7A output: output delays", CLink::ChannelLink, kFamilyR7A, 5, allExcept, 0x800, true},
        {"R7A output: output DEQ", CLink::ChannelLink, kFamilyR7A, 5, allExcept, 0x1000, false},
        {"other family: input gains", CLink::ChannelLink, FamilyId{3}, 0, allExcept, 0x4, false},
        {"channel link with Link All: input gains", CLink::ChannelLink, kFamilyQ5M, 0, CLink::kLinkAll, 0x4, false},
        {"channel link without members", CLink::ChannelLink, kFamilyQ5M, -1, allExcept, 0x4, false},
    };
    // Every row gets a fresh World with one 2-input, 4-output device of the row's family. Channels
    // 0-1 are inputs and 2-5 outputs, and channel 6 is past the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.Add(c.family, 2, 4);
        std::vector<CParamAddress> members;
        // -1 leaves the link with no member at all.
        if (c.firstChannel >= 0)
            members.push_back(Member(1, c.firstChannel));
        // The device has key 1, so the member names it and the row's channel.
        w.AddLink(c.kind, members, c.mask);
        // Only availability is asked; no set is made, so the link and its mask stay as built.
        EXPECT_EQ(CCore::IsParamAvailable(SystemAddress(SYSPROP_LINK_CLASS_MASK, c.sub)), c.available);
    }
}

// What the linking panel offers when a device or channel is to join a link.
TEST(SystemProperties, LinkingPanelOffersOnlyDevicesAndChannelsThatMayJoin)
{
    // Device keys 1 to 4. The two kFamilyQ5M devices can be offered for a device link; the
    // kFamilyR7A device and the wall device belong to other families.
    World w;
    ProbeDevice* q1 = w.Add(kFamilyQ5M, 2, 2);
    ProbeDevice* q2 = w.Add(kFamilyQ5M, 1, 1);
    ProbeDevice* r = w.Add(kFamilyR7A, 2, 2);
    ProbeDevice* wall = w.Add(CW3LDevice::FAMILY_ID, 0, 0);
    // A device link holding the first Q5M, selected; a channel link holding
    // the R7A's first output.
    w.AddLink(CLink::DeviceLink, {Member(q1->GetKey())});
    // The R7A device has 2 inputs and 2 outputs, so channel 2 is its first output and channel 3
    // its only other output.
    w.AddLink(CLink::ChannelLink, {Member(r->GetKey(), 2)});
    CLinkingPanel& panel = *CSystemPanels::Of(w.core).GetLinkingPanel();

    // The selection starts at link 0, the device link, so the device lists are filled from it.
    panel.RefreshLists();
    EXPECT_EQ(panel.GetInLinkDevices().devices, std::vector<CDevice*>{q1});
    // Not the member itself, not another family, never family 4.
    EXPECT_EQ(panel.GetAvailableDevices().devices, std::vector<CDevice*>{q2});

    // Selecting the channel link through the property rebuilds the lists without a RefreshLists
    // call. The device-link rows are then empty.
    w.Set(SYSPROP_SELECTED_LINK, 1);
    EXPECT_EQ(panel.GetInLinkChannels().devices, std::vector<CDevice*>{r});
    EXPECT_EQ(panel.GetInLinkChannels().channels, std::vector<int32_t>{2});
    EXPECT_TRUE(panel.GetInLinkDevices().devices.empty());
    // Only other R7A outputs may join a link of R7A outputs.
    EXPECT_EQ(panel.GetAvailableChannels().devices, std::vector<CDevice*>{r});
    // Only channel 3 of the same R7A device is offered: inputs are excluded, and no other device
    // of that family exists.
    EXPECT_EQ(panel.GetAvailableChannels().channels, std::vector<int32_t>{3});
    (void)wall;

    // A selection beyond the rebuilt rows falls back to the first row.
    panel.GetAvailableChannels().selected = 7;
    panel.RefreshLists();
    EXPECT_EQ(panel.GetAvailableChannels().selected, 0);
}

TEST(SystemProperties, TheSidebarsCurrentRackIsTheRackOfTheCurrentDevice)
{
    World w;
    // With no devices there is no current device and so no current rack.
    EXPECT_EQ(CSystemPanels::Of(w.core).GetSidebar()->GetCurrentRack(), nullptr);
    TwoDevicesInSecondRack(w);
    // Index 0 is key 1, which stays in the first rack.
    CSystemPanels::Of(w.core).GetSidebar()->SetCurrentDeviceIndex(0);
    EXPECT_EQ(CSystemPanels::Of(w.core).GetSidebar()->GetCurrentRack(), w.core.GetRacks()[0]);
    // An index past the end is clamped to the last device.
    CSystemPanels::Of(w.core).GetSidebar()->SetCurrentDeviceIndex(9);
    // Index 9 is clamped to index 2, key 3, which lies in the second rack.
    EXPECT_EQ(CSystemPanels::Of(w.core).GetSidebar()->GetCurrentRack(), w.core.GetRacks()[1]);
}

} // namespace
