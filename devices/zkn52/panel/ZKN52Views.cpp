#include "devices/zkn52/panel/ZKN52Views.h"

#include "devices/zkn52/ZKN52Family.h"
#include "core/CFamilyViews.h"
#include "devices/zkn52/CZKN52Device.h"
#include "devices/zkn52/panel/CZKN52Tile.h"

#include <memory>

void RegisterZKN52Views(CFamilyViewRegistry& views)
{
    CPresetListParams presets;
    presets.nameParam = 15;
    presets.flagBoxes = true;
    presets.flagParam = 17;
    presets.flagExtras = {0, 2, 3, 4};
    views.Register(CZKN52Device::FAMILY_ID, CFamilyViews::WithTile(std::make_shared<CZKN52Tile>(), nullptr, presets));
}

void RegisterZKN52(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    RegisterZKN52Family(families);
    RegisterZKN52Views(views);
}
