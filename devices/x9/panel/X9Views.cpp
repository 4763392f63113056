#include "devices/x9/panel/X9Views.h"

#include "devices/x9/X9Family.h"
#include "devices/shared/LockLayouts.h"
#include "core/CFamilyViews.h"
#include "core/CLockLayout.h"
#include "devices/x9/CX9Device.h"
#include "devices/x9/panel/CX9Tile.h"

#include <memory>

void RegisterX9Views(CFamilyViewRegistry& views)
{
    views.Register(CX9Device::FAMILY_ID, CFamilyViews::WithTile(std::make_shared<CX9Tile>(), &lock_layouts::kX9));
}

void RegisterX9(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    RegisterX9Family(families);
    RegisterX9Views(views);
}
