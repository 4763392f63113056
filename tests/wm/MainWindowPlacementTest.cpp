// The main window's placement under a real X server and window manager (openbox), where the frame is added by the
// window manager only after the window is shown: each start puts the window where the last one left it, frame and
// size, maximised or not, and a drag of the title bar right after a start moves it.
#include "platform/CPlatformApp.h"
#include "platform/testing/WindowFrames.h"
#include "tests/app/MainDlgFixture.h"

#include <cstdlib>
#include <string>

namespace {

RECT NormalFrame(const CWnd& window)
{
    WINDOWPLACEMENT placement;
    EXPECT_TRUE(window.GetWindowPlacement(&placement));
    return placement.rcNormalPosition;
}

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class WindowManagerTest : public MainDlgTest {
protected:
    // One start of the program: the main window opens from the stored preferences and is framed by the window
    // manager; what the test does then happens; the window closes, storing its placement for the next start.
    template <typename During>
    void Start(During during)
    {
        CWatchedMainDlg dlg;
        ASSERT_TRUE(dlg.Create());
        dlg.OnInitDialog();
        ASSERT_TRUE(WaitUntilFramed(dlg, 10000)) << "the window manager framed no window";
        during(dlg);
    }

    // The preferences the first start reads.
    void Store(int showCommand, const RECT& frame)
    {
        CWatchedMainDlg dlg;
        CWindowPlacement& placement = dlg.GetCore().GetPreferences().windowPlacement;
        placement.showCommand = showCommand;
        placement.normalPosition = CIntRect(frame.left, frame.top, frame.right, frame.bottom);
        std::filesystem::create_directories(PrefsPath().parent_path());
        ASSERT_TRUE(dlg.GetCore().SavePreferences(PrefsPath()));
    }
};

TEST_F(WindowManagerTest, TheWindowComesBackWhereItWasAcrossRestarts)
{
    const RECT frames[] = {
        {200, 100, 1100, 700},
        {0, 0, 900, 650}, // at the top of the screen, title bar and all
        {640, 0, 1302, 500},
    };
    for (const RECT& frame : frames) {
        SCOPED_TRACE(Text(frame));
        Store(SW_SHOWNORMAL, frame);
        for (int start = 0; start < 4; ++start) {
            SCOPED_TRACE(start);
            Start([&](CWatchedMainDlg& dlg) {
                EXPECT_EQ(Text(NormalFrame(dlg)), Text(frame));
                // The window system tells the client area's place once the frame is drawn around it, on a busy
                // machine after the frame's own notices: waited for, bounded, rather than read once.
                RECT client{};
                const bool below = CPlatformApp::ProcessEventsUntil(
                    [&] {
                        dlg.GetWindowRect(&client);
                        return client.top > frame.top;
                    },
                    5000);
                EXPECT_TRUE(below) << "the title bar stands above the client area, on the screen: client top "
                                   << client.top;
            });
        }
    }
}

TEST_F(WindowManagerTest, AWindowLeftMaximisedComesBackMaximisedAndRestoresToItsFrame)
{
    const RECT frame{300, 0, 1000, 560};
    Store(SW_SHOWMAXIMIZED, frame);
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        Start([&](CWatchedMainDlg& dlg) {
            WINDOWPLACEMENT placement;
            ASSERT_TRUE(dlg.GetWindowPlacement(&placement));
            EXPECT_EQ(placement.showCmd, UINT(SW_SHOWMAXIMIZED));
            EXPECT_EQ(Text(placement.rcNormalPosition), Text(frame));
        });
    }
    Start([&](CWatchedMainDlg& dlg) {
        dlg.ShowWindow(SW_RESTORE);
        EXPECT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return Text(NormalFrame(dlg)) == Text(frame); }, 5000))
            << Text(NormalFrame(dlg));
        WINDOWPLACEMENT placement;
        ASSERT_TRUE(dlg.GetWindowPlacement(&placement));
        EXPECT_EQ(placement.showCmd, UINT(SW_SHOWNORMAL));
    });
    Start([&](CWatchedMainDlg& dlg) { EXPECT_EQ(Text(NormalFrame(dlg)), Text(frame)) << "restored, it stays so"; });
}

TEST_F(WindowManagerTest, TheFirstDragOfTheTitleBarAfterAStartMovesTheWindow)
{
    const RECT frame{200, 100, 1000, 700};
    const RECT dragged{350, 180, 1150, 780};
    Store(SW_SHOWNORMAL, frame);
    Start([&](CWatchedMainDlg& dlg) {
        ASSERT_EQ(Text(NormalFrame(dlg)), Text(frame));
        // The user's drag, done by the window manager: press on the title bar, move in a few steps, release.
        const int x = frame.left + 200;
        const int y = frame.top + 8;
        std::string drag = "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                           " sleep 0.1 mousedown 1 sleep 0.1";
        for (int step = 1; step <= 5; ++step)
            drag += " mousemove --sync " + std::to_string(x + 30 * step) + " " + std::to_string(y + 16 * step) +
                    " sleep 0.05";
        drag += " mouseup 1";
        ASSERT_EQ(std::system(drag.c_str()), 0) << drag;
        EXPECT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return Text(NormalFrame(dlg)) == Text(dragged); }, 5000))
            << Text(NormalFrame(dlg));
        // Long after the start, nothing puts it back.
        CPlatformApp::ProcessEventsUntil([] { return false; }, 2500);
        EXPECT_EQ(Text(NormalFrame(dlg)), Text(dragged));
    });
    Start([&](CWatchedMainDlg& dlg) { EXPECT_EQ(Text(NormalFrame(dlg)), Text(dragged)); });
}

TEST_F(WindowManagerTest, AFrameWhoseTitleBarIsOffEveryScreenIsMovedOntoOne)
{
    const RECT frames[] = {{100, -300, 900, 300}, {5000, 100, 5800, 700}, {100, -20, 900, 580}};
    for (const RECT& frame : frames) {
        SCOPED_TRACE(Text(frame));
        Store(SW_SHOWNORMAL, frame);
        Start([&](CWatchedMainDlg& dlg) {
            const RECT placed = NormalFrame(dlg);
            EXPECT_GE(placed.top, 0) << Text(placed);
            EXPECT_LT(placed.left, 1600 - 80) << Text(placed);
            EXPECT_EQ(placed.right - placed.left, frame.right - frame.left);
            EXPECT_EQ(placed.bottom - placed.top, frame.bottom - frame.top);
        });
    }
}

} // namespace
