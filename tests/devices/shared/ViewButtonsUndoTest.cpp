// The buttons of every family's panel that change only what the panel shows (page tabs, views, channel selectors,
// view toggles) record no undo step and leave the system unmodified: undoing them would take back nothing the
// user sees, and the file keeps nothing of them. Command buttons (identify) change no setting and
// record no undo step either: after one, undo still takes back the change made before it. Each row clicks its
// buttons in order as the mouse does, in the panel shown in a window. A row pressed in a panel's list (a preset
// slot before a store or recall, a wall controller's page, timer, user or state) is only what the panel shows as
// well, while a name typed into the same list is a change the file keeps.

#include "comm/CDevice.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CButtonControl.h"
#include "controls/CListNameEdit.h"
#include "controls/CScrollableListControl.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/wall/CW3LItemData.h"
#include "devices/wall/H8QParams.h"
#include "devices/wall/WallParams.h"
#include "devices/wall/panel/CH8QControlPanel.h"
#include "devices/wall/panel/CH8QStateList.h"
#include "devices/wall/panel/CH8QTimedPresetListControl.h"
#include "devices/wall/panel/CH8QUserListControl.h"
#include "devices/wall/panel/CW3LControlPanel.h"
#include "devices/wall/panel/CW3LPageListControl.h"
#include "core/CUserInfo.h"
#include "panels/CDSPControlPanel.h"
#include "panels/CR7APresetControl.h"
#include "tests/devices/shared/FamilyPanel.h"
#include "tests/devices/shared/RecordingWindow.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace view_buttons_undo {

struct ViewClicks {
    const char* family;
    std::int32_t model;
    // Captions of buttons shown on the panel, clicked one after the other; each acts on what the one before it
    // showed.
    std::vector<const char*> captions;
};

const ViewClicks kRows[] = {
    {"R7A", 301, {"EQ", "DEQ", "GEQ", "Presets", "System", "Monitor", "EQ", "C", "Show Global EQ"}},
    {"R7A views", 301, {"Limiters", "Routing"}},
    {"Q5M", 201, {"EQ", "Presets", "System", "Monitor", "EQ", "B", "Show Global EQ"}},
    {"Q5M views", 201, {"Limiters", "Routing"}},
    {"R7B",
     501,
     {"Outputs", "EQ", "2", "Show Global EQ", "DEQ", "Matrix", "Network In", "Network Out", "Presets", "System",
      "Inputs"}},
    {"R7C",
     319,
     {"Output Proc", "Presets", "System", "Modules", "Failover", "Input Proc", "DEQ", "EQ", "Show Global EQ"}},
    {"ZKN52", 502, {"EQ", "Show Global EQ", "Matrix", "Presets", "System", "Outputs 9-16", "Outputs 1-8"}},
    {"X9", 203, {"EQ", "B", "Mixer"}},
    {"H8Q", 405, {"Timed Presets", "Settings", "Panes"}},
};

// Commands of each family's panel; a caption of a page tab first shows the page the command is on.
const ViewClicks kCommandRows[] = {
    {"R7A", 301, {"ID", "EQ", "ID"}},
    {"Q5M", 201, {"ID"}},
    {"R7B", 501, {"ID"}},
    {"R7C", 319, {"ID"}},
    {"ZKN52", 502, {"ID"}},
    {"X9", 203, {"ID"}},
    {"W3L", 401, {"ID"}},
    {"H8Q", 405, {"ID", "Settings", "ID"}},
};

void PrintTo(const ViewClicks& row, std::ostream* out)
{
    *out << row.family;
}

class ViewButtonsUndoFixture : public ::testing::Test {
protected:
    ViewButtonsUndoFixture() { core.SetMainWindow(&window); }
    ~ViewButtonsUndoFixture() override
    {
        if (device != nullptr)
            FamilyPanelHost::Detach(device->FindControlPanel());
        core.SetMainWindow(nullptr);
    }

    // The first shown button of the panel's current page with the caption.
    static CButtonControl* Shown(CBaseControlPanel& panel, const std::string& caption)
    {
        for (CBaseControl* control : *panel.GetControls()) {
            auto* button = dynamic_cast<CButtonControl*>(control);
            if (button != nullptr && button->IsVisible() && button->GetCaption() == caption)
                return button;
        }
        return nullptr;
    }

    // A press and a release on the middle of the button, as the host window hands them to the panel.
    static void Click(CBaseControlPanel& panel, const CButtonControl& button)
    {
        const CIntRect r = button.GetControlRect();
        const CIntPoint p(r.left + r.Width() / 2 - panel.GetScrollX(), r.top + r.Height() / 2 - panel.GetScrollY());
        std::vector<CIntRect> dirty;
        panel.OnMouse(MOUSE_MOVE, &p, 0, &dirty, 0);
        panel.OnMouse(MOUSE_LBUTTONDOWN, &p, MK_LBUTTON, &dirty, 0);
        panel.OnMouse(MOUSE_LBUTTONUP, &p, 0, &dirty, 0);
    }

    // A device of the model, added (with an undo step when asked) and given what the test needs before its panel is
    // built, its panel shown in the window; null on failure.
    CBaseControlPanel* ShowDevice(std::int32_t model, bool addUndo, void (*prepare)(CCore&, CDevice&) = nullptr)
    {
        device = core.AddDevice(core.CreateDevice(model, 0, "", ""), 0, addUndo);
        if (device != nullptr && prepare != nullptr)
            prepare(core, *device);
        CBaseControlPanel* panel = device != nullptr ? device->GetControlPanel() : nullptr;
        if (panel != nullptr)
            host.Show(*panel, 1400, 900);
        return panel;
    }

    CCore core;
    RecordingWindow window;
    FamilyPanelHost host{"View buttons"};
    CDevice* device = nullptr;
};

class ViewButtonsUndoTest : public ::testing::WithParamInterface<ViewClicks>, public ViewButtonsUndoFixture {};

TEST_P(ViewButtonsUndoTest, AClickLeavesTheUndoListAsItWas)
{
    const ViewClicks& row = GetParam();
    CBaseControlPanel* panel = ShowDevice(row.model, false);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(core.GetUndoCount(), 0u);
    core.SetModified(false); // as just saved

    for (const char* caption : row.captions) {
        SCOPED_TRACE(caption);
        CButtonControl* button = Shown(*panel, caption);
        std::string shown;
        for (CBaseControl* control : *panel->GetControls())
            if (auto* b = dynamic_cast<CButtonControl*>(control); b && b->IsVisible())
                shown += "[" + b->GetCaption() + "]";
        ASSERT_NE(button, nullptr) << "no such button shown: " << shown;
        const CParamAddress address = button->GetAddress();
        Click(*panel, *button);
        // The click did what it shows: its page, view or channel is the one shown now, its toggle changed.
        EXPECT_EQ(core.GetParamValue(address).GetInt(), 1) << "the click changed nothing";
        EXPECT_EQ(core.GetUndoCount(), 0u);
        EXPECT_FALSE(core.CanUndo());
        EXPECT_FALSE(core.IsModified()) << "closing would ask to save a page change";
    }
}

class CommandButtonsUndoTest : public ViewButtonsUndoTest {};

TEST_P(CommandButtonsUndoTest, ACommandLeavesTheStepBeforeItOnTop)
{
    const ViewClicks& row = GetParam();
    // The change made before the commands: the device's addition, one undo step.
    CBaseControlPanel* panel = ShowDevice(row.model, true);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(core.GetUndoCount(), 1u);

    for (const char* caption : row.captions) {
        SCOPED_TRACE(caption);
        CButtonControl* button = Shown(*panel, caption);
        ASSERT_NE(button, nullptr);
        Click(*panel, *button);
        EXPECT_EQ(core.GetUndoCount(), 1u) << "a step that takes nothing back";
    }
    // Undo takes back the addition, the change made before the commands.
    FamilyPanelHost::Detach(panel);
    const std::int32_t key = device->GetKey();
    core.Undo();
    EXPECT_EQ(core.FindDevice(key), nullptr);
    device = nullptr;
}

// ---- list rows ----

// A user's change of the device's parameter at the id, through the model.
void SetOnDevice(CCore& core, CDevice& device, std::int32_t id, std::int32_t value)
{
    core.SetParamValue(CParamValue(CParamAddress(device.GetKey(), -1, 0, id, 0, 0), value, PVT_INTEGER),
                       CParamChange{});
}

void TwoW3LPages(CCore&, CDevice& device)
{
    auto& w3l = dynamic_cast<CW3LDevice&>(device);
    w3l.SetPage(0, CW3LItemData::Create(CW3LItemData::KindGainChange, "Lobby"));
    w3l.SetPage(1, CW3LItemData::Create(CW3LItemData::KindPresetRecall, "Hall"));
}

void TwoH8QUsers(CCore&, CDevice& device)
{
    auto& h8q = dynamic_cast<CH8QDevice&>(device);
    h8q.AddUser(CUserInfo{"Anna", 111111, 0});
    h8q.AddUser(CUserInfo{"Ben", 222222, 0});
}

// A partner-amplifier source-select pane, selected, with two states.
void TwoH8QStates(CCore& core, CDevice& device)
{
    dynamic_cast<CH8QDevice&>(device).AddPage(H8Q_ADD_OVK_SOURCE_SELECT);
    SetOnDevice(core, device, WALL_PARAM_SELECTED_PAGE, 0);
    for (int state = 0; state < 2; ++state)
        SetOnDevice(core, device, H8Q_PARAM_ADD_OVK_STATE, 1);
}

CScrollableListControl* PresetList(CBaseControlPanel& panel)
{
    return dynamic_cast<CDSPControlPanel&>(panel).GetPresetList();
}

CScrollableListControl* W3LPages(CBaseControlPanel& panel)
{
    return dynamic_cast<CW3LControlPanel&>(panel).PageList();
}

CScrollableListControl* H8QTimedPresets(CBaseControlPanel& panel)
{
    return dynamic_cast<CH8QControlPanel&>(panel).TimedPresetList();
}

CScrollableListControl* H8QUsers(CBaseControlPanel& panel)
{
    return dynamic_cast<CH8QControlPanel&>(panel).UserList();
}

CScrollableListControl* H8QAmplifierStates(CBaseControlPanel& panel)
{
    return dynamic_cast<CH8QControlPanel&>(panel).OVKStates();
}

struct ListSelection {
    const char* name;
    std::int32_t model;
    // Buttons clicked first: page tabs that show the list, and on a processor the store of the first slot (only a
    // stored slot is renamed).
    std::vector<const char*> captions;
    void (*prepare)(CCore&, CDevice&);
    CScrollableListControl* (*list)(CBaseControlPanel&);
};

const ListSelection kListRows[] = {
    {"R7A_presets", 301, {"Presets", "Store"}, nullptr, PresetList},
    {"Q5M_presets", 201, {"Presets", "Store"}, nullptr, PresetList},
    {"R7B_presets", 501, {"Presets", "Store"}, nullptr, PresetList},
    {"R7C_presets", 319, {"Presets", "Store"}, nullptr, PresetList},
    {"ZKN52_presets", 502, {"Presets", "Store"}, nullptr, PresetList},
    {"X9_presets", 203, {"EQ", "Mixer", "Store"}, nullptr, PresetList},
    {"W3L_pages", 401, {}, TwoW3LPages, W3LPages},
    {"H8Q_timed_presets", 405, {"Timed Presets"}, nullptr, H8QTimedPresets},
    {"H8Q_users", 405, {"Settings"}, TwoH8QUsers, H8QUsers},
    {"H8Q_amplifier_states", 405, {}, TwoH8QStates, H8QAmplifierStates},
};

void PrintTo(const ListSelection& row, std::ostream* out)
{
    *out << row.name;
}

class ListSelectionUndoTest : public ::testing::WithParamInterface<ListSelection>, public ViewButtonsUndoFixture {
protected:
    // A mouse event on the name of the row, as the host window hands it to the panel; the list then reads the
    // model again, as the repaint the model asks for after a change makes it do.
    static void OnRow(CBaseControlPanel& panel, CScrollableListControl& list, std::int32_t row, std::int32_t type,
                      UINT flags)
    {
        const CIntRect r = list.GetRowRect(row);
        const CIntPoint p(r.left + 4 - panel.GetScrollX(), r.top + r.Height() / 2 - panel.GetScrollY());
        std::vector<CIntRect> dirty;
        panel.OnMouse(type, &p, flags, &dirty, 0);
        list.Refresh();
    }
};

TEST_P(ListSelectionUndoTest, APressedRowIsNoChangeOfTheSystemAndATypedNameIs)
{
    const ListSelection& row = GetParam();
    CBaseControlPanel* panel = ShowDevice(row.model, false, row.prepare);
    ASSERT_NE(panel, nullptr);
    for (const char* caption : row.captions) {
        CButtonControl* button = Shown(*panel, caption);
        ASSERT_NE(button, nullptr) << caption;
        Click(*panel, *button);
    }
    CScrollableListControl* list = row.list(*panel);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsVisible());
    ASSERT_GE(list->GetRowCount(), 2);
    ASSERT_EQ(list->GetSelectedRow(), 0);
    core.SetModified(false); // as just saved
    const std::size_t steps = core.GetUndoCount();

    for (const std::int32_t pressed : {1, 0}) {
        OnRow(*panel, *list, pressed, MOUSE_LBUTTONDOWN, MK_LBUTTON);
        OnRow(*panel, *list, pressed, MOUSE_LBUTTONUP, 0);
        EXPECT_EQ(list->GetSelectedRow(), pressed) << "the press selected nothing";
        EXPECT_FALSE(core.IsModified()) << "closing would ask to save a selection";
        EXPECT_EQ(core.GetUndoCount(), steps);
    }

    // The second press of a double click on the selected row opens the name editor; Enter stores the name.
    OnRow(*panel, *list, 0, MOUSE_LBUTTONDBLCLK, MK_LBUTTON);
    CListNameEdit& editor = list->GetNameEditor();
    ASSERT_TRUE(editor.IsOpen());
    editor.SetWindowText("Foyer");
    editor.OnKeyDown(VK_RETURN, 0);
    list->Refresh();
    EXPECT_NE(list->GetRowText(0).find("Foyer"), std::string::npos) << list->GetRowText(0);
    EXPECT_TRUE(core.IsModified()) << "a new name is kept in the file";
}

INSTANTIATE_TEST_SUITE_P(Families, ListSelectionUndoTest, ::testing::ValuesIn(kListRows),
                         [](const ::testing::TestParamInfo<ListSelection>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Families, CommandButtonsUndoTest, ::testing::ValuesIn(kCommandRows),
                         [](const ::testing::TestParamInfo<ViewClicks>& info) {
                             return std::string(info.param.family);
                         });

INSTANTIATE_TEST_SUITE_P(Families, ViewButtonsUndoTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<ViewClicks>& info) {
                             std::string name = info.param.family;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace view_buttons_undo
