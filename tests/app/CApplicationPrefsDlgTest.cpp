/*
 * Tests CApplicationPrefsDlg in two ways. OpenedDialog creates it modeless so its controls can be
 * read as it opens. RunDialog runs it modally under a ScopedModalScript, whose scripted actions
 * and button stand in for the user, and returns the record the dialog gives back. The cases cover
 * the autosave interval, the box that enables it, the radio groups, every check box flag, and
 * cancel.
 */
#include "app/CApplicationPrefsDlg.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

using Dlg = CApplicationPrefsDlg;

// The dialog as it opens for a record, shown modeless so its controls can be read.
class OpenedDialog {
public:
    // A failed Create is a non-fatal expectation, so the test goes on to read the controls.
    explicit OpenedDialog(const CAppPreferences& prefs) : m_dlg(prefs) { EXPECT_TRUE(m_dlg.Create()); }
    Dlg* operator->() { return &m_dlg; }

private:
    Dlg m_dlg;
};

// Runs the dialog on prefs with the user's actions and button; the record the caller reads back.
CAppPreferences RunDialog(const CAppPreferences& prefs, std::vector<CDialogAction> actions, int button = IDOK)
{
    // The script answers the one DoModal below: the actions are done in order and then the button
    // is pressed.
    ScopedModalScript modals;
    modals->ExpectDialog(std::move(actions), button);
    Dlg dlg(prefs);
    // DoModal returns the pressed button because that button ends the dialog.
    EXPECT_EQ(dlg.DoModal(), button);
    return dlg.GetPreferences();
}

TEST(CApplicationPrefsDlg, ShowsTheIntervalAsItsListItemAndAnUnknownOneAsTheFirst)
{
    // Each pair is minutes and the expected list index. 1, 2, 5, 10 and 20 map to items 0 to 4,
    // while 3, 0 and -7 are not in the list and show item 0.
    const std::pair<int32_t, int> cases[] = {{1, 0}, {2, 1}, {5, 2}, {10, 3}, {20, 4}, {3, 0}, {0, 0}, {-7, 0}};
    for (const auto& [minutes, item] : cases) {
        CAppPreferences prefs;
        prefs.autosaveMinutes = minutes;
        OpenedDialog dlg(prefs);
        EXPECT_EQ(dlg->GetCount(Dlg::IDC_AUTOSAVE_MINUTES), 5);
        EXPECT_EQ(dlg->GetItemText(Dlg::IDC_AUTOSAVE_MINUTES, 4), "20");
        EXPECT_EQ(dlg->GetCurSel(Dlg::IDC_AUTOSAVE_MINUTES), item) << minutes;
        // Only 0 unchecks autosave; -7 still checks it and enables the list.
        EXPECT_EQ(dlg->IsDlgButtonChecked(Dlg::IDC_AUTOSAVE), minutes != 0 ? BST_CHECKED : BST_UNCHECKED) << minutes;
        EXPECT_EQ(dlg->IsDlgItemEnabled(Dlg::IDC_AUTOSAVE_MINUTES), minutes != 0) << minutes;
    }
}

TEST(CApplicationPrefsDlg, AnIntervalOfThreeMinutesIsSavedAsOne)
{
    CAppPreferences prefs;
    prefs.autosaveMinutes = 3;
    // 3 opens on item 0, which is "1", so pressing OK without touching the list saves 1.
    EXPECT_EQ(RunDialog(prefs, {}).autosaveMinutes, 1);
}

TEST(CApplicationPrefsDlg, TheAutosaveBoxSwitchesTheIntervalOnAndOff)
{
    CAppPreferences prefs;
    prefs.autosaveMinutes = 10;
    {
        OpenedDialog dlg(prefs);
        dlg->SimulateCheck(Dlg::IDC_AUTOSAVE, BST_UNCHECKED);
        EXPECT_FALSE(dlg->IsDlgItemEnabled(Dlg::IDC_AUTOSAVE_MINUTES));
        dlg->SimulateCheck(Dlg::IDC_AUTOSAVE, BST_CHECKED);
        EXPECT_TRUE(dlg->IsDlgItemEnabled(Dlg::IDC_AUTOSAVE_MINUTES));
    }
    // Unchecking saves 0, and choosing item 4 saves 20. Starting from 0, checking the box and
    // choosing item 1 saves 2.
    EXPECT_EQ(RunDialog(prefs, {CDialogAction::Check(Dlg::IDC_AUTOSAVE, BST_UNCHECKED)}).autosaveMinutes, 0);
    EXPECT_EQ(RunDialog(prefs, {CDialogAction::Select(Dlg::IDC_AUTOSAVE_MINUTES, 4)}).autosaveMinutes, 20);
    prefs.autosaveMinutes = 0;
    EXPECT_EQ(RunDialog(prefs, {CDialogAction::Check(Dlg::IDC_AUTOSAVE, BST_CHECKED),
                                CDialogAction::Select(Dlg::IDC_AUTOSAVE_MINUTES, 1)})
                  .autosaveMinutes,
              2);
}

TEST(CApplicationPrefsDlg, RadioGroupsMapToTheirFieldsBothWays)
{
    struct Case {
        int32_t value;
        int delayRadio, goOnlineRadio;
        int32_t savedBack;
    };
    // Each case puts the same value into both fields. 7 shows as the last button of each group and
    // is saved back as 2.
    const Case cases[] = {
        {0, Dlg::IDC_DELAY_MILLISECONDS, Dlg::IDC_GO_ONLINE_READ, 0},
        {1, Dlg::IDC_DELAY_METRES, Dlg::IDC_GO_ONLINE_SEND, 1},
        {2, Dlg::IDC_DELAY_FEET, Dlg::IDC_GO_ONLINE_ASK, 2},
        {7, Dlg::IDC_DELAY_FEET, Dlg::IDC_GO_ONLINE_ASK, 2}, // anything else shows as the last button
    };
    for (const Case& c : cases) {
        CAppPreferences prefs;
        prefs.delayUnit = c.value;
        prefs.goOnlineMode = c.value;
        {
            OpenedDialog dlg(prefs);
            EXPECT_EQ(dlg->GetCheckedRadioButton(Dlg::IDC_DELAY_MILLISECONDS, Dlg::IDC_DELAY_FEET), c.delayRadio);
            EXPECT_EQ(dlg->GetCheckedRadioButton(Dlg::IDC_GO_ONLINE_READ, Dlg::IDC_GO_ONLINE_ASK), c.goOnlineRadio);
        }
        // With no actions, OK writes back the radio button that is shown, so 7 is saved as 2.
        const CAppPreferences saved = RunDialog(prefs, {});
        EXPECT_EQ(saved.delayUnit, c.savedBack) << c.value;
        EXPECT_EQ(saved.goOnlineMode, c.savedBack) << c.value;
    }
    CAppPreferences prefs;
    // Checking a radio button chooses it within its group: metres saves delayUnit 1, and read
    // saves goOnlineMode 0.
    const CAppPreferences chosen = RunDialog(prefs, {CDialogAction::Check(Dlg::IDC_DELAY_METRES, BST_CHECKED),
                                                     CDialogAction::Check(Dlg::IDC_GO_ONLINE_READ, BST_CHECKED)});
    EXPECT_EQ(chosen.delayUnit, 1);
    EXPECT_EQ(chosen.goOnlineMode, 0);
}

TEST(CApplicationPrefsDlg, CheckBoxesRoundTripEveryFlag)
{
    struct Box {
        int id;
        // A pointer to a member lets one loop set and read each flag.
        bool CAppPreferences::*flag;
    };
    const Box boxes[] = {{Dlg::IDC_Q_AS_BANDWIDTH, &CAppPreferences::qAsBandwidth},
                         {Dlg::IDC_TEXT_BOXES_AS_FADERS, &CAppPreferences::textBoxesAsFaders},
                         {Dlg::IDC_SHOW_FIR, &CAppPreferences::showFirConfiguration},
                         {Dlg::IDC_SHOW_GLOBAL_MUTE, &CAppPreferences::showGlobalMute}};
    for (const Box& box : boxes) {
        for (bool on : {false, true}) {
            CAppPreferences prefs;
            prefs.*box.flag = on;
            {
                OpenedDialog dlg(prefs);
                EXPECT_EQ(dlg->IsDlgButtonChecked(box.id), on ? BST_CHECKED : BST_UNCHECKED) << box.id;
            }
            // Each box is switched to the opposite state, so the saved flag must read !on.
            EXPECT_EQ(RunDialog(prefs, {CDialogAction::Check(box.id, on ? BST_UNCHECKED : BST_CHECKED)}).*box.flag, !on)
                << box.id;
        }
    }
    CAppPreferences prefs;
    // These two fields are integers rather than bools, so they are tested separately as 1 to 0 and
    // 0 to 1.
    prefs.loadLastFile = 1;
    prefs.checkForUpdates = 0;
    const CAppPreferences saved = RunDialog(prefs, {CDialogAction::Check(Dlg::IDC_LOAD_LAST_FILE, BST_UNCHECKED),
                                                    CDialogAction::Check(Dlg::IDC_CHECK_FOR_UPDATES, BST_CHECKED)});
    EXPECT_EQ(saved.loadLastFile, 0);
    EXPECT_EQ(saved.checkForUpdates, 1);
}

TEST(CApplicationPrefsDlg, CancelKeepsTheRecordAndThePlacementIsNeverTaken)
{
    CAppPreferences prefs;
    prefs.autosaveMinutes = 5;
    prefs.windowPlacement.showCommand = 1;
    // Cancel keeps autosaveMinutes at 5 despite the unchecked box. The record comes back with a
    // default placement even though the input had showCommand 1.
    const CAppPreferences kept = RunDialog(prefs, {CDialogAction::Check(Dlg::IDC_AUTOSAVE, BST_UNCHECKED)}, IDCANCEL);
    EXPECT_EQ(kept.autosaveMinutes, 5);
    EXPECT_EQ(kept.windowPlacement, CWindowPlacement());
}

} // namespace
