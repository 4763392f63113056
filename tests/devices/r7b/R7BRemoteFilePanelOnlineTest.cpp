// The remote-file panel online with an emulated R7B storage device on loopback: the device is chosen with a click
// on its row in the panel's own picker, the edited file is stored there with the Store button and comes back with
// the next session's read and the Load button, and the picker's row of the device marks the file it holds.

#include "tests/devices/r7b/R7BOnlineFixture.h"

#include "controls/CButtonControl.h"
#include "core/CRemoteFileBasicPage.h"
#include "core/CUserInfo.h"
#include "core/SystemProperties.h"
#include "panels/CRemoteDeviceComboBoxControl.h"
#include "panels/CRemoteFileConfigPanel.h"
#include "panels/CSystemPanels.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"
#include "tests/support/ScopedModalScript.h"

#include <cstdint>
#include <string>
#include <vector>

// Named: the test program is built as one unit with the family's other tests.
namespace r7b_remote_file_panel {

class R7BRemoteFilePanelOnlineTest : public R7BOnlineFixture {
protected:
    R7BRemoteFilePanelOnlineTest() : panel(*CSystemPanels::Of(*core).GetRemoteFilePanel())
    {
        host.CreateTopLevel(nullptr, "Remote file", 900, 760);
        host.ShowWindow(SW_SHOW);
    }
    ~R7BRemoteFilePanelOnlineTest() override
    {
        panel.SetHost(nullptr);
        core->GetRemoteFile().Clear();
    }

    void ShowPanel()
    {
        panel.SetHost(&host);
        core->SetRightPanel(&panel);
        panel.Resize(900, 760, CDC::GetScreenDC());
    }
    // One mouse event as the right pane hands it on, its rectangles repainted; then the refresh the main window
    // gives the pane for what the model posted.
    void Mouse(int32_t type, CIntPoint point)
    {
        std::vector<CIntRect> dirty;
        panel.OnMouse(type, &point, type == MOUSE_LBUTTONDOWN ? MK_LBUTTON : 0, &dirty, 0);
        for (const CIntRect& r : dirty)
            panel.Redraw(&r, false, true);
    }
    void ClickAt(CIntPoint point)
    {
        Mouse(MOUSE_MOVE, point);
        Mouse(MOUSE_LBUTTONDOWN, point);
        Mouse(MOUSE_LBUTTONUP, point);
    }
    static CIntPoint Centre(const CIntRect& r) { return CIntPoint(r.left + r.Width() / 2, r.top + r.Height() / 2); }
    CBaseControl* Bound(int32_t id)
    {
        for (CBaseControl* control : panel.GetMainList())
            if (control->GetAddress().GetParamId() == id)
                return control;
        ADD_FAILURE() << "no control bound to " << id;
        return nullptr;
    }
    static CParamAddress RemoteAddress(int32_t id) { return CParamAddress::System(id); }

    // The pixels of the picker's open list where its first row draws the stored-file dot; the list is closed again
    // with a click beside it.
    std::vector<uint32_t> FirstRowDot()
    {
        CRemoteDeviceComboBoxControl* picker = panel.GetDevicePicker();
        ClickAt(Centre(picker->GetControlRect()));
        EXPECT_TRUE(picker->IsOpen());
        const CIntRect dot = CRemoteDeviceComboBoxControl::DotRect(picker->GetItemRect(0));
        const CIntPoint origin = panel.GetBufferOrigin();
        std::vector<uint32_t> pixels;
        for (int32_t y = dot.top; y < dot.bottom; ++y)
            for (int32_t x = dot.left; x < dot.right; ++x)
                pixels.push_back(panel.GetMemoryDC()->GetPixelARGB(x - origin.x, y - origin.y));
        ClickAt(CIntPoint(5, 5));
        EXPECT_FALSE(picker->IsOpen());
        return pixels;
    }

    CRemoteFileConfigPanel& panel;
    CHostWnd host;
};

TEST_F(R7BRemoteFilePanelOnlineTest, AFileStoredOnTheDeviceChosenInThePickerComesBackAndItsRowShowsTheMark)
{
    GoOnline();
    CRemoteFile& edited = core->GetRemoteFile();
    edited.GetInfo().name = "Foyer";
    auto user = std::make_unique<CUserInfo>();
    user->name = "Manager";
    user->pin = 2468;
    edited.AddUser(std::move(user));
    auto page = std::make_unique<CRemoteFileBasicPage>();
    page->SetName("Scenes");
    page->SetUserMask(1);
    edited.AddPage(std::move(page));
    ShowPanel();
    panel.RefreshFromModel();
    panel.RedrawVisible();

    CRemoteDeviceComboBoxControl* picker = panel.GetDevicePicker();
    ASSERT_EQ(picker->GetItemCount(), 1);
    ASSERT_EQ(picker->GetItemValue(0), device->GetKey());
    EXPECT_FALSE(picker->HoldsFile(0));
    const std::vector<uint32_t> noMark = FirstRowDot();

    // The device chosen with a click on its row; Store is then offered at once.
    ClickAt(Centre(picker->GetControlRect()));
    ASSERT_TRUE(picker->IsOpen());
    ClickAt(Centre(picker->GetItemRect(0)));
    ASSERT_FALSE(picker->IsOpen());
    ASSERT_EQ(core->GetParamValue(RemoteAddress(SYSPROP_REMOTE_FILE_DEVICE)).GetInt(), device->GetKey());
    CBaseControl* store = Bound(SYSPROP_STORE_REMOTE_FILE);
    ASSERT_TRUE(store->GetShown().available) << "Store is not offered for the chosen device";

    const int infos = r7b.Storage().InfoCount();
    ClickAt(Centre(store->GetControlRect()));
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return r7b.Storage().InfoCount() == infos + 1; }));
    ASSERT_TRUE(online.Settle());
    EXPECT_FALSE(r7b.Storage().Image().empty());
    ASSERT_TRUE(device->HasRemoteFile());
    panel.RefreshFromModel();
    panel.RedrawVisible();
    EXPECT_TRUE(picker->HoldsFile(0));
    EXPECT_TRUE(FirstRowDot() != noMark) << "the row of the device holding the file shows no mark";

    // The next session reads the file back from the device; Load puts it in place of the one being edited.
    device->Disconnect();
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated.OpenConnections() == 0; }));
    device->GetRemoteFile()->Clear();
    const size_t reads = r7b.Storage().ReadsReceived().size();
    online.Connect(*core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] {
        return device->IsOnline() && r7b.Storage().ReadsReceived().size() > reads && !device->IsReadingRemoteFile();
    }));
    ASSERT_TRUE(online.Settle());
    ASSERT_TRUE(device->HasRemoteFile());
    edited.Clear();
    edited.GetInfo().name = "Scratch";
    edited.AddPage(std::make_unique<CRemoteFileBasicPage>());
    panel.RefreshFromModel();
    panel.RedrawVisible();
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        ClickAt(Centre(Bound(SYSPROP_LOAD_REMOTE_FILE)->GetControlRect()));
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text,
                  "This will delete the current remote file being edited. Continue remote file load?");
    }
    EXPECT_EQ(edited.GetInfo().name, "Foyer");
    ASSERT_EQ(edited.GetUserCount(), 1);
    EXPECT_EQ(edited.GetUser(0)->name, "Manager");
    EXPECT_EQ(edited.GetUser(0)->pin, 2468);
    ASSERT_NE(edited.GetPage(0), nullptr);
    EXPECT_EQ(edited.GetPage(0)->GetName(), "Scenes");
    panel.RefreshFromModel();
    panel.RedrawVisible();
    EXPECT_TRUE(FirstRowDot() != noMark);
}

} // namespace r7b_remote_file_panel
