// The PIN: the check before the panel opens and the lock command that locks and unlocks the device.

#include "devices/q5m/CQ5MDevice.h"

#include "core/IFamilyHost.h"
#include "devices/shared/DeviceLockCommand.h"
#include "core/IUserInterface.h"
#include "devices/shared/DeviceLockCommand.h"
#include "foundation/Messages.h"
#include "core/IDevicePanel.h"

namespace {

// The PIN is the low 16 bits of the lock word and is handed to the PIN check as it stands.
constexpr std::uint32_t kPinBits = 0xFFFF;
// When this lock-word bit is set, the panel opens without a PIN even while the device is locked.
constexpr std::uint32_t kRestrictedAccessAllowed = 0x20000;
constexpr std::int32_t kSetPermissionsCommand = 133;
// The one model whose front panel offers the recall of presets while locked.
constexpr std::int32_t kModelWithFrontPanelRecall = 201;

} // namespace

bool CQ5MDevice::CheckPanelAccess()
{
    // The panel opens without a prompt when the device is unlocked. Otherwise a missing user
    // interface fails the check and keeps the panel closed.
    if (!IsLocked() || (m_info.lockWord & kRestrictedAccessAllowed) != 0)
        return true;
    IUserInterface* ui = IUserInterface::Get();
    return ui && ui->CheckDevicePin(this, "Enter PIN number to open control panel",
                                    std::int32_t(m_info.lockWord & kPinBits), 4);
}

void CQ5MDevice::ShowControlPanel()
{
    if (!CheckPanelAccess())
        return;
    if (m_core)
        m_core->ShowDevicePanel(GetControlPanel());
}

void CQ5MDevice::RunLockCommand()
{
    const CLockCommandResult result =
        RunDeviceLockCommand(*this, m_info.lockWord, m_info.permissionWord, m_type == kModelWithFrontPanelRecall);
    switch (result.action) {
    case CLockCommandResult::Action::Unlock:
        // No permission message: the device keeps the permissions it has.
        m_info.lockWord = result.lockWord;
        // Only the new lock word goes to the device, through QueueLocked; the cached lock word
        // changes before the message is queued.
        QueueLocked(Request(-1, DEVCMD_SET_LOCK, std::int32_t(m_info.lockWord)));
        RefreshPanelPage();
        RepaintPanel();
        break;
    case CLockCommandResult::Action::Lock:
        SetLock(result.lockWord, result.permissions);
        break;
    case CLockCommandResult::Action::None:
        break;
    }
}

void CQ5MDevice::SetLock(std::uint32_t lockWord, std::uint32_t permissions)
{
    // Undo and redo history is cleared before any lock message is queued.
    if (m_core)
        m_core->ClearUndoRedo();
    {
        // Both commands are queued while holding the device mutex, the lock word before the
        // permissions, and the cached words change only afterwards.
        std::lock_guard guard(GetMutex());
        QueueMessage(Request(-1, DEVCMD_SET_LOCK, std::int32_t(lockWord)));
        QueueMessage(Request(-1, kSetPermissionsCommand, std::int32_t(permissions)));
    }
    m_info.lockWord = lockWord;
    m_info.permissionWord = permissions;
    RefreshPanelPage();
    RepaintPanel();
    if (m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_TOOLBAR);
}
