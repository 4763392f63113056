#include "app/CApplicationPrefsDlg.h"

#include "platform/CModalService.h" // IDOK, IDCANCEL

CApplicationPrefsDlg::CApplicationPrefsDlg(const CAppPreferences& prefs) {
    m_prefs = prefs;
}

int CApplicationPrefsDlg::DoModal() {
    OnInitDialog();
    // The platform layer does not show template dialogs yet: nothing is shown and nothing changes.
    return IDCANCEL;
}

void CApplicationPrefsDlg::OnInitDialog() {
    Controls& c = m_controls;
    c.loadLastFile = m_prefs.loadLastFile == 1;
    c.autosave = m_prefs.autosaveMinutes != 0;
    // An interval the list does not offer shows as its first item.
    c.autosaveItem = 0;
    for (size_t i = 0; i < kAutosaveMinutes.size(); ++i)
        if (kAutosaveMinutes[i] == m_prefs.autosaveMinutes)
            c.autosaveItem = int(i);
    c.autosaveListEnabled = c.autosave;
    c.checkForUpdates = m_prefs.checkForUpdates == 1;
    c.qAsBandwidth = m_prefs.qAsBandwidth;
    c.textBoxesAsFaders = m_prefs.textBoxesAsFaders;
    c.showFir = m_prefs.showFirConfiguration;
    c.showGlobalMute = m_prefs.showGlobalMute;
    c.delayRadio = m_prefs.delayUnit == 0   ? IDC_DELAY_MILLISECONDS
                   : m_prefs.delayUnit == 1 ? IDC_DELAY_METRES
                                            : IDC_DELAY_FEET;
    c.goOnlineRadio = m_prefs.goOnlineMode == 0   ? IDC_GO_ONLINE_READ
                      : m_prefs.goOnlineMode == 1 ? IDC_GO_ONLINE_SEND
                                                  : IDC_GO_ONLINE_ASK;
}

void CApplicationPrefsDlg::OnAutosaveClicked() { m_controls.autosaveListEnabled = m_controls.autosave; }

void CApplicationPrefsDlg::OnOK() {
    const Controls& c = m_controls;
    m_prefs.loadLastFile = c.loadLastFile ? 1 : 0;
    if (!c.autosave)
        m_prefs.autosaveMinutes = 0;
    else if (c.autosaveItem >= 0 && size_t(c.autosaveItem) < kAutosaveMinutes.size())
        m_prefs.autosaveMinutes = kAutosaveMinutes[size_t(c.autosaveItem)];
    m_prefs.checkForUpdates = c.checkForUpdates ? 1 : 0;
    m_prefs.qAsBandwidth = c.qAsBandwidth;
    m_prefs.textBoxesAsFaders = c.textBoxesAsFaders;
    m_prefs.showFirConfiguration = c.showFir;
    m_prefs.showGlobalMute = c.showGlobalMute;
    m_prefs.delayUnit = c.delayRadio == IDC_DELAY_MILLISECONDS ? 0 : c.delayRadio == IDC_DELAY_METRES ? 1 : 2;
    m_prefs.goOnlineMode = c.goOnlineRadio == IDC_GO_ONLINE_READ ? 0 : c.goOnlineRadio == IDC_GO_ONLINE_SEND ? 1 : 2;
}
