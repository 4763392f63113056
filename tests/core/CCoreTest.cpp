/*
 * Checks CCore's life cycle and plumbing outside parameter routing. Construction registers the
 * single instance and builds the system panels only when a user interface is installed, and a
 * worker thread runs the io service until destruction. Messages to the main window are dropped
 * without one, and with one they arrive in order even from other threads. Further tests cover the
 * open-panel list, per-family clipboards, the selected remote page, warning boxes and temporary
 * files.
 */
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "controls/CBaseControlPanel.h"
#include "core/CRemoteFileBasicPage.h"
#include "core/CFamilyRegistry.h"
#include "core/IUserInterface.h"
#include "foundation/Messages.h"
#include "core/SystemProperties.h"
#include "panels/CLayoutPanel.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemPanels.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"
#include "tests/support/ScopedModalScript.h"

#include <filesystem>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Named: the test program is built a few files at a time as one unit.
namespace c_core_test {

// Records every message that reaches it, in order.
class RecordingWindow : public CWindow {
public:
    // One delivered message as the window saw it.
    struct Message {
        UINT id;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> received;
    std::vector<std::vector<CParamValue>> valueLists;

protected:
    // Logs every message and copies a value-list payload, since the payload belongs to the
    // message.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        received.push_back({message, wParam, lParam});
        if (const auto* values = GetPayload<std::vector<CParamValue>>())
            valueLists.push_back(*values);
        // Answers the id plus one so a send that reached this window can be told from a dropped
        // send, which answers 0.
        return LRESULT(message) + 1;
    }
};

class TestPanel : public CBaseControlPanel {
public:
    using CBaseControlPanel::CBaseControlPanel;
    std::string GetTitle() const override { return "Test"; }
};

TEST(CCore, ConstructionBuildsThePanelsAndBecomesTheInstance)
{
    // No instance exists outside a core's lifetime: construction registers it and destruction
    // clears it.
    EXPECT_EQ(CCore::Get(), nullptr);
    {
        CCore core;
        EXPECT_EQ(CCore::Get(), &core);
        EXPECT_NE(CSystemPanels::Of(core).GetLayoutPanel(), nullptr);
        EXPECT_EQ(CSystemPanels::Of(core).GetLayoutPanel()->GetTitle(), "Layout");
        // The monitor panel starts as the right panel; the next device key starts at 1.
        EXPECT_EQ(core.GetRightPanel(), CSystemPanels::Of(core).GetMonitorPanel());
        EXPECT_NE(CSystemPanels::Of(core).GetSystemView(), nullptr);
        EXPECT_NE(CSystemPanels::Of(core).GetSidebar(), nullptr);
        EXPECT_NE(CSystemPanels::Of(core).GetToolbar(), nullptr);
        EXPECT_NE(CSystemPanels::Of(core).GetLinkingPanel(), nullptr);
        EXPECT_NE(CSystemPanels::Of(core).GetSnapshotPanel(), nullptr);
        EXPECT_NE(CSystemPanels::Of(core).GetRemoteFilePanel(), nullptr);
        EXPECT_FALSE(core.IsOnline());
        EXPECT_FALSE(core.IsModified());
        EXPECT_FALSE(core.IsDeferRedraw());
        EXPECT_FALSE(core.IsOverlayRedraw());
        EXPECT_EQ(core.GetFileProperties().PeekNextDeviceKey(), 1);
        EXPECT_EQ(core.GetPreferences().goOnlineMode, CAppPreferences::GoOnlineAsk);
        EXPECT_TRUE(core.GetPreferences().textBoxesAsFaders);
    }
    EXPECT_EQ(CCore::Get(), nullptr);
}

TEST(CCore, WithoutAUserInterfaceTheModelHasNoPanelsAndAsksNothing)
{
    // Saved and restored so later tests get their interface back.
    IUserInterface* installed = IUserInterface::Get();
    IUserInterface::Install(nullptr);
    {
        CCore core;
        EXPECT_EQ(core.GetSystemPanels(), nullptr);
        EXPECT_EQ(core.GetRightPanel(), nullptr);
        // Without panels, showing the link manager has nowhere to go and leaves the right panel
        // null.
        core.AddDevice(core.CreateDevice(301, 0, "", ""), 0, true);
        core.SetParamValue({{-2, 0, 0, SYSPROP_SHOW_LINK_MANAGER, 0, 0}, 1, PVT_BOOL}, {});
        EXPECT_EQ(core.GetRightPanel(), nullptr);
        // The first snapshot needs no question; the second would ask, and nobody can.
        core.SetParamValue({{-2, 0, 0, SYSPROP_STORE_SNAPSHOT, 0, 0}, 1, PVT_BOOL}, {});
        core.SetParamValue({{-2, 0, 0, SYSPROP_STORE_SNAPSHOT, 0, 0}, 1, PVT_BOOL}, {});
        EXPECT_EQ(core.GetSnapshots().size(), 1u);
        bool readFromDevices = true;
        bool remember = true;
        // With nobody to ask, the go-online question answers false.
        EXPECT_FALSE(AskGoOnlineChoice(readFromDevices, remember));
    }
    IUserInterface::Install(installed);
}

TEST(CCore, WorkerThreadRunsTheIoServiceUntilDestruction)
{
    // Atomic because the worker writes it while the test thread reads it.
    std::atomic<std::thread::id> ranOn{};
    {
        CCore core;
        std::atomic<bool> done{false};
        boost::asio::post(core.GetIoService(), [&] {
            ranOn = std::this_thread::get_id();
            done = true;
        });
        // A bound only: a loaded machine may start the thread late.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls every 2 ms until the handler ran or the deadline passed.
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(done);
    }
    // The handler ran, and on a thread other than the test's.
    EXPECT_NE(ranOn.load(), std::thread::id());
    EXPECT_NE(ranOn.load(), std::this_thread::get_id());
}

TEST(CCore, MessagesWithoutAMainWindowAreDropped)
{
    CCore core;
    core.PostMessageToMainWnd(WM_REFRESH_LEFT_PANE);
    // Without a window a send answers 0 and a post answers false.
    EXPECT_EQ(core.SendMessageToMainWnd(WM_REFRESH_TOOLBAR), 0);
    // The dropped post frees its payload itself (the leak checker watches).
    EXPECT_FALSE(core.PostMessageToMainWnd(WM_APPLY_PARAM_VALUES, 0,
                                           std::make_unique<CParamValueListPayload>(std::vector{CParamValue()})));
}

TEST(CCore, PostFromAnotherThreadArrivesOnTheUiThreadInOrder)
{
    CCore core;
    RecordingWindow window;
    core.SetMainWindow(&window);
    // Posts from another thread, one of them with an owned value-list payload.
    std::thread sender([&] {
        core.PostMessageToMainWnd(WM_DEVICE_CONNECTED, 7, 0);
        core.PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE, 0, 9);
        core.PostMessageToMainWnd(WM_APPLY_PARAM_VALUES, 0,
                                  std::make_unique<CParamValueListPayload>(
                                      std::vector{CParamValue(CParamAddress(7, 1, 1, 0, 0, 0), 42, PVT_INDEX)}));
    });
    sender.join();
    // Pumps events until all three posts arrived or the bound passed; order must match posting
    // order.
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return window.received.size() == 3; }, 10000));
    ASSERT_EQ(window.valueLists.size(), 1u);
    ASSERT_EQ(window.valueLists[0].size(), 1u);
    EXPECT_EQ(window.valueLists[0][0].GetInt(), 42);
    EXPECT_EQ(window.received[0].id, WM_DEVICE_CONNECTED);
    EXPECT_EQ(window.received[0].wParam, 7u);
    EXPECT_EQ(window.received[1].id, WM_REFRESH_RIGHT_PANE);
    EXPECT_EQ(window.received[1].lParam, 9);
    // A send with a window attached returns that window's answer.
    EXPECT_EQ(core.SendMessageToMainWnd(WM_REFRESH_TOOLBAR, 3), LRESULT(WM_REFRESH_TOOLBAR) + 1);
    core.SetMainWindow(nullptr);
}

TEST(CCore, ShowDevicePanelOpensOnceThenRaises)
{
    CCore core;
    RecordingWindow window;
    core.SetMainWindow(&window);
    TestPanel panel(&core);

    // A null panel is ignored.
    core.ShowDevicePanel(nullptr);
    EXPECT_TRUE(window.received.empty());

    // The first show opens the panel and the second raises it; both reach the window without
    // pumping events.
    core.ShowDevicePanel(&panel);
    core.ShowDevicePanel(&panel);
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0].id, WM_OPEN_PANEL_WINDOW);
    EXPECT_EQ(window.received[0].wParam, reinterpret_cast<WPARAM>(&panel));
    EXPECT_EQ(window.received[1].id, WM_RAISE_PANEL_WINDOW);
    EXPECT_EQ(window.received[1].wParam, reinterpret_cast<WPARAM>(&panel));
    EXPECT_EQ(core.GetOpenPanels(), std::vector<CBaseControlPanel*>{&panel});

    // Once its window closed, the next show opens it again.
    core.RemoveOpenPanel(&panel);
    EXPECT_TRUE(core.GetOpenPanels().empty());
    core.ShowDevicePanel(&panel);
    EXPECT_EQ(window.received.back().id, WM_OPEN_PANEL_WINDOW);
    core.SetMainWindow(nullptr);
}

TEST(CCore, OpenPanelListHasNoDuplicatesAndRemoveTakesEveryEntry)
{
    CCore core;
    TestPanel a(&core), b(&core);
    core.AddOpenPanel(&a);
    core.AddOpenPanel(&b);
    // The duplicate and the null are ignored, so the list keeps first-add order without repeats.
    core.AddOpenPanel(&a);
    core.AddOpenPanel(nullptr);
    EXPECT_EQ(core.GetOpenPanels(), (std::vector<CBaseControlPanel*>{&a, &b}));
    core.RemoveOpenPanel(&a);
    EXPECT_EQ(core.GetOpenPanels(), std::vector<CBaseControlPanel*>{&b});
}

TEST(CCore, ClearClipboardsEmptiesEveryFamily)
{
    CCore core;
    // Marks each family's clipboard so a clear that skipped one would leave its mark.
    const std::vector<CFamilyTraits>& families = CFamilyRegistry::Instance().GetFamilies();
    ASSERT_FALSE(families.empty());
    for (const CFamilyTraits& f : families)
        core.GetClipboard(f.familyId).kind = FamilyNumber(f.familyId);
    core.ClearClipboards();
    for (const CFamilyTraits& f : families)
        EXPECT_EQ(core.GetClipboard(f.familyId).kind, 0) << f.name;
}

TEST(CCore, CurrentRemotePageIsNullAtThePageCount)
{
    CCore core;
    // With no pages even the default selection answers null.
    EXPECT_EQ(core.GetCurrentRemotePage(), nullptr);
    core.GetRemoteFile().AddPage(std::make_unique<CRemoteFileBasicPage>());
    core.GetRemoteFile().AddPage(std::make_unique<CRemoteFileBasicPage>());
    EXPECT_EQ(core.GetCurrentRemotePage(), core.GetRemoteFile().GetPage(0));
    core.SetSelectedPage(1);
    EXPECT_EQ(core.GetCurrentRemotePage(), core.GetRemoteFile().GetPage(1));
    // A selection equal to the page count or negative answers null.
    core.SetSelectedPage(2);
    EXPECT_EQ(core.GetCurrentRemotePage(), nullptr);
    core.SetSelectedPage(-1);
    EXPECT_EQ(core.GetCurrentRemotePage(), nullptr);
}

} // namespace c_core_test

namespace c_core_test {

TEST(ShowWarning, KindOneAsksOkOrCancelOthersOnlyOk)
{
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    script->ExpectMessageBox(IDCANCEL);
    script->ExpectMessageBox(IDOK);
    // The script answers in order: kind 1 asks OK or Cancel and returns true only for OK; kind 0
    // shows only OK.
    EXPECT_TRUE(ShowWarning(1, "Continue snapshot recall?"));
    EXPECT_FALSE(ShowWarning(1, "Continue snapshot recall?"));
    EXPECT_TRUE(ShowWarning(0, "This function will not be executed on linked devices"));
    const auto& asked = script->Asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].type, UINT(MB_OKCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(asked[2].type, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(asked[2].text, "This function will not be executed on linked devices");
}

TEST(CCore, TempFilePathIsANewEmptyFile)
{
    // Each call creates a new empty file whose name starts with TempFile; the test removes both.
    const auto a = CCore::MakeTempFilePath();
    const auto b = CCore::MakeTempFilePath();
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_EQ(std::filesystem::file_size(a), 0u);
    EXPECT_EQ(a.filename().string().rfind("TempFile", 0), 0u);
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}

} // namespace c_core_test
