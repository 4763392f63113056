// The users of the remote file in the panel's user list: added and removed with "+" and "-", selected with a
// press, renamed and given a PIN in place.
#include "tests/panels/RemoteFilePanelFixture.h"

#include "controls/CButtonControl.h"
#include "platform/testing/CInputSimulator.h"

#include <gmock/gmock.h>

namespace remotepanel {
namespace {

using ::testing::ElementsAre;

class RemoteFileUserListTest : public RemoteFilePanelTest {
protected:
    RemoteFileUserListTest()
    {
        ShowPanel();
        list = panel.GetUserList();
    }
    void AddUser() { Click(Bound(SYSPROP_ADD_REMOTE_USER)); }
    CUserInfo& User(uint32_t index) { return *File().GetUser(index); }
    // Double-clicks the selected user's field and types the text, ending with the key.
    void EditField(CUserListControl::Field field, const std::string& text, UINT endKey = VK_RETURN)
    {
        const int32_t row = list->GetSelectedRow();
        DoubleClickAt(
            Centre(field == CUserListControl::Field::Name ? list->GetUserNameRect(row) : list->GetUserPinRect(row)));
        ASSERT_TRUE(list->GetNameEditor().IsOpen());
        ASSERT_EQ(list->GetEditedField(), field);
        list->GetNameEditor().SetWindowText(text);
        list->GetNameEditor().OnKeyDown(endKey, 0);
        Repaint();
    }

    CUserListControl* list = nullptr;
};

TEST_F(RemoteFileUserListTest, UsersAreAddedRenamedGivenAPinAndRemoved)
{
    AddUser();
    AddUser();
    EXPECT_THAT(Rows(list), ElementsAre("1. User 1", "2. User 2"));
    EXPECT_EQ(list->GetUserPinText(1), "000000");

    ClickRow(list, 1);
    EXPECT_EQ(core.GetSelectedUser(), 1);
    EditField(CUserListControl::Field::Name, "Anna");
    EXPECT_EQ(User(1).name, "Anna");
    EditField(CUserListControl::Field::Name, "Bert", VK_ESCAPE);
    EXPECT_EQ(User(1).name, "Anna");

    // The PIN editor opens over the PIN half with its six digits, takes digits only and six at most.
    User(1).pin = 4711;
    Repaint();
    DoubleClickAt(Centre(list->GetUserPinRect(1)));
    CListNameEdit& editor = list->GetNameEditor();
    ASSERT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.GetWindowText(), "004711");
    EXPECT_EQ(editor.GetLimitText(), 6);
    CInputSimulator::Type(&editor, "12ab3-45678");
    EXPECT_EQ(editor.GetWindowText(), "123456");
    editor.OnKeyDown(VK_RETURN, 0);
    Repaint();
    EXPECT_EQ(User(1).pin, 123456);

    // The level is not edited here and stays what it was through every edit.
    User(1).level = 2;
    struct Case {
        const char* typed;
        int32_t pin;
    };
    const Case cases[] = {{"000042", 42}, {"007", 7}, {"", 7}, {"999999", 999999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EditField(CUserListControl::Field::Pin, c.typed);
        EXPECT_EQ(User(1).pin, c.pin);
        EXPECT_EQ(User(1).level, 2);
        EXPECT_EQ(User(0).pin, 0) << "only the selected user changes";
    }
    EditField(CUserListControl::Field::Pin, "111111", VK_ESCAPE);
    EXPECT_EQ(User(1).pin, 999999);
    EXPECT_EQ(list->GetUserPinText(1), "999999");

    // "-" removes the selected user; the selection moves to the one before when it was the last.
    Click(Bound(SYSPROP_DELETE_REMOTE_USER));
    EXPECT_THAT(Rows(list), ElementsAre("1. User 1"));
    EXPECT_EQ(core.GetSelectedUser(), 0);
}

TEST_F(RemoteFileUserListTest, ThePinColumnEndsWhereTheNameColumnEndsAndItsStripNeverSelects)
{
    AddUser();
    AddUser();
    const CIntRect row = list->CalcRowRect(0);
    const CIntRect name = list->GetUserNameRect(0), pin = list->GetUserPinRect(0);
    EXPECT_EQ(name.left, row.left - 1);
    EXPECT_EQ(pin.right, row.right + 1);
    EXPECT_LE(std::abs(name.right - pin.left), 1) << "two halves of the row";

    // The rightmost 15 pixels are the scroll bar's, shown or not: a press there selects nobody.
    ClickRow(list, 1);
    const CIntRect listRect = list->GetControlRect();
    ClickAt(CIntPoint(listRect.right - ScaleDpi(5), Centre(row).y));
    EXPECT_EQ(core.GetSelectedUser(), 1);
    ClickAt(CIntPoint(listRect.right - ScaleDpi(20), Centre(row).y));
    EXPECT_EQ(core.GetSelectedUser(), 0);
}

TEST_F(RemoteFileUserListTest, NoEditorOpensForAUserWhoIsNotThere)
{
    // No users: neither half of the first row's place opens an editor.
    DoubleClickAt(Centre(list->GetUserNameRect(0)));
    DoubleClickAt(Centre(list->GetUserPinRect(0)));
    EXPECT_FALSE(list->GetNameEditor().IsOpen());
    EXPECT_FALSE(list->BeginFieldEdit(CUserListControl::Field::Pin));

    // A selection left past the users (the last one removed elsewhere) neither.
    AddUser();
    core.GetRemoteFile().RemoveUser(0);
    Repaint();
    EXPECT_FALSE(list->BeginFieldEdit(CUserListControl::Field::Name));
}

} // namespace
} // namespace remotepanel
