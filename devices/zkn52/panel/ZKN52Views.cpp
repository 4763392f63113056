#include "devices/zkn52/panel/ZKN52Views.h"

#include "core/CFamilyViews.h"
#include "devices/zkn52/CZKN52Device.h"
#include "devices/zkn52/panel/CZKN52Tile.h"

#include <memory>

void RegisterZKN52Views(CFamilyViewRegistry& views)
{
    views.Register(CZKN52Device::FAMILY_ID, CFamilyViews::WithTile(std::make_shared<CZKN52Tile>()));
}
