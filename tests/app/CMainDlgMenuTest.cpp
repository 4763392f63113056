/*
 * Tests of the main dialog's menu bar and keyboard routing, each run on a dialog the fixture has
 * created and initialised, with a scripted modal service answering any prompt. CInputSimulator
 * opens popups, chooses commands and presses keys much as a user would, and m_dlg.calls records
 * what the dialog did in response. The tests check five things: the menu texts and mnemonic
 * letters, the File popup filling with recent files when opened, file commands greying while
 * online, the Device Add submenu matching the toolbar popup, and keys reaching the right handler
 * whatever has the focus.
 */
#include "app/CDorvaneApp.h"
#include "app/CMainView.h"
#include "platform/CAcceleratorTable.h"
#include "platform/CEdit.h"
#include "platform/testing/CInputSimulator.h"
#include "platform/CMenu.h"
#include "platform/CRecentFileList.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <cctype>
#include <set>

namespace {

// Fixture shared by every menu test; the dialog is ready to use before the test body runs.
class MainMenuTest : public MainDlgTest {
protected:
    MainMenuTest()
    {
        // Create comes first so OnInitDialog works on a real window with its menu bar.
        EXPECT_TRUE(m_dlg.Create());
        m_dlg.OnInitDialog();
    }
    CMenu* TopMenu(int position) { return m_dlg.GetMainMenu()->GetSubMenu(position); }
    // Separators become "-" so a whole popup's layout can be compared as one list of plain
    // strings.
    std::vector<std::string> Texts(const CMenu* menu)
    {
        std::vector<std::string> texts;
        for (const CMenu::Item& item : menu->GetItems())
            texts.push_back(item.separator ? "-" : item.text);
        return texts;
    }

    // Declared before m_dlg, so the scripted prompts are constructed first and destroyed last,
    // covering the dialog's whole lifetime.
    ScopedModalScript m_modals;
    CWatchedMainDlg m_dlg;
};

TEST_F(MainMenuTest, TheMenuBarHoldsEveryCommandInItsPlace)
{
    ASSERT_NE(m_dlg.GetMainMenu(), nullptr);
    EXPECT_EQ(Texts(m_dlg.GetMainMenu()), (std::vector<std::string>{"&File", "&Edit", "&Device", "&Tools", "&Help"}));
    // Every menu of the bar opens from the keyboard, each with a letter of its own.
    std::set<char> letters;
    for (const std::string& text : Texts(m_dlg.GetMainMenu())) {
        // Each title needs an '&' followed by a character; a missing or trailing '&' fails the
        // assert for that title.
        const std::size_t amp = text.find('&');
        ASSERT_TRUE(amp != std::string::npos && amp + 1 < text.size()) << text;
        // Lowercasing makes "&Device" and "&device" clash; set::insert returns false on a repeated
        // letter, so a duplicate fails.
        EXPECT_TRUE(letters.insert(char(std::tolower(text[amp + 1]))).second) << text;
    }
    // With no recent files the "Recent File" placeholder takes the place the entries fill later.
    EXPECT_EQ(Texts(TopMenu(0)), (std::vector<std::string>{"New\tCtrl+N", "Save\tCtrl+S", "Save As...", "Open\tCtrl+O",
                                                           "-", "Recent File", "-", "E&xit"}));
    EXPECT_EQ(Texts(TopMenu(1)), (std::vector<std::string>{"&Undo\tCtrl+Z", "&Redo\tCtrl+Y"}));
    EXPECT_EQ(Texts(TopMenu(2)), (std::vector<std::string>{"Add", "-", "Go Online"}));
    EXPECT_EQ(Texts(TopMenu(3)), (std::vector<std::string>{"Application Settings..."}));
    EXPECT_EQ(Texts(TopMenu(4)), (std::vector<std::string>{"Check for updates...", "-", "&About Sondera..."}));
}

TEST_F(MainMenuTest, TheFileMenuListsTheRecentFilesWhenItOpens)
{
    ASSERT_TRUE(CInputSimulator::OpenMenuBarPopup(&m_dlg, 0));
    // The placeholder is greyed while the list is empty, so it cannot be chosen.
    EXPECT_EQ(TopMenu(0)->GetMenuState(CMainDlg::ID_FILE_MRU_FIRST, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);

    // Each temporary list writes to shared storage that the dialog reads. Five paths are added but
    // only four are shown, newest first: e, d, c, b, and a drops off.
    for (const char* path : {"/s/a.vma", "/s/b.vma", "/s/c.vma", "/s/d.vma", "/s/e.vma"})
        CRecentFileList().Add(path);
    // Reopening the popup is what rebuilds its items from the list.
    ASSERT_TRUE(CInputSimulator::OpenMenuBarPopup(&m_dlg, 0));
    EXPECT_EQ(Texts(TopMenu(0)),
              (std::vector<std::string>{"New\tCtrl+N", "Save\tCtrl+S", "Save As...", "Open\tCtrl+O", "-", "&1 /s/e.vma",
                                        "&2 /s/d.vma", "&3 /s/c.vma", "&4 /s/b.vma", "-", "E&xit"}));
    // MRU_FIRST + 1 is the second entry, "&2 /s/d.vma", so the dialog opens d.
    EXPECT_TRUE(CInputSimulator::ChooseMenuBarCommand(&m_dlg, CMainDlg::ID_FILE_MRU_FIRST + 1));
    EXPECT_EQ(m_dlg.calls.back(), "open /s/d.vma");

    CCoreTestAccess::SetOnline(m_dlg.GetCore(), true);
    ASSERT_TRUE(CInputSimulator::OpenMenuBarPopup(&m_dlg, 0));
    // While online, New, Open and the recent entries are greyed, so choosing any of them fails.
    for (UINT id :
         {CMainDlg::ID_FILE_NEW, CMainDlg::ID_FILE_OPEN, CMainDlg::ID_FILE_MRU_FIRST, CMainDlg::ID_FILE_MRU_FIRST + 3})
        EXPECT_FALSE(CInputSimulator::ChooseMenuBarCommand(&m_dlg, id)) << id << " is greyed while online";
    ASSERT_TRUE(CInputSimulator::OpenMenuBarPopup(&m_dlg, 2));
    // The same command item changes its text and gains a check mark to show the online state.
    EXPECT_EQ(TopMenu(2)->GetMenuString(CMainDlg::ID_GO_ONLINE, MF_BYCOMMAND), "Go Offline");
    EXPECT_EQ(TopMenu(2)->GetMenuState(CMainDlg::ID_GO_ONLINE, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
}

TEST_F(MainMenuTest, DeviceAddAndTheToolbarsAddPopupListTheSameModels)
{
    // Add is the first item of the Device popup, a submenu.
    CMenu* add = TopMenu(2)->GetSubMenu(0);
    ASSERT_NE(add, nullptr);
    // WM_INITMENUPOPUP is what fills the submenu, as when the popup opens on screen.
    m_dlg.SendMessage(WM_INITMENUPOPUP, WPARAM(add), 0);
    CMenu toolbarPopup;
    ASSERT_TRUE(toolbarPopup.LoadMenu(CMainDlg::IDR_ADD_DEVICE_MENU));
    CMenu* blank = toolbarPopup.GetSubMenu(0);
    ASSERT_NE(blank, nullptr);
    // Until it is initialised, the toolbar popup holds only the placeholder item.
    EXPECT_EQ(blank->GetMenuItemID(0), CMainDlg::ID_DEVICE_ADD_PLACEHOLDER);
    m_dlg.SendMessage(WM_INITMENUPOPUP, WPARAM(blank), 0);

    const std::vector<CDeviceMenuEntry>& entries = CMainDlg::GetDeviceAddEntries();
    for (CMenu* menu : {add, blank}) {
        // Both menus must hold exactly the shared entries, in order, with matching ids and texts.
        ASSERT_EQ(menu->GetMenuItemCount(), int(entries.size()));
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            EXPECT_EQ(menu->GetMenuItemID(i), entries[size_t(i)].id);
            EXPECT_EQ(menu->GetMenuString(UINT(i), MF_BYPOSITION), entries[size_t(i)].text);
        }
    }
    // Opening it again keeps the list as it is.
    m_dlg.SendMessage(WM_INITMENUPOPUP, WPARAM(add), 0);
    EXPECT_EQ(add->GetMenuItemCount(), int(entries.size()));

    ASSERT_TRUE(CInputSimulator::OpenMenuBarPopup(&m_dlg, 2));
    // Choosing one add command from the bar's Device menu adds exactly one device.
    EXPECT_TRUE(CInputSimulator::ChooseMenuBarCommand(&m_dlg, 33000 + 313));
    ASSERT_EQ(m_dlg.GetCore().GetDevices().size(), 1u);
}

TEST_F(MainMenuTest, AcceleratorsReachTheirCommandsWhateverHasTheFocus)
{
    // The application's accelerator table is installed on the dialog and removed at the end.
    const std::unique_ptr<CAcceleratorTable> table = CDorvaneApp::LoadAccelerators();
    table->Install(&m_dlg);
    CInputSimulator::Activate(&m_dlg);
    // With the focus on the left pane, the keys must still reach the dialog's commands.
    m_dlg.GetLeftPane()->SetFocus();
    // A known file path lets Ctrl+S save straight to it without asking for a name.
    CCoreTestAccess::SetFilePath(m_dlg.GetCore(), "/shows/a.vma");

    CInputSimulator::KeyDown(&m_dlg, 'S', false, true);
    EXPECT_EQ(m_dlg.calls, std::vector<std::string>{"save /shows/a.vma"});

    // The open prompt is scripted to cancel; the check is only that Ctrl+O asks once.
    m_modals->ExpectOpenFile(std::nullopt);
    CInputSimulator::KeyDown(&m_dlg, 'O', false, true);
    EXPECT_EQ(m_modals->Asked().size(), 1u);

    m_dlg.OnCommand(CMainDlg::ID_DEVICE_ADD_BASE + 202);
    m_dlg.OnCommand(CMainDlg::ID_DEVICE_ADD_BASE + 207);
    // Of the two devices added, undo removes the second and leaves one.
    CInputSimulator::KeyDown(&m_dlg, 'Z', false, true);
    EXPECT_EQ(m_dlg.GetCore().GetDevices().size(), 1u);
    // This chord undoes a second time, leaving none; Ctrl+Y then redoes one.
    CInputSimulator::KeyDown(&m_dlg, VK_BACK, false, false, true);
    EXPECT_EQ(m_dlg.GetCore().GetDevices().size(), 0u);
    CInputSimulator::KeyDown(&m_dlg, 'Y', false, true);
    EXPECT_EQ(m_dlg.GetCore().GetDevices().size(), 1u);

    // With the system unmodified, New goes ahead without asking to save.
    m_dlg.GetCore().SetModified(false);
    CInputSimulator::KeyDown(&m_dlg, 'N', false, true);
    EXPECT_EQ(m_dlg.calls.back(), "new+notify");
    table->Uninstall();
}

} // namespace

namespace {

// An in-place editor as the drawn controls open it: it tells which keys reached it and when it
// lost the focus (which commits it).
class CRecordingEditor : public CEdit {
public:
    std::vector<UINT> keys;
    int focusLost = 0;

protected:
    // Records the key first, then passes it to CEdit so the editor keeps its normal behaviour.
    void OnKeyDown(UINT virtualKey, UINT flags) override
    {
        keys.push_back(virtualKey);
        CEdit::OnKeyDown(virtualKey, flags);
    }
    void OnKillFocus() override
    {
        ++focusLost;
        CEdit::OnKillFocus();
    }
};

// Runs once for each editor id, since keys are routed by the id of the focused control.
TEST_F(MainMenuTest, EnterAndEscapeGoToAnOpenEditorAndAreSwallowedElsewhere)
{
    for (int id : {CMainDlg::IDC_VALUE_EDITOR, CMainDlg::IDC_NAME_EDITOR}) {
        CRecordingEditor editor;
        // Created in the right pane as an in-place editor would be; destroyed at the end of each
        // pass.
        ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 120, 30}, m_dlg.GetRightPane(), id));
        CInputSimulator::Activate(&m_dlg);
        editor.SetFocus();
        // The keys are sent to the dialog, so the editor only sees them if the dialog forwards
        // them.
        CInputSimulator::KeyDown(&m_dlg, VK_RETURN);
        CInputSimulator::KeyDown(&m_dlg, VK_ESCAPE);
        EXPECT_EQ(editor.keys, (std::vector<UINT>{VK_RETURN, VK_ESCAPE})) << id;

        // Alt commits the edit before a menu can open.
        CInputSimulator::KeyDown(&m_dlg, VK_MENU, false, false, true);
        // Exactly one focus loss, which commits the edit.
        EXPECT_EQ(editor.focusLost, 1) << id;
    }

    // No editor: Escape does not close the window and Enter presses nothing.
    m_dlg.GetLeftPane()->SetFocus();
    // With no editor focused, Escape and Enter must be consumed without ending or hiding the
    // dialog.
    CInputSimulator::KeyDown(&m_dlg, VK_ESCAPE);
    CInputSimulator::KeyDown(&m_dlg, VK_RETURN);
    EXPECT_FALSE(m_dlg.HasEnded());
    EXPECT_TRUE(m_dlg.IsWindowVisible());
}

} // namespace
