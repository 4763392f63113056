/*
 * Collects a numeric PIN and, when locking, two lock options and a permission word, then hands
 * them to the caller through getters. The option check boxes write their members as they are
 * clicked. The permissions button opens the editor that the device's family registers, if any. OK
 * parses the field and refuses to close while the PIN is zero.
 */
#include "app/CControlPanelPINDlg.h"

#include "comm/CDevice.h"
#include "core/CFamilyViews.h"
#include "panels/CEditControlPanelAccessDlg.h"
#include "platform/CModalService.h"

#include <limits>
#include <memory>

CControlPanelPINDlg::CControlPanelPINDlg(std::string prompt, bool showRecallOption, bool showRestrictedOption,
                                         bool recallAllowed, bool restrictedAllowed, std::uint32_t permissions,
                                         CDevice* device, int maxDigits, CWnd* parent)
    : CDialog(IDD, parent),
      m_prompt(std::move(prompt)),
      m_showRecallOption(showRecallOption),
      m_showRestrictedOption(showRestrictedOption),
      m_recallAllowed(recallAllowed),
      m_restrictedAllowed(restrictedAllowed),
      m_permissions(permissions),
      m_device(device),
      m_maxDigits(maxDigits)
{
    // Updating the members on each click means the getters reflect the boxes without a read-back
    // in OnOK.
    OnClicked(IDC_ALLOW_RECALL, [this] { m_recallAllowed = IsDlgButtonChecked(IDC_ALLOW_RECALL) == BST_CHECKED; });
    OnClicked(IDC_ALLOW_RESTRICTED,
              [this] { m_restrictedAllowed = IsDlgButtonChecked(IDC_ALLOW_RESTRICTED) == BST_CHECKED; });
    OnClicked(IDC_EDIT_PERMISSIONS, [this] { OnEditPermissions(); });
}

std::int32_t CControlPanelPINDlg::ParsePin(const std::string& text)
{
    // The value accumulates in 64 bits so that the overflow test below fires before any 32-bit
    // wrap.
    std::int64_t pin = 0;
    // Parsing stops at the first non-digit. For example, "12a3" gives 12, "abc" or "" gives 0, and
    // "99999999999" gives INT32_MAX.
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        pin = pin * 10 + (c - '0');
        if (pin > std::numeric_limits<std::int32_t>::max())
            return std::numeric_limits<std::int32_t>::max(); // never wraps to a small, guessable number
    }
    return std::int32_t(pin);
}

bool CControlPanelPINDlg::OnInitDialog()
{
    SetDlgItemText(IDC_PROMPT, m_prompt);
    SetLimitText(IDC_PIN, m_maxDigits);
    ShowDlgItem(IDC_ALLOW_RECALL, m_showRecallOption);
    CheckDlgButton(IDC_ALLOW_RECALL, m_recallAllowed ? BST_CHECKED : BST_UNCHECKED);
    ShowDlgItem(IDC_ALLOW_RESTRICTED, m_showRestrictedOption);
    ShowDlgItem(IDC_EDIT_PERMISSIONS, m_showRestrictedOption);
    CheckDlgButton(IDC_ALLOW_RESTRICTED, m_restrictedAllowed ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemFocus(IDC_PIN);
    // Returning false keeps the focus set on the PIN field above instead of letting the dialog
    // choose a control.
    return false;
}

void CControlPanelPINDlg::OnEditPermissions()
{
    // Each family edits its own permission word; a family without an editor keeps the word as it is.
    if (m_device == nullptr)
        return;
    // Families without a registered entry, or whose entry has no editor factory, get no editor.
    const CFamilyViews* views = CFamilyViewRegistry::Instance().Find(m_device->GetFamilyId());
    if (views == nullptr || !views->makePermissionsDialog)
        return;
    // The editor is owned here and destroyed when the method returns. Only OK replaces
    // m_permissions.
    std::unique_ptr<CEditControlPanelAccessDlg> dialog = views->makePermissionsDialog(m_permissions, m_device, this);
    if (dialog && dialog->DoModal() == IDOK)
        m_permissions = dialog->GetPermissions();
}

void CControlPanelPINDlg::OnOK()
{
    m_pin = ParsePin(GetDlgItemText(IDC_PIN));
    // Empty text, "0" and text that does not start with a digit all parse to 0, so each is refused
    // and the dialog stays open.
    if (m_pin == 0) {
        MessageBox("You must enter a PIN number", "Sondera", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CDialog::OnOK();
}
