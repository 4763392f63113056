/*
 * Tells the program how to show R7B devices. It files a view entry under the family id, holding
 * the tile, the lock layout and a preset list with flag boxes, plus factories for the control
 * panel and the permissions dialog. RegisterR7B registers the family itself before its views.
 */
#include "devices/r7b/panel/R7BViews.h"

#include "devices/r7b/R7BFamily.h"
#include "devices/shared/LockLayouts.h"
#include "core/CFamilyViews.h"
#include "core/CLockLayout.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/panel/CR7BControlPanel.h"
#include "devices/r7b/panel/CR7BTile.h"
#include "devices/r7b/panel/CZKM61EditControlPanelAccessDlg.h"

#include <memory>

void RegisterR7BViews(CFamilyViewRegistry& views)
{
    CPresetListParams presets;
    presets.flagBoxes = true;
    CFamilyViews family = CFamilyViews::WithTile(std::make_shared<CR7BTile>(), &lock_layouts::kR7B, presets);
    family.makePanel = [](CDSPDevice& device, IFamilyHost* host) -> std::unique_ptr<IDevicePanel> {
        // A device of another type gets no panel: the factory returns null rather than build an
        // R7B panel over it.
        auto* own = dynamic_cast<CR7BDevice*>(&device);
        if (own == nullptr)
            return nullptr;
        return std::make_unique<CR7BControlPanel>(host, own);
    };
    family.makePermissionsDialog = [](std::uint32_t permissions, CDevice* device,
                                      CWnd* parent) -> std::unique_ptr<CEditControlPanelAccessDlg> {
        return std::make_unique<CZKM61EditControlPanelAccessDlg>(permissions, device, parent);
    };
    views.Register(CR7BDevice::FAMILY_ID, std::move(family));
}

void RegisterR7B(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    RegisterR7BFamily(families);
    RegisterR7BViews(views);
}
