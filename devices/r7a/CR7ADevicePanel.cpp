// The R7A device's side of its control panel: the maker the panel library hands over, the panel's life and
// the model tests the panel asks.
#include "devices/r7a/CR7ADevice.h"

#include "core/CCore.h"
#include "devices/r7a/IR7APanel.h"
#include "platform/CPlatformApp.h"

#include <cassert>

namespace {

CR7ADevice::PanelMaker& Maker()
{
    static CR7ADevice::PanelMaker maker;
    return maker;
}

} // namespace

void CR7ADevice::SetPanelMaker(PanelMaker maker) { Maker() = std::move(maker); }

CR7ADevice::~CR7ADevice() = default;

void CR7ADevice::CreatePanel()
{
    if (!Maker())
        return;
    assert(CPlatformApp::IsUiThread() && "R7A devices are made on the user-interface thread, their panels too");
    m_panel = Maker()(*this, dynamic_cast<CCore*>(GetOwner()));
}

CBaseControlPanel* CR7ADevice::GetControlPanel() { return m_panel ? m_panel->GetControlPanel() : nullptr; }

void CR7ADevice::ShowControlPanel()
{
    if (CCore* core = dynamic_cast<CCore*>(GetOwner()); core != nullptr && m_panel)
        core->ShowDevicePanel(m_panel->GetControlPanel());
}

bool CR7ADevice::HasInputModeSelection() const
{
    const int32_t code = m_type;
    return code == 235 || code == 301 || (code >= 304 && code <= 306) || (code >= 311 && code <= 318) ||
           (code >= 320 && code <= 322);
}

bool CR7ADevice::HasOutputModeSelection() const
{
    const int32_t code = m_type;
    return code == 235 || code == 301 || code == 304 || code == 305 || (code >= 311 && code <= 318) ||
           (code >= 320 && code <= 322);
}
