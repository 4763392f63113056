/*
 * Exercises how CCore routes a parameter change: whether the owning device is called, how linked
 * devices receive repeats, which repaint requests reach open panels and the main window, and how
 * system-property addresses and wall-controller broadcasts are handled. TestDevice stands in for
 * hardware by keeping values in a map keyed by the full six-part address and by recording every
 * SetValue and queued message. TestControl and TestPanel count parameter notifications, and
 * MainWindow records what the core posts or sends. RoutingTest wires a core to that window with
 * device key 5 already added, and LinkRoutingTest adds keys 6 and 7 so link tests can see which
 * devices get repeated values.
 */
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "core/CLink.h"
#include "foundation/Messages.h"
#include "core/SystemProperties.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CW3LDevice.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemView.h"
#include "panels/CSystemPanels.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using AddressKey = std::tuple<int, int, int, int, int, int>;

// Flattens all six address parts into a tuple, so addresses that differ in any part, even only the
// sub-index or extra field, get separate map entries; (5,0,3,1,0,0) and (5,0,3,1,1,0) are two
// keys.
AddressKey KeyOf(const CParamAddress& a)
{
    return {a.GetDeviceKey(), a.GetChannel(), a.GetObjectType(), a.GetParamId(), a.GetSubIndex(), a.GetExtra()};
}

// A device that keeps its values in a map and records what routing asks of it.
class TestDevice : public CDevice {
public:
    // Defaults to model 219, family 1 and four inputs; the wall-controller test overrides model
    // and family, and the input count is what GetInputCount answers.
    TestDevice(CCore* owner, int32_t key, int32_t model = 219, FamilyId family = FamilyId{1}, int inputs = 4)
        : CDevice(owner, model, key, "Test", CMACAddress()), m_family(family), m_inputs(inputs)
    {}
    ~TestDevice() override = default;

    // One recorded SetValue call together with the two flags routing passed, so tests can check
    // both the value and how it was to be applied.
    struct SetCall {
        CParamValue value;
        bool send;
        bool keepUnmerged;
    };
    // Every SetValue in call order; the change test clears it between cases so each case counts
    // only its own calls.
    std::vector<SetCall> setCalls;
    // Current values; GetValue answers from here, so Store decides what the core compares a new
    // value against.
    std::map<AddressKey, CParamValue> values;
    // Answered for every address alike by IsParamEditable.
    bool editable = true;
    bool hidden = false;
    // Answered for every address by GetLinkBehaviour; the tests keep 1 when changes should repeat,
    // set 10 to make the core warn instead, and set 0 where the mask mode is not expected to ask.
    int linkBehaviour = 1;
    // Messages the core queues, such as system flags and remote-state broadcasts, kept so tests
    // can read command, payload and options.
    std::vector<std::unique_ptr<CDeviceMessage>> queued;
    std::vector<uint8_t> flags;

    // Writes without recording a call, to set up the state a later change is compared with.
    void Store(const CParamValue& v) { values[KeyOf(v.GetAddress())] = v; }

    // CDevice
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override
    {
        // Records the call and then stores the value, so a repeat of the same value afterwards
        // reads back as unchanged.
        setCalls.push_back({value, sendToDevice, keepUnmerged});
        Store(value);
        // Always reports Taken, so no test here sees a refused value.
        return SetResult::Taken;
    }
    CParamValue GetValue(const CParamAddress& address) override
    {
        auto it = values.find(KeyOf(address));
        // An address never stored answers a default-constructed CParamValue.
        return it == values.end() ? CParamValue() : it->second;
    }
    bool IsParamEditable(const CParamAddress&) override { return editable; }
    bool IsParamHidden(const CParamAddress&) override { return hidden; }
    int GetInputCount() const override { return m_inputs; }
    FamilyId GetFamilyId() const override { return m_family; }
    int GetLinkBehaviour(const CParamAddress&) override { return linkBehaviour; }
    void QueueMessage(std::unique_ptr<CDeviceMessage> message) override { queued.push_back(std::move(message)); }

private:
    FamilyId m_family;
    int m_inputs;
};

// A control that answers its rectangle when its address changes.
class TestControl : public CBaseControl {
public:
    // Passes the rectangle as left, top, right, bottom and the address by pointer.
    TestControl(CBaseControlPanel* parent, const CIntRect& r, const CParamAddress& address)
        : CBaseControl(parent, r.left, r.top, r.right, r.bottom, &address, 0)
    {}
    int changes = 0;

    // CBaseControl
    void Draw(CDC*, CGraphics*, const CIntRect*) override {}
    void OnMouse(int32_t, const CIntPoint*, UINT, std::vector<CIntRect>*, int32_t) override {}
    // Counts every notification, visible or not, but returns a rectangle only while visible; an
    // empty rectangle means nothing to repaint, so a hidden control is asked yet posts nothing.
    CIntRect OnParameterChanged(const CParamAddress*) override
    {
        ++changes;
        return IsVisible() ? GetRedrawRect() : CIntRect();
    }
};

class TestPanel : public CBaseControlPanel {
public:
    explicit TestPanel(CCore* owner) : CBaseControlPanel(owner) {}
    // Overlay controls go into the overlay group, the only group the reported-value test expects
    // to be repainted for values a device reports.
    TestControl* Add(const CIntRect& r, const CParamAddress& address, bool overlay = false)
    {
        return AddControl(std::make_unique<TestControl>(this, r, address),
                          overlay ? CControlGroup::kOverlay : CControlGroup::kPlain);
    }
    std::string GetTitle() const override { return "Test"; }
};

// The main window: records messages, frees posted rectangles, copies the
// rectangles the right view is asked to repaint.
class MainWindow : public CWindow {
public:
    // One WM_INVALIDATE_PANEL_RECT: the panel taken from wParam and a copy of the posted
    // rectangle.
    struct Invalidate {
        CBaseControlPanel* panel;
        RECT rect;
    };
    std::vector<UINT> ids;
    std::vector<Invalidate> invalidated;
    std::vector<std::vector<CIntRect>> rightRedraws;

    // Posted messages reach WindowProc only when drained, so tests drain before reading
    // invalidated.
    void Drain() { DrainPostedMessages(); }

protected:
    // Copies payloads out because they belong to the message; a rectangle message without payload
    // is logged as an empty RECT, and other messages are only logged in ids.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        ids.push_back(message);
        // wParam carries the panel pointer; a right-pane redraw is copied only when it carries a
        // rectangle list.
        if (message == WM_INVALIDATE_PANEL_RECT) {
            const CIntRect* rect = GetPayload<CIntRect>();
            invalidated.push_back({reinterpret_cast<CBaseControlPanel*>(wParam),
                                   rect ? RECT{rect->left, rect->top, rect->right, rect->bottom} : RECT{}});
        } else if (const auto* rects = GetPayload<std::vector<CIntRect>>();
                   message == WM_REDRAW_RIGHT_PANE_RECTS && rects) {
            rightRedraws.push_back(*rects);
        }
        return 0;
    }
};

class RoutingTest : public testing::Test {
protected:
    // Attaches the recording window and adds device key 5, which owns the addresses most tests
    // use.
    RoutingTest()
    {
        core.SetMainWindow(&window);
        deviceA = AddDevice(5);
    }
    // Drains first so messages still pending are handled while the window is attached, then
    // detaches it.
    ~RoutingTest() override
    {
        window.Drain();
        core.SetMainWindow(nullptr);
    }

    TestDevice* AddDevice(int32_t key, int32_t model = 219, FamilyId family = FamilyId{1})
    {
        // The device is handed over as a unique_ptr, so the core owns it and the fixture keeps
        // only the raw pointer.
        return CCoreTestAccess::AddDevice(core, std::make_unique<TestDevice>(&core, key, model, family));
    }

    // dirty collects rectangles the core returns; propagate=false asks the core not to repeat the
    // change on links.
    void Set(const CParamValue& v, bool propagate = true)
    {
        core.SetParamValue(v, {.dirtyRects = &dirty, .propagateToLinks = propagate});
    }

    // Declared before core, so the core is destroyed first while the window it was given still
    // exists.
    MainWindow window;
    CCore core;
    TestDevice* deviceA = nullptr;
    std::vector<CIntRect> dirty;
};

// ---- the change test ----

TEST_F(RoutingTest, ChangeTestDecidesWhetherTheDeviceIsCalled)
{
    // Each case seeds the stored value, clears the modified flag and applies the next value; the
    // device call count and the modified flag must both follow changed. Cases from "limiter
    // command 4/6" to "device level 1001" count as changed even when equal, while id 1000 on
    // channel 0 instead of channel -1 does not.
    const CParamAddress plain(5, 1, 3, 7, 0, 0);
    const CParamAddress text(5, 1, 3, 8, 0, 0);
    const struct {
        const char* name;
        CParamValue current;
        CParamValue next;
        bool changed;
    } cases[] = {
        {"same index", {plain, 3, PVT_INDEX}, {plain, 3, PVT_INDEX}, false},
        {"other index", {plain, 3, PVT_INDEX}, {plain, 4, PVT_INDEX}, true},
        {"same hundredths", {plain, -600}, {plain, -600}, false},
        {"other hundredths", {plain, -600}, {plain, -650}, true},
        {"same text", {text, std::string("Sub")}, {text, std::string("Sub")}, false},
        {"longer text", {text, std::string("Sub")}, {text, std::string("Sub ")}, true},
        {"same text other value field", {text, std::string("Sub")}, {text, 1, PVT_STRING}, true},
        {"limiter command 4/6", {{5, 2, 4, 6, 0, 0}, 1, PVT_BOOL}, {{5, 2, 4, 6, 0, 0}, 1, PVT_BOOL}, true},
        {"object 16 id 13", {{5, 0, 16, 13, 0, 0}, 0, PVT_BOOL}, {{5, 0, 16, 13, 0, 0}, 0, PVT_BOOL}, true},
        {"object 16 id 14", {{5, 0, 16, 14, 0, 0}, 0, PVT_BOOL}, {{5, 0, 16, 14, 0, 0}, 0, PVT_BOOL}, true},
        {"device level 1000", {{5, -1, 0, 1000, 0, 0}, 2, PVT_INDEX}, {{5, -1, 0, 1000, 0, 0}, 2, PVT_INDEX}, true},
        {"device level 1001", {{5, -1, 0, 1001, 0, 0}, 2, PVT_INDEX}, {{5, -1, 0, 1001, 0, 0}, 2, PVT_INDEX}, true},
        {"id 1000 on a channel", {{5, 0, 0, 1000, 0, 0}, 2, PVT_INDEX}, {{5, 0, 0, 1000, 0, 0}, 2, PVT_INDEX}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        deviceA->setCalls.clear();
        // Stored directly so the comparison uses this case's value, not the one left by the case
        // before.
        deviceA->Store(c.current);
        core.SetModified(false);
        Set(c.next);
        EXPECT_EQ(deviceA->setCalls.size(), c.changed ? 1u : 0u);
        EXPECT_EQ(core.IsModified(), c.changed);
        if (c.changed) {
            // A plain change reaches the device with send on and keepUnmerged off.
            EXPECT_EQ(deviceA->setCalls[0].value, c.next);
            EXPECT_TRUE(deviceA->setCalls[0].send);
            EXPECT_FALSE(deviceA->setCalls[0].keepUnmerged);
        }
    }
}

// An equal value must stop before the controls: no notification, no posted rectangle, no modified
// flag.
TEST_F(RoutingTest, UnchangedValuePostsNoRepaint)
{
    TestPanel panel(&core);
    const CParamAddress a(5, 0, 3, 1, 0, 0);
    TestControl* control = panel.Add({0, 0, 20, 10}, a);
    core.AddOpenPanel(&panel);
    deviceA->Store({a, 2, PVT_INDEX});
    Set({a, 2, PVT_INDEX});
    window.Drain();
    EXPECT_EQ(control->changes, 0);
    EXPECT_TRUE(window.invalidated.empty());
    EXPECT_FALSE(core.IsModified());
}

TEST_F(RoutingTest, SendAndKeepUnmergedFlagsReachTheDevice)
{
    const CParamAddress a(5, 0, 3, 1, 0, 0);
    // Only the two flags are set; the device must receive send off and keepUnmerged on exactly as
    // given.
    core.SetParamValue({a, 9, PVT_INDEX}, {.sendToDevice = false, .keepUnmerged = true});
    ASSERT_EQ(deviceA->setCalls.size(), 1u);
    EXPECT_FALSE(deviceA->setCalls[0].send);
    EXPECT_TRUE(deviceA->setCalls[0].keepUnmerged);
}

TEST_F(RoutingTest, AddressesThatNameNoDeviceChangeNothing)
{
    // None of these keys belongs to a device in this fixture; each must read back as an empty
    // value with device key 0 and report unavailable and not hidden.
    for (int key : {0, 6, -7}) {
        SCOPED_TRACE(key);
        const CParamAddress a(key, 0, 3, 1, 0, 0);
        Set({a, 9, PVT_INDEX});
        const CParamValue got = core.GetParamValue(a);
        EXPECT_EQ(got.GetType(), PVT_NONE);
        EXPECT_EQ(got.GetAddress().GetDeviceKey(), 0);
        EXPECT_FALSE(CCore::IsParamAvailable(a));
        EXPECT_FALSE(CCore::IsParamHidden(a));
    }
    // The change never reached device 5 either, and nothing was marked modified.
    EXPECT_TRUE(deviceA->setCalls.empty());
    EXPECT_FALSE(core.IsModified());
}

// Value, availability and hidden state all come from the device the key names, so flipping the
// device's flags flips the answers.
TEST_F(RoutingTest, GetAvailabilityAndHiddenAskTheOwningDevice)
{
    const CParamAddress a(5, 2, 0, 0, 0, 0);
    deviceA->Store({a, -300});
    EXPECT_EQ(core.GetParamValue(a), CParamValue(a, -300));
    deviceA->editable = false;
    deviceA->hidden = true;
    EXPECT_FALSE(CCore::IsParamAvailable(a));
    EXPECT_TRUE(CCore::IsParamHidden(a));
    deviceA->editable = true;
    deviceA->hidden = false;
    EXPECT_TRUE(CCore::IsParamAvailable(a));
    EXPECT_FALSE(CCore::IsParamHidden(a));
}

TEST_F(RoutingTest, FindDeviceByKeyAndByMac)
{
    TestDevice* b = AddDevice(9);
    b->SetMACAddress(CMACAddress(0, 1, 2, 3, 4, 5));
    EXPECT_EQ(core.FindDevice(9), b);
    EXPECT_EQ(core.FindDevice(5), deviceA);
    // Key 0 names no device.
    EXPECT_EQ(core.FindDevice(0), nullptr);
    EXPECT_EQ(core.FindDeviceByMAC(CMACAddress(0, 1, 2, 3, 4, 5)), b);
    // All zero finds the first device that has never been online.
    EXPECT_EQ(core.FindDeviceByMAC(CMACAddress()), deviceA);
    EXPECT_EQ(core.FindDeviceByMAC(CMACAddress(9, 9, 9, 9, 9, 9)), nullptr);
}

// ---- system properties ----

TEST_F(RoutingTest, SystemAddressRunsTheSystemPropertyAndNeverADevice)
{
    const struct {
        int id;
        CBaseControlPanel* expected;
    } cases[] = {
        {SYSPROP_SHOW_SYSTEM_VIEW, static_cast<CBaseControlPanel*>(CSystemPanels::Of(core).GetSystemView())},
        {SYSPROP_SHOW_SYSTEM_MONITOR, static_cast<CBaseControlPanel*>(CSystemPanels::Of(core).GetMonitorPanel())},
    };
    for (const auto& c : cases) {
        window.ids.clear();
        // Device key -2 selects a system property; each show property must make its panel the
        // right panel and post exactly one right-pane refresh.
        Set({{-2, 0, 0, c.id, 0, 0}, 1, PVT_BOOL});
        window.Drain();
        EXPECT_EQ(core.GetRightPanel(), c.expected);
        EXPECT_EQ(window.ids, std::vector<UINT>{WM_REFRESH_RIGHT_PANE});
    }
    // System addresses never reach a device nor mark the document modified.
    EXPECT_TRUE(deviceA->setCalls.empty());
    EXPECT_FALSE(core.IsModified());
}

TEST_F(RoutingTest, GlobalMuteTogglesWhateverTheValueAndTellsEveryDevice)
{
    // The value written is ignored: each set flips the mute, so writing 0 twice turns it on and
    // then off.
    const CParamAddress mute(-2, 0, 0, SYSPROP_GLOBAL_MUTE, 0, 0);
    Set({mute, 0, PVT_BOOL});
    EXPECT_EQ(core.GetParamValue(mute).GetInt(), 1);
    EXPECT_TRUE(core.IsGlobalMute());
    // Every device is told through one queued system-flag command whose payload is the new state,
    // 1 here.
    ASSERT_EQ(deviceA->queued.size(), 1u);
    EXPECT_EQ(deviceA->queued[0]->GetCommand(), DEVCMD_SET_SYSTEM_FLAG);
    EXPECT_EQ(deviceA->queued[0]->GetPayloadInt(), 1);
    Set({mute, 0, PVT_BOOL});
    EXPECT_FALSE(core.IsGlobalMute());
}

TEST_F(RoutingTest, UnknownSystemIdsAnswerNothing)
{
    // Neither id names a system property, so setting does nothing and reading gives no value.
    for (int id : {0, 103}) {
        SCOPED_TRACE(id);
        const CParamAddress a(-2, 0, 0, id, 0, 0);
        Set({a, 1, PVT_BOOL});
        EXPECT_EQ(core.GetParamValue(a).GetType(), PVT_NONE);
        EXPECT_FALSE(CCore::IsParamAvailable(a));
        EXPECT_FALSE(CCore::IsParamHidden(a));
    }
    // While offline the online property reads false, yet it is available and not hidden.
    const CParamAddress online(-2, 0, 0, SYSPROP_ONLINE, 0, 0);
    EXPECT_EQ(core.GetParamValue(online), CParamValue(online, 0, PVT_BOOL));
    EXPECT_TRUE(CCore::IsParamAvailable(online));
    EXPECT_FALSE(CCore::IsParamHidden(online));
}

// ---- links ----

class LinkRoutingTest : public RoutingTest {
protected:
    LinkRoutingTest()
    {
        deviceB = AddDevice(6);
        deviceC = AddDevice(7);
    }
    // Adds the link to the core first, then its members and mask; the mask defaults to linking
    // every class.
    CLink* AddLink(int kind, std::initializer_list<CParamAddress> members, int mask = CLink::kLinkAll)
    {
        CLink* link = core.AddLink(std::make_unique<CLink>(kind));
        for (const CParamAddress& m : members)
            link->AddMember(m);
        link->SetClassMask(mask);
        return link;
    }
    TestDevice* deviceB = nullptr;
    TestDevice* deviceC = nullptr;
};

TEST_F(LinkRoutingTest, TwoDeviceLinksEachApplyOnceInLinkOrder)
{
    // Device 5 is in two device links; the change repeats once on each other member, swapping in
    // the member's key and keeping channel, object, id and value.
    AddLink(CLink::DeviceLink, {{5, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0}});
    AddLink(CLink::DeviceLink, {{7, 0, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 0}});
    // A channel link holding the device with another channel is not applied.
    AddLink(CLink::ChannelLink, {{5, 3, 0, 0, 0, 0}, {6, 4, 0, 0, 0, 0}});

    const CParamAddress a(5, 2, 3, 1, 0, 0);
    Set({a, -450});
    ASSERT_EQ(deviceB->setCalls.size(), 1u);
    ASSERT_EQ(deviceC->setCalls.size(), 1u);
    EXPECT_EQ(deviceB->setCalls[0].value, CParamValue(CParamAddress(6, 2, 3, 1, 0, 0), -450));
    EXPECT_EQ(deviceC->setCalls[0].value, CParamValue(CParamAddress(7, 2, 3, 1, 0, 0), -450));
    // The source device is called once, not again through the links.
    EXPECT_EQ(deviceA->setCalls.size(), 1u);
}

TEST_F(LinkRoutingTest, ChannelLinkRepeatsOnTheMembersChannelOnly)
{
    // Channel 1 of device 5 maps to channel 3 of device 6; a change on channel 2 of device 5
    // matches no member and is not repeated.
    AddLink(CLink::ChannelLink, {{5, 1, 0, 0, 0, 0}, {6, 3, 0, 0, 0, 0}});
    Set({{5, 1, 3, 1, 0, 0}, 200});
    ASSERT_EQ(deviceB->setCalls.size(), 1u);
    EXPECT_EQ(deviceB->setCalls[0].value.GetAddress(), CParamAddress(6, 3, 3, 1, 0, 0));

    Set({{5, 2, 3, 1, 0, 0}, 200});
    EXPECT_EQ(deviceB->setCalls.size(), 1u);
}

TEST_F(LinkRoutingTest, GainParameterTwoAndUnpropagatedChangesAreNeverRepeated)
{
    AddLink(CLink::DeviceLink, {{5, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0}});
    // Parameter 2 at object 0 channel 0 is never repeated, and a change with propagation off stays
    // on device 5.
    Set({{5, 0, 0, 2, 0, 0}, 1, PVT_BOOL});
    Set({{5, 0, 3, 1, 0, 0}, 1, PVT_INDEX}, false);
    EXPECT_TRUE(deviceB->setCalls.empty());
    EXPECT_EQ(deviceA->setCalls.size(), 2u);
}

TEST_F(LinkRoutingTest, ARepeatedChangeNeverSpreadsThroughAnotherLink)
{
    // The repeat on device 6 is not repeated through the second link, so device 7 is untouched:
    // links apply one step from the change itself.
    AddLink(CLink::DeviceLink, {{5, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0}});
    AddLink(CLink::DeviceLink, {{6, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0}});
    Set({{5, 0, 3, 1, 0, 0}, 4, PVT_INDEX});
    EXPECT_EQ(deviceB->setCalls.size(), 1u);
    EXPECT_TRUE(deviceC->setCalls.empty());
}

TEST_F(LinkRoutingTest, LinkedMembersGetTheChangesSendAndMergeChoice)
{
    AddLink(CLink::DeviceLink, {{5, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0}});
    // A value taken without sending (a device's report of what it holds) reaches no member: the member's model
    // would hold what its own device was never told.
    core.SetParamValue({{5, 0, 3, 1, 0, 0}, 7, PVT_INDEX}, CParamChange::NotSent(&dirty));
    // keepUnmerged is set and send keeps its default; the member gets both as given.
    core.SetParamValue({{5, 0, 3, 2, 0, 0}, 7, PVT_INDEX}, {.keepUnmerged = true});
    ASSERT_EQ(deviceB->setCalls.size(), 1u);
    EXPECT_EQ(deviceB->setCalls[0].value.GetAddress().GetParamId(), 2);
    EXPECT_TRUE(deviceB->setCalls[0].send);
    EXPECT_TRUE(deviceB->setCalls[0].keepUnmerged);
}

TEST_F(LinkRoutingTest, LinkAllExceptStopsItsClassesOnTheirSideOnly)
{
    // "Input EQ" (0x10) stops object type 3 on inputs; device A has 4 inputs.
    AddLink(CLink::ChannelLink, {{5, 2, 0, 0, 0, 0}, {6, 2, 0, 0, 0, 0}}, CLink::kLinkAllExcept | 0x10);
    // Same excepted class on channel 4; channel 2 is stopped while channel 4 reaches device 6 on
    // its own channel.
    AddLink(CLink::ChannelLink, {{5, 4, 0, 0, 0, 0}, {6, 4, 0, 0, 0, 0}}, CLink::kLinkAllExcept | 0x10);
    deviceA->linkBehaviour = 0; // not asked in this mode
    Set({{5, 2, 3, 1, 0, 0}, 150});
    EXPECT_TRUE(deviceB->setCalls.empty());
    Set({{5, 4, 3, 1, 0, 0}, 150});
    ASSERT_EQ(deviceB->setCalls.size(), 1u);
    EXPECT_EQ(deviceB->setCalls[0].value.GetAddress().GetChannel(), 4);
}

TEST_F(LinkRoutingTest, WarningBehaviourWarnsOncePerChangeAndRepeatsNothing)
{
    AddLink(CLink::DeviceLink, {{5, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0}});
    // Behaviour 10 on the source replaces repeats on all members with one warning box; the script
    // answers OK and records the text.
    deviceA->linkBehaviour = 10;
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    Set({{5, -1, 0, 1000, 0, 0}, 1, PVT_INDEX});
    EXPECT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "This function will not be executed on linked devices");
    EXPECT_TRUE(deviceB->setCalls.empty());
    EXPECT_TRUE(deviceC->setCalls.empty());
}

// ---- repaint requests ----

TEST_F(RoutingTest, OpenPanelsGetOnePostedRectanglePerMatchingControl)
{
    // Only controls on the exact address are asked; empty or hidden rectangles post nothing,
    // leaving one rectangle per panel in the order the panels were shown.
    TestPanel panel(&core), other(&core);
    const CParamAddress a(5, 0, 3, 1, 0, 0);
    panel.Add({10, 20, 30, 40}, a);
    panel.Add({50, 50, 50, 60}, a);              // empty: skipped
    panel.Add({0, 0, 5, 5}, {5, 0, 3, 1, 1, 0}); // another band: not asked
    TestControl* hidden = panel.Add({1, 1, 9, 9}, a);
    hidden->SetVisible(false); // answers an empty rectangle
    other.Add({1, 2, 3, 4}, a);
    core.ShowDevicePanel(&panel);
    core.ShowDevicePanel(&other);

    Set({a, 3, PVT_INDEX});
    window.Drain();
    ASSERT_EQ(window.invalidated.size(), 2u);
    EXPECT_EQ(window.invalidated[0].panel, &panel);
    EXPECT_EQ(window.invalidated[0].rect, (RECT{10, 20, 30, 40}));
    EXPECT_EQ(window.invalidated[1].panel, &other);
    EXPECT_EQ(window.invalidated[1].rect, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(hidden->changes, 1);
    // Neither panel is the right panel, so nothing is sent to the right pane.
    EXPECT_TRUE(window.rightRedraws.empty());
}

TEST_F(RoutingTest, DeferRedrawCollectsRectanglesInThePanelInstead)
{
    TestPanel panel(&core);
    const CParamAddress a(5, 0, 3, 1, 0, 0);
    panel.Add({10, 20, 30, 40}, a);
    core.AddOpenPanel(&panel);
    // With deferral on, rectangles are kept in the panel: nothing is posted and nothing is added
    // to dirty.
    core.SetDeferRedraw(true);
    Set({a, 3, PVT_INDEX});
    window.Drain();
    EXPECT_TRUE(window.invalidated.empty());
    EXPECT_EQ(panel.GetDeferredRects(), std::vector<CIntRect>{CIntRect(10, 20, 30, 40)});
    EXPECT_TRUE(dirty.empty());
}

TEST_F(RoutingTest, RightPanelRepaintsAtOnceThroughTheMainWindow)
{
    TestPanel panel(&core);
    const CParamAddress a(5, 0, 3, 1, 0, 0);
    panel.Add({10, 20, 30, 40}, a);
    // A right panel is repainted by a message sent during the change, so no drain is needed before
    // checking.
    core.SetRightPanel(&panel);
    Set({a, 3, PVT_INDEX});
    ASSERT_EQ(window.rightRedraws.size(), 1u); // sent, not posted
    EXPECT_EQ(window.rightRedraws[0], std::vector<CIntRect>{CIntRect(10, 20, 30, 40)});
    Set({{5, 0, 3, 2, 0, 0}, 3, PVT_INDEX}); // nothing shows it: nothing sent
    EXPECT_EQ(window.rightRedraws.size(), 1u);
    // Cleared before the local panel goes out of scope.
    core.SetRightPanel(nullptr);
}

TEST_F(RoutingTest, ReportedValuesRepaintOnlyOverlayControls)
{
    TestPanel panel(&core);
    const CParamAddress a(5, 0, 12, 0, 0, 0);
    TestControl* meter = panel.Add({0, 0, 8, 100}, a, true);
    TestControl* plain = panel.Add({20, 0, 40, 10}, a);
    core.AddOpenPanel(&panel);
    TestDevice* linkedDevice = AddDevice(6);
    CLink* link = core.AddLink(std::make_unique<CLink>(CLink::DeviceLink));
    link->AddMember({5, 0, 0, 0, 0, 0});
    link->AddMember({6, 0, 0, 0, 0, 0});
    link->SetClassMask(CLink::kLinkAll);

    // A value a device reports is taken without sending, leaves the document unmodified, is not
    // repeated on links, and repaints only overlay controls.
    core.ApplyParamToDevice({a, -2000}, &dirty);
    window.Drain();
    ASSERT_EQ(deviceA->setCalls.size(), 1u);
    EXPECT_FALSE(deviceA->setCalls[0].send);
    EXPECT_FALSE(deviceA->setCalls[0].keepUnmerged);
    EXPECT_FALSE(core.IsModified());
    EXPECT_EQ(meter->changes, 1);
    EXPECT_EQ(plain->changes, 0);
    ASSERT_EQ(window.invalidated.size(), 1u);
    EXPECT_EQ(window.invalidated[0].rect, (RECT{0, 0, 8, 100}));
    EXPECT_TRUE(linkedDevice->setCalls.empty());

    // A system address on this path does not run the property, so the system view does not become
    // the right panel.
    core.ApplyParamToDevice({{-2, 0, 0, SYSPROP_SHOW_SYSTEM_VIEW, 0, 0}, 1, PVT_BOOL}, &dirty);
    EXPECT_NE(core.GetRightPanel(), static_cast<CBaseControlPanel*>(CSystemPanels::Of(core).GetSystemView()));
}

// ---- wall controllers ----

TEST_F(RoutingTest, BroadcastQueuesOneUnansweredMessagePerWallController)
{
    const uint8_t payload[] = {1, 2, 3, 4, 5};
    // No wall controller exists yet, so nothing is queued.
    BroadcastToRemoteControllers(sizeof payload, payload);
    EXPECT_TRUE(deviceA->queued.empty());

    TestDevice* w3l = AddDevice(10, 401, CW3LDevice::FAMILY_ID);
    TestDevice* h8q = AddDevice(11, 406, CH8QDevice::FAMILY_ID);
    // Matching is by family, not model code, so this device gets nothing.
    TestDevice* notWall = AddDevice(12, 405, FamilyId{1}); // a wall model code in another family
    BroadcastToRemoteControllers(sizeof payload, payload);
    // Each wall controller gets one remote-state command on index -1 with the payload copied, no
    // reply awaited and timeout 30.
    for (TestDevice* d : {w3l, h8q}) {
        ASSERT_EQ(d->queued.size(), 1u);
        const CDeviceMessage& m = *d->queued[0];
        EXPECT_EQ(m.GetIndex(), -1);
        EXPECT_EQ(m.GetSubIndex(), 0);
        EXPECT_EQ(m.GetCommand(), DEVCMD_REMOTE_STATE);
        EXPECT_EQ(m.GetLength(), 5);
        EXPECT_EQ(std::vector<uint8_t>(m.GetPayload(), m.GetPayload() + 5), std::vector<uint8_t>(payload, payload + 5));
        EXPECT_FALSE(m.AwaitsReply());
        EXPECT_EQ(m.GetTimeout(), 30);
    }
    EXPECT_TRUE(notWall->queued.empty());
    EXPECT_TRUE(deviceA->queued.empty());
}

} // namespace
