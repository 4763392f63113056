/*
 * Each choice button sets only its own flag and then ends with IDOK. Any other way of closing
 * leaves both flags false.
 */
#include "app/CNewSnapshotDlg.h"

CNewSnapshotDlg::CNewSnapshotDlg(std::string question, CWnd* parent)
    : CDialog(kTemplateId, parent), m_question(std::move(question))
{
    OnClicked(IDC_CREATE_NEW, [this] { OnCreateNew(); });
    OnClicked(IDC_OVERWRITE, [this] { OnOverwrite(); });
}

bool CNewSnapshotDlg::OnInitDialog()
{
    // Set here, once the controls exist.
    SetDlgItemText(IDC_QUESTION, m_question);
    return true;
}

void CNewSnapshotDlg::OnCreateNew()
{
    m_createNew = true;
    EndDialog(IDOK);
}

void CNewSnapshotDlg::OnOverwrite()
{
    m_overwrite = true;
    EndDialog(IDOK);
}
