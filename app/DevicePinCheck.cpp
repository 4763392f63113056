/*
 * Checks a device PIN in order: first the lock-out test, then the modal PIN dialog, then the core
 * records the outcome.
 */
#include "app/DevicePinCheck.h"

#include "app/CControlPanelPINDlg.h"
#include "core/CCore.h"
#include "platform/CModalService.h"

bool CheckDevicePin(CDevice* device, const std::string& prompt, std::int32_t expected, int maxDigits, CWnd* parent)
{
    CCore* core = CCore::Get();
    if (IsPinLockedOut(device)) {
        MessageBox("PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.", "Sondera",
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CControlPanelPINDlg dialog(prompt, false, false, false, false, 0, device, maxDigits, parent);
    // Cancel returns here, before any attempt is counted or reset.
    if (dialog.DoModal() != IDOK)
        return false;
    if (dialog.GetEnteredPin() == expected) {
        // Without a core the result still holds; only the attempt count is left untouched, on
        // success and on a wrong PIN alike.
        if (core)
            core->ResetPinAttempts(device);
        return true;
    }
    MessageBox("Wrong PIN number", "Sondera", MB_OK | MB_ICONEXCLAMATION);
    if (core)
        core->RecordWrongPin(device);
    return false;
}
