/*
 * Tests CScrollableListControl through NameList, which supplies rows named "Preset 1" onward,
 * records each selection and accepts renames. Lists are added to the fixture's panel with AddList
 * and driven with the ValueControlTest helpers Mouse and PanelMouse and with panel key events. The
 * checks cover scroll position, thumb and bar, selection, mouse capture and the in-place name
 * editor. Rows are 14 pixels high, the content is rows x 14 + 5, and the bar is 15 pixels wide
 * with 15-pixel arrows.
 */
#include "controls/CScrollableListControl.h"

#include "tests/controls/ScopedScreenDpi.h"
#include "tests/controls/ValueControlFixture.h"
#include "tests/support/PanelPng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using valuefixture::ValueControlTest;

// A list of names that may be selected and renamed.
class NameList : public CScrollableListControl {
public:
    // Passes the rectangle's corners on to the base class, then fills the names and sets the
    // colours used when drawing.
    NameList(CBaseControlPanel* parent, const CIntRect& r, int rows)
        : CScrollableListControl(parent, nullptr, 0, r.left, r.top, r.right, r.bottom)
    {
        for (int i = 0; i < rows; ++i)
            names.push_back("Preset " + std::to_string(i + 1));
        SetTextColour(0xFFFFFFFF);
        SetFrameColour(0xFFC0C0C0);
        SetBackgroundColour(0xFF202830);
        SetSelectionColour(0xFF3060A0);
    }

    std::vector<std::string> names;
    std::vector<int32_t> selected;

    int32_t GetRowCount() const override { return int32_t(names.size()); }
    // at() throws for a row outside the names.
    std::string GetRowText(int32_t row) const override { return names.at(size_t(row)); }
    // Records each selected row. The dirty-rectangle pointer is ignored.
    void OnRowSelected(int32_t row, std::vector<CIntRect>*) override { selected.push_back(row); }
    bool CanRenameRow(int32_t) const override { return true; }
    void OnRowRenamed(int32_t row, const std::string& name) override { names.at(size_t(row)) = name; }
    // Any parameter change asks for the whole control to be redrawn.
    CIntRect OnParameterChanged(const CParamAddress*) override { return GetRedrawRect(); }
};

class ListTest : public ValueControlTest {
protected:
    ListTest() : dpi(96) {}

    // 20 rows (content 20 x 14 + 5 = 285) in a list 100 high at (10, 10).
    NameList* AddList(int rows = 20, const CIntRect& r = {10, 10, 130, 110})
    {
        // The panel takes ownership of the list. The returned pointer stays valid until
        // panel.Delete.
        return panel.Add(std::make_unique<NameList>(&panel, r, rows), true);
    }

    ScopedScreenDpi dpi;
};

TEST_F(ListTest, ABarShowsOnlyWhenTheRowsDoNotFitAndNarrowsThem)
{
    // fits is 145 high, exactly its content of 10 x 14 + 5. tight is 144 high, one pixel short, so
    // it needs a bar.
    NameList* fits = AddList(10, {10, 10, 130, 155}); // 10 x 14 + 5 = 145
    NameList* tight = AddList(10, {140, 10, 260, 154});
    EXPECT_FALSE(fits->NeedsScrollBar());
    // Row 0 is inset 2 on the left and top and 3 on the right (130 to 127), and it is 14 high.
    EXPECT_EQ(fits->CalcRowRect(0), CIntRect(12, 12, 127, 26)) << "full width less the insets";
    EXPECT_TRUE(tight->NeedsScrollBar());
    // Inside the bar, a row's right edge moves in by the bar's 15 pixels from 257, the edge less
    // its 3-pixel inset.
    EXPECT_EQ(tight->CalcRowRect(0).right, 257 - 15);

    NameList* empty = AddList(0);
    // With no rows there is no content, so clamping brings any position back to 0.
    empty->SetScrollPos(40);
    empty->ClampScroll();
    EXPECT_EQ(empty->GetScrollPos(), 0);
}

TEST_F(ListTest, TheBarScrollsWithinTheRows)
{
    // Content 285 in 100: the end is at 185; the thumb is 70 / 285 * 100 long on a 70 pixel track.
    struct {
        int start;
        CIntPoint press;
        int expected;
        const char* what;
    } cases[] = {
        {10, {125, 15}, 0, "up arrow near the top stops at 0"},
        {50, {125, 15}, 36, "up arrow: one row"},
        {50, {125, 105}, 64, "down arrow: one row"},
        {180, {125, 105}, 185, "down arrow at the end stops at content - height"},
        {0, {125, 80}, 100, "track below the thumb: one list height"},
        {150, {125, 30}, 50, "track above the thumb"},
    };
    for (const auto& c : cases) {
        NameList* list = AddList();
        list->SetScrollPos(c.start);
        const std::vector<CIntRect> dirty = Mouse(list, MOUSE_LBUTTONDOWN, c.press.x, c.press.y);
        Mouse(list, MOUSE_LBUTTONUP, c.press.x, c.press.y);
        EXPECT_EQ(list->GetScrollPos(), c.expected) << c.what;
        EXPECT_EQ(dirty, std::vector<CIntRect>{list->GetRedrawRect()}) << c.what;
        EXPECT_EQ(list->GetSelectedRow(), 0) << c.what << ": a press on the bar selects nothing";
        // Removes the list, so the next case's list is alone at the same rectangle.
        panel.Delete(list);
    }
}

TEST_F(ListTest, TheWheelMovesThreeRowsANotchInBothHosts)
{
    struct {
        bool floating;
        int32_t wheel;
        int start;
        int expected;
    } cases[] = {
        {true, -1, 0, 42},   {false, -120, 0, 42}, {true, 1, 100, 58}, {false, 120, 100, 58},
        {false, -60, 0, 21}, {true, 0, 100, 100},  {true, -9, 0, 185}, {false, 600, 100, 0},
    };
    for (const auto& c : cases) {
        // Set before the list is added; the list reads the host kind from the panel.
        panel.SetShownInWindow(c.floating);
        NameList* list = AddList();
        list->SetScrollPos(c.start);
        Mouse(list, MOUSE_WHEEL, 50, 50, c.wheel);
        EXPECT_EQ(list->GetScrollPos(), c.expected) << (c.floating ? "floating " : "main view ") << c.wheel;
        panel.Delete(list);
    }
    // 3 rows give content of 47 in a 100-high list, so there is no bar and the wheel does nothing.
    NameList* shortList = AddList(3);
    Mouse(shortList, MOUSE_WHEEL, 50, 50, -1);
    EXPECT_EQ(shortList->GetScrollPos(), 0) << "a list without a bar does not scroll";
}

TEST_F(ListTest, DraggingTheThumbFollowsTheMouseOutsideTheListUntilTheRelease)
{
    NameList* list = AddList();
    const CIntRect thumb = list->GetThumbRect();
    // Panel coordinates, so the later moves far outside the list still reach it through the
    // capture.
    PanelMouse(MOUSE_LBUTTONDOWN, thumb.left + 2, thumb.top + 2);
    EXPECT_TRUE(list->IsDraggingThumb());
    EXPECT_EQ(panel.GetCapturedControl(), list);
    PanelMouse(MOUSE_MOVE, 300, thumb.top + 12); // 10 pixels down, far right of the list
    // 10 pixels of track times content / track (285 / 70) gives 40.7, truncated to 40.
    EXPECT_EQ(list->GetScrollPos(), int(10 * (285.0f / 70.0f)));
    PanelMouse(MOUSE_MOVE, 300, 900);
    EXPECT_EQ(list->GetScrollPos(), 185);
    PanelMouse(MOUSE_LBUTTONUP, 300, 900);
    EXPECT_FALSE(list->IsDraggingThumb());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
}

// After one notch the offset is 42, so content row 3 (42..56) is at the top. The press at panel y
// 14 is 2 below the list's inner top of 12, content y 44, row 3.
TEST_F(ListTest, APressSelectsTheRowUnderTheCursorAfterScrollingAndKeysKeepTheSelectionInView)
{
    NameList* list = AddList();
    Mouse(list, MOUSE_WHEEL, 50, 50, -1); // 42 down: row 3 is the first in view
    PanelMouse(MOUSE_LBUTTONDOWN, 40, 14);
    EXPECT_EQ(panel.GetCapturedControl(), list) << "a press on a row takes the capture too";
    PanelMouse(MOUSE_LBUTTONUP, 40, 14);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_EQ(list->GetSelectedRow(), 3);
    EXPECT_EQ(list->selected, std::vector<int32_t>{3});

    std::vector<CIntRect> dirty;
    panel.OnKeyDown(VK_UP, 0, &dirty);
    EXPECT_EQ(list->GetSelectedRow(), 2);
    // Up selects row 2, and the list scrolls to 2 x 14 = 28 to put it at the top.
    EXPECT_EQ(list->GetScrollPos(), 28) << "scrolled up to show the row";
    for (int i = 0; i < 30; ++i)
        panel.OnKeyDown(VK_DOWN, 0, &dirty);
    EXPECT_EQ(list->GetSelectedRow(), 19);
    // Repeated Down stops at the last row, 19, without selecting it again. The count of 19 is row
    // 3, row 2 and rows 3 to 19 on the way down.
    EXPECT_EQ(list->GetScrollPos(), 184) << "the last row in view, clear of the frame";
    EXPECT_EQ(list->selected.size(), 19u);
}

TEST_F(ListTest, ADoubleClickRenamesTheRowInPlace)
{
    NameList* list = AddList();
    // The panel is scrolled 5, so window y is panel y - 5. The editor must take the row's window
    // position.
    panel.SetScrollY(5); // the window shows the panel from y = 5: the editor lies where the row is shown
    Mouse(list, MOUSE_WHEEL, 50, 50, -1);
    // The content y is 60 - 12 + 42 = 90, which falls in row 6 (84..98).
    Mouse(list, MOUSE_LBUTTONDBLCLK, 40, 60); // row 6 (y 54..68 once scrolled by 42)
    CListNameEdit& editor = list->GetNameEditor();
    ASSERT_TRUE(editor.IsOpen());
    // The open editor is a child window of the host under IDC_NAME_EDIT; after the commit it is
    // gone (checked again below).
    EXPECT_EQ(host.GetDlgItem(CListNameEdit::IDC_NAME_EDIT), &editor);
    EXPECT_EQ(editor.GetRow(), 6);
    EXPECT_EQ(editor.GetWindowText(), "Preset 7");
    int start = -1, end = -1;
    editor.GetSel(start, end);
    // "Preset 7" has 8 characters, so the whole name is selected.
    EXPECT_EQ(end - start, 8) << "all selected";
    RECT onScreen{};
    editor.GetWindowRect(&onScreen);
    POINT topLeft{onScreen.left, onScreen.top};
    host.ScreenToClient(&topLeft);
    // Over the row's text as the window shows it, one pixel wider each side, centred on it, and high enough for a
    // whole line of its text with the edit's frame (the row alone is lower).
    const CIntRect row = list->GetRowRect(6);
    EXPECT_EQ(int(topLeft.x), row.left - 1);
    EXPECT_EQ(int(onScreen.right - onScreen.left), row.Width() + 2);
    const int height = int(onScreen.bottom - onScreen.top);
    EXPECT_GE(height, editor.GetFittingHeight());
    EXPECT_GE(height, row.Height());
    // Compares twice the editor's vertical centre with twice the row's centre in window
    // coordinates (row.top - 5), allowing 1 pixel for odd height differences.
    EXPECT_LE(std::abs(2 * int(topLeft.y) + height - (2 * (row.top - 5) + row.Height())), 1);

    editor.SetWindowText("Front fill");
    editor.OnKeyDown(VK_RETURN, 0);
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_EQ(host.GetDlgItem(CListNameEdit::IDC_NAME_EDIT), nullptr);
    EXPECT_EQ(list->names[6], "Front fill");
    // The commit closes the editor, stores the name through OnRowRenamed and reports only the
    // list's redraw rectangle to the main window.
    EXPECT_EQ(mainWindow.TakeRects(), std::vector<CIntRect>{list->GetRedrawRect()}) << "the list shows the new name";

    // Esc keeps the name; the next edit commits again, here by losing the focus.
    list->BeginRename(2);
    editor.SetWindowText("Nothing");
    // Esc closes the editor without calling OnRowRenamed.
    editor.OnKeyDown(VK_ESCAPE, 0);
    EXPECT_EQ(list->names[2], "Preset 3");
    list->BeginRename(2);
    // Reopening after Esc commits again: the cancel does not carry over to the next edit.
    EXPECT_TRUE(editor.WillCommit());
    editor.SetWindowText("Delays");
    editor.OnKillFocus();
    EXPECT_EQ(list->names[2], "Delays");
    panel.SetScrollY(0);
    // Resets the scroll and resizes the panel before writing its image for inspection.
    panel.Resize(140, 120, CDC::GetScreenDC());
    DumpPanelPng(panel, "scrollable-list");
}

} // namespace
