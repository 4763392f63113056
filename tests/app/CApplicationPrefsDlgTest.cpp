#include "app/CApplicationPrefsDlg.h"

#include <gtest/gtest.h>

namespace {

using Dlg = CApplicationPrefsDlg;

TEST(CApplicationPrefsDlg, ShowsTheIntervalAsItsListItemAndAnUnknownOneAsTheFirst) {
    const std::pair<int32_t, int> cases[] = {{1, 0}, {2, 1}, {5, 2}, {10, 3}, {20, 4}, {3, 0}, {0, 0}, {-7, 0}};
    for (const auto& [minutes, item] : cases) {
        CAppPreferences prefs;
        prefs.autosaveMinutes = minutes;
        Dlg dlg(prefs);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.GetControls().autosaveItem, item) << minutes;
        EXPECT_EQ(dlg.GetControls().autosave, minutes != 0) << minutes;
        EXPECT_EQ(dlg.GetControls().autosaveListEnabled, minutes != 0) << minutes;
    }
}

TEST(CApplicationPrefsDlg, AnIntervalOfThreeMinutesIsSavedAsOne) {
    CAppPreferences prefs;
    prefs.autosaveMinutes = 3;
    Dlg dlg(prefs);
    dlg.OnInitDialog();
    dlg.OnOK();
    EXPECT_EQ(dlg.GetPreferences().autosaveMinutes, 1);
}

TEST(CApplicationPrefsDlg, TheAutosaveBoxSwitchesTheIntervalOnAndOff) {
    CAppPreferences prefs;
    prefs.autosaveMinutes = 10;
    Dlg dlg(prefs);
    dlg.OnInitDialog();
    dlg.GetControls().autosave = false;
    dlg.OnAutosaveClicked();
    EXPECT_FALSE(dlg.GetControls().autosaveListEnabled);
    dlg.OnOK();
    EXPECT_EQ(dlg.GetPreferences().autosaveMinutes, 0);

    dlg.GetControls().autosave = true;
    dlg.OnAutosaveClicked();
    EXPECT_TRUE(dlg.GetControls().autosaveListEnabled);
    dlg.GetControls().autosaveItem = 4;
    dlg.OnOK();
    EXPECT_EQ(dlg.GetPreferences().autosaveMinutes, 20);

    // Without a selection the interval keeps its value.
    dlg.GetControls().autosaveItem = -1;
    dlg.OnOK();
    EXPECT_EQ(dlg.GetPreferences().autosaveMinutes, 20);
}

TEST(CApplicationPrefsDlg, RadioGroupsMapToTheirFieldsBothWays) {
    struct Case {
        int32_t value;
        int delayRadio, goOnlineRadio;
        int32_t savedBack;
    };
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
        Dlg dlg(prefs);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.GetControls().delayRadio, c.delayRadio) << c.value;
        EXPECT_EQ(dlg.GetControls().goOnlineRadio, c.goOnlineRadio) << c.value;
        dlg.OnOK();
        EXPECT_EQ(dlg.GetPreferences().delayUnit, c.savedBack) << c.value;
        EXPECT_EQ(dlg.GetPreferences().goOnlineMode, c.savedBack) << c.value;
    }
}

TEST(CApplicationPrefsDlg, CheckBoxesRoundTripEveryFlag) {
    CAppPreferences prefs;
    prefs.loadLastFile = 1;
    prefs.checkForUpdates = 0;
    prefs.qAsBandwidth = true;
    prefs.textBoxesAsFaders = false;
    prefs.showFirConfiguration = true;
    prefs.showGlobalMute = false;
    Dlg dlg(prefs);
    dlg.OnInitDialog();
    const Dlg::Controls& c = dlg.GetControls();
    EXPECT_TRUE(c.loadLastFile);
    EXPECT_FALSE(c.checkForUpdates);
    EXPECT_TRUE(c.qAsBandwidth);
    EXPECT_FALSE(c.textBoxesAsFaders);
    EXPECT_TRUE(c.showFir);
    EXPECT_FALSE(c.showGlobalMute);

    Dlg::Controls& edit = dlg.GetControls();
    edit.loadLastFile = false;
    edit.checkForUpdates = true;
    edit.qAsBandwidth = false;
    edit.textBoxesAsFaders = true;
    edit.showFir = false;
    edit.showGlobalMute = true;
    dlg.OnOK();
    const CAppPreferences& out = dlg.GetPreferences();
    EXPECT_EQ(out.loadLastFile, 0);
    EXPECT_EQ(out.checkForUpdates, 1);
    EXPECT_FALSE(out.qAsBandwidth);
    EXPECT_TRUE(out.textBoxesAsFaders);
    EXPECT_FALSE(out.showFirConfiguration);
    EXPECT_TRUE(out.showGlobalMute);
}

TEST(CApplicationPrefsDlg, NeverTakesTheWindowPlacement) {
    CAppPreferences prefs;
    prefs.windowPlacement.showCommand = 1;
    prefs.windowPlacement.normalPosition = CIntRect(5, 5, 50, 50);
    Dlg dlg(prefs);
    EXPECT_EQ(dlg.GetPreferences().windowPlacement, CWindowPlacement());
}

} // namespace
