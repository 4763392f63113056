// The messages the model, the devices and the panels post to the main window: each has its effect
// (the window frees the payloads; ASan checks that), the batch repaint, the drain at close, timer 78
// with the matching dialog, and timer 77 (autosave).

#include "app/CApplicationPrefsDlg.h"
#include "app/CMainView.h"
#include "app/CMatchDeviceOnlineDlg.h"
#include "comm/CDevice.h"
#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CControlDialog.h"
#include "controls/CZoomableControlPanel.h"
#include "foundation/CParamValue.h"
#include "core/CFamilyViews.h"
#include "core/CRack.h"
#include "foundation/Messages.h"
#include "core/SystemProperties.h"
#include "foundation/types/CMACAddress.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemPanels.h"
#include "platform/CDC.h"
#include "platform/CPlatformApp.h"
#include "comm/CDeviceMessage.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/q5m/panel/CQ5MTile.h"
#include "devices/r7c/CR7CDevice.h"
#include "panels/CSystemView.h"
#include "panels/CModuleObjectControl.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/app/ProbePanel.h"
#include "tests/support/ScopedModalScript.h"

#include <map>
#include <tuple>

// Named: the test program is built a few files at a time as one unit.
namespace main_dlg_messages_test {

// Model code given to every probe device and to every found device that QueueFound makes. The Send
// Settings test makes two placeholders of this model and one of 313, and the matching dialog lists
// only the two that share this code.
constexpr int32_t kModel = 202;

// Orders addresses field by field, device key first, then channel, object type, parameter id,
// sub-index and extra. Two addresses share a map key only when all six fields match, so
// (5,7,1,0,0,0) sorts after (4,99,1,0,0,0) and before (5,8,1,0,0,0).
struct AddressLess {
    bool operator()(const CParamAddress& a, const CParamAddress& b) const
    {
        return std::make_tuple(a.GetDeviceKey(), a.GetChannel(), a.GetObjectType(), a.GetParamId(), a.GetSubIndex(),
                               a.GetExtra()) < std::make_tuple(b.GetDeviceKey(), b.GetChannel(), b.GetObjectType(),
                                                               b.GetParamId(), b.GetSubIndex(), b.GetExtra());
    }
};

// A device that keeps the values it is given; a hook runs on every change.
class CProbeDevice : public CDevice {
public:
    // Each probe gets model kModel and a name made from its key, so key 7 gives "Probe 7". The MAC
    // stays default unless a test passes one.
    CProbeDevice(CCore* core, int32_t key, const CMACAddress& mac = {})
        : CDevice(core, kModel, key, "Probe " + std::to_string(key), mac)
    {}
    // Counts every call, even one that repeats an address, and stores the value over any earlier
    // one at that address. The hook runs only after the store, and the call always answers Taken.
    // The two flags are ignored.
    SetResult SetValue(const CParamValue& value, bool, bool) override
    {
        ++sets;
        m_values[value.GetAddress()] = value;
        if (onSet)
            onSet();
        return SetResult::Taken;
    }
    // An address never set reads as a default-constructed CParamValue. The batch test reads
    // GetType() of 0 from it as proof that a report never reached the device.
    CParamValue GetValue(const CParamAddress& address) override
    {
        auto it = m_values.find(address);
        return it == m_values.end() ? CParamValue() : it->second;
    }
    // The tests compare this count before and after deliveries to prove that none of them reached
    // the device.
    int sets = 0;
    // Runs inside SetValue, so a test can re-enter the core in the middle of a batch.
    std::function<void()> onSet;

private:
    std::map<CParamAddress, CParamValue, AddressLess> m_values;
};

// Only the key and channel vary, with object type 1 and every other field 0. DeviceAddress(5, 7)
// gives (5,7,1,0,0,0).
CParamAddress DeviceAddress(int32_t key, int32_t channel)
{
    return CParamAddress(key, channel, 1, 0, 0, 0);
}

// A list payload. Handing it to the single-value message checks that the handler looks at the
// payload's type.
std::unique_ptr<CMessagePayload> Values(std::initializer_list<CParamValue> values)
{
    return std::make_unique<CParamValueListPayload>(values);
}

// A single-value payload. Handing it to the list message checks that the handler looks at the
// payload's type.
std::unique_ptr<CMessagePayload> Value(const CParamValue& value)
{
    return std::make_unique<CParamValuePayload>(value);
}

// Sums the count of every rectangle, so a repaint of a rectangle the test never named still shows.
// An empty map gives 0.
int TotalRedraws(const RectCounts& redraws)
{
    int total = 0;
    for (const auto& [rect, count] : redraws)
        total += count;
    return total;
}

class MainDlgMessagesTest : public MainDlgTest {
protected:
    // The dialog is created first, then three probes are put in the left pane, the toolbar and the
    // right pane. The core is also told the right one is its right panel. m_floating stays unshown
    // until a test calls ShowDevicePanel.
    MainDlgMessagesTest()
    {
        EXPECT_TRUE(m_dlg.Create());
        m_dlg.GetLeftPane()->SetPanel(&m_left);
        m_dlg.GetToolbarView()->SetPanel(&m_toolbar);
        m_dlg.GetCore().SetRightPanel(&m_right);
        m_dlg.GetRightPane()->SetPanel(&m_right);
    }
    ~MainDlgMessagesTest() override
    {
        // Nothing posted may be left behind with its record, and no window keeps a probe panel.
        m_dlg.DrainPostedMessages();
        // Floating windows close before the core forgets the floating probe, so no window is left
        // hosting a panel the core no longer lists.
        m_dlg.ClearPanelWindows();
        m_dlg.GetCore().RemoveOpenPanel(&m_floating);
        // Members are destroyed in reverse order, so the probe panels die before m_dlg. The core's
        // right panel goes back to the monitor and every view lets go of its probe before that
        // happens.
        m_dlg.GetCore().SetRightPanel(CSystemPanels::Of(m_dlg.GetCore()).GetMonitorPanel());
        for (CMainView* view : {m_dlg.GetLeftPane(), m_dlg.GetToolbarView(), m_dlg.GetRightPane()})
            view->SetPanel(nullptr);
    }

    // Posts and delivers, as the event loop would.
    void Deliver(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        ASSERT_TRUE(m_dlg.PostMessage(message, wParam, lParam));
        m_dlg.DrainPostedMessages();
    }
    void Deliver(UINT message, WPARAM wParam, std::unique_ptr<CMessagePayload> payload)
    {
        // The payload's ownership moves into the posted message here, and the drain that follows
        // delivers it.
        ASSERT_TRUE(m_dlg.PostMessage(message, wParam, std::move(payload)));
        m_dlg.DrainPostedMessages();
    }

    // A device's report, handed over as its receive handler hands it.
    void Report(int32_t key, std::vector<CParamValue> values, bool tileMeters = false)
    {
        // Calls the core directly and posts nothing. The batch test uses this to deliver a report
        // from inside another message's handler.
        m_dlg.GetCore().ApplyDeviceReport(key, std::move(values), tileMeters);
    }

    CProbeDevice* AddProbeDevice(int32_t key, const CMACAddress& mac = {})
    {
        auto device = std::make_unique<CProbeDevice>(&m_dlg.GetCore(), key, mac);
        // The cast takes AddDevice to return the device it was given. Tests read sets and call
        // onSet through this pointer.
        return static_cast<CProbeDevice*>(m_dlg.GetCore().AddDevice(std::move(device), 0, false));
    }

    // Declared before the probe panels, because their initializers take its core and members are
    // built in declaration order.
    CWatchedMainDlg m_dlg;
    CProbePanel m_left{&m_dlg.GetCore(), "Left"};
    CProbePanel m_toolbar{&m_dlg.GetCore(), "Toolbar"};
    CProbePanel m_right{&m_dlg.GetCore(), "Right"};
    CProbePanel m_floating{&m_dlg.GetCore(), "Floating"};
};

TEST_F(MainDlgMessagesTest, RefreshMessagesRefreshTheirViewsAndWindows)
{
    // Shown first so the panel-window cases have a window to refresh.
    m_dlg.GetCore().ShowDevicePanel(&m_floating);
    ASSERT_NE(m_dlg.FindPanelWindow(&m_floating), nullptr);
    CProbeDevice* device = AddProbeDevice(7);
    // The messages from showing the panel and adding the device are delivered here, so none of
    // them counts toward the first case.
    m_dlg.DrainPostedMessages();

    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        int left, toolbar, right, floating;
    };
    // Each row gives the refreshes expected of the left, toolbar, right and floating probes. Key
    // 99 names no device, so that row expects nothing. m_left has no floating window, so
    // refreshing its window changes nothing.
    const Case cases[] = {
        {"left pane", WM_REFRESH_LEFT_PANE, 0, 1, 0, 0, 0},
        {"toolbar", WM_REFRESH_TOOLBAR, 0, 0, 1, 0, 0},
        {"right pane", WM_REFRESH_RIGHT_PANE, 0, 0, 0, 1, 0},
        {"device added", WM_DEVICE_ADDED, DeviceKeyParam(device->GetKey()), 1, 0, 1, 0},
        {"no device added", WM_DEVICE_ADDED, 0, 0, 0, 0, 0},
        {"a device gone since it was added", WM_DEVICE_ADDED, DeviceKeyParam(99), 0, 0, 0, 0},
        {"device connected", WM_DEVICE_CONNECTED, DeviceKeyParam(device->GetKey()), 1, 0, 0, 0},
        {"device disconnected", WM_DEVICE_DISCONNECTED, DeviceKeyParam(device->GetKey()), 1, 0, 0, 0},
        {"panel window", WM_REFRESH_PANEL_WINDOW, reinterpret_cast<WPARAM>(&m_floating), 0, 0, 0, 1},
        {"other panel's window", WM_REFRESH_PANEL_WINDOW, reinterpret_cast<WPARAM>(&m_left), 0, 0, 0, 0},
        {"repaint panel window", WM_REPAINT_PANEL_WINDOW, reinterpret_cast<WPARAM>(&m_floating), 0, 0, 0, 1},
        {"all panel windows", WM_REFRESH_ALL_PANEL_WINDOWS, 0, 0, 0, 0, 1},
        {"null tile, right pane not the monitor", WM_DEVICE_TILE_CHANGED, 0, 0, 0, 0, 0},
        {"status nobody acts on", WM_DEVICE_STATUS_REPORTED, DeviceKeyParam(device->GetKey()), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Counters are reset for each case, so a row's expectations count only its own message.
        for (CProbePanel* p : {&m_left, &m_toolbar, &m_right, &m_floating})
            p->refreshes = 0;
        Deliver(c.message, c.wParam);
        EXPECT_EQ(m_left.refreshes, c.left) << c.name;
        EXPECT_EQ(m_toolbar.refreshes, c.toolbar) << c.name;
        EXPECT_EQ(m_right.refreshes, c.right) << c.name;
        EXPECT_EQ(m_floating.refreshes, c.floating) << c.name;
    }
}

TEST_F(MainDlgMessagesTest, ANewDelayUnitOrQFormRefreshesTheShownPanels)
{
    using Dlg = CApplicationPrefsDlg;
    m_dlg.GetCore().ShowDevicePanel(&m_floating);
    m_dlg.DrainPostedMessages();
    // Scripts the modal settings dialog that ID_APPLICATION_SETTINGS opens. Each round scripts one
    // dialog that checks one box and closes.
    ScopedModalScript modals;
    struct Case {
        const char* name;
        CDialogAction action;
        int refreshes;
    };
    // Autosave changes no shown unit, so it expects no refresh. Delay in feet and Q as bandwidth
    // each refresh the right pane and the floating window once.
    const Case cases[] = {
        {"autosave only", CDialogAction::Check(Dlg::IDC_AUTOSAVE, BST_CHECKED), 0},
        {"delay in feet", CDialogAction::Check(Dlg::IDC_DELAY_FEET, BST_CHECKED), 1},
        {"Q as bandwidth", CDialogAction::Check(Dlg::IDC_Q_AS_BANDWIDTH, BST_CHECKED), 1},
    };
    for (const Case& c : cases) {
        for (CProbePanel* p : {&m_right, &m_floating})
            p->refreshes = 0;
        modals->ExpectDialog({c.action});
        m_dlg.OnCommand(CMainDlg::ID_APPLICATION_SETTINGS);
        // Drains so that any refresh the settings dialog posts has been delivered before it is
        // counted.
        m_dlg.DrainPostedMessages();
        EXPECT_EQ(m_right.refreshes, c.refreshes) << c.name;
        EXPECT_EQ(m_floating.refreshes, c.refreshes) << c.name;
    }
}

TEST_F(MainDlgMessagesTest, HandledMessagesAnswerOneAndOthersZero)
{
    struct Case {
        UINT message;
        LRESULT result;
    };
    // SendMessage returns the handler's result. The table mixes raw WM_USER offsets with named
    // messages and expects 1 from those handled and 0 from the last three.
    const Case cases[] = {
        {WM_USER + 3, 1},
        {WM_USER + 4, 1},
        {WM_USER + 5, 1},
        {WM_USER + 7, 1},
        {WM_USER + 9, 1},
        {WM_USER + 10, 1},
        {WM_USER + 32, 1},
        {WM_USER + 34, 1},
        {WM_REFRESH_LEFT_PANE, 1},
        {WM_REFRESH_REMOTE_EDITORS, 1},
        {WM_REDRAW_MODULE_OBJECTS, 1},
        {WM_DEVICE_WORD_REPORTED, 0},
        {WM_DEVICE_LIST_CHANGED, 0},
        {WM_MODULE_OBJECT_MOVED, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_dlg.SendMessage(c.message), c.result) << c.message;
}

TEST_F(MainDlgMessagesTest, PanelWindowsOpenRaiseRetitleAndClose)
{
    CCore& core = m_dlg.GetCore();
    core.ShowDevicePanel(&m_floating);
    CControlDialog* window = m_dlg.FindPanelWindow(&m_floating);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(m_floating.IsShownInWindow());
    EXPECT_EQ(window->GetWindowText(), "Floating");

    // Showing it again raises the same window.
    core.ShowDevicePanel(&m_floating);
    // A second ShowDevicePanel reuses the open window rather than adding one.
    EXPECT_EQ(m_dlg.GetPanelWindows().size(), 1u);

    m_floating.SetTitle("Renamed");
    // The window takes the panel's new title when this notice is delivered.
    Deliver(WM_PANEL_TITLE_CHANGED, reinterpret_cast<WPARAM>(&m_floating));
    EXPECT_EQ(window->GetWindowText(), "Renamed");

    // The user closes it: the window posts its notice, the main window lets it go.
    ASSERT_TRUE(m_dlg.PostMessage(WM_PANEL_WINDOW_CLOSED, reinterpret_cast<WPARAM>(window)));
    m_dlg.DrainPostedMessages();
    // Closing takes the panel out of the window list and the core's open panels, and clears its
    // host.
    EXPECT_EQ(m_dlg.FindPanelWindow(&m_floating), nullptr);
    EXPECT_TRUE(core.GetOpenPanels().empty());
    EXPECT_FALSE(m_floating.IsShownInWindow());
    EXPECT_EQ(m_floating.GetHost(), nullptr);

    // A window that is not in the list changes nothing.
    Deliver(WM_PANEL_WINDOW_CLOSED, reinterpret_cast<WPARAM>(window));

    // Undo brings it back; a deleted panel's window goes at once.
    EXPECT_EQ(m_dlg.SendMessage(WM_REOPEN_PANEL_WINDOW, reinterpret_cast<WPARAM>(&m_floating)), 1);
    ASSERT_NE(m_dlg.FindPanelWindow(&m_floating), nullptr);
    // Reopening gave it a window. Registering it again with the core lets the deletion be seen
    // clearing both lists.
    core.AddOpenPanel(&m_floating);
    EXPECT_EQ(m_dlg.SendMessage(WM_PANEL_DELETED, reinterpret_cast<WPARAM>(&m_floating)), 1);
    EXPECT_EQ(m_dlg.FindPanelWindow(&m_floating), nullptr);
    EXPECT_TRUE(core.GetOpenPanels().empty());
}

TEST_F(MainDlgMessagesTest, AnInvalidatedRectangleRepaintsOnlyAPanelWithAWindow)
{
    const CIntRect rect(10, 10, 40, 30);
    // No window shows the left pane's panel: nothing is painted.
    Deliver(WM_INVALIDATE_PANEL_RECT, reinterpret_cast<WPARAM>(&m_left), std::make_unique<CPanelRectPayload>(rect));
    // count() rather than operator[], so the lookup itself adds no entry for the rectangle.
    EXPECT_EQ(m_left.redraws.count(rect), 0u);

    m_dlg.GetCore().ShowDevicePanel(&m_floating);
    // Showing the panel painted it, and those paints are cleared before the counting starts.
    m_floating.redraws.clear();
    Deliver(WM_INVALIDATE_PANEL_RECT, reinterpret_cast<WPARAM>(&m_floating), std::make_unique<CPanelRectPayload>(rect));
    EXPECT_EQ(m_floating.redraws[rect], 1);
    // Without its rectangle the message paints nothing.
    m_floating.redraws.clear();
    Deliver(WM_INVALIDATE_PANEL_RECT, reinterpret_cast<WPARAM>(&m_floating));
    EXPECT_EQ(TotalRedraws(m_floating.redraws), 0);
}

TEST_F(MainDlgMessagesTest, RectanglesPostedInOneTurnRepaintOncePerPanelAndRectangle)
{
    m_dlg.GetCore().ShowDevicePanel(&m_floating);
    m_floating.redraws.clear();
    // A drag step sets gain and frequency: the graph is posted with each, beside the two values' texts.
    const CIntRect graph(10, 10, 400, 200), gain(0, 210, 40, 225), frequency(50, 210, 90, 225);
    // Four posts carry three distinct rectangles, the graph twice. One drain repaints each
    // rectangle once, so the graph's count is 1, not 2.
    for (const CIntRect& r : {graph, gain, graph, frequency})
        m_dlg.PostMessage(WM_INVALIDATE_PANEL_RECT, reinterpret_cast<WPARAM>(&m_floating),
                          std::make_unique<CPanelRectPayload>(r));
    m_dlg.DrainPostedMessages();
    EXPECT_EQ(m_floating.redraws[graph], 1);
    EXPECT_EQ(m_floating.redraws[gain], 1);
    EXPECT_EQ(m_floating.redraws[frequency], 1);

    // A panel gone before the repaint gets none.
    m_floating.redraws.clear();
    m_dlg.PostMessage(WM_INVALIDATE_PANEL_RECT, reinterpret_cast<WPARAM>(&m_floating),
                      std::make_unique<CPanelRectPayload>(graph));
    // The deletion is queued behind the invalidation in the same turn, and the panel it names
    // receives no repaint.
    m_dlg.PostMessage(WM_PANEL_DELETED, reinterpret_cast<WPARAM>(&m_floating));
    m_dlg.DrainPostedMessages();
    EXPECT_EQ(TotalRedraws(m_floating.redraws), 0);
}

TEST_F(MainDlgMessagesTest, ValueMessagesApplyTheirValues)
{
    CCore& core = m_dlg.GetCore();
    CProbeDevice* device = AddProbeDevice(5);

    // One value.
    Deliver(WM_APPLY_PARAM_VALUE, 0, Value(CParamValue(DeviceAddress(5, 7), 10, PVT_INDEX)));
    EXPECT_EQ(device->GetValue(DeviceAddress(5, 7)).GetInt(), 10);

    Deliver(WM_APPLY_PARAM_VALUES, 0,
            Values({CParamValue(DeviceAddress(5, 0), 11, PVT_INDEX), CParamValue(DeviceAddress(5, 1), 12, PVT_INDEX)}));
    EXPECT_EQ(device->GetValue(DeviceAddress(5, 1)).GetInt(), 12);
    // Once the batch is over, the core's deferred-redraw state is off again.
    EXPECT_FALSE(core.IsDeferRedraw());

    Report(5, {CParamValue(DeviceAddress(5, 2), 13, PVT_INDEX)});
    EXPECT_EQ(device->GetValue(DeviceAddress(5, 2)).GetInt(), 13);
    EXPECT_FALSE(core.IsDeferRedraw());
    EXPECT_FALSE(core.IsOverlayRedraw());

    // Values for a device that is gone, a payload of the wrong type and none at all change nothing.
    const int sets = device->sets;
    // Five deliveries reach nothing. Key 99 names no device, both as a message and as a report.
    // The next two hand each message the other's payload type, and the last carries no payload.
    Deliver(WM_APPLY_PARAM_VALUES, 0, Values({CParamValue(DeviceAddress(99, 0), 1, PVT_INDEX)}));
    Report(99, {CParamValue(DeviceAddress(99, 0), 1, PVT_INDEX)});
    Deliver(WM_APPLY_PARAM_VALUES, 0, Value(CParamValue(DeviceAddress(5, 3), 1, PVT_INDEX)));
    Deliver(WM_APPLY_PARAM_VALUE, 0, Values({CParamValue(DeviceAddress(5, 3), 1, PVT_INDEX)}));
    Deliver(WM_APPLY_PARAM_VALUES, 0);
    EXPECT_EQ(device->sets, sets);
    EXPECT_FALSE(core.IsDeferRedraw());
}

TEST_F(MainDlgMessagesTest, ABatchOfAThousandValuesRepaintsEachTouchedRectangleOnce)
{
    CCore& core = m_dlg.GetCore();
    AddProbeDevice(3);
    constexpr int kChannels = 10;
    std::vector<CIntRect> touched;
    for (int channel = 0; channel < kChannels; ++channel) {
        // Each panel gets a probe per channel at x = channel * 25. Both panels use the same
        // coordinates, so the rectangles taken from the floating probes also stand for the right
        // pane's.
        m_floating.AddProbe(channel * 25, 0, DeviceAddress(3, channel));
        m_right.AddProbe(channel * 25, 0, DeviceAddress(3, channel));
        touched.push_back(m_floating.GetMainList().back()->GetRedrawRect());
    }
    // One control that no value touches.
    m_floating.AddProbe(0, 100, DeviceAddress(3, 50));
    core.ShowDevicePanel(&m_floating);
    m_dlg.GetRightPane()->SetPanel(&m_right);
    m_dlg.DrainPostedMessages();
    m_floating.redraws.clear();
    m_right.redraws.clear();

    auto values = std::make_unique<CParamValueListPayload>();
    // The values cycle through channels 0 to 9, so each channel takes 100 values; i = 37, for
    // example, lands on channel 7. A total of exactly kChannels repaints per panel shows that
    // repeats were merged.
    for (int i = 0; i < 1000; ++i)
        values->value.emplace_back(DeviceAddress(3, i % kChannels), i, PVT_INDEX);
    Deliver(WM_APPLY_PARAM_VALUES, 0, std::move(values));

    for (CProbePanel* panel : {&m_floating, &m_right}) {
        for (const CIntRect& r : touched)
            EXPECT_EQ(panel->redraws[r], 1) << panel->GetTitle();
        EXPECT_EQ(TotalRedraws(panel->redraws), kChannels) << panel->GetTitle();
        // No rectangle may stay deferred once the batch has been delivered.
        EXPECT_TRUE(panel->GetDeferredRects().empty());
    }
    EXPECT_FALSE(core.IsDeferRedraw());
}

TEST_F(MainDlgMessagesTest, AReportArrivingDuringABatchIsDiscarded)
{
    CCore& core = m_dlg.GetCore();
    CProbeDevice* device = AddProbeDevice(4);
    // The trailing true makes this probe's repaints count in overlayRedraws rather than redraws,
    // as the expectations below show.
    m_floating.AddProbe(0, 0, DeviceAddress(4, 9), true);
    core.ShowDevicePanel(&m_floating);
    m_floating.overlayRedraws.clear();

    // While the batch's first value is applied, the device's report comes in and is delivered from inside
    // the batch's handler.
    bool reported = false;
    // The guard lets the hook fire only on the batch's first SetValue. The report it delivers is
    // nested inside the batch's handler.
    device->onSet = [&] {
        if (reported)
            return;
        reported = true;
        Report(4, {CParamValue(DeviceAddress(4, 9), 77, PVT_INDEX)});
    };
    Deliver(WM_APPLY_PARAM_VALUES, 0,
            Values({CParamValue(DeviceAddress(4, 0), 1, PVT_INDEX), CParamValue(DeviceAddress(4, 1), 2, PVT_INDEX)}));
    EXPECT_EQ(device->GetValue(DeviceAddress(4, 1)).GetInt(), 2) << "the batch went on after the nested delivery";
    EXPECT_TRUE(reported);
    // A type of 0 is the default value GetValue returns for an address never stored.
    EXPECT_EQ(device->GetValue(DeviceAddress(4, 9)).GetType(), 0) << "the report was applied";
    EXPECT_TRUE(m_floating.overlayRedraws.empty());

    // Outside a batch the same report is applied and repaints the overlay control once.
    Report(4, {CParamValue(DeviceAddress(4, 9), 77, PVT_INDEX)});
    EXPECT_EQ(device->GetValue(DeviceAddress(4, 9)).GetInt(), 77);
    EXPECT_EQ(TotalRedraws(m_floating.overlayRedraws), 1);
}

TEST_F(MainDlgMessagesTest, ASingleValueRepaintsTheRightPanesControlAtOnce)
{
    AddProbeDevice(8);
    m_right.AddProbe(0, 0, DeviceAddress(8, 0));
    m_dlg.DrainPostedMessages();
    m_right.redraws.clear();
    Deliver(WM_APPLY_PARAM_VALUE, 0, Value(CParamValue(DeviceAddress(8, 0), 3, PVT_INDEX)));
    // The single value repaints its control's rectangle once, and no other rectangle.
    EXPECT_EQ(m_right.redraws[m_right.GetMainList().back()->GetRedrawRect()], 1);
    EXPECT_EQ(TotalRedraws(m_right.redraws), 1);
}

TEST_F(MainDlgMessagesTest, ANewSystemClosesTheFloatingWindowsBeforeTheirPanelsGo)
{
    CCore& core = m_dlg.GetCore();
    core.ShowDevicePanel(&m_floating);
    ASSERT_NE(m_dlg.FindPanelWindow(&m_floating), nullptr);
    // The core's own NewSystem, not the watched dialog's override.
    core.NewSystem(false);
    EXPECT_TRUE(m_dlg.GetPanelWindows().empty());
    EXPECT_TRUE(core.GetOpenPanels().empty());
    // The floating probe has no host left and is no longer shown in a window.
    EXPECT_EQ(m_floating.GetHost(), nullptr);
    EXPECT_FALSE(m_floating.IsShownInWindow());
}

// A zoomable panel with one module box, counting what its hosts repaint.
class CBoxPanel : public CZoomableControlPanel {
public:
    CBoxPanel(CCore* core, int32_t deviceKey) : CZoomableControlPanel(core)
    {
        // The box is placed at (40,40)-(140,90) for the given device key with object index 0, and
        // the pointer kept in box.
        SetPreferredSize(300, 200);
        box = AddControl(std::make_unique<CModuleObjectControl>(this, CIntRect(40, 40, 140, 90), deviceKey, 0));
    }
    CIntRect Redraw(const CIntRect* region, bool returnRegion, bool drawBackground) override
    {
        // Keyed by the region's value, so repaints of the same rectangle through the panel's hosts
        // add up in one entry.
        ++redraws[*region];
        return CZoomableControlPanel::Redraw(region, returnRegion, drawBackground);
    }
    std::string GetTitle() const override { return "Boxes"; }

    CModuleObjectControl* box = nullptr;
    RectCounts redraws;
};

TEST_F(MainDlgMessagesTest, RenamingAModuleBoxRepaintsItsNameStripWhereverItsPanelIsShown)
{
    CCore& core = m_dlg.GetCore();
    CProbeDevice* device = AddProbeDevice(12);
    CBoxPanel inRightPane(&core, device->GetKey());
    CBoxPanel floating(&core, device->GetKey());
    core.SetRightPanel(&inRightPane);
    m_dlg.GetRightPane()->SetPanel(&inRightPane);
    core.ShowDevicePanel(&floating);
    for (CBoxPanel* panel : {&inRightPane, &floating}) {
        // Earlier paints are delivered and cleared in each round, so only the rename's repaint is
        // counted.
        m_dlg.DrainPostedMessages();
        panel->redraws.clear();
        panel->box->SetName("Sub left");
        EXPECT_EQ(TotalRedraws(panel->redraws), 0) << panel->GetTitle() << ": nothing paints inside the editor";
        m_dlg.DrainPostedMessages();
        const CIntRect strip = panel->box->GetNameRect();
        // A strip of nonzero area, so the count below cannot pass on an empty rectangle.
        EXPECT_GT(strip.Width() * strip.Height(), 0);
        EXPECT_EQ(panel->redraws[strip], 1);
        EXPECT_EQ(TotalRedraws(panel->redraws), 1);
    }
    // These box panels are locals and die before the fixture's destructor. Their window,
    // open-panel entry and right-pane place are handed back to the probes first.
    m_dlg.ClearPanelWindows();
    core.RemoveOpenPanel(&floating);
    core.SetRightPanel(&m_right);
    m_dlg.GetRightPane()->SetPanel(&m_right);
}

// A Q5M device shown online, as the monitor draws it.
class COnlineQ5M : public CQ5MDevice {
public:
    COnlineQ5M(CCore* core, std::int32_t key) : CQ5MDevice(core, 201, key, "Stage", CMACAddress(), nullptr)
    {
        // Set directly, with no connection, so the monitor draws the device as online.
        m_online = true;
    }
};

// The family's tile, counting the meters each report repaints.
class CCountingQ5MTile : public CQ5MTile {
public:
    // One entry per UpdateTileMeters call, holding only the rectangles that call added.
    std::vector<std::vector<CIntRect>> reports;

    void UpdateTileMeters(CDevice& device, CDC* dc, const CIntRect* tile, std::vector<CIntRect>& moved) override
    {
        // The tail after the earlier size is what this call appended. If moved held 3 and the base
        // call adds 2, the entry holds those 2.
        const std::size_t before = moved.size();
        CQ5MTile::UpdateTileMeters(device, dc, tile, moved);
        reports.emplace_back(moved.begin() + std::ptrdiff_t(before), moved.end());
    }
};

// Puts the family's own tile back, however the test ends.
struct ScopedQ5MTile {
    // Saved at construction. The registry is one shared instance, so a failing assertion must not
    // leave the counting tile in place for later tests.
    std::shared_ptr<CDeviceTile> saved = CFamilyViewRegistry::Instance().Find(CQ5MDevice::FAMILY_ID)->tile;
    ~ScopedQ5MTile() { CFamilyViewRegistry::Instance().Find(CQ5MDevice::FAMILY_ID)->tile = saved; }
};

TEST_F(MainDlgMessagesTest, ALevelReportIsHandedOverOnceAndRepaintsOnlyTheMetersItMoves)
{
    CCore& core = m_dlg.GetCore();
    // Declared before the swap, so it captures the family's original tile.
    const ScopedQ5MTile restore;
    const auto countingTile = std::make_shared<CCountingQ5MTile>();
    CCountingQ5MTile* counting = countingTile.get();
    CFamilyViewRegistry::Instance().Find(CQ5MDevice::FAMILY_ID)->tile = countingTile;
    CSysMonPanel* monitor = CSystemPanels::Of(core).GetMonitorPanel();
    core.SetRightPanel(monitor);
    m_dlg.GetRightPane()->SetPanel(monitor);
    monitor->Resize(800, 600, CDC::GetScreenDC());
    auto* device = static_cast<COnlineQ5M*>(core.AddDevice(std::make_unique<COnlineQ5M>(&core, 21), 0, false));
    // The panel's level meters of the first and third inputs, and a meter the report leaves alone.
    const std::int32_t key = device->GetKey();
    m_floating.AddProbe(0, 0, CParamAddress(key, 0, 7, 0, 0, 0), true);
    m_floating.AddProbe(30, 0, CParamAddress(key, 2, 7, 0, 0, 0), true);
    m_floating.AddProbe(60, 0, CParamAddress(key, 0, 10, 0, 0, 0), true);
    core.ShowDevicePanel(&m_floating);
    m_dlg.DrainPostedMessages();

    // Inputs at 0, -20, -40 and -20 dB, outputs silent.
    std::vector<std::uint8_t> report(4 * 56, 0);
    // Writes the value little-endian into word `word`. 0x01020304 lands as bytes 04 03 02 01.
    auto put = [&report](int word, std::uint32_t value) {
        for (int b = 0; b < 4; ++b)
            report[std::size_t(4 * word + b)] = std::uint8_t(value >> (8 * b));
    };
    const std::uint32_t fullScale = 8388608;
    // Input n goes to word 4n, so inputs 0 to 3 land in words 0, 4, 8 and 12.
    for (auto [input, raw] : {std::pair{0, fullScale}, {1, fullScale / 10}, {2, fullScale / 100}, {3, fullScale / 10}})
        put(4 * input, raw);
    auto receive = [&] {
        m_floating.overlayRedraws.clear();
        m_floating.redraws.clear();
        // The report goes straight into the device's receive handler as a poll of 224 bytes.
        device->OnDeviceMessage(DEVCMD_POLL, std::int32_t(report.size()), report.data());
        // The receive handler runs on the user-interface thread after the frame's one hand-off: the report reaches
        // the views at once and leaves nothing queued behind it.
        EXPECT_EQ(m_dlg.PendingMessageCount(), 0u);
    };
    // The tile was drawn whole when the device came; the first report moves at least the four input bars.
    receive();
    // One report, so one entry in the counting tile.
    ASSERT_EQ(counting->reports.size(), 1u);
    EXPECT_GE(counting->reports[0].size(), 4u);

    // The first and third inputs move; everything else reads the same.
    put(0, fullScale / 10);
    put(8, fullScale / 10);
    receive();
    ASSERT_EQ(counting->reports.size(), 2u);
    const std::vector<CIntRect>& moved = counting->reports[1];
    ASSERT_EQ(moved.size(), 2u) << "one rectangle per meter that moved";
    EXPECT_LT(moved[0].right, moved[1].left) << "two bars, not the strip between them";
    const CIntRect tile = *monitor->FindDeviceTile(device);
    for (const CIntRect& r : moved) {
        // Each moved bar lies inside the device's tile, below its top, and narrower than a quarter
        // of it.
        EXPECT_GT(r.top, tile.top);
        EXPECT_LE(r.bottom, tile.bottom);
        EXPECT_LT(r.Width(), tile.Width() / 4);
    }
    // The floating panel repaints each of its meters once through the overlay road, and nothing else.
    EXPECT_EQ(m_floating.overlayRedraws[m_floating.GetMainList()[0]->GetRedrawRect()], 1);
    EXPECT_EQ(m_floating.overlayRedraws[m_floating.GetMainList()[1]->GetRedrawRect()], 1);
    EXPECT_EQ(TotalRedraws(m_floating.overlayRedraws), 2);
    EXPECT_EQ(TotalRedraws(m_floating.redraws), 0);

    // A report that moves nothing repaints no meter of the tile.
    receive();
    // The tile is still asked for its meters, but the call adds no rectangle.
    ASSERT_EQ(counting->reports.size(), 3u);
    EXPECT_TRUE(counting->reports[2].empty());
}

TEST_F(MainDlgMessagesTest, ClosingAppliesQueuedValuesAndDropsTheRest)
{
    CProbeDevice* device = AddProbeDevice(6);
    m_dlg.DrainPostedMessages();
    m_left.refreshes = 0;
    // Four messages are queued but not delivered: a refresh, a rectangle, one value and a list of
    // one value.
    m_dlg.PostMessage(WM_REFRESH_LEFT_PANE);
    m_dlg.PostMessage(WM_INVALIDATE_PANEL_RECT, reinterpret_cast<WPARAM>(&m_left),
                      std::make_unique<CPanelRectPayload>(CIntRect(0, 0, 5, 5)));
    m_dlg.PostMessage(WM_APPLY_PARAM_VALUE, 0, Value(CParamValue(DeviceAddress(6, 0), 1, PVT_INDEX)));
    m_dlg.PostMessage(WM_APPLY_PARAM_VALUES, 0, Values({CParamValue(DeviceAddress(6, 1), 2, PVT_INDEX)}));
    // The system is marked unmodified before the close.
    m_dlg.GetCore().SetModified(false);

    m_dlg.SendMessage(WM_CLOSE);
    EXPECT_TRUE(m_dlg.HasEnded());
    EXPECT_EQ(m_left.refreshes, 0);
    // The two value messages reached the device during the close, while the refresh was dropped.
    // Nothing is left in the queue.
    EXPECT_EQ(device->sets, 2);
    EXPECT_EQ(m_dlg.PendingMessageCount(), 0u);
}

CDevice* QueueFound(CCore& core, int32_t type, const std::string& name, uint8_t macTail, const std::string& ip)
{
    // Five fixed MAC bytes and a last byte of the caller's choosing, so each found device in a
    // test has a MAC of its own.
    const uint8_t bytes[6] = {0x00, 0x1E, 0xC0, 0x10, 0x20, macTail};
    auto device = std::make_unique<CDevice>(&core, type, 0, name, CMACAddress(bytes));
    device->SetAddresses(ip, "127.0.0.1");
    CDevice* raw = device.get();
    // Ownership moves to the core's queue of found devices. The returned pointer is read right
    // after queuing, to take the MAC.
    core.QueueDiscoveredDevice(std::move(device));
    return raw;
}

TEST_F(MainDlgMessagesTest, TwoFoundDevicesAreOfferedOneAfterTheOther)
{
    CCore& core = m_dlg.GetCore();
    m_dlg.OnTimer(CMainDlg::kDiscoveryTimer);
    EXPECT_EQ(m_dlg.GetMatchDialog(), nullptr) << "nothing waits, nothing is shown";

    // Queued in this order, and offered in the same order on later ticks.
    QueueFound(core, kModel, "Stage Left \xC3\xA9", 1, "127.0.0.2");
    QueueFound(core, kModel, "Stage Right", 2, "127.0.0.3");
    m_dlg.OnTimer(CMainDlg::kDiscoveryTimer);
    CMatchDeviceOnlineDlg* dialog = m_dlg.GetMatchDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->IsWindowVisible());
    // The name the device reported is UTF-8 and shows as such.
    EXPECT_EQ(dialog->GetDlgItemText(CMatchDeviceOnlineDlg::IDC_FOUND_DEVICE), "Stage Left \xC3\xA9");

    // While it is shown, further ticks leave it alone; Cancel brings it back for the same device.
    m_dlg.OnTimer(CMainDlg::kDiscoveryTimer);
    dialog->SimulateClick(IDCANCEL);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsWindowVisible());
    // After Cancel the next tick offers the same device again.
    m_dlg.OnTimer(CMainDlg::kDiscoveryTimer);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetDlgItemText(CMatchDeviceOnlineDlg::IDC_FOUND_DEVICE), "Stage Left \xC3\xA9");

    // No offline device of the model: the list is empty and Send Settings does nothing.
    EXPECT_EQ(dialog->GetCount(CMatchDeviceOnlineDlg::IDC_OFFLINE_DEVICES), 0);
    // With an empty list Send Settings leaves the dialog shown and changes nothing.
    dialog->SimulateClick(CMatchDeviceOnlineDlg::IDC_SEND_SETTINGS);
    EXPECT_TRUE(dialog->IsShown());

    dialog->SimulateClick(CMatchDeviceOnlineDlg::IDC_CREATE_NEW_DEVICE);
    EXPECT_FALSE(dialog->IsShown());
    ASSERT_EQ(core.GetDevices().size(), 1u);
    EXPECT_EQ(core.GetDevices()[0]->GetName(), "Stage Left \xC3\xA9");

    // The first device has been added, so this tick offers the second.
    m_dlg.OnTimer(CMainDlg::kDiscoveryTimer);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetDlgItemText(CMatchDeviceOnlineDlg::IDC_FOUND_DEVICE), "Stage Right");
    dialog->SimulateClick(CMatchDeviceOnlineDlg::IDC_CREATE_NEW_DEVICE);
    EXPECT_EQ(core.GetDevices().size(), 2u);
    EXPECT_EQ(core.GetFirstPendingDevice(), nullptr);

    // With nothing waiting every button does nothing.
    for (int id : {CMatchDeviceOnlineDlg::IDC_SEND_SETTINGS, CMatchDeviceOnlineDlg::IDC_CREATE_NEW_DEVICE,
                   CMatchDeviceOnlineDlg::IDC_FLASH_ID})
        dialog->SimulateClick(id);
    EXPECT_EQ(core.GetDevices().size(), 2u);
}

TEST_F(MainDlgMessagesTest, TheMatchingDialogComesToTheFrontEachTimeItIsShownAgain)
{
    CCore& core = m_dlg.GetCore();
    m_dlg.ShowWindow(SW_SHOW);
    QueueFound(core, kModel, "Stage Left", 1, "127.0.0.2");
    // Each round moves focus to the main window and waits for it, then lets a tick show the dialog
    // and checks that focus reaches the dialog. Cancel puts the device back to wait for the next
    // round.
    for (int round = 0; round < 3; ++round) {
        // The user works in the main window while the found device waits.
        m_dlg.SetFocus();
        ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return CWnd::GetFocus() == &m_dlg; }, 10000)) << round;
        m_dlg.OnTimer(CMainDlg::kDiscoveryTimer);
        CMatchDeviceOnlineDlg* dialog = m_dlg.GetMatchDialog();
        ASSERT_NE(dialog, nullptr);
        // Owned by the main window, it is never left behind it.
        EXPECT_EQ(dialog->GetOwner(), &m_dlg) << round;
        EXPECT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return CWnd::GetFocus() == dialog; }, 10000)) << round;
        dialog->SimulateClick(IDCANCEL);
    }
}

TEST_F(MainDlgMessagesTest, SendSettingsGivesTheFoundIdentityToTheSelectedOfflineDevice)
{
    CCore& core = m_dlg.GetCore();
    CDevice* first = core.AddDevice(core.CreateDevice(kModel, 0, "", ""), 0, false);
    CDevice* second = core.AddDevice(core.CreateDevice(kModel, 0, "", ""), 0, false);
    // A placeholder of another model, which the matching dialog must leave out of its list.
    CDevice* otherModel = core.AddDevice(core.CreateDevice(313, 0, "", ""), 0, false);
    ASSERT_TRUE(first && second && otherModel);
    const CMACAddress mac = QueueFound(core, kModel, "Found", 9, "127.0.0.9")->GetMACAddress();

    m_dlg.OnTimer(CMainDlg::kDiscoveryTimer);
    CMatchDeviceOnlineDlg* dialog = m_dlg.GetMatchDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetCount(CMatchDeviceOnlineDlg::IDC_OFFLINE_DEVICES), 2);
    EXPECT_EQ(dialog->GetItemText(CMatchDeviceOnlineDlg::IDC_OFFLINE_DEVICES, 1), second->GetName());
    // The first listed placeholder is selected by default.
    EXPECT_EQ(dialog->GetCurSel(CMatchDeviceOnlineDlg::IDC_OFFLINE_DEVICES), 0);

    dialog->SimulateSelect(CMatchDeviceOnlineDlg::IDC_OFFLINE_DEVICES, 1);
    dialog->SimulateClick(CMatchDeviceOnlineDlg::IDC_SEND_SETTINGS);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(second->GetMACAddress(), mac);
    EXPECT_EQ(second->GetIPAddress(), "127.0.0.9");
    EXPECT_EQ(second->GetLocalAddress(), "127.0.0.1");
    // Only the selected placeholder takes the identity, and no device is added.
    EXPECT_FALSE(first->HasMACAddress());
    EXPECT_EQ(core.GetDevices().size(), 3u);
    EXPECT_EQ(core.GetFirstPendingDevice(), nullptr);
}

class CTitleWatchingDlg : public CWatchedMainDlg {
public:
    // The window's title at each save, as the watched override sees it.
    std::vector<std::string> titlesWhileSaving;

protected:
    bool SaveSystemFile(const std::filesystem::path& path) override
    {
        titlesWhileSaving.push_back(GetTitle());
        return CWatchedMainDlg::SaveSystemFile(path);
    }
};

TEST_F(MainDlgTest, AutosaveSavesATitledSystemAndSkipsAnUntitledOne)
{
    CTitleWatchingDlg dlg;
    dlg.OnTimer(CMainDlg::kAutosaveTimer);
    // A system with no file path is not autosaved.
    EXPECT_TRUE(dlg.calls.empty());

    const std::filesystem::path path = m_home.Path() / "Show.vma";
    // The path is set straight on the core, then the title is made from it.
    CCoreTestAccess::SetFilePath(dlg.GetCore(), path);
    dlg.UpdateTitle();
    dlg.OnTimer(CMainDlg::kAutosaveTimer);
    EXPECT_EQ(dlg.calls, std::vector<std::string>{"save " + path.string()});
    // During the save the title reads "Autosaving file" and the path, and afterwards the usual
    // title returns.
    EXPECT_EQ(dlg.titlesWhileSaving, std::vector<std::string>{"Autosaving file " + path.string()});
    EXPECT_EQ(dlg.GetTitle(), "Sondera - Show.vma");
}

// Opens OnTimer only; the model's operations stay real and write to disk.
class CTimedMainDlg : public CMainDlg {
public:
    using CMainDlg::OnTimer;
};

TEST_F(MainDlgTest, AutosaveWritesTheSystemFile)
{
    CTimedMainDlg dlg;
    const std::filesystem::path path = m_home.Path() / "Show.vma";
    ASSERT_TRUE(dlg.GetCore().SaveSystemFile(path));
    // The first save gives the core its path, and removing the file leaves only the timer's save
    // to make it exist again.
    std::filesystem::remove(path);
    dlg.GetCore().AddDevice(dlg.GetCore().CreateDevice(kModel, 0, "", ""), 0, false);
    dlg.OnTimer(CMainDlg::kAutosaveTimer);
    EXPECT_TRUE(std::filesystem::exists(path));
    dlg.DrainPostedMessages();
}

TEST_F(MainDlgMessagesTest, AnR7CModuleSlotsFlagShowsAndRemovesItsBoxInTheSystemView)
{
    CCore& core = m_dlg.GetCore();
    const CMACAddress mac(0, 1, 2, 3, 4, 5);
    CDevice* device = core.AddDevice(std::make_unique<CR7CDevice>(&core, CR7CDevice::kModel, 31, "R7C", mac), 0, false);
    const CSystemView& view = *CSystemPanels::Of(core).GetSystemView();
    const std::size_t before = view.GetBoxes().size();
    auto flag = [&](int slot, int32_t on) {
        // The slot number is the sub-index of the module space's flag address.
        const CParamAddress address(device->GetKey(), CR7CDevice::kModuleSpace, 100, 107, slot, 0);
        core.SetParamValue(CParamValue(address, on, PVT_BOOL), CParamChange{});
        // Drains after each set, so anything the set posts has been handled before the boxes are
        // counted.
        m_dlg.DrainPostedMessages();
    };
    flag(3, 1);
    ASSERT_EQ(view.GetBoxes().size(), before + 1);
    // The new box carries the device's key, and the slot as its object index.
    EXPECT_EQ(view.GetBoxes().back()->GetDeviceKey(), device->GetKey());
    EXPECT_EQ(view.GetBoxes().back()->GetObjectIndex(), 3);
    flag(3, 1);
    EXPECT_EQ(view.GetBoxes().size(), before + 1) << "a flag set again adds no second box";
    flag(3, 0);
    // Clearing the flag removes the box it added.
    EXPECT_EQ(view.GetBoxes().size(), before);
}

} // namespace main_dlg_messages_test
