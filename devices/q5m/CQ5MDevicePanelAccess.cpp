#include "devices/q5m/CQ5MDevice.h"

#include "core/CCore.h"
#include "core/IUserInterface.h"

namespace {

constexpr std::uint32_t kPinBits = 0xFFFF;
constexpr std::uint32_t kRestrictedAccessAllowed = 0x20000;

} // namespace

bool CQ5MDevice::CheckPanelAccess()
{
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
