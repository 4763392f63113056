// The numbered name lists of the remote-file panel driven with the mouse: pages with their access boxes, the
// controls of a page, the states of a source-select item; selection, reordering, renaming in place.
#include "tests/panels/RemoteFilePanelFixture.h"

#include "controls/CButtonControl.h"

#include <gmock/gmock.h>

namespace remotepanel {
namespace {

using ::testing::ElementsAre;

class RemoteFileNameListsTest : public RemoteFilePanelTest {
protected:
    std::vector<std::string> ItemNames(uint32_t page)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Page(page)->GetItemCount(); ++i)
            names.push_back(Page(page)->GetItem(uint32_t(i))->GetName());
        return names;
    }
};

TEST_F(RemoteFileNameListsTest, ARowPressSelectsThePageAndItsBoxesGiveOrTakeEachUsersAccess)
{
    ShowPanel();
    Click(Bound(SYSPROP_ADD_REMOTE_USER));
    Click(Bound(SYSPROP_ADD_REMOTE_USER));
    AddPage();
    AddPage();
    CRemotePageListControl* pages = panel.GetPageList();
    EXPECT_THAT(Rows(pages), ElementsAre("1. Page 1", "2. Page 2"));
    EXPECT_EQ(Page(0)->GetUserMask(), 0b11u) << "a new page shows to every user";

    ClickRow(pages, 1);
    EXPECT_EQ(core.GetSelectedPage(), 1);
    EXPECT_EQ(pages->GetSelectedRow(), 1);

    // A press on a box of the other page selects that page and switches that user only; again switches it back.
    ClickAt(Centre(pages->GetAccessBoxRect(0, 1)));
    EXPECT_EQ(core.GetSelectedPage(), 0);
    EXPECT_EQ(Page(0)->GetUserMask(), 0b01u);
    EXPECT_FALSE(pages->HasAccess(0, 1));
    ClickAt(Centre(pages->GetAccessBoxRect(0, 1)));
    EXPECT_EQ(Page(0)->GetUserMask(), 0b11u);
    EXPECT_EQ(Page(1)->GetUserMask(), 0b11u);

    // The name stops short of the boxes, and a double click on a box opens no editor.
    EXPECT_LE(pages->GetRowRect(0).right, pages->GetAccessBoxRect(0, 0).left);
    EXPECT_EQ(pages->GetAccessBoxRect(0, 1).right, pages->CalcRowRect(0).right - ScaleDpi(1));
    DoubleClickAt(Centre(pages->GetAccessBoxRect(0, 0)));
    EXPECT_FALSE(pages->GetNameEditor().IsOpen());
    EXPECT_EQ(Page(0)->GetUserMask(), 0b10u) << "the press before the double click switched it";
}

TEST_F(RemoteFileNameListsTest, EachListRenamesItsSelectedRowInPlaceWithEnterAndKeepsItsNameOnEscape)
{
    ShowPanel();
    AddPage();
    AddPage();
    ClickRow(panel.GetPageList(), 1);
    AddItem(kPresetRecall);
    AddItem(kSourceSelect);
    ClickRow(panel.GetControlList(), 1);
    Click(Bound(SYSPROP_ADD_SOURCE_STATE));
    Click(Bound(SYSPROP_ADD_SOURCE_STATE));
    auto* item = ItemAt<CRemoteSourceSelectItemData>(1, 1);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->states.size(), 2u);

    struct Case {
        const char* name;
        CScrollableListControl* list;
        std::function<std::string()> nameOfRow1;
        const char* before;
    };
    const Case cases[] = {
        {"pages", panel.GetPageList(), [&] { return File().GetPage(1)->GetName(); }, "Page 2"},
        {"controls", panel.GetControlList(), [&] { return Page(1)->GetItem(1)->GetName(); }, "Source Select"},
        {"states", panel.GetStates(), [&] { return item->states[1].name; }, "State 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CIntPoint row1 = Centre(c.list->GetRowRect(1));
        // The first click selects the row; the double click opens the editor holding the name without its number.
        DoubleClickAt(row1);
        CListNameEdit& editor = c.list->GetNameEditor();
        ASSERT_TRUE(editor.IsOpen());
        EXPECT_EQ(editor.GetWindowText(), c.before);
        EXPECT_EQ(host.GetDlgItem(CListNameEdit::IDC_NAME_EDIT), &editor);
        editor.SetWindowText("Kept");
        editor.OnKeyDown(VK_ESCAPE, 0);
        Repaint();
        EXPECT_FALSE(editor.IsOpen());
        EXPECT_EQ(c.nameOfRow1(), c.before);

        DoubleClickAt(row1);
        ASSERT_TRUE(editor.IsOpen());
        editor.SetWindowText("Renamed");
        editor.OnKeyDown(VK_RETURN, 0);
        Repaint();
        EXPECT_EQ(c.nameOfRow1(), "Renamed");
        EXPECT_EQ(c.list->GetRowText(1), "2. Renamed");
    }
    EXPECT_EQ(core.GetSelectedPage(), 1);
    EXPECT_EQ(core.GetSelectedItem(), 1) << "renaming a state kept its item selected";
}

TEST_F(RemoteFileNameListsTest, DraggingOverTheControlsMovesTheSelectedItemOneRowAtATimeButPagesStayInOrder)
{
    ShowPanel();
    AddPage();
    AddItem(kPresetRecall);
    AddItem(kGainChange);
    AddItem(kMeters);
    ASSERT_THAT(ItemNames(0), ElementsAre("Preset Recall", "Gain Change", "Meters"));
    CRemoteBasicPageListControl* controls = panel.GetControlList();

    Mouse(MOUSE_LBUTTONDOWN, Centre(controls->GetRowRect(0)));
    EXPECT_EQ(core.GetSelectedItem(), 0);
    Mouse(MOUSE_MOVE, Centre(controls->GetRowRect(1)));
    EXPECT_THAT(ItemNames(0), ElementsAre("Gain Change", "Preset Recall", "Meters"));
    Mouse(MOUSE_MOVE, Centre(controls->GetRowRect(2)));
    Mouse(MOUSE_LBUTTONUP, Centre(controls->GetRowRect(2)));
    EXPECT_THAT(ItemNames(0), ElementsAre("Gain Change", "Meters", "Preset Recall"));
    EXPECT_EQ(core.GetSelectedItem(), 2);
    EXPECT_FALSE(controls->IsPressed());
    // Without the button held a move changes nothing.
    Mouse(MOUSE_MOVE, Centre(controls->GetRowRect(0)));
    EXPECT_THAT(ItemNames(0), ElementsAre("Gain Change", "Meters", "Preset Recall"));

    AddPage();
    Set(SYSPROP_SELECTED_REMOTE_PAGE, 0);
    CRemotePageListControl* pages = panel.GetPageList();
    Mouse(MOUSE_LBUTTONDOWN, Centre(pages->GetRowRect(0)));
    Mouse(MOUSE_MOVE, Centre(pages->GetRowRect(1)));
    Mouse(MOUSE_LBUTTONUP, Centre(pages->GetRowRect(1)));
    EXPECT_EQ(File().GetPage(0)->GetName(), "Page 1");
    EXPECT_EQ(core.GetSelectedPage(), 0);
}

TEST_F(RemoteFileNameListsTest, NoEditorOpensWhileTheSelectionNamesNoEntry)
{
    ShowPanel();
    // No pages: the place of the first row opens nothing, so no rename of a missing page can reach the model.
    const CIntRect firstRow = panel.GetPageList()->CalcRowRect(0);
    DoubleClickAt(Centre(firstRow));
    EXPECT_FALSE(panel.GetPageList()->GetNameEditor().IsOpen());
    EXPECT_FALSE(panel.GetPageList()->BeginNameEdit());

    // A selected page index past the pages: the controls list shows no rows.
    AddPage();
    AddItem(kMeters);
    EXPECT_EQ(panel.GetControlList()->GetRowCount(), 1);
    Set(SYSPROP_SELECTED_REMOTE_PAGE, 5);
    EXPECT_EQ(panel.GetControlList()->GetRowCount(), 0);
    EXPECT_FALSE(panel.GetControlList()->BeginNameEdit());
}

} // namespace
} // namespace remotepanel
