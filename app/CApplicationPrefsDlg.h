#pragma once
// The "Application Preferences" dialog (template 326): edits a copy of the preferences record.
// The caller reads the edited record after OK; Cancel leaves it as it was given. The control
// values are kept here by id, so the dialog's logic is the same whoever shows the controls.
// UI thread only.

#include "core/CAppPreferences.h"

#include <array>

class CApplicationPrefsDlg {
public:
    static constexpr int IDD = 326;
    static constexpr int IDC_LOAD_LAST_FILE = 1015;
    static constexpr int IDC_AUTOSAVE = 1016;
    static constexpr int IDC_AUTOSAVE_MINUTES = 1017;
    static constexpr int IDC_CHECK_FOR_UPDATES = 1018;
    static constexpr int IDC_Q_AS_BANDWIDTH = 1019;
    static constexpr int IDC_GO_ONLINE_READ = 1020;
    static constexpr int IDC_GO_ONLINE_SEND = 1021;
    static constexpr int IDC_GO_ONLINE_ASK = 1022;
    static constexpr int IDC_TEXT_BOXES_AS_FADERS = 1161;
    static constexpr int IDC_DELAY_MILLISECONDS = 1202;
    static constexpr int IDC_DELAY_METRES = 1203;
    static constexpr int IDC_DELAY_FEET = 1204;
    static constexpr int IDC_SHOW_FIR = 1691;
    static constexpr int IDC_SHOW_GLOBAL_MUTE = 1743;

    // The autosave intervals the drop-down list offers, in minutes, in list order.
    static constexpr std::array<int32_t, 5> kAutosaveMinutes = {1, 2, 5, 10, 20};

    // What the controls show; the dialog's state between opening and closing.
    struct Controls {
        bool loadLastFile = false;
        bool autosave = false;
        int autosaveItem = -1; // selected item of the list, -1 none
        bool autosaveListEnabled = false;
        bool checkForUpdates = false;
        bool qAsBandwidth = false;
        bool textBoxesAsFaders = false;
        bool showFir = false;
        bool showGlobalMute = false;
        int delayRadio = IDC_DELAY_MILLISECONDS;
        int goOnlineRadio = IDC_GO_ONLINE_ASK;
    };

    // Takes every field of prefs but the window placement, which the dialog never shows.
    explicit CApplicationPrefsDlg(const CAppPreferences& prefs);

    // Shows the dialog modally; IDOK after Save, IDCANCEL otherwise.
    int DoModal();

    // Sets every control from the record.
    void OnInitDialog();
    // The autosave box was clicked: the interval list follows its new state.
    void OnAutosaveClicked();
    // Save: reads every control back into the record.
    void OnOK();

    Controls& GetControls() { return m_controls; }
    const CAppPreferences& GetPreferences() const { return m_prefs; }

private:
    CAppPreferences m_prefs;
    Controls m_controls;
};
