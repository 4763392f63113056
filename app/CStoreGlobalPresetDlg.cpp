/*
 * Asks for a preset number, with the spin box and the text both starting at 30. On OK the typed
 * number is clamped and the user must confirm the erase before the dialog ends with IDOK.
 */
#include "app/CStoreGlobalPresetDlg.h"

#include "core/CCore.h"

#include <algorithm>
#include <cstdio>

CStoreGlobalPresetDlg::CStoreGlobalPresetDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

bool CStoreGlobalPresetDlg::OnInitDialog()
{
    SetRange(IDC_NUMBER_SPIN, kFirstNumber, kLastNumber);
    SetPos(IDC_NUMBER_SPIN, kLastNumber);
    SetDlgItemInt(IDC_NUMBER, kLastNumber);
    return true;
}

void CStoreGlobalPresetDlg::OnOK()
{
    bool ok = false;
    int number = GetDlgItemInt(IDC_NUMBER, &ok);
    // Text that is not a number falls back to 30. The clamp then turns 0 into 1 and 45 into 30, so
    // the stored index is always 0 to 29.
    if (!ok)
        number = kLastNumber;
    number = std::clamp(number, kFirstNumber, kLastNumber);
    char question[64];
    std::snprintf(question, sizeof(question), "This will erase all presets at number %d, OK?", number);
    if (!ShowWarning(1, question)) {
        EndDialog(IDCANCEL);
        return;
    }
    m_presetIndex = number - 1;
    EndDialog(IDOK);
}
