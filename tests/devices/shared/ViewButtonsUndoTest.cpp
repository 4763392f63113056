// The buttons of every family's panel that change only what the panel shows (page tabs, views, channel selectors,
// view toggles) record no undo step: a click leaves the undo list as it was, since undoing it would take back
// nothing the user sees. Each row clicks its buttons in order as the mouse does, in the panel shown in a window.

#include "comm/CDevice.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CButtonControl.h"
#include "core/CCore.h"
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

void PrintTo(const ViewClicks& row, std::ostream* out)
{
    *out << row.family;
}

class ViewButtonsUndoTest : public ::testing::TestWithParam<ViewClicks> {
protected:
    ViewButtonsUndoTest() { core.SetMainWindow(&window); }
    ~ViewButtonsUndoTest() override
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

    CCore core;
    RecordingWindow window;
    FamilyPanelHost host{"View buttons"};
    CDevice* device = nullptr;
};

TEST_P(ViewButtonsUndoTest, AClickLeavesTheUndoListAsItWas)
{
    const ViewClicks& row = GetParam();
    device = core.AddDevice(core.CreateDevice(row.model, 0, "", ""), 0, false);
    ASSERT_NE(device, nullptr);
    CBaseControlPanel* panel = device->GetControlPanel();
    ASSERT_NE(panel, nullptr);
    host.Show(*panel, 1400, 900);
    ASSERT_EQ(core.GetUndoCount(), 0u);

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
    }
}

INSTANTIATE_TEST_SUITE_P(Families, ViewButtonsUndoTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<ViewClicks>& info) {
                             std::string name = info.param.family;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace view_buttons_undo
