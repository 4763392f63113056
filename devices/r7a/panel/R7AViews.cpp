#include "devices/r7a/panel/R7AViews.h"

#include "core/CCore.h"
#include "core/CFamilyViews.h"
#include "core/CLockLayout.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7a/panel/CR7AControlPanel.h"
#include "devices/r7a/panel/CR7AEditControlPanelAccessDlg.h"
#include "devices/r7a/panel/CR7ATile.h"

#include <memory>

void RegisterR7AViews(CFamilyViewRegistry& views)
{
    CFamilyViews family;
    family.tile = std::make_shared<CR7ATile>();
    family.makePanel = [](CDSPDevice& device, IFamilyHost* host) -> std::unique_ptr<IDevicePanel> {
        auto* own = dynamic_cast<CR7ADevice*>(&device);
        if (own == nullptr)
            return nullptr;
        return std::make_unique<CR7AControlPanel>(dynamic_cast<CCore*>(host), own);
    };
    family.makePermissionsDialog = [](std::uint32_t permissions, CDevice* device,
                                      CWnd* parent) -> std::unique_ptr<CEditControlPanelAccessDlg> {
        return std::make_unique<CR7AEditControlPanelAccessDlg>(permissions, device, parent);
    };
    family.lockLayout = &CLockLayout::R7A;
    views.Register(CR7ADevice::FAMILY_ID, std::move(family));
}
