/*
 * Registers the R7C family's views under the family id: one tile shared by all its devices, the
 * preset list's settings and a factory that builds the control panel. RegisterR7C registers the
 * family itself and then these views in one call.
 */
#include "devices/r7c/panel/R7CViews.h"

#include "devices/r7c/R7CFamily.h"
#include "core/CFamilyViews.h"
#include "core/IDevicePanel.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/panel/CR7CControlPanel.h"
#include "devices/r7c/panel/CR7CTile.h"

#include <memory>

void RegisterR7CViews(CFamilyViewRegistry& views)
{
    // The list renames a slot with event 18 and toggles its recall options with event 20.
    CPresetListParams presets;
    presets.nameParam = 18;
    presets.flagBoxes = true;
    presets.flagParam = 20;
    CFamilyViews r7c = CFamilyViews::WithTile(std::make_shared<CR7CTile>(), nullptr, presets);
    r7c.makePanel = [](CDSPDevice& device, IFamilyHost* host) -> std::unique_ptr<IDevicePanel> {
        // Returns no panel for a device that is not a CR7CDevice, rather than building the R7C
        // panel over another family's device.
        auto* own = dynamic_cast<CR7CDevice*>(&device);
        if (own == nullptr)
            return nullptr;
        return std::make_unique<CR7CControlPanel>(host, own);
    };
    views.Register(CR7CDevice::FAMILY_ID, r7c);
}

void RegisterR7C(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    RegisterR7CFamily(families);
    RegisterR7CViews(views);
}
