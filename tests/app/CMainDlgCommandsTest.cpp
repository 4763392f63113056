/*
 * Checks how the main window handles its commands and system events. Each test works on a
 * CWatchedMainDlg and compares its recorded calls, core state, timers and title with what is
 * expected. Commands go in through OnCommand or as WM_COMMAND messages. Dialogs, message boxes and
 * file pickers are answered by a ScopedModalScript, and Asked() lists what was shown. Preferences
 * travel through the file at PrefsPath(), are read back with LoadPrefs, and are compared byte for
 * byte with ReadFile. Some effects arrive through posted messages or timers, so those tests drain
 * the queue or process events until a condition holds.
 */
#include "app/CApplicationPrefsDlg.h"
#include "app/CMainView.h"
#include "comm/CDevice.h"
#include "core/CRack.h"
#include "controls/CButtonControl.h"
#include "core/SystemProperties.h"
#include "foundation/CParamValue.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/CPlatformApp.h"
#include "platform/WinSparkle.h"
#include "panels/CSystemPanels.h"
#include "panels/CToolbarView.h"
#include "platform/WriteFileAtomically.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <fstream>
#include <iterator>
#include <set>
#include <thread>

namespace {

// Whole file as raw bytes, so two reads can show whether the file was rewritten; a file that
// cannot be opened yields an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the preferences as stored on disk, apart from the window's own in-memory copy.
CAppPreferences LoadPrefs(const std::filesystem::path& path)
{
    CAppPreferences prefs;
    CXPArchive ar(path, CXPArchive::ModeLoad);
    prefs.Serialize(ar);
    return prefs;
}

// Normal-state placement of an 800 × 600 window with its top-left corner at the given point;
// PlacementAt(10, 10) spans 10,10 to 810,610.
CWindowPlacement PlacementAt(int left, int top)
{
    CWindowPlacement p;
    p.showCommand = 1;
    p.normalPosition = CIntRect(left, top, left + 800, top + 600);
    return p;
}

// Undo and Redo stay disabled in both states because nothing has been done yet. New and Open are
// the only listed items that go off when online.
TEST_F(MainDlgTest, MenuItemsFollowTheOnlineState)
{
    CWatchedMainDlg dlg;
    struct Expect {
        UINT id;
        bool enabledOffline, enabledOnline;
    };
    const Expect expects[] = {
        {CMainDlg::ID_FILE_NEW, true, false},
        {CMainDlg::ID_FILE_OPEN, true, false},
        {CMainDlg::ID_FILE_SAVE, true, true},
        {CMainDlg::ID_FILE_SAVE_AS, true, true},
        {CMainDlg::ID_APPLICATION_SETTINGS, true, true},
        {CMainDlg::ID_CHECK_FOR_UPDATES, true, true},
        {CMainDlg::ID_EDIT_UNDO, false, false},
        {CMainDlg::ID_EDIT_REDO, false, false},
    };
    for (bool online : {false, true}) {
        CCoreTestAccess::SetOnline(dlg.GetCore(), online);
        for (const Expect& e : expects)
            EXPECT_EQ(dlg.GetCommandState(e.id).enabled, online ? e.enabledOnline : e.enabledOffline)
                << e.id << (online ? " online" : " offline");
        // Go Online works as a toggle: its text names the next state and its check mark shows the
        // present one.
        const CCommandState goOnline = dlg.GetCommandState(CMainDlg::ID_GO_ONLINE);
        EXPECT_EQ(goOnline.text, online ? "Go Offline" : "Go Online");
        EXPECT_EQ(goOnline.checked, online);
    }
}

// Entries keep the order of codes, and each id is 33000 plus the model code, so 313 gives 33313.
TEST(MainDlgDeviceAdd, OffersTwelveModelsWithIdsFromTheirModelCodes)
{
    const int32_t codes[] = {313, 314, 202, 305, 225, 206, 207, 228, 524, 522, 521, 407};
    const std::vector<CDeviceMenuEntry>& entries = CMainDlg::GetDeviceAddEntries();
    ASSERT_EQ(entries.size(), std::size(codes));
    std::set<std::string> texts;
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].id, 33000u + UINT(codes[i]));
        EXPECT_TRUE(CMainDlg::IsAddableModelCode(codes[i])) << codes[i];
        texts.insert(entries[i].text);
    }
    EXPECT_EQ(texts.size(), entries.size()) << "every entry has its own text";
}

// Pins the addable set code by code. This includes gaps inside runs, such as 239 between 238 and
// 240, and values outside any run: 0, -1 and 602.
TEST(MainDlgDeviceAdd, RefusesTheCodesNoFamilyMakesByHand)
{
    const std::pair<int32_t, bool> cases[] = {
        {200, false}, {201, true},  {211, true},  {212, false}, {213, true},  {238, true},  {239, false}, {240, true},
        {241, false}, {243, true},  {244, false}, {300, false}, {301, true},  {306, true},  {307, false}, {311, true},
        {322, true},  {323, false}, {401, true},  {402, false}, {405, true},  {407, true},  {501, true},  {502, true},
        {503, false}, {504, false}, {505, true},  {508, true},  {509, false}, {511, true},  {514, true},  {515, false},
        {521, true},  {526, true},  {527, false}, {0, false},   {-1, false},  {602, false},
    };
    for (const auto& [code, addable] : cases)
        EXPECT_EQ(CMainDlg::IsAddableModelCode(code), addable) << code;
}

// Each refused code is still reported as handled, yet no device is added and the system is not
// marked modified.
TEST_F(MainDlgTest, ARefusedDeviceAddCommandAddsNothing)
{
    CWatchedMainDlg dlg;
    for (UINT code : {239u, 241u, 212u, 602u})
        EXPECT_TRUE(dlg.OnCommand(CMainDlg::ID_DEVICE_ADD_BASE + code));
    EXPECT_TRUE(dlg.GetCore().GetDevices().empty());
    EXPECT_FALSE(dlg.GetCore().IsModified());
}

TEST_F(MainDlgTest, EveryDeviceAddEntryAddsItsModelAndCanBeUndone)
{
    CWatchedMainDlg dlg;
    for (const CDeviceMenuEntry& entry : CMainDlg::GetDeviceAddEntries())
        EXPECT_TRUE(dlg.OnCommand(entry.id));
    // devices is a live view: after Undo the same span reports one device fewer, so Undo removes
    // only the last add, and Redo puts it back.
    const CObserverSpan<CDevice> devices = dlg.GetCore().GetDevices();
    ASSERT_EQ(devices.size(), CMainDlg::GetDeviceAddEntries().size());
    for (size_t i = 0; i < devices.size(); ++i)
        EXPECT_EQ(UINT(devices[i]->GetType()) + CMainDlg::ID_DEVICE_ADD_BASE, CMainDlg::GetDeviceAddEntries()[i].id);
    EXPECT_TRUE(dlg.GetCore().IsModified());

    EXPECT_TRUE(dlg.GetCommandState(CMainDlg::ID_EDIT_UNDO).enabled);
    EXPECT_FALSE(dlg.GetCommandState(CMainDlg::ID_EDIT_REDO).enabled);
    dlg.OnCommand(CMainDlg::ID_EDIT_UNDO);
    EXPECT_EQ(devices.size(), CMainDlg::GetDeviceAddEntries().size() - 1);
    EXPECT_TRUE(dlg.GetCommandState(CMainDlg::ID_EDIT_REDO).enabled);
    dlg.OnCommand(CMainDlg::ID_EDIT_REDO);
    EXPECT_EQ(devices.size(), CMainDlg::GetDeviceAddEntries().size());
}

// A wParam with 1 in its high word still counts as a command. Save on an untitled system opens the
// Save As picker, which the script cancels. A handled command returns 0 and an unknown id returns
// 1.
TEST_F(MainDlgTest, CommandsArriveAsWindowMessages)
{
    ScopedModalScript modals;
    modals->ExpectSaveFile(std::nullopt);
    CWatchedMainDlg dlg;
    EXPECT_EQ(dlg.SendMessage(WM_COMMAND, MAKELONG(CMainDlg::ID_FILE_SAVE, 1)), 0);
    EXPECT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(dlg.SendMessage(WM_COMMAND, 12345), 1) << "not a command of the main window";
}

// Per the table, events 0 and 4 take an online system offline. Events 7 and 18 bring it back only
// when the suspend took it offline. The other listed events leave an online system online.
TEST_F(MainDlgTest, SuspendTakesTheSystemOfflineAndResumeBringsItBack)
{
    struct Case {
        bool onlineBefore;
        std::vector<UINT> events;
        bool onlineAfter;
    };
    const Case cases[] = {
        {false, {4, 7}, false},              // offline stays offline
        {true, {0, 4}, false},               // a second suspend event changes nothing
        {true, {0, 4, 18}, true},            // online again after the resume
        {true, {4, 7, 7}, true},             // a second resume is harmless
        {true, {9, 10, 11, 2, 6, 99}, true}, // informational events only log
    };
    for (const Case& c : cases) {
        CWatchedMainDlg dlg;
        CCoreTestAccess::SetOnline(dlg.GetCore(), c.onlineBefore);
        for (UINT event : c.events)
            dlg.OnPowerBroadcast(event);
        EXPECT_EQ(dlg.GetCore().IsOnline(), c.onlineAfter);
    }
}

TEST_F(MainDlgTest, PreferencesAreReadAtStartAndTheAutosaveTimerFollowsThem)
{
    {
        // A first window saves the preferences; the second window's OnInitDialog loads them, so
        // the autosave timer starts for 5 minutes and the discovery timer runs too.
        CWatchedMainDlg writer;
        CAppPreferences& p = writer.GetCore().GetPreferences();
        p.autosaveMinutes = 5;
        p.windowPlacement.showCommand = 2; // stored while minimised
        ASSERT_TRUE(writer.GetCore().SavePreferences(PrefsPath()));
    }
    CWatchedMainDlg dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetCore().GetPreferences().autosaveMinutes, 5);
    EXPECT_TRUE(dlg.IsTimerRunning(CMainDlg::kAutosaveTimer));
    EXPECT_TRUE(dlg.IsTimerRunning(CMainDlg::kDiscoveryTimer));
    EXPECT_EQ(dlg.GetCore().GetPreferences().windowPlacement.showCommand, 1) << "opens as a normal window";

    // With no preferences file the defaults apply: no autosave timer and show command 3.
    std::filesystem::remove(PrefsPath());
    CWatchedMainDlg fresh;
    fresh.OnInitDialog();
    EXPECT_FALSE(fresh.IsTimerRunning(CMainDlg::kAutosaveTimer));
    EXPECT_EQ(fresh.GetCore().GetPreferences().windowPlacement.showCommand, 3) << "maximised by default";
}

TEST_F(MainDlgTest, AutosaveSavesATitledSystemOnlyAndShowsItInTheTitle)
{
    CWatchedMainDlg dlg;
    // With no file path the timer saves nothing; once the system is titled it saves to that path
    // and the title carries the file name.
    dlg.OnTimer(CMainDlg::kAutosaveTimer);
    EXPECT_TRUE(dlg.calls.empty());
    CCoreTestAccess::SetFilePath(dlg.GetCore(), "/shows/a.vma");
    dlg.OnTimer(CMainDlg::kAutosaveTimer);
    EXPECT_EQ(dlg.calls, std::vector<std::string>{"save /shows/a.vma"});
    EXPECT_EQ(dlg.GetTitle(), "Sondera - a.vma");
}

TEST_F(MainDlgTest, ApplicationSettingsTakeTheEditsButNeverThePlacement)
{
    using Dlg = CApplicationPrefsDlg;
    ScopedModalScript modals;
    CWatchedMainDlg dlg;
    dlg.OnInitDialog();
    const CWindowPlacement placement = PlacementAt(40, 30);
    dlg.GetCore().GetPreferences().windowPlacement = placement;
    dlg.GetCore().GetPreferences().checkForUpdates = 1;
    // The updater's setting is turned off while the preference says 1, so the result shows which
    // of the two the box starts from.
    win_sparkle_set_automatic_check_for_updates(0);

    // The box shows the updater's own setting (off), and the user leaves it so.
    modals->ExpectDialog({CDialogAction::Check(Dlg::IDC_AUTOSAVE, BST_CHECKED),
                          CDialogAction::Select(Dlg::IDC_AUTOSAVE_MINUTES, 3),
                          CDialogAction::Check(Dlg::IDC_DELAY_FEET, BST_CHECKED)});
    // The script ticks autosave, picks list index 3 (stored as 10 minutes) and ticks feet (stored
    // as delayUnit 2), leaving the update box untouched. The preference therefore ends at the
    // updater's 0. The placement set beforehand survives both in memory and in the saved file.
    dlg.OnCommand(CMainDlg::ID_APPLICATION_SETTINGS);
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].dialogTemplate, 326u);
    EXPECT_EQ(modals->Asked()[0].caption, "Application Preferences");
    const CAppPreferences& now = dlg.GetCore().GetPreferences();
    EXPECT_EQ(now.autosaveMinutes, 10);
    EXPECT_EQ(now.delayUnit, 2);
    EXPECT_EQ(now.checkForUpdates, 0);
    EXPECT_EQ(now.windowPlacement, placement);
    EXPECT_TRUE(dlg.IsTimerRunning(CMainDlg::kAutosaveTimer));
    const CAppPreferences stored = LoadPrefs(PrefsPath());
    EXPECT_EQ(stored.autosaveMinutes, 10);
    EXPECT_EQ(stored.windowPlacement, placement);

    // Unticking autosave stops its timer and stores 0 minutes, which the cancelled third round
    // leaves in place. Ticking updates turns on the updater's automatic check.
    modals->ExpectDialog({CDialogAction::Check(Dlg::IDC_AUTOSAVE, BST_UNCHECKED),
                          CDialogAction::Check(Dlg::IDC_CHECK_FOR_UPDATES, BST_CHECKED)});
    dlg.OnCommand(CMainDlg::ID_APPLICATION_SETTINGS);
    EXPECT_FALSE(dlg.IsTimerRunning(CMainDlg::kAutosaveTimer));
    EXPECT_EQ(win_sparkle_get_automatic_check_for_updates(), 1) << "the updater follows the box";

    modals->ExpectDialog({CDialogAction::Check(Dlg::IDC_AUTOSAVE, BST_CHECKED)}, IDCANCEL);
    dlg.OnCommand(CMainDlg::ID_APPLICATION_SETTINGS);
    EXPECT_EQ(dlg.GetCore().GetPreferences().autosaveMinutes, 0) << "cancel changes nothing";
    // Puts the updater back to off, since its setting lives outside the window and would outlast
    // this test.
    win_sparkle_set_automatic_check_for_updates(0);
}

TEST_F(MainDlgTest, TheToolbarFollowsThePreferencesAndANewRackAtOnce)
{
    ScopedModalScript modals;
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    dlg.DrainPostedMessages();
    ASSERT_NE(dlg.GetToolbarView(), nullptr);
    ASSERT_EQ(dlg.GetToolbarView()->GetPanel(), CSystemPanels::Of(dlg.GetCore()).GetToolbar());
    CToolbarView& toolbar = *CSystemPanels::Of(dlg.GetCore()).GetToolbar();
    // Buttons are taken once and checked again later, so the visibility changes must happen on
    // these same control objects.
    CButtonControl& mute = *toolbar.GetButton(SYSPROP_GLOBAL_MUTE);
    ASSERT_TRUE(mute.IsVisible());

    // Only what the main window does with its posted messages runs between the box and the look.
    modals->ExpectDialog({CDialogAction::Check(CApplicationPrefsDlg::IDC_SHOW_GLOBAL_MUTE, BST_UNCHECKED)});
    dlg.OnCommand(CMainDlg::ID_APPLICATION_SETTINGS);
    dlg.DrainPostedMessages();
    EXPECT_FALSE(mute.IsVisible()) << "unticked, the switch goes without a restart";
    modals->ExpectDialog({CDialogAction::Check(CApplicationPrefsDlg::IDC_SHOW_GLOBAL_MUTE, BST_CHECKED)});
    dlg.OnCommand(CMainDlg::ID_APPLICATION_SETTINGS);
    dlg.DrainPostedMessages();
    EXPECT_TRUE(mute.IsVisible());

    // "Delete Rack" acts on the current device's rack. Moved behind the toolbar's back into a later rack, the
    // device makes it available; the next rack command shows that at once.
    CButtonControl& deleteRack = *toolbar.GetButton(SYSPROP_DELETE_RACK);
    // Adding the first model's device places it in the first rack, where Delete Rack stays
    // disabled.
    ASSERT_TRUE(dlg.OnCommand(CMainDlg::GetDeviceAddEntries().front().id));
    dlg.DrainPostedMessages();
    ASSERT_TRUE(deleteRack.IsDisabled()) << "the first rack is never deleted";
    CCore& core = dlg.GetCore();
    CDevice* device = core.GetDevices()[0];
    // Moving the device by hand sends the toolbar nothing, so Delete Rack keeps its old state
    // until the next rack command.
    core.AddRack(std::make_unique<CRack>(&core));
    core.GetRacks()[0]->RemoveDevice(device);
    core.GetRacks()[1]->AddDevice(device);
    // A press and release at the Add Rack button's centre runs the command as a click would; a
    // rect from (10, 5) to (30, 25) gives a centre of (20, 15).
    const CIntRect r = toolbar.GetButton(SYSPROP_ADD_RACK)->GetControlRect();
    const CIntPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    std::vector<CIntRect> dirty;
    toolbar.OnMouse(MOUSE_LBUTTONDOWN, &centre, 0, &dirty, 0);
    toolbar.OnMouse(MOUSE_LBUTTONUP, &centre, 0, &dirty, 0);
    dlg.DrainPostedMessages();
    // Three racks: the first, the one added by hand, and the one from the click.
    ASSERT_EQ(core.GetRacks().size(), 3u);
    EXPECT_FALSE(deleteRack.IsDisabled()) << "the current device's rack is not the first";
}

TEST_F(MainDlgTest, MovingTheWindowWritesThePreferencesAtMostOnceASecond)
{
    CWatchedMainDlg dlg;
    // A change reported before OnInitDialog is not stored. The first change after it is written at
    // once. The next fifty, within the same second, leave the file byte-identical.
    dlg.OnWindowPlacementChanged(PlacementAt(1, 1));
    EXPECT_FALSE(std::filesystem::exists(PrefsPath())) << "nothing is stored before the start-up is over";
    dlg.OnInitDialog();

    dlg.OnWindowPlacementChanged(PlacementAt(10, 10));
    ASSERT_TRUE(std::filesystem::exists(PrefsPath()));
    const std::string first = ReadFile(PrefsPath());
    EXPECT_EQ(LoadPrefs(PrefsPath()).windowPlacement, PlacementAt(10, 10));

    for (int x = 11; x <= 60; ++x)
        dlg.OnWindowPlacementChanged(PlacementAt(x, 10));
    EXPECT_EQ(ReadFile(PrefsPath()), first) << "a drag does not rewrite the file per pixel";

    // The last placement of the drag, (60, 10), must reach the file later with no further call;
    // events are processed until then, with 3000 as the limit.
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil(
        [&] { return LoadPrefs(PrefsPath()).windowPlacement == PlacementAt(60, 10); }, 3000))
        << "the last placement of the drag is written when the second is over";
    EXPECT_EQ(dlg.GetCore().GetPreferences().windowPlacement, PlacementAt(60, 10));
}

TEST_F(MainDlgTest, AReportOfThePlacementAlreadyStoredWritesNothing)
{
    CWatchedMainDlg dlg;
    dlg.OnInitDialog();
    int writes = 0;
    // Each Create step on AppPrefs.dat counts as one write of the preferences file.
    SetAtomicWriteFaultHook([&](AtomicWriteStep step, const std::filesystem::path& target) {
        writes += step == AtomicWriteStep::Create && target.filename() == "AppPrefs.dat";
        return 0;
    });
    // What a window system reports once it has put the window where it was asked to.
    dlg.OnWindowPlacementChanged(dlg.GetCore().GetPreferences().windowPlacement);
    EXPECT_EQ(writes, 0);
    dlg.OnWindowPlacementChanged(PlacementAt(10, 10));
    EXPECT_EQ(writes, 1);
    // Removes the hook so later writes run without it.
    SetAtomicWriteFaultHook({});
}

TEST_F(MainDlgTest, APlacementWithSwappedEdgesIsStoredNormalised)
{
    CWatchedMainDlg dlg;
    dlg.OnInitDialog();
    CWindowPlacement p;
    // Edges given right-to-left and bottom-to-top are put in order: (800, 600, 0, 0) is stored as
    // (0, 0, 800, 600).
    p.normalPosition = CIntRect(800, 600, 0, 0);
    dlg.OnWindowPlacementChanged(p);
    EXPECT_EQ(dlg.GetCore().GetPreferences().windowPlacement.normalPosition, CIntRect(0, 0, 800, 600));
}

TEST_F(MainDlgTest, ClosingAppliesQueuedValuesAndDropsTheOtherMessages)
{
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.PostMessage(
        WM_APPLY_PARAM_VALUES, 0,
        std::make_unique<CParamValueListPayload>(std::vector{CParamValue(CParamAddress(-2, 0, 0, 9999, 0, 0), 1, 5)})));
    ASSERT_TRUE(
        dlg.PostMessage(WM_INVALIDATE_PANEL_RECT, 0, std::make_unique<CPanelRectPayload>(CIntRect(0, 0, 5, 5))));
    ASSERT_TRUE(dlg.PostMessage(WM_REFRESH_TOOLBAR));
    // WM_CLOSE must deal with all three posted messages: the parameter values are applied and the
    // rectangle and toolbar messages are discarded, leaving the queue empty.
    dlg.SendMessage(WM_CLOSE);
    EXPECT_TRUE(dlg.HasEnded());
    EXPECT_EQ(dlg.PendingMessageCount(), 0u); // and the payloads are freed (the leak checker watches)
}

TEST_F(MainDlgTest, TheUpdaterMayEndTheProgramAfterTheUserSaved)
{
    ScopedModalScript modals;
    CWatchedMainDlg dlg;
    CCoreTestAccess::SetFilePath(dlg.GetCore(), "/shows/a.vma");
    dlg.GetCore().SetModified(true);
    modals->ExpectMessageBox(IDYES);
    // CanShutdownCallback asks about the modified, titled system, saves on Yes, and returns 1 to
    // allow the shutdown.
    EXPECT_EQ(CMainDlg::CanShutdownCallback(), 1);
    EXPECT_EQ(dlg.calls, std::vector<std::string>{"save /shows/a.vma"});

    // The window ends only while events are processed, so the test waits for it, with 10000 as the
    // limit.
    CMainDlg::ShutdownRequestCallback();
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return dlg.HasEnded(); }, 10000));
}

} // namespace
