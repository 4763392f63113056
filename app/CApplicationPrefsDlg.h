#pragma once
// The "Application Preferences" dialog (template 326): edits a copy of the preferences record.
// The caller reads the edited record after Save (IDOK); Cancel leaves it as it was given.
// UI thread only.

#include "core/CAppPreferences.h"
#include "platform/CDialog.h"

#include <array>

class CApplicationPrefsDlg : public CDialog {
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

    // Takes every field of prefs but the window placement, which the dialog never shows.
    explicit CApplicationPrefsDlg(const CAppPreferences& prefs, CWnd* parent = nullptr);

    // The record as edited; complete after Save.
    const CAppPreferences& GetPreferences() const { return m_prefs; }

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CAppPreferences m_prefs;
};
