// The R7A panel's right click: which point opens the channel menu of which channel on each page, and the chosen
// item running on the device.
#include "tests/devices/r7a/R7APanelFixture.h"

#include "controls/CDEQControl.h"
#include "controls/CGEQControl.h"
#include "controls/CPEQControl.h"
#include "controls/DrawingHelpers.h"
#include "tests/support/ScopedModalScript.h"

#include <functional>

namespace {

using C = CR7AControlPanel;
using Items = std::vector<std::string>;

// Checks the R7A panel's right click against a table of pages, selected channels and points, and
// then runs one chosen menu item. Each row selects a channel, shows a page, installs a fresh modal
// script and right-clicks; the script records every popup the panel asks, so a row either finds
// exactly one menu with the expected items or finds that nothing was asked. The second test puts
// an input copy on the clipboard from another device of the model, then picks an item by its
// command number and checks what the panel's own device settings hold afterwards.
CIntPoint Centre(const CIntRect& r)
{
    return CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

const Items kInputMenu = {"Copy Input Channel", "Copy Device"};
// The "-" entry is the separator, as it appears in the recorded menu items.
const Items kOutputMenu = {"Load Output Channel Settings", "Save Output Channel Settings", "-", "Copy Output Channel",
                           "Copy Device"};

class R7APanelChannelMenuTest : public R7APanelTest {
public:
    // The window size fixes the column layout that Strip and the table's points are computed from.
    R7APanelChannelMenuTest() { Show(840, 700); }

    // The middle of a channel's strip, a little below the strips' top.
    CIntPoint Strip(int channel)
    {
        // The "above the strips" row clicks at 70 minus 10 scaled pixels, so its point and this
        // one both depend on the same 70.
        return CIntPoint(Panel().ColumnLeft(channel) + Panel().ColumnWidth() / 2, ScaleDpi(70) + ScaleDpi(20));
    }
    void RightClick(const CIntPoint& point)
    {
        std::vector<CIntRect> dirty;
        // Only the button-down is sent; the tests expect the menu to be asked for by it alone.
        Panel().OnMouse(MOUSE_RBUTTONDOWN, &point, MK_RBUTTON, &dirty, 0);
    }
};

} // namespace

TEST_F(R7APanelChannelMenuTest, ARightClickOpensTheMenuOfTheChannelUnderThePointOnlyWhereThePageHasOne)
{
    struct Row {
        const char* what;
        int page;
        int selected;
        std::function<CIntPoint(R7APanelChannelMenuTest&)> point;
        Items menu; // empty: no menu opens
    };
    // On the EQ, DEQ and GEQ pages the selected channel decides the menu: 6 is an output and gets
    // the output menu, 2 and 3 are inputs and get the input menu.
    const Row rows[] = {
        {"input strip", C::kPageMain, 0, [](auto& t) { return t.Strip(1); }, kInputMenu},
        {"output strip", C::kPageMain, 0, [](auto& t) { return t.Strip(5); }, kOutputMenu},
        {"last output strip on the monitor page", C::kPageMonitor, 0, [](auto& t) { return t.Strip(11); }, kOutputMenu},
        {"gap between inputs and outputs",
         C::kPageMain,
         0,
         [](auto& t) {
             // Four scaled pixels past the right edge of column 3, the last input, lands in the
             // gap before the outputs.
             return CIntPoint(t.Panel().ColumnLeft(3) + t.Panel().ColumnWidth() + ScaleDpi(4), ScaleDpi(200));
         },
         {}},
        {"inset between two strips",
         C::kPageMain,
         0,
         [](auto& t) { return CIntPoint(t.Panel().ColumnLeft(6), ScaleDpi(200)); },
         {}},
        {"above the strips",
         C::kPageMain,
         0,
         [](auto& t) { return CIntPoint(t.Strip(1).x, ScaleDpi(70) - ScaleDpi(10)); },
         {}},
        {"output EQ graph", C::kPageEQ, 6,
         [](auto& t) { return Centre(t.Panel().GetChannel(6).peq->GetControlRect()); }, kOutputMenu},
        {"above the EQ graph",
         C::kPageEQ,
         6,
         [](auto& t) { return CIntPoint(ScaleDpi(100), t.Panel().GetChannel(6).peq->GetControlRect().top - 2); },
         {}},
        {"DEQ graph", C::kPageDEQ, 2, [](auto& t) { return Centre(t.Panel().GetDEQGraph()->GetControlRect()); },
         kInputMenu},
        {"below the GEQ graph", C::kPageGEQ, 3,
         [](auto& t) { return CIntPoint(ScaleDpi(100), t.Panel().GetGEQGraph()->GetControlRect().bottom + 4); },
         kInputMenu},
        {"presets page", C::kPagePresets, 0, [](auto& t) { return t.Strip(1); }, {}},
        {"system page", C::kPageSystem, 0, [](auto& t) { return t.Strip(5); }, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Panel().SelectChannel(row.selected);
        ShowPage(row.page);
        // A new script per row keeps Asked to this row's questions; a popup is expected only where
        // a menu should open, so any menu on an empty row appears in Asked.
        ScopedModalScript script;
        if (!row.menu.empty())
            script->ExpectPopupMenu(0);
        RightClick(row.point(*this));
        if (row.menu.empty()) {
            EXPECT_TRUE(script->Asked().empty());
            continue;
        }
        // An assert here ends the whole test, so later rows are not checked.
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].menuItems, row.menu);
    }
}

TEST_F(R7APanelChannelMenuTest, TheChosenItemRunsOnTheChannelThatWasClicked)
{
    AddModel(kModel);
    // The gain and input PEQ band 7 are marked on input 2 before the copy, so the paste can show
    // the EQ arriving while the gain does not.
    other->m_settings.gains[2].gain = -1234;
    other->m_settings.InputPeq(2, 7).frequency = 777700;
    other->OnContextCommand(CR7ADevice::kCmdCopyInput, 2);
    ShowPage(C::kPageMain);

    ScopedModalScript script;
    // The menu answer is 35000 plus the command number, here the EQ-only paste.
    script->ExpectPopupMenu(35000 + CR7ADevice::kCmdPasteInputEQ);
    RightClick(Strip(1));
    ASSERT_EQ(script->Asked().size(), 1u);
    // The paste items appear only because an input copy exists; the first test sees just the two
    // copy items.
    EXPECT_EQ(script->Asked()[0].menuItems,
              (Items{"Copy Input Channel", "Paste Input Channel", "Paste Input Channel EQ Only",
                     "Paste Input Channel DEQ Only", "Paste Input Channel GEQ Only", "Copy Device"}));
    EXPECT_EQ(Settings().InputPeq(1, 7).frequency, 777700) << "EQ pasted into the clicked input";
    EXPECT_NE(Settings().gains[1].gain, -1234) << "the EQ-only paste leaves the gain";
    EXPECT_NE(Settings().InputPeq(0, 7).frequency, 777700) << "other inputs untouched";
}
