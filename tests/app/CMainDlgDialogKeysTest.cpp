// Dialogs above the main window, on the real modal loop: Enter presses their default button and
// Esc cancels them, while the main window keeps swallowing both keys for itself.

#include "app/CAboutDlg.h"
#include "app/CApplicationPrefsDlg.h"
#include "app/CMainView.h"
#include "platform/testing/CInputSimulator.h"
#include "platform/CMenu.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/app/ProbePanel.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Runs against a created, initialised, shown and activated main window, with the modal service
// unset so that real dialogs, message boxes and menus open. The destructor puts the earlier
// service back for the tests that follow.
class MainDlgDialogKeysTest : public MainDlgTest {
protected:
    MainDlgDialogKeysTest()
    {
        EXPECT_TRUE(m_dlg.Create());
        m_dlg.OnInitDialog();
        m_dlg.ShowAtStoredPlacement();
        CInputSimulator::Activate(&m_dlg);
        m_previous = CModalService::Set(nullptr); // the program's own Qt dialogs
    }
    ~MainDlgDialogKeysTest() override { CModalService::Set(m_previous); }

    // Opens a modal window with open() and presses the key in it once it is up; the result of open.
    int PressInModal(UINT key, const std::function<int()>& open)
    {
        // The key is sent only once the modal window is up. *forced is read after open() returns
        // and must stay false, meaning the key alone closed the window.
        auto forced = CInputSimulator::WhenModalOpens([key] { CInputSimulator::KeyDownToActiveWindow(key); });
        const int result = open();
        EXPECT_FALSE(*forced) << "the key left the window open";
        return result;
    }

    CWatchedMainDlg m_dlg;
    CModalService* m_previous = nullptr;
};

TEST_F(MainDlgDialogKeysTest, EnterPressesADialogsDefaultButtonAndEscapeCancelsIt)
{
    const struct {
        const char* dialog;
        UINT key;
        int result;
    } cases[] = {
        {"preferences", VK_RETURN, IDOK},
        {"preferences", VK_ESCAPE, IDCANCEL},
        {"about", VK_RETURN, IDOK},
        {"about", VK_ESCAPE, IDCANCEL},
    };
    for (const auto& c : cases) {
        // A fresh dialog per case; after the key it must have no window left.
        std::unique_ptr<CDialog> dialog;
        if (std::string(c.dialog) == "preferences")
            dialog = std::make_unique<CApplicationPrefsDlg>(m_dlg.GetCore().GetPreferences(), &m_dlg);
        else
            dialog = std::make_unique<CAboutDlg>(&m_dlg);
        EXPECT_EQ(PressInModal(c.key, [&] { return dialog->DoModal(); }), c.result) << c.dialog << " key " << c.key;
        EXPECT_FALSE(dialog->IsWindow()) << c.dialog;
    }
}

// On a Yes/No/Cancel box Enter picks the default Yes; on an OK-only box Escape also answers IDOK.
TEST_F(MainDlgDialogKeysTest, EnterAnswersAMessageBoxWithItsDefaultButtonAndEscapeDismissesIt)
{
    const struct {
        UINT type;
        UINT key;
        int answer;
    } cases[] = {
        {MB_YESNOCANCEL | MB_ICONQUESTION, VK_RETURN, IDYES},
        {MB_YESNOCANCEL | MB_ICONQUESTION, VK_ESCAPE, IDCANCEL},
        {MB_OK | MB_ICONHAND, VK_RETURN, IDOK},
        {MB_OK | MB_ICONHAND, VK_ESCAPE, IDOK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PressInModal(c.key, [&] { return MessageBox("Save changes?", "Sondera", c.type); }), c.answer)
            << "type " << c.type << " key " << c.key;
}

TEST_F(MainDlgDialogKeysTest, EnterChoosesTheHighlightedItemOfAPopupMenuAndEscapeClosesIt)
{
    // With TPM_RETURNCMD, TrackPopupMenu returns the chosen id. Two Down presses land on Remove,
    // so Enter returns 40002, and Escape returns 0.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 40001, "Rename");
    menu.AppendMenu(MF_STRING, 40002, "Remove");
    const struct {
        std::vector<UINT> keys;
        UINT chosen;
    } cases[] = {{{VK_DOWN, VK_DOWN, VK_RETURN}, 40002}, {{VK_DOWN, VK_ESCAPE}, 0}};
    for (const auto& c : cases) {
        // The keys are copied into the callback because it runs later, inside the menu's own loop.
        auto forced = CInputSimulator::WhenModalOpens([keys = c.keys] {
            for (UINT key : keys)
                CInputSimulator::KeyDownToActiveWindow(key);
        });
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &m_dlg), c.chosen);
        EXPECT_FALSE(*forced) << "the keys left the menu open";
    }
}

TEST_F(MainDlgDialogKeysTest, TheMainWindowStillSwallowsEnterAndEscapeAfterADialogClosed)
{
    // A focused probe control must not receive Enter or Escape, even after a modal dialog has come
    // and gone. Only Up reaches it, and Escape does not end the main window.
    probe::CProbePanel panel(&m_dlg.GetCore());
    probe::CProbeControl* control = panel.AddProbe(10, 10, CParamAddress(1, 0, 1, 0, 0, 0), false, true);
    m_dlg.GetRightPane()->SetPanel(&panel);
    // Press and release at (15, 15) fall inside the probe placed at (10, 10), which gives it the
    // focus.
    CInputSimulator::MouseButton(m_dlg.GetRightPane(), WM_LBUTTONDOWN, POINT{15, 15});
    CInputSimulator::MouseButton(m_dlg.GetRightPane(), WM_LBUTTONUP, POINT{15, 15});
    ASSERT_EQ(panel.GetFocusedControl(), control);

    CAboutDlg about(&m_dlg);
    EXPECT_EQ(PressInModal(VK_RETURN, [&] { return about.DoModal(); }), IDOK);

    CInputSimulator::Activate(&m_dlg);
    m_dlg.GetRightPane()->SetFocus();
    CInputSimulator::KeyDown(&m_dlg, VK_RETURN);
    CInputSimulator::KeyDown(&m_dlg, VK_ESCAPE);
    CInputSimulator::KeyDown(&m_dlg, VK_UP);
    EXPECT_EQ(control->enterPresses, 0);
    EXPECT_EQ(control->keys, std::vector<UINT>{VK_UP}) << "only the arrow reaches the panel";
    EXPECT_FALSE(m_dlg.HasEnded());
    // The panel is a local, so the pane lets go of it before it is destroyed.
    m_dlg.GetRightPane()->SetPanel(nullptr);
}

// A control that holds the panel's capture (an open drop list) is given Esc to close what it holds open; the main
// window still does not end.
TEST_F(MainDlgDialogKeysTest, EscapeReachesAPanelControlHoldingTheCapture)
{
    probe::CProbePanel panel(&m_dlg.GetCore());
    probe::CProbeControl* control = panel.AddProbe(10, 10, CParamAddress(1, 0, 1, 0, 0, 0));
    // capturesOnPress leaves the control holding the panel's capture after the click, the state in
    // which Escape is passed to it.
    control->capturesOnPress = true;
    m_dlg.GetRightPane()->SetPanel(&panel);
    CInputSimulator::MouseButton(m_dlg.GetRightPane(), WM_LBUTTONDOWN, POINT{15, 15});
    CInputSimulator::MouseButton(m_dlg.GetRightPane(), WM_LBUTTONUP, POINT{15, 15});
    ASSERT_EQ(panel.GetCapturedControl(), control);

    CInputSimulator::KeyDown(&m_dlg, VK_ESCAPE);
    EXPECT_EQ(control->keys, std::vector<UINT>{VK_ESCAPE});
    EXPECT_FALSE(m_dlg.HasEnded());
    m_dlg.GetRightPane()->SetPanel(nullptr);
}

} // namespace
