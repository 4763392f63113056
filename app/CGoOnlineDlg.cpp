#include "app/CGoOnlineDlg.h"

#include "core/CCore.h"
#include "platform/CModalService.h" // IDOK, IDCANCEL

int CGoOnlineDlg::DoModal() {
    OnInitDialog();
    // The platform layer does not show template dialogs yet: the dialog counts as cancelled.
    return IDCANCEL;
}

void CGoOnlineDlg::OnInitDialog() {
    m_controls.radio = IDC_GET_FROM_DEVICES;
    m_controls.remember = false;
}

void CGoOnlineDlg::OnOK() {
    m_getFromDevices = m_controls.radio == IDC_GET_FROM_DEVICES;
    m_remember = m_controls.remember;
}

bool AskGoOnlineChoice(bool& readFromDevices, bool& remember) {
    CGoOnlineDlg dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    readFromDevices = dialog.GetFromDevices();
    remember = dialog.GetRemember();
    return true;
}
