#include "comm/CDevice.h"
#include "platform/CRecentFileList.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/support/ScopedModalScript.h"

namespace {

// The real model behind the commands: what the prompts let through really reaches the disk.
class SystemFileRoundTrip : public MainDlgTest {
protected:
    std::string Show(const char* name) const { return (m_home / name).string(); }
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
    m_modals->ExpectSaveFile(Show("hall"));
    m_dlg.OnCommand(CMainDlg::ID_FILE_SAVE_AS);
    EXPECT_EQ(m_dlg.GetTitle(), "Sondera - hall.vma") << "the default extension is added";
    EXPECT_FALSE(m_dlg.GetCore().IsModified());

    m_dlg.OnCommand(CMainDlg::ID_FILE_NEW);
    EXPECT_EQ(DeviceCount(), 0u);
    EXPECT_EQ(m_dlg.GetTitle(), "Sondera - Untitled");

    m_modals->ExpectOpenFile(Show("hall.vma"));
    m_dlg.OnCommand(CMainDlg::ID_FILE_OPEN);
    EXPECT_EQ(DeviceCount(), 2u);
    EXPECT_EQ(m_dlg.GetTitle(), "Sondera - hall.vma");
    EXPECT_FALSE(m_dlg.GetCore().IsModified());
    EXPECT_EQ(m_dlg.GetRecentFileMenuTexts(), std::vector<std::string>{"&1 " + Show("hall.vma")});
}

TEST_F(SystemFileRoundTrip, YesThenACancelledSaveAsLosesNothing)
{
    m_dlg.OnInitDialog();
    AddDevice(305);
    for (UINT command : {CMainDlg::ID_FILE_NEW, CMainDlg::ID_FILE_OPEN, UINT(CMainDlg::ID_APP_EXIT)}) {
        m_modals->ExpectMessageBox(IDYES);
        m_modals->ExpectSaveFile(std::nullopt);
        m_dlg.OnCommand(command);
        EXPECT_EQ(DeviceCount(), 1u) << command;
        EXPECT_TRUE(m_dlg.GetCore().IsModified()) << command;
        EXPECT_FALSE(m_dlg.HasEnded()) << command;
    }
}

TEST_F(SystemFileRoundTrip, YesSavesBeforeNewAndTheSavedFileReopens)
{
    m_dlg.OnInitDialog();
    AddDevice(524);
    m_modals->ExpectMessageBox(IDYES);
    m_modals->ExpectSaveFile(Show("amps.vma"));
    m_dlg.OnCommand(CMainDlg::ID_FILE_NEW);
    EXPECT_EQ(DeviceCount(), 0u);

    m_dlg.OnCommand(CMainDlg::ID_FILE_MRU_FIRST);
    ASSERT_EQ(DeviceCount(), 1u);
    EXPECT_EQ(m_dlg.GetCore().GetDevices()[0]->GetType(), 524);
}

TEST_F(MainDlgTest, ASystemFileNamedOnTheCommandLineOpensAtStartAndStaysOutOfTheRecentList)
{
    ScopedModalScript modals;
    const std::string path = (m_home / "cli.vma").string();
    {
        CMainDlg writer;
        writer.OnCommand(CMainDlg::ID_DEVICE_ADD_BASE + 407);
        modals->ExpectSaveFile(path);
        writer.OnCommand(CMainDlg::ID_FILE_SAVE_AS);
    }
    CRecentFileList().Remove(0);
    CMainDlg dlg;
    dlg.SetFileToOpen(path);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetCore().GetDevices().size(), 1u);
    EXPECT_EQ(dlg.GetTitle(), "Sondera - cli.vma");
    EXPECT_FALSE(dlg.GetCore().IsModified());
    EXPECT_TRUE(dlg.GetRecentFileMenuTexts().empty());
}

} // namespace
