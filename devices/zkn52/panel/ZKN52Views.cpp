/*
 * Registers the ZKN52 family's views under its family id: a tile with its preset-list settings, a
 * factory for the control panel and one for the permissions dialog. RegisterZKN52 pairs this with
 * the family's own registration.
 */
#include "devices/zkn52/panel/ZKN52Views.h"

#include "devices/zkn52/ZKN52Family.h"
#include "core/CFamilyViews.h"
#include "core/IDevicePanel.h"
#include "devices/zkn52/CZKN52Device.h"
#include "devices/zkn52/panel/CZKN52ControlPanel.h"
#include "devices/zkn52/panel/CZKN52EditControlPanelAccessDlg.h"
#include "devices/zkn52/panel/CZKN52Tile.h"

#include <memory>

void RegisterZKN52Views(CFamilyViewRegistry& views)
{
    CPresetListParams presets;
    presets.nameParam = 15;
    presets.flagBoxes = true;
    presets.flagParam = 17;
    presets.flagExtras = {0, 2, 3, 4};
    CFamilyViews family = CFamilyViews::WithTile(std::make_shared<CZKN52Tile>(), nullptr, presets);
    // Gives no panel when the device handed in is not a CZKN52Device, so a device of another class
    // is never shown through this panel.
    family.makePanel = [](CDSPDevice& device, IFamilyHost* host) -> std::unique_ptr<IDevicePanel> {
        auto* own = dynamic_cast<CZKN52Device*>(&device);
        if (own == nullptr)
            return nullptr;
        return std::make_unique<CZKN52ControlPanel>(host, own);
    };
    // Each call makes a new dialog that the caller owns. Its bit-to-box table is the one
    // CZKN52EditControlPanelAccessDlg::BoxOfBit holds.
    family.makePermissionsDialog = [](std::uint32_t permissions, CDevice* device,
                                      CWnd* parent) -> std::unique_ptr<CEditControlPanelAccessDlg> {
        return std::make_unique<CZKN52EditControlPanelAccessDlg>(permissions, device, parent);
    };
    // The family value is moved into the registry; its factories run later, when FAMILY_ID is
    // looked up.
    views.Register(CZKN52Device::FAMILY_ID, std::move(family));
}

void RegisterZKN52(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    // The family is registered before its views.
    RegisterZKN52Family(families);
    RegisterZKN52Views(views);
}
