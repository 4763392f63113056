#include "devices/q5m/panel/Q5MViews.h"

#include "core/CCore.h"
#include "core/CFamilyViews.h"
#include "core/CLockLayout.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/q5m/panel/CQ5MControlPanel.h"
#include "devices/q5m/panel/CQ5MEditControlPanelAccessDlg.h"
#include "devices/q5m/panel/CQ5MTile.h"

#include <memory>

void RegisterQ5MViews(CFamilyViewRegistry& views)
{
    CFamilyViews family;
    family.tile = std::make_shared<CQ5MTile>();
    family.makePanel = [](CDSPDevice& device, IFamilyHost* host) -> std::unique_ptr<IDevicePanel> {
        auto* own = dynamic_cast<CQ5MDevice*>(&device);
        if (own == nullptr)
            return nullptr;
        return std::make_unique<CQ5MControlPanel>(dynamic_cast<CCore*>(host), own);
    };
    family.makePermissionsDialog = [](std::uint32_t permissions, CDevice* device,
                                      CWnd* parent) -> std::unique_ptr<CEditControlPanelAccessDlg> {
        return std::make_unique<CQ5MEditControlPanelAccessDlg>(permissions, device, parent);
    };
    family.lockLayout = &CLockLayout::Q5M;
    views.Register(CQ5MDevice::FAMILY_ID, std::move(family));
}
