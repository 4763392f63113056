/*
 * Starts with "get from devices" selected and "remember" cleared, and on OK records both so the
 * caller can read them.
 */
#include "app/CGoOnlineDlg.h"

CGoOnlineDlg::CGoOnlineDlg(CWnd* parent) : CDialog(IDD, parent) {}

bool CGoOnlineDlg::OnInitDialog()
{
    CheckRadioButton(IDC_GET_FROM_DEVICES, IDC_SEND_FROM_FILE, IDC_GET_FROM_DEVICES);
    CheckDlgButton(IDC_REMEMBER, BST_UNCHECKED);
    return true;
}

void CGoOnlineDlg::OnOK()
{
    m_getFromDevices = IsDlgButtonChecked(IDC_GET_FROM_DEVICES) == BST_CHECKED;
    m_remember = IsDlgButtonChecked(IDC_REMEMBER) == BST_CHECKED;
    CDialog::OnOK();
}
