/*
 * Shows a copy of the preferences in check boxes, a drop-down list and two radio groups, then
 * writes the controls back into that copy on OK. The autosave check box enables or disables the
 * interval list, both when the dialog opens and each time it is clicked. Fields stored as integers
 * are turned into check or radio states one way and back the other way, so the caller reads a
 * complete record from GetPreferences.
 */
#include "app/CApplicationPrefsDlg.h"

CApplicationPrefsDlg::CApplicationPrefsDlg(const CAppPreferences& prefs, CWnd* parent) : CDialog(IDD, parent)
{
    m_prefs = prefs;
    // Registered in the constructor so the list follows the check box while the dialog is open;
    // OnInitDialog sets the starting enabled state separately.
    OnClicked(IDC_AUTOSAVE,
              [this] { EnableDlgItem(IDC_AUTOSAVE_MINUTES, IsDlgButtonChecked(IDC_AUTOSAVE) == BST_CHECKED); });
}

bool CApplicationPrefsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const auto check = [this](int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); };
    // A check box is checked only when the value is exactly 1. Any other value, such as 2, shows
    // unchecked and is saved back as 0.
    check(IDC_LOAD_LAST_FILE, m_prefs.loadLastFile == 1);
    check(IDC_AUTOSAVE, m_prefs.autosaveMinutes != 0);
    ResetContent(IDC_AUTOSAVE_MINUTES);
    for (int32_t minutes : kAutosaveMinutes)
        AddString(IDC_AUTOSAVE_MINUTES, std::to_string(minutes));
    // An interval the list does not offer shows as its first item.
    int item = 0;
    // The loop finds the list position of the stored interval. For example, 10 minutes selects
    // item 3. Zero or an unlisted value such as 7 leaves item 0, which is "1", selected.
    for (size_t i = 0; i < kAutosaveMinutes.size(); ++i)
        if (kAutosaveMinutes[i] == m_prefs.autosaveMinutes)
            item = int(i);
    SetCurSel(IDC_AUTOSAVE_MINUTES, item);
    EnableDlgItem(IDC_AUTOSAVE_MINUTES, m_prefs.autosaveMinutes != 0);
    check(IDC_CHECK_FOR_UPDATES, m_prefs.checkForUpdates == 1);
    check(IDC_Q_AS_BANDWIDTH, m_prefs.qAsBandwidth);
    check(IDC_TEXT_BOXES_AS_FADERS, m_prefs.textBoxesAsFaders);
    check(IDC_SHOW_FIR, m_prefs.showFirConfiguration);
    check(IDC_SHOW_GLOBAL_MUTE, m_prefs.showGlobalMute);
    // A delayUnit of 0 or 1 picks its own button, and any other value picks feet. goOnlineMode
    // below is mapped the same way.
    CheckRadioButton(IDC_DELAY_MILLISECONDS, IDC_DELAY_FEET,
                     m_prefs.delayUnit == 0   ? IDC_DELAY_MILLISECONDS
                     : m_prefs.delayUnit == 1 ? IDC_DELAY_METRES
                                              : IDC_DELAY_FEET);
    CheckRadioButton(IDC_GO_ONLINE_READ, IDC_GO_ONLINE_ASK,
                     m_prefs.goOnlineMode == 0   ? IDC_GO_ONLINE_READ
                     : m_prefs.goOnlineMode == 1 ? IDC_GO_ONLINE_SEND
                                                 : IDC_GO_ONLINE_ASK);
    return true;
}

void CApplicationPrefsDlg::OnOK()
{
    const auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    m_prefs.loadLastFile = checked(IDC_LOAD_LAST_FILE) ? 1 : 0;
    if (!checked(IDC_AUTOSAVE)) {
        m_prefs.autosaveMinutes = 0;
    } else {
        const int item = GetCurSel(IDC_AUTOSAVE_MINUTES);
        // If no item is selected, GetCurSel gives -1 and the interval keeps its previous value.
        if (item >= 0 && size_t(item) < kAutosaveMinutes.size())
            m_prefs.autosaveMinutes = kAutosaveMinutes[size_t(item)];
    }
    m_prefs.checkForUpdates = checked(IDC_CHECK_FOR_UPDATES) ? 1 : 0;
    m_prefs.qAsBandwidth = checked(IDC_Q_AS_BANDWIDTH);
    m_prefs.textBoxesAsFaders = checked(IDC_TEXT_BOXES_AS_FADERS);
    m_prefs.showFirConfiguration = checked(IDC_SHOW_FIR);
    m_prefs.showGlobalMute = checked(IDC_SHOW_GLOBAL_MUTE);
    // Exactly one radio button of each group is checked, so the chain maps the buttons back to 0,
    // 1 or 2.
    m_prefs.delayUnit = checked(IDC_DELAY_MILLISECONDS) ? 0 : checked(IDC_DELAY_METRES) ? 1 : 2;
    m_prefs.goOnlineMode = checked(IDC_GO_ONLINE_READ) ? 0 : checked(IDC_GO_ONLINE_SEND) ? 1 : 2;
    CDialog::OnOK();
}
