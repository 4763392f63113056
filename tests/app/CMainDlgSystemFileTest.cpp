/*
 * Round-trip tests of the main dialog's file commands against real files in the fixture's home
 * directory, with scripted answers to the save and open prompts and to message boxes. The tests
 * cover four cases. Save As, New and Open keep the devices and title. A refused open of a
 * truncated file leaves both the model and the painted window unchanged. Answering Yes and then
 * cancelling Save As loses nothing. A file named for opening at start loads but stays off the
 * recent list. ExpectTheWindowShowsTheModel checks the window by comparing the pixels on screen
 * with a fresh redraw of each panel.
 */
#include "app/CMainView.h"
#include "comm/CDevice.h"
#include "controls/CButtonControl.h"
#include "core/SystemProperties.h"
#include "panels/CSidebarView.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemPanels.h"
#include "panels/CToolbarView.h"
#include "platform/CDC.h"
#include "platform/CPlatformApp.h"
#include "platform/CRecentFileList.h"
#include "platform/CWindow.h"
#include "tests/app/MainDlgFixture.h"
#include "platform/testing/CScriptedModalService.h"
#include "tests/support/ScopedModalScript.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The real model behind the commands: what the prompts let through really reaches the disk.
class SystemFileRoundTrip : public MainDlgTest {
protected:
    // Full path of a file in the test's home directory.
    std::string Show(const char* name) const { return (m_home / name).string(); }
    // Adds a device of the given model as the Device Add command would.
    void AddDevice(UINT model) { m_dlg.OnCommand(CMainDlg::ID_DEVICE_ADD_BASE + model); }
    size_t DeviceCount() { return m_dlg.GetCore().GetDevices().size(); }

    ScopedModalScript m_modals;
    CMainDlg m_dlg;
};

TEST_F(SystemFileRoundTrip, SaveAsNewAndOpenKeepTheSystemAndTheTitle)
{
    m_dlg.OnInitDialog();
    AddDevice(313);
    AddDevice(202);
    // The name is given without an extension; the title shows the one the dialog adds.
    m_modals->ExpectSaveFile(Show("hall"));
    m_dlg.OnCommand(CMainDlg::ID_FILE_SAVE_AS);
    EXPECT_EQ(m_dlg.GetTitle(), "Sondera - hall.vma") << "the default extension is added";
    EXPECT_FALSE(m_dlg.GetCore().IsModified());

    // The save cleared the modified flag, so New asks nothing.
    m_dlg.OnCommand(CMainDlg::ID_FILE_NEW);
    EXPECT_EQ(DeviceCount(), 0u);
    EXPECT_EQ(m_dlg.GetTitle(), "Sondera - Untitled");

    // Reopening restores both devices, leaves the system unmodified and puts the file first on the
    // recent list.
    m_modals->ExpectOpenFile(Show("hall.vma"));
    m_dlg.OnCommand(CMainDlg::ID_FILE_OPEN);
    EXPECT_EQ(DeviceCount(), 2u);
    EXPECT_EQ(m_dlg.GetTitle(), "Sondera - hall.vma");
    EXPECT_FALSE(m_dlg.GetCore().IsModified());
    EXPECT_EQ(m_dlg.GetRecentFileMenuTexts(), std::vector<std::string>{"&1 " + Show("hall.vma")});
}

// A message box that, as a real one does while the user reads it, lets the window handle what was posted to it and
// lay itself out and paint.
class CScriptedModalWithEventLoop : public CScriptedModalService {
public:
    // A script mismatch is reported as a test failure. The constructor installs this service and
    // keeps the one it replaced, which the destructor puts back.
    CScriptedModalWithEventLoop() : CScriptedModalService([](const std::string& message) { ADD_FAILURE() << message; })
    {
        m_previous = CModalService::Set(this);
    }
    ~CScriptedModalWithEventLoop() override { CModalService::Set(m_previous); }

    CWindow* window = nullptr;

protected:
    int DoMessageBox(const std::string& text, const std::string& caption, UINT type) override
    {
        // Lets pending events run and posted messages drain before answering, so any drawing the
        // window does while the box is up happens inside the test.
        CPlatformApp::ProcessEvents(50);
        // Null until the test names the window whose posted messages should drain.
        if (window)
            window->DrainPostedMessages();
        return CScriptedModalService::DoMessageBox(text, caption, type);
    }

private:
    CModalService* m_previous = nullptr;
};

// What the window shows of the system is what the model holds: the sidebar and the system monitor show what they
// draw from the model now, and the toolbar offers to delete a device only when there is one.
void ExpectTheWindowShowsTheModel(CMainDlg& dlg)
{
    // Flushes pending events and posted messages so the panels are as current as they will get.
    CPlatformApp::ProcessEvents(50);
    dlg.DrainPostedMessages();
    CSystemPanels& panels = CSystemPanels::Of(dlg.GetCore());
    ASSERT_EQ(dlg.GetRightPane()->GetPanel(), static_cast<CBaseControlPanel*>(panels.GetMonitorPanel()));
    for (CBaseControlPanel* panel : {static_cast<CBaseControlPanel*>(panels.GetSidebar()),
                                     static_cast<CBaseControlPanel*>(panels.GetMonitorPanel())}) {
        const CIntRect visible = panel->GetVisibleRect();
        ASSERT_FALSE(visible.IsEmpty()) << panel->GetTitle();
        // Captures the pixels now on screen, redraws from the model, and compares; leftover
        // drawing from a refused load would make them differ.
        const std::vector<std::uint32_t> shown = panel->GetMemoryDC()->GetPixelsARGB(visible.Width(), visible.Height());
        panel->RedrawVisible();
        EXPECT_TRUE(shown == panel->GetMemoryDC()->GetPixelsARGB(visible.Width(), visible.Height()))
            << panel->GetTitle() << " shows what the model does not hold";
    }
    // The delete button is available exactly when the model holds a device.
    EXPECT_EQ(panels.GetToolbar()->GetButton(SYSPROP_DELETE_DEVICE)->GetShown().available,
              !dlg.GetCore().GetDevices().empty());
}

// A refused open leaves the window showing the system the model keeps, though while the warning is up the window
// may draw the devices of the file being read: at start-up the empty system, else the system open before.
TEST_F(MainDlgTest, ARefusedOpenLeavesTheWindowShowingTheSystemTheModelKeeps)
{
    CScriptedModalWithEventLoop modals;
    const std::filesystem::path hall = m_home / "hall.vma";
    const std::filesystem::path cut = m_home / "cut.vma";
    {
        CMainDlg first;
        ASSERT_TRUE(first.Create());
        first.OnInitDialog();
        for (UINT model : {313, 202, 524})
            first.OnCommand(CMainDlg::ID_DEVICE_ADD_BASE + model);
        modals.ExpectSaveFile(hall.string());
        first.OnCommand(CMainDlg::ID_FILE_SAVE_AS);
    }
    // The save put hall.vma at index 0 of the recent list; removing it lets the later dialogs
    // start with an empty list.
    CRecentFileList().Remove(0);
    // Cut short inside its devices.
    std::ifstream in(hall, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps only the first half of the bytes: for a 1000-byte file, 500 bytes, which stops partway
    // through the devices.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);

    {
        SCOPED_TRACE("at start-up");
        CMainDlg dlg;
        modals.window = &dlg;
        dlg.SetFileToOpen(cut);
        // The warning is scripted before Create because the named file is read during start-up.
        modals.ExpectMessageBox(IDOK);
        ASSERT_TRUE(dlg.Create());
        dlg.OnInitDialog();
        EXPECT_EQ(modals.Asked().back().text, "Load Failed - Settings file corrupt");
        EXPECT_TRUE(dlg.GetCore().GetDevices().empty());
        EXPECT_EQ(dlg.GetTitle(), "Sondera - Untitled");
        ExpectTheWindowShowsTheModel(dlg);
    }

    CMainDlg dlg;
    modals.window = &dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    // Each case sets up a system, then opens the truncated file; the system from the setup must
    // survive the failure.
    const struct {
        const char* name;
        UINT command;
        std::size_t devices;
        const char* title;
    } cases[] = {{"after a new system", CMainDlg::ID_FILE_NEW, 0, "Sondera - Untitled"},
                 {"after a file with devices", CMainDlg::ID_FILE_OPEN, 3, "Sondera - hall.vma"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the open case needs a file prompt answered.
        if (c.command == CMainDlg::ID_FILE_OPEN)
            modals.ExpectOpenFile(hall.string());
        dlg.OnCommand(c.command);
        ASSERT_EQ(dlg.GetCore().GetDevices().size(), c.devices);

        modals.ExpectOpenFile(cut.string());
        modals.ExpectMessageBox(IDOK);
        dlg.OnCommand(CMainDlg::ID_FILE_OPEN);
        EXPECT_EQ(modals.Asked().back().text, "Load Failed - Settings file corrupt");
        EXPECT_EQ(dlg.GetCore().GetDevices().size(), c.devices);
        EXPECT_EQ(dlg.GetTitle(), c.title);
        ExpectTheWindowShowsTheModel(dlg);
    }
    // Every scripted answer must have been used.
    EXPECT_TRUE(modals.Unused().empty());
}

TEST_F(SystemFileRoundTrip, YesThenACancelledSaveAsLosesNothing)
{
    m_dlg.OnInitDialog();
    AddDevice(305);
    // For New, Open and Exit: Yes to the save question, then a cancelled Save As, so the command
    // must abandon itself. ID_APP_EXIT is cast to give the list one element type.
    for (UINT command : {CMainDlg::ID_FILE_NEW, CMainDlg::ID_FILE_OPEN, UINT(CMainDlg::ID_APP_EXIT)}) {
        m_modals->ExpectMessageBox(IDYES);
        m_modals->ExpectSaveFile(std::nullopt);
        m_dlg.OnCommand(command);
        EXPECT_EQ(DeviceCount(), 1u) << command;
        EXPECT_TRUE(m_dlg.GetCore().IsModified()) << command;
        // Exit must not end the dialog when the save it depended on was cancelled.
        EXPECT_FALSE(m_dlg.HasEnded()) << command;
    }
}

TEST_F(SystemFileRoundTrip, YesSavesBeforeNewAndTheSavedFileReopens)
{
    m_dlg.OnInitDialog();
    AddDevice(524);
    m_modals->ExpectMessageBox(IDYES);
    m_modals->ExpectSaveFile(Show("amps.vma"));
    // Yes saves to amps.vma before New clears the system.
    m_dlg.OnCommand(CMainDlg::ID_FILE_NEW);
    EXPECT_EQ(DeviceCount(), 0u);

    // The save put the file first on the recent list, so its first entry reopens it with the same
    // model.
    m_dlg.OnCommand(CMainDlg::ID_FILE_MRU_FIRST);
    ASSERT_EQ(DeviceCount(), 1u);
    EXPECT_EQ(m_dlg.GetCore().GetDevices()[0]->GetType(), 524);
}

TEST_F(MainDlgTest, ASystemFileNamedOnTheCommandLineOpensAtStartAndStaysOutOfTheRecentList)
{
    ScopedModalScript modals;
    const std::string path = (m_home / "cli.vma").string();
    {
        // Never created as a window: the commands and the save work on the model alone.
        CMainDlg writer;
        writer.OnCommand(CMainDlg::ID_DEVICE_ADD_BASE + 407);
        modals->ExpectSaveFile(path);
        writer.OnCommand(CMainDlg::ID_FILE_SAVE_AS);
    }
    // Drops the writer's recent entry so the check at the end starts from an empty list.
    CRecentFileList().Remove(0);
    CMainDlg dlg;
    // Named before OnInitDialog, which opens it; a file opened this way must not be added to the
    // recent list.
    dlg.SetFileToOpen(path);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetCore().GetDevices().size(), 1u);
    EXPECT_EQ(dlg.GetTitle(), "Sondera - cli.vma");
    EXPECT_FALSE(dlg.GetCore().IsModified());
    EXPECT_TRUE(dlg.GetRecentFileMenuTexts().empty());
}

} // namespace
