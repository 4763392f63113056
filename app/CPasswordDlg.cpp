/*
 * Shows the prompt with an emptied field, and keeps what was typed when OK is pressed.
 */
#include "app/CPasswordDlg.h"

CPasswordDlg::CPasswordDlg(std::string prompt, CWnd* parent) : CDialog(IDD, parent), m_prompt(std::move(prompt)) {}

bool CPasswordDlg::OnInitDialog()
{
    SetDlgItemText(IDC_PROMPT, m_prompt);
    SetDlgItemText(IDC_PASSWORD, "");
    SetDlgItemFocus(IDC_PASSWORD);
    // Returns false after placing the focus itself.
    return false;
}

void CPasswordDlg::OnOK()
{
    m_password = GetDlgItemText(IDC_PASSWORD);
    CDialog::OnOK();
}
