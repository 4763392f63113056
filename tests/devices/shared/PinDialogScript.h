#pragma once
// The answers a test scripts for the program's PIN dialog, which every family's lock command and panel access
// run through: the PIN alone (unlocking, confirming, opening a panel), or the PIN with the restricted-access box
// set as the lock should have it.

#include "app/CControlPanelPINDlg.h"
#include "tests/support/ScopedModalScript.h"

#include <vector>

inline void AnswerPin(ScopedModalScript& modals, const char* pin)
{
    modals->ExpectDialog({CDialogAction::SetText(CControlPanelPINDlg::IDC_PIN, pin)}, IDOK);
}

inline void AnswerPinToLock(ScopedModalScript& modals, const char* pin, bool restricted)
{
    modals->ExpectDialog(
        {CDialogAction::SetText(CControlPanelPINDlg::IDC_PIN, pin),
         CDialogAction::Check(CControlPanelPINDlg::IDC_ALLOW_RESTRICTED, restricted ? BST_CHECKED : BST_UNCHECKED)},
        IDOK);
}
