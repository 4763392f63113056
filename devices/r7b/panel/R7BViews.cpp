#include "devices/r7b/panel/R7BViews.h"

#include "devices/r7b/R7BFamily.h"
#include "devices/shared/LockLayouts.h"
#include "core/CFamilyViews.h"
#include "core/CLockLayout.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/panel/CR7BTile.h"

#include <memory>

void RegisterR7BViews(CFamilyViewRegistry& views)
{
    CPresetListParams presets;
    presets.flagBoxes = true;
    views.Register(CR7BDevice::FAMILY_ID,
                   CFamilyViews::WithTile(std::make_shared<CR7BTile>(), &lock_layouts::kR7B, presets));
}

void RegisterR7B(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    RegisterR7BFamily(families);
    RegisterR7BViews(views);
}
