#include "devices/x9/panel/X9Views.h"

#include "devices/x9/X9Family.h"
#include "devices/shared/LockLayouts.h"
#include "core/CFamilyViews.h"
#include "core/CLockLayout.h"
#include "devices/x9/CX9Device.h"
#include "devices/x9/panel/CX9ControlPanel.h"
#include "devices/x9/panel/CX9Tile.h"

#include <memory>

void RegisterX9Views(CFamilyViewRegistry& views)
{
    // The preset list names slots through the rename id and toggles the four recall options of a slot.
    CPresetListParams presets;
    presets.nameParam = CX9Device::kCmdPresetName;
    presets.flagBoxes = true;
    presets.flagParam = CX9Device::kCmdRecallOption;
    presets.flagExtras = {0, 1, 2, 3};
    presets.numberedRows = true;
    CFamilyViews family = CFamilyViews::WithTile(std::make_shared<CX9Tile>(), &lock_layouts::kX9, presets);
    // The family has no PIN lock, so no permissions dialog.
    family.makePanel = [](CDSPDevice& device, IFamilyHost* host) -> std::unique_ptr<IDevicePanel> {
        auto* own = dynamic_cast<CX9Device*>(&device);
        if (own == nullptr)
            return nullptr;
        return std::make_unique<CX9ControlPanel>(host, own);
    };
    views.Register(CX9Device::FAMILY_ID, std::move(family));
}

void RegisterX9(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    RegisterX9Family(families);
    RegisterX9Views(views);
}
