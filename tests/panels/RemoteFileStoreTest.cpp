// The remote file built in the panel, stored on an emulated storage device on loopback, read back by the device
// at its next session and loaded into the panel again; the lock code guards loading and deleting. Real
// connection timings, bounded waits.
#include "tests/panels/RemoteFilePanelFixture.h"

#include "comm/CDeviceMessage.h"
#include "comm/CReceivedFrameInbox.h"
#include "controls/CButtonControl.h"
#include "panels/CRemoteDeviceComboBoxControl.h"
#include "app/CControlPanelPINDlg.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "tests/emulator/r7b/CEmuRemoteStorage.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/ScopedEnvironment.h"

#include <gmock/gmock.h>

#include <array>

namespace remotepanel {
namespace {

const std::array<uint8_t, 6> kStoreMac = {0x00, 0x1C, 0x44, 0x50, 0x07, 0x01};

bool RunUntil(const std::function<bool()>& done)
{
    return CPlatformApp::ProcessEventsUntil(done, 8000);
}

class RemoteFileStoreTest : public SystemPanelTest {
protected:
    RemoteFileStoreTest() : panel(*Panels().GetRemoteFilePanel())
    {
        m_emulated = &m_emulator.AddDevice({CEmulator::DeviceAddress(0), EmuInfoRecord(501, kStoreMac, "Store"), true});
        m_emulated->SetRequestHandler(m_storage.Handler());
        m_env.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(m_emulator.TcpPort()));
        CNetworkSettings::Reload();
        const std::vector<uint8_t> info = EmuInfoRecord(501, kStoreMac, "Store");
        const CDeviceMessage reply(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, int32_t(info.size()), info.data());
        device = dynamic_cast<CR7BDevice*>(
            core.AddDevice(core.CreateDeviceFromReply(reply, m_emulated->Address(), "127.0.0.1", nullptr), 0, false));
        device->SetName("Store");
        front = static_cast<PointDevice*>(
            core.AddDevice(std::make_unique<PointDevice>(&core, core.GetFileProperties().TakeNextDeviceKey(), "Front",
                                                         CMACAddress(0x00, 0x1B, 0x22, 0, 0, 0x11), 2, 2, 3),
                           0, false));
        sub = static_cast<PointDevice*>(
            core.AddDevice(std::make_unique<PointDevice>(&core, core.GetFileProperties().TakeNextDeviceKey(), "Sub",
                                                         CMACAddress(), 1, 2, 2),
                           0, false));
        CCoreTestAccess::SetOnline(core, true);
        Connect();
    }
    ~RemoteFileStoreTest() override
    {
        device->Disconnect();
        CReceivedFrameInbox::Instance().DeliverPending();
        CCoreTestAccess::SetOnline(core, false);
        core.GetRemoteFile().Clear();
        m_env.Restore();
        CNetworkSettings::Reload();
    }

    void Connect()
    {
        device->Connect(core.GetIoService(), 0);
        ASSERT_TRUE(RunUntil([&] { return device->IsOnline() && m_emulated->OpenConnections() == 1; }));
        ASSERT_TRUE(RunUntil([&] { return !device->IsReadingRemoteFile(); }));
    }
    void Reconnect()
    {
        device->Disconnect();
        ASSERT_TRUE(RunUntil([&] { return m_emulated->OpenConnections() == 0; }));
        Connect();
    }

    template <class T = CBaseControl>
    T* Bound(int32_t id, int n = 0)
    {
        for (CBaseControl* control : panel.GetMainList())
            if (control->GetAddress().GetParamId() == id && n-- == 0)
                return dynamic_cast<T*>(control);
        ADD_FAILURE() << "no control bound to " << id;
        return nullptr;
    }
    void ClickRow(CScrollableListControl* list, int row)
    {
        const CIntRect r = list->CalcRowRect(row);
        ClickAt(CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    void AddItem(int32_t menuCode)
    {
        modal->ExpectPopupMenu(UINT(35000 + menuCode));
        Click(Bound(SYSPROP_ADD_REMOTE_ITEM));
    }
    void SetProperty(const CParamValue& value)
    {
        core.SetParamValue(value, CParamChange{});
        Repaint();
    }
    void TypeLockCode(const char* code, int button = IDOK)
    {
        modal->ExpectDialog({CDialogAction::SetText(CControlPanelPINDlg::IDC_PIN, code)}, button);
    }

    // Two pages built through the panel: a preset recall and a gain change on the first, meters on the second,
    // two users with PINs, a name and a lock code.
    void BuildTwoPages()
    {
        Click(Bound(SYSPROP_ADD_REMOTE_USER));
        Click(Bound(SYSPROP_ADD_REMOTE_USER));
        CRemoteFile& file = core.GetRemoteFile();
        file.GetUser(0)->pin = 1234;
        file.GetUser(1)->pin = 42;
        file.GetUser(1)->level = 1;
        SetProperty(CParamValue(RemoteAddress(SYSPROP_REMOTE_FILE_NAME), std::string("Foyer")));
        SetProperty(CParamValue(RemoteAddress(SYSPROP_REMOTE_LOCK_CODE), 2468, PVT_INDEX));
        Click(Bound(SYSPROP_ADD_REMOTE_PAGE));
        Click(Bound(SYSPROP_ADD_REMOTE_PAGE));

        ClickRow(panel.GetPageList(), 0);
        AddItem(kPresetRecall);
        AddItem(kGainChange);
        ClickRow(panel.GetControlList(), 0);
        ClickRow(panel.GetPresetsAvailable(), 3); // Sub's first preset
        Click(Bound(SYSPROP_ADD_RECALL_PRESET));
        ClickRow(panel.GetControlList(), 1);
        // The storage device (an R7B) offers its own points first: its row stays closed above Front's.
        ClickRow(panel.GetGainsTree(), 1); // open Front
        ClickRow(panel.GetGainsTree(), 2); // its inputs
        ClickRow(panel.GetGainsTree(), 3); // its first input
        Click(Bound(SYSPROP_ADD_CHANGED_GAIN));

        ClickRow(panel.GetPageList(), 1);
        AddItem(kMeters);
        ClickRow(panel.GetControlList(), 0);
        ClickRow(panel.GetMetersAvailable(), CR7BDevice::kChannels + 5); // Sub's output 1, after the storage's
        Click(Bound(SYSPROP_ADD_METER));
        // Page 2 is for the second user only.
        const CIntRect box = panel.GetPageList()->GetAccessBoxRect(1, 0);
        ClickAt(CIntPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    }

    CRemoteFileConfigPanel& panel;
    CR7BDevice* device = nullptr;
    PointDevice* front = nullptr;
    PointDevice* sub = nullptr;
    ScopedEnvironment m_env;
    CEmulator m_emulator;
    CEmuRemoteStorage m_storage;
    CEmulatedDevice* m_emulated = nullptr;
};

TEST_F(RemoteFileStoreTest, TwoPagesStoredClearedAndLoadedBackAreTheSameFileAndTheLockCodeGuardsThem)
{
    Show(panel, 1000, 800);
    BuildTwoPages();
    CRemoteFile& edited = core.GetRemoteFile();
    ASSERT_EQ(edited.GetPageCount(), 2);
    ASSERT_EQ(dynamic_cast<CRemoteFileBasicPage*>(edited.GetPage(0))->GetItemCount(), 2);
    EXPECT_EQ(edited.GetPage(1)->GetUserMask(), 0b10u);
    auto* gain =
        dynamic_cast<CRemoteGainChangeItemData*>(dynamic_cast<CRemoteFileBasicPage*>(edited.GetPage(0))->GetItem(1));
    ASSERT_NE(gain, nullptr);
    ASSERT_THAT(gain->targets, ::testing::ElementsAre(front->Point(0, 0, 0)));
    // The file as the storage device is to hold it: prepared for that device.
    CRemoteFile expected;
    expected.CopyFrom(edited);
    expected.PrepareForStore(device->GetMACAddress());

    // The device is chosen in the picker; storing needs no question while it holds nothing.
    ASSERT_EQ(panel.GetDevicePicker()->GetItemCount(), 1);
    SetProperty(CParamValue(RemoteAddress(SYSPROP_REMOTE_FILE_DEVICE), device->GetKey(), PVT_INDEX));
    EXPECT_TRUE(Bound(SYSPROP_STORE_REMOTE_FILE)->GetShown().available);
    EXPECT_FALSE(Bound(SYSPROP_LOAD_REMOTE_FILE)->GetShown().available);
    Click(Bound(SYSPROP_STORE_REMOTE_FILE));
    ASSERT_TRUE(RunUntil([&] { return m_storage.InfoCount() == 1; }));
    EXPECT_FALSE(m_storage.Image().empty());

    // The device reads what it stores back at its next session.
    device->GetRemoteFile()->Clear();
    Reconnect();
    ASSERT_TRUE(RunUntil([&] { return device->HasRemoteFile() && !device->IsReadingRemoteFile(); }));
    EXPECT_EQ(m_storage.ReadsReceived().size(), m_storage.ChunksReceived().size());
    Repaint();
    EXPECT_TRUE(panel.GetDevicePicker()->HoldsLockedFile(0));

    // Clear the edited file (the new-system path), then load: a wrong lock code loads nothing.
    edited.Clear();
    core.SetParamValue(CParamValue(RemoteAddress(SYSPROP_SELECTED_REMOTE_PAGE), 0, PVT_INDEX), CParamChange{});
    Repaint();
    EXPECT_EQ(panel.GetPageList()->GetRowCount(), 0);
    TypeLockCode("2467");
    modal->ExpectMessageBox(IDOK);
    Click(Bound(SYSPROP_LOAD_REMOTE_FILE));
    EXPECT_EQ(modal->Asked().back().text, "Wrong PIN number");
    EXPECT_TRUE(edited.IsEmpty());

    TypeLockCode("2468");
    Click(Bound(SYSPROP_LOAD_REMOTE_FILE));
    EXPECT_EQ(FileBytes(edited), FileBytes(expected));
    EXPECT_THAT(Rows(panel.GetPageList()), ::testing::ElementsAre("1. Page 1", "2. Page 2"));
    EXPECT_EQ(edited.GetUser(1)->pin, 42);
    EXPECT_EQ(edited.GetUser(1)->level, 1);

    // Deleting asks for the lock code, then whether to go on; cancelled, the file stays.
    TypeLockCode("2468");
    modal->ExpectMessageBox(IDCANCEL);
    Click(Bound(SYSPROP_DELETE_REMOTE_FILE));
    EXPECT_EQ(modal->Asked().back().text,
              "This will delete remote file stored on this device. Continue remote file delete?");
    EXPECT_TRUE(device->HasRemoteFile());
    TypeLockCode("2468");
    modal->ExpectMessageBox(IDOK);
    Click(Bound(SYSPROP_DELETE_REMOTE_FILE));
    ASSERT_TRUE(RunUntil([&] { return m_storage.InfoCount() == 2; }));
    EXPECT_FALSE(device->HasRemoteFile());
    Repaint();
    EXPECT_FALSE(Bound(SYSPROP_LOAD_REMOTE_FILE)->GetShown().available);
}

// A file with no users and no pages is stored like any other: nothing refuses it, so nothing is asked or told. The
// device then holds a file (prepared for it), and Load brings that file back into the panel.
TEST_F(RemoteFileStoreTest, AnEmptyFileIsStoredAndLoadedBackWithoutAQuestion)
{
    Show(panel, 1000, 800);
    CRemoteFile& edited = core.GetRemoteFile();
    ASSERT_TRUE(edited.IsEmpty());
    SetProperty(CParamValue(RemoteAddress(SYSPROP_REMOTE_FILE_DEVICE), device->GetKey(), PVT_INDEX));
    ASSERT_TRUE(Bound(SYSPROP_STORE_REMOTE_FILE)->GetShown().available);
    Click(Bound(SYSPROP_STORE_REMOTE_FILE));
    ASSERT_TRUE(RunUntil([&] { return m_storage.InfoCount() == 1; }));
    EXPECT_TRUE(modal->Asked().empty());
    CRemoteFile expected;
    expected.CopyFrom(edited);
    expected.PrepareForStore(device->GetMACAddress());
    EXPECT_EQ(m_storage.Image().size(), std::size_t(expected.GetStoreImageSize()));

    device->GetRemoteFile()->Clear();
    Reconnect();
    ASSERT_TRUE(RunUntil([&] { return device->HasRemoteFile() && !device->IsReadingRemoteFile(); }));
    Repaint();
    ASSERT_TRUE(Bound(SYSPROP_LOAD_REMOTE_FILE)->GetShown().available);
    Click(Bound(SYSPROP_LOAD_REMOTE_FILE));
    EXPECT_TRUE(modal->Asked().empty());
    EXPECT_EQ(FileBytes(edited), FileBytes(expected));
}

} // namespace
} // namespace remotepanel
